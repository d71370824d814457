/*
 * Checks the sound manager by what it makes audible: each test plays named samples, renders the
 * loopback output and counts the sounding frames or reads the level. The fixture loads three names
 * that share one tone file of known length and level, so a frame count shows how often or how long
 * a sample played. Sounds are started either by name alone or through a channel object the test
 * keeps, and pausing and stopping work on whole groups. Nothing sounds until a render is asked
 * for, so the order of calls and renders is the timeline of each test.
 */
#include "engine/sound/sound_manager.h"

#include "engine/helpers.h"
#include "support/log_capture.h"
#include "support/sound_fixture.h"
#include "support/xml_text.h"

namespace {

// Rendering three tone lengths tells the cases apart: one play sounds for 2000 of the 6000 frames,
// a loop for all 6000.
constexpr int kToneFrames = 2000;

// Samples "loop" (looping) and "shot" in the group "game", "menu_click" in "menu".
class SoundManagerTest : public LoopbackTest {
  protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        // A sample value of 16384 out of 32768 is half scale, hence the 0.5 expected at full
        // volume.
        WriteToneFile(File("tone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kToneFrames, 16384);
        std::string xml =
            "<root><sounds>"
            "<sound name='loop' group='game' path='" +
            File("tone.wav") +
            "' loop='1'/>"
            "<sound name='shot' group='game' path='" +
            File("tone.wav") +
            "'/>"
            "<sound name='menu_click' group='menu' path='" +
            File("tone.wav") +
            "'/>"
            "</sounds></root>";
        mSounds->Load(mXml.Root(xml));
    }
    void TearDown() override { LoopbackTest::TearDown(); }

    XmlText mXml;
    ScopedService<SoundManager> mSounds;
};

TEST_F(SoundManagerTest, PlaySoundOfALoopingSamplePlaysOnceWhileItsChannelLoops) {
    mSounds->PlaySound("loop");
    EXPECT_EQ(Render(3 * kToneFrames).SoundingFrames(0), kToneFrames);

    auto channel = mSounds->CreateChannel("loop");
    ASSERT_NE(channel, nullptr);
    channel->Play();
    Rendered looped = Render(3 * kToneFrames);
    EXPECT_EQ(looped.SoundingFrames(0), 3 * kToneFrames);
    channel->Stop();
    EXPECT_EQ(Render(100).SoundingFrames(0), 0);
}

TEST_F(SoundManagerTest, PlayOnALiveChannelRestartsItWithoutASecondOne) {
    auto channel = mSounds->CreateChannel("shot");
    channel->Play();
    // Half the tone is used up before the restart. Carrying on instead would leave 1000 sounding
    // frames, and a second overlapping voice would lift the peak above 0.5.
    Render(kToneFrames / 2);
    channel->Play();
    EXPECT_EQ(GetAudioDevice()->LiveChannels(), 1);
    Rendered out = Render(3 * kToneFrames);
    EXPECT_EQ(out.SoundingFrames(0), kToneFrames);  // a whole tone again from the restart
    EXPECT_FLOAT_EQ(out.Peak(0, 0, out.Frames()), 0.5f);
    EXPECT_FALSE(channel->IsPlaying());
    channel->Play();  // ended: a new channel
    EXPECT_EQ(Render(3 * kToneFrames).SoundingFrames(0), kToneFrames);
}

TEST_F(SoundManagerTest, EachGroupPauseNeedsItsOwnResume) {
    auto channel = mSounds->CreateChannel("loop");
    channel->Play();
    mSounds->PauseGroup("game");
    mSounds->PauseGroup("game");
    mSounds->PlaySound("menu_click");
    EXPECT_EQ(Render(kToneFrames).SoundingFrames(0), kToneFrames);  // only the other group plays
    mSounds->ResumeGroup("game");
    EXPECT_EQ(Render(500).SoundingFrames(0), 0);
    mSounds->ResumeGroup("game");
    // The loop sounds again without a new Play, so a pause holds the channel and does not end it.
    EXPECT_EQ(Render(500).SoundingFrames(0), 500);
    mSounds->ResumeGroup("game");  // one too many: the next pause still pauses
    mSounds->PauseGroup("game");
    EXPECT_EQ(Render(500).SoundingFrames(0), 0);
}

TEST_F(SoundManagerTest, MasterVolumeThroughTheCurveReachesNewAndPlayingSounds) {
    const struct {
        int volume;
        float level;
    } cases[] = {{100, 0.5f}, {50, 0.35f}, {20, 0.5f * VolumeCurve(20) / 100.0f}, {0, 0.0f}};
    auto channel = mSounds->CreateChannel("loop");
    channel->Play();
    for (const auto& c : cases) {
        mSounds->SetVolume(c.volume);
        EXPECT_FLOAT_EQ(Settled(0), c.level) << c.volume;
        auto fresh = mSounds->CreateChannel("loop");
        // The old channel stops before the new one starts; otherwise both would sound and their
        // levels would add up. The new one must have the set volume within its first step.
        channel->Stop();
        fresh->Play();
        EXPECT_FLOAT_EQ(Render(kStepFrames).Last(0), c.level) << c.volume;
        // The new channel becomes the playing one whose volume the next case changes.
        channel = std::move(fresh);
    }
}

TEST_F(SoundManagerTest, StopGroupEndsOnlyThatGroup) {
    auto game = mSounds->CreateChannel("loop");
    game->Play();
    mSounds->PlaySound("menu_click");
    mSounds->StopGroup("game");
    mSounds->StopGroup("nonexistent");
    EXPECT_FALSE(game->IsPlaying());
    // A loop that survived StopGroup would fill all 4000 frames; the click alone sounds for 2000.
    EXPECT_EQ(Render(2 * kToneFrames).SoundingFrames(0), kToneFrames);
}

TEST_F(SoundManagerTest, UnknownNamesAndMissingFilesPlayNothing) {
    XmlText xml;
    LogCapture log;
    mSounds->Load(xml.Root("<root><sounds><sound name='gone' group='game' path='" + File("gone.wav") +
                           "'/></sounds></root>"));
    ASSERT_EQ(log.Size(), 1u);
    EXPECT_EQ(log.Count("gone.wav"), 1);

    // An unknown name gives a null channel, while a listed sound whose file is missing gives a
    // channel that plays silence.
    EXPECT_EQ(mSounds->CreateChannel("nonexistent"), nullptr);
    mSounds->PlaySound("");
    mSounds->PlaySound("nonexistent");
    mSounds->PlaySound("gone");
    auto gone = mSounds->CreateChannel("gone");
    ASSERT_NE(gone, nullptr);
    gone->Play();
    EXPECT_EQ(Render(kStepFrames).SoundingFrames(0), 0);
}

}  // namespace
