/*
 * Checks by ear, on a loopback output, that a brawl loops its sound while it runs and is silent
 * once stopped or deactivated. StartBrawl seats two clients and plays until the spot's timer has
 * run out; Sounding then counts the frames that are not silent.
 */
#include <gtest/gtest.h>

#include <optional>

#include "client_fixture.h"
#include "engine/sound/sound_system.h"
#include "platform/audio/audio_device.h"
#include "support/audio_fixture.h"

namespace {

constexpr int kToneFrames = 2000;

// The brawl spot "spot" with its looping sound of the same name, on the loopback output.
class BrawlSoundTest : public ClientTest {
  protected:
    void SetUp() override {
        ClientTest::SetUp();
        SoundSystemOptions options;
        options.loopback = true;
        options.opener = platform::OpenDiskAudioFile;
        ASSERT_TRUE(StartSoundSystem(options));
        std::string tone = (mFolder.Path() / "tone.wav").string();
        WriteToneFile(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kToneFrames, 16384);
        mSounds.emplace();
        (*mSounds)->Load(
            Root("<root><sounds><sound name='spot' path='" + tone + "' loop='1'/></sounds></root>"));
    }
    void TearDown() override {
        // The level's objects go first, then the sound manager, and the sound system last, in the
        // reverse order of SetUp.
        Rebuild();
        mSounds.reset();
        StopSoundSystem();
        ClientTest::TearDown();
    }
    // Renders three lengths of the tone: a looping sound fills all 6000 frames, one played once
    // only 2000.
    int Sounding() { return RenderLoopback(*GetAudioDevice(), 3 * kToneFrames).SoundingFrames(0); }
    // Two clients seated and brawling.
    void StartBrawl() {
        MakeCafe(2, 2);
        Arrive({Client("regular", {{"coffee", 1.0f}}), Client("calm", {{"coffee", 1.0f}})});
        PickUpGroup();
        DropOn(0);
        Play(0.01f);
        Play(mSpot->GetTimer() + 0.02f);
    }

    std::optional<ScopedService<SoundManager>> mSounds;
};

TEST_F(BrawlSoundTest, BrawlLoopsItsSoundUntilStopped) {
    StartBrawl();
    ASSERT_TRUE(mSpot->IsRunning());
    EXPECT_EQ(Sounding(), 3 * kToneFrames);
    mSpot->Stop();
    EXPECT_FALSE(mSpot->HasChannel());
    EXPECT_EQ(Sounding(), 0);
}

TEST_F(BrawlSoundTest, DeactivationSilencesARunningBrawl) {
    StartBrawl();
    ASSERT_TRUE(mSpot->IsRunning());
    mSpot->SetActive(false);
    EXPECT_FALSE(mSpot->IsRunning());
    EXPECT_FALSE(mSpot->HasChannel());
    EXPECT_EQ(Sounding(), 0);
    EXPECT_FALSE(mSeats[0]->IsFighting());
}

}  // namespace
