// Music: the streams named in cfg\cfg.xml and the cross-fade from the playing stream to the next.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "engine/services.h"

class MusicManager {
  public:
    static constexpr float kFadeStep = 0.05f;
    static constexpr int kFadeInPeriodMs = 50;    // one second in
    static constexpr int kFadeOutPeriodMs = 100;  // two seconds out
    static constexpr int kMusicGroup = -1;

    MusicManager() = default;
    ~MusicManager();
    MusicManager(const MusicManager&) = delete;
    MusicManager& operator=(const MusicManager&) = delete;

    // The "music/stream" list; stops, with false, at the first element without name or path or
    // with a name already entered. Runs on the loading thread, before any music plays.
    bool Load(XmlNode root);
    // Fades the named stream in and the current one out; the current name or an unknown one does nothing.
    void PlayMusic(const std::string& name);
    void SetVolume(int32_t volume);  // 0..100
    int32_t GetVolume() const { return mVolume; }
    const std::string& GetCurrentName() const { return mCurrent; }

  private:
    struct MusicStream {
        std::string path;
        uint32_t sample = 0;  // loaded while one of its channels plays
    };
    // One playing channel of a stream, with its own fade; a stream started again while its old
    // channel still fades out has two.
    struct MusicVoice {
        std::string stream;
        uint32_t channel = 0;
        float fade = 0.0f;  // 0..1
        bool fadingOut = false;
    };

    MusicVoice* FindVoice(uint32_t channel);
    void FadeIn(uint32_t channel);
    void FadeOut(uint32_t channel);
    // Stops a channel that faded out; its stream is unloaded when no other channel plays it.
    void EndVoice(uint32_t channel);
    int32_t FadeVolume(float fade) const;

    std::string mCurrent;
    std::map<std::string, MusicStream> mStreams;
    std::vector<MusicVoice> mVoices;
    int32_t mVolume = 100;
};

// The engine sets the instance it owns, and clears it before deleting it.
inline MusicManager* GetMusicManager() {
    return ServiceSlot<MusicManager>::Get();
}
