// The demo sound set through the program's own path: data.pak, cfg\cfg.xml, the managers, the output.
#include <pugixml.hpp>

#include <filesystem>

#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"
#include "engine/sound/music_manager.h"
#include "engine/sound/sound_manager.h"
#include "support/log_capture.h"
#include "support/sound_fixture.h"

namespace {

class DemoSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pak = std::string(BUSTLEWORK_BUILD_DIR) + "/data.pak";
        ASSERT_TRUE(std::filesystem::exists(pak)) << pak;
        // The pak has to be added before cfg.xml is loaded below, since the configuration is meant
        // to come out of it.
        ASSERT_TRUE(GetPakInterface()->AddPakFile(pak));
        SoundSystemOptions options;
        options.loopback = true;
        ASSERT_TRUE(StartSoundSystem(options));
        ASSERT_TRUE(LoadXmlDocument("cfg\\cfg.xml", mCfg));
        mRoot = mCfg.child("root");
        ASSERT_TRUE(mRoot);
    }
    void TearDown() override { StopSoundSystem(); }

    // Each step is a 10 ms update followed by a render of kStepFrames stereo frames, so 150 steps
    // give 1.5 s of sound. The update comes first, so a render already reflects the fades moved in
    // its own step.
    Rendered Steps(int count) {
        Rendered out;
        for (int i = 0; i < count; ++i) {
            UpdateSoundSystem(10);
            Rendered step;
            step.samples.resize(2 * kStepFrames);
            GetAudioDevice()->Render(step.samples.data(), kStepFrames);
            out.Append(step);
        }
        return out;
    }

    // mRoot is only a handle into the tree that mCfg owns, so mCfg must live as long as mRoot is
    // used.
    pugi::xml_document mCfg;
    XmlNode mRoot;
};

TEST_F(DemoSoundTest, EverySoundAndStreamLoadsAndTheMenuMusicPlays) {
    // Capturing starts before the managers load, so the check for an empty log at the end covers
    // loading as well as playing.
    LogCapture log;
    SoundManager sounds;
    MusicManager music;
    sounds.Load(mRoot);
    EXPECT_TRUE(music.Load(mRoot));
    music.PlayMusic("main_menu");
    Rendered out = Steps(150);
    EXPECT_EQ(music.GetCurrentName(), "main_menu");
    // Only the second half is measured, on both sides, because the music fades in from silence.
    EXPECT_GT(out.Peak(0, out.Frames() / 2, out.Frames()), 0.05f);
    EXPECT_GT(out.Peak(1, out.Frames() / 2, out.Frames()), 0.05f);

    std::vector<std::string> streams = {"band", "gazingo", "cherry"};  // the performers' shows
    // A level without the attribute gives an empty name, which leaves the previous stream current
    // and so fails the name check below.
    for (XmlNode level : mRoot.children("levels"))
        streams.push_back(level.attribute("level_music_id").as_string());
    for (const std::string& stream : streams) {
        music.PlayMusic(stream);
        EXPECT_EQ(music.GetCurrentName(), stream);
        Steps(1);
    }
    EXPECT_GT(Steps(150).Peak(0, 0, 150 * kStepFrames), 0.05f);
    EXPECT_EQ(log.Size(), 0u) << log.Text();
}

TEST_F(DemoSoundTest, TheNamedEffectsSound) {
    SoundManager sounds;
    sounds.Load(mRoot);
    for (const char* name : {"click", "wrong", "cash", "buy"}) {
        sounds.PlaySound(name);
        EXPECT_GT(Steps(5).Peak(0, 0, 5 * kStepFrames), 0.05f) << name;
        // Another second of steps lets this effect die away, so its tail is not taken for the next
        // one.
        Steps(100);
    }
    auto loop = sounds.CreateChannel("sound_man");
    ASSERT_NE(loop, nullptr);
    loop->Play();
    EXPECT_GT(Steps(300).Peak(0, 290 * kStepFrames, 300 * kStepFrames), 0.05f);  // still going after 3 s
}

}  // namespace
