/*
 * Hands performers the object that plays their music; the service slot is read on every call, so
 * an installed object takes over, or gives way to the one static fallback, from the next call on.
 */
#include "objects/staff/show_rules.h"

#include "engine/sound/music_manager.h"
#include "game/game.h"

namespace {

// Nothing without a music manager or a level game.
class LevelShowGame : public QIShowGame {
  public:
    void PlayMusic(const std::string& stream) override {
        if (MusicManager* music = GetMusicManager()) music->PlayMusic(stream);
    }
    void PlayLevelMusic() override {
        if (QCGame_FrostelCasual* game = GetGame()) game->PlayLevelMusic();
    }
};

}  // namespace

QIShowGame* GetShowGame() {
    static LevelShowGame level;
    QIShowGame* installed = ServiceSlot<QIShowGame>::Get();
    return installed ? installed : &level;
}
