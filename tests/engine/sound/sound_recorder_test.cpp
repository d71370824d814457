// The recording sound table of tests/support hears what the game plays through the sound manager.
#include "support/sound_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SoundRecorder, HearsEachPlayOfTheGameByNameAndNothingElse) {
    SoundRecorder sounds;
    EXPECT_TRUE(sounds.Take().empty());
    PlayGameSound("wrong");
    PlayGameSound("victory");
    PlayGameSound("wrong");
    PlayGameSound("no_such_sound");
    PlayGameSound("");
    // Take groups the names instead of keeping playing order: wrong, victory, wrong comes back as
    // victory, wrong, wrong. The unknown and the empty name leave no entry.
    EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"victory", "wrong", "wrong"}));
    EXPECT_TRUE(sounds.Take().empty());
    for (const std::string& name : GameSoundNames()) PlayGameSound(name);
    EXPECT_EQ(sounds.Take(), GameSoundNames());
    // A channel made by the manager and played directly is heard too, so the recorder does not
    // depend on PlayGameSound being the caller.
    GetSoundManager()->CreateChannel("parking")->Play();
    EXPECT_EQ(sounds.Take(), std::vector<std::string>{"parking"});
}

TEST(SoundRecorder, ManyPlaysOfOneNameAreCounted) {
    SoundRecorder sounds({"a", "b"});
    for (int i = 0; i < 20; ++i) PlayGameSound("b");
    EXPECT_EQ(sounds.Take(), std::vector<std::string>(20, "b"));
}

}  // namespace
