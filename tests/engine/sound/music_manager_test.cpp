#include "engine/sound/music_manager.h"

#include "engine/helpers.h"
#include "support/sound_fixture.h"
#include "support/xml_text.h"

namespace {

// Streams "a" on the left and "b" on the right, both at half scale.
class MusicManagerTest : public LoopbackTest {
  protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        WriteToneFile(File("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 3000, 16384, 0);
        WriteToneFile(File("b.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 3000, 0, 16384);
        ASSERT_TRUE(Load("<stream name='a' path='" + File("a.wav") + "'/><stream name='b' path='" +
                         File("b.flac") + "'/>"));
    }
    bool Load(const std::string& streams) {
        return mMusic.Load(mXml.Root("<root><music>" + streams + "</music></root>"));
    }
    // The level on each side after a fade step; a volume change glides over one render, so one more
    // render, with no update step, shows where it arrived.
    Rendered FadeStep(int periodMs) {
        Steps(periodMs / 10);
        return Render(kStepFrames);
    }
    // The output of a half-scale stream at a music level before the curve.
    static float Level(int level) { return 0.5f * VolumeCurve(level) / 100.0f; }

    XmlText mXml;
    MusicManager mMusic;
};

TEST_F(MusicManagerTest, CrossFadeStepsAndPeriods) {
    mMusic.PlayMusic("a");
    EXPECT_EQ(mMusic.GetCurrentName(), "a");
    EXPECT_EQ(Render(kStepFrames).Last(0), 0.0f);
    for (int step = 1; step <= 20; ++step) EXPECT_FLOAT_EQ(FadeStep(50).Last(0), Level(5 * step)) << step;
    EXPECT_FLOAT_EQ(Level(50), 0.35f);
    EXPECT_FLOAT_EQ(FadeStep(500).Last(0), 0.5f);

    // The fade level drops by 0.05 in single precision from the 1.0 it rose to, so the lower
    // levels truncate one below a multiple of five.
    const int fadeOut[] = {95, 90, 85, 80, 75, 70, 65, 60, 55, 50, 45, 39, 34, 29, 24, 19, 14, 9, 4, 0};
    mMusic.PlayMusic("b");
    for (int step = 1; step <= 20; ++step) {
        Rendered out = FadeStep(100);
        EXPECT_FLOAT_EQ(out.Last(0), Level(fadeOut[step - 1])) << step;
        EXPECT_FLOAT_EQ(out.Last(1), Level(std::min(10 * step, 100))) << step;
    }
    EXPECT_EQ(GetAudioDevice()->LiveChannels(), 1);
}

TEST_F(MusicManagerTest, RestartDuringItsFadeOutKeepsTheStreamPlaying) {
    mMusic.PlayMusic("a");
    FadeStep(1000);
    mMusic.PlayMusic("b");
    FadeStep(1000);  // "a" half faded out
    mMusic.PlayMusic("a");
    Rendered out = Steps(300);  // the old channel of "a" ends on the way
    EXPECT_FLOAT_EQ(out.Last(0), 0.5f);
    EXPECT_EQ(out.Last(1), 0.0f);
    EXPECT_EQ(GetAudioDevice()->LiveChannels(), 1);
    EXPECT_EQ(mMusic.GetCurrentName(), "a");
}

TEST_F(MusicManagerTest, CurrentOrUnknownNameLeavesTheMusic) {
    mMusic.PlayMusic("a");
    FadeStep(1000);
    mMusic.PlayMusic("a");
    mMusic.PlayMusic("nonexistent");
    mMusic.PlayMusic("");
    Rendered out = Steps(300);
    EXPECT_FLOAT_EQ(out.Last(0), 0.5f);
    EXPECT_EQ(GetAudioDevice()->LiveChannels(), 1);
    EXPECT_EQ(mMusic.GetCurrentName(), "a");
}

TEST_F(MusicManagerTest, VolumeSetsTheMusicAndScalesTheFades) {
    mMusic.PlayMusic("a");
    FadeStep(1000);
    mMusic.SetVolume(50);
    EXPECT_FLOAT_EQ(Settled(0), 0.35f);
    mMusic.PlayMusic("b");
    EXPECT_FLOAT_EQ(FadeStep(50).Last(1), Level(2));
    EXPECT_FLOAT_EQ(FadeStep(50).Last(0), Level(47));
}

TEST_F(MusicManagerTest, QuickChangesStillPlayTheNewStream) {
    // More changes at once than there are music voices: the quietest fading channel gives way.
    for (const char* name : {"a", "b", "a", "b", "a", "b"}) mMusic.PlayMusic(name);
    Rendered out = Steps(300);
    EXPECT_FLOAT_EQ(out.Last(1), 0.5f);
    EXPECT_EQ(out.Last(0), 0.0f);
    EXPECT_EQ(GetAudioDevice()->LiveChannels(), 1);
}

TEST_F(MusicManagerTest, StreamListStopsAtTheFirstBadElement) {
    const struct {
        const char* streams;
        bool result;
        const char* entered;  // the names the list got, of "c", "d"
    } cases[] = {
        {"<stream name='c' path='c.ogg'/><stream name='d' path='d.ogg'/>", true, "cd"},
        {"<stream name='c' path='c.ogg'/><stream name='x'/><stream name='d' path='d.ogg'/>", false, "c"},
        {"<stream path='x.ogg'/><stream name='c' path='c.ogg'/>", false, ""},
        {"<stream name='c' path='c.ogg'/><stream name='c' path='e.ogg'/><stream name='d' path='d.ogg'/>",
         false, "c"},
    };
    for (const auto& c : cases) {
        MusicManager music;
        XmlText xml;
        EXPECT_EQ(music.Load(xml.Root(std::string("<root><music>") + c.streams + "</music></root>")),
                  c.result)
            << c.streams;
        std::string entered;
        for (const char* name : {"c", "d"}) {
            music.PlayMusic(name);
            if (music.GetCurrentName() == name) entered += name;
        }
        EXPECT_EQ(entered, c.entered) << c.streams;
    }
}

}  // namespace
