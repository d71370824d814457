// The options screen on a settings folder and a loopback sound output of its own: each control
// changes its option, the options file and what the option drives (the volumes heard, the screen
// mode, the pointer), the window is refused where it does not fit or cannot be set, and the back
// button puts everything back.
#include "game/screens/menus/board_options.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/helpers.h"
#include "engine/sound/music_manager.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/localization_table.h"
#include "game/screens/menus/board_confirm.h"
#include "platform/files/options_store.h"
#include "support/log_capture.h"
#include "support/sound_fixture.h"
#include "support/test_screens.h"
#include "support/user_folders.h"
#include "support/xml_text.h"
#include "ui/button.h"
#include "ui/scroll_bar.h"
#include "ui/text.h"

namespace {

// Each switch is a pair of buttons at one spot, of which the one naming the present state is
// shown. The sliders run from x 20 to 220, so 200 pixels cover their range of 100 and two pixels
// make one step.
constexpr const char* kLayouts = R"(<root>
  <element type="dialog" name="options" x="0" y="0" width="600" height="500">
    <element type="button" name="sound_on_btn" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="sound_off_btn" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="fullscreen_btn" x="0" y="20" width="10" height="10" visible="true"/>
    <element type="button" name="windowed_btn" x="0" y="20" width="10" height="10" visible="true"/>
    <element type="button" name="syscursor_on_btn" x="0" y="40" width="10" height="10" visible="true"/>
    <element type="button" name="syscursor_off_btn" x="0" y="40" width="10" height="10" visible="true"/>
    <element type="button" name="options_apply_button" x="0" y="60" width="10" height="10" visible="true"/>
    <element type="button" name="options_back_button" x="20" y="60" width="10" height="10" visible="true"/>
    <element type="scroll" name="music_slider" x="0" y="100" width="240" height="20" visible="true"
             distx1="20" distx2="220">
      <element type="button" name="up" x="0" y="0" width="20" height="20" visible="true"/>
      <element type="button" name="down" x="220" y="0" width="20" height="20" visible="true"/>
      <element type="button" name="slider" x="20" y="0" width="20" height="20" visible="true"/>
    </element>
    <element type="scroll" name="effect_slider" x="0" y="140" width="240" height="20" visible="true"
             distx1="20" distx2="220">
      <element type="button" name="up" x="0" y="0" width="20" height="20" visible="true"/>
      <element type="button" name="down" x="220" y="0" width="20" height="20" visible="true"/>
      <element type="button" name="slider" x="20" y="0" width="20" height="20" visible="true"/>
    </element>
  </element>
  <element type="dialog" name="confirm_sysmessage" x="0" y="0" width="100" height="100">
    <element type="text" name="question" x="0" y="0" width="100" height="50" visible="true" label="confirm_window"/>
    <element type="button" name="ok_buton" x="0" y="60" width="10" height="10" visible="true"/>
  </element>
</root>)";

constexpr const char* kTexts = R"(<root>
  <loc id="confirm_window" text="No room for a window."/>
  <loc id="confirm_mode_failed" text="The mode did not change."/>
</root>)";

constexpr int kToneFrames = 1000;  // one "cash"

class OptionsTest : public LoopbackTest {
  protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        // The effect sounds on the left channel alone and the song on the right alone, so the two
        // volumes can be measured apart while both play. A peak of 16384 is half of the 16-bit
        // full scale.
        WriteToneFile(File("tone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kToneFrames, 16384, 0);
        WriteToneFile(File("song.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 4000, 0, 16384);
        mSounds->Load(mXml.Root("<root><sounds><sound name='cash' group='game' path='" + File("tone.wav") +
                                "'/></sounds></root>"));
        ASSERT_TRUE(mMusic->Load(
            mXml.Root("<root><music><stream name='song' path='" + File("song.wav") + "'/></music></root>")));
        mTexts->LoadFromRoot(mXml.Root(kTexts));

        std::string path;
        ASSERT_TRUE(BuildSettingsPath(path));
        // The store opens its file under the settings folder, so BuildSettingsPath comes first.
        mStore = std::make_unique<platform::OptionsStore>(OptionsPath());
        PrefHooks hooks;
        hooks.setMusicVolume = [](int volume) { GetMusicManager()->SetVolume(volume); };
        hooks.setSoundVolume = [](int volume) { GetSoundManager()->SetVolume(volume); };
        // The request is recorded even when refuseMode keeps mWindowed as it was. That lets a test
        // tell a mode that was never asked for from one that was asked for and not obtained.
        hooks.switchScreenMode = [this](bool windowed, bool, bool) {
            mSwitches.push_back(windowed);
            if (!refuseMode) mWindowed = windowed;
        };
        hooks.isWindowed = [this] { return mWindowed; };
        hooks.setSystemCursor = [this](bool on) { mPointer.push_back(on); };
        // The hooks and the store are in place before Load, so loading already works on this
        // test's file and reaches its managers.
        pref().SetHooks(hooks);
        pref().SetOptionsStore(mStore.get());
        pref().Load();
        // Drops whatever loading sent through the hooks, so the lists hold just the calls a test
        // causes itself.
        mSwitches.clear();
        mPointer.clear();

        XmlNode ui = mXml.Root(kLayouts);
        mOptions = std::make_unique<QCBoard_Options>(ui);
        auto message = std::make_unique<BBoard_Confirm>(ui, "confirm_sysmessage");
        // The plain pointer stays valid when the unique_ptr is moved into mScreens.held below,
        // since the dialog itself does not move.
        mMessage = message.get();
        mOptions->ApplyVisibility(false);
        mMessage->ApplyVisibility(false);
        mScreens.screens = {{QIScreenHost::kOptions, mOptions.get()},
                            {QIScreenHost::kConfirmSysMessage, mMessage}};
        mScreens.held[QIScreenHost::kConfirmSysMessage] = std::move(message);
    }
    void TearDown() override {
        // The options screen goes before the held screens and before the base class takes its
        // sound output down. By then the message may be a child of the options screen.
        mOptions.reset();
        mScreens.held.clear();
        LoopbackTest::TearDown();
    }

    static std::string OptionsPath() { return platform::OptionsStore::DefaultPath("Quillmoor\\Bustlework"); }
    QCPref& pref() { return mScreens.pref; }
    QCCandyWidget* Child(const char* name) { return mOptions->FindChild(name, true); }
    // A name that is not in the layout counts as not shown instead of crashing on null.
    bool Shown(const char* name) { return Child(name) && Child(name)->IsVisible(); }
    // Hands the button straight to the screen's handler, without hit testing. The ASSERT leaves
    // just this helper, so the calling test runs on after a missing button.
    void Click(const char* name) {
        QCCandyWidget* child = Child(name);
        ASSERT_NE(child, nullptr) << name;
        mOptions->OnButtonClick(child);
    }
    // The thumb pressed and dragged by dx, as the mouse does it: the first move only grabs.
    static void Drag(QCScrollBar* slider, int dx) {
        // The distance counts from the second move. At two pixels a step, dx of -60 takes a slider
        // from 60 to 30.
        QCButton* thumb = slider->GetThumb();
        slider->ButtonPress(thumb, 1);
        slider->ButtonMouseDrag(thumb, 5, 5);
        slider->ButtonMouseDrag(thumb, 5 + dx, 5);
        slider->ButtonDepress(thumb);
    }
    // Opens a store of its own on the file, so the value comes from what was written out and not
    // from the options in memory. A missing entry fails the test and returns -1.
    int Stored(const char* name) {
        int value = -1;
        EXPECT_TRUE(platform::OptionsStore(OptionsPath()).ReadInteger(name, value)) << name;
        return value;
    }
    // Every "cash" played so far has ended.
    void Quiet() { Render(2 * kToneFrames); }
    // What one "cash" sounds like now, on the left; the music playing on the right.
    float CashLevel() {
        // An earlier sound still playing would add to the level measured here.
        Quiet();
        PlayGameSound("cash");
        return Render(kStepFrames).Last(0);
    }
    // The music started and faded in.
    void PlaySong() {
        mMusic->PlayMusic("song");
        Steps(120);
    }
    float MusicLevel() {
        // Lets the music manager run two steps, so a volume set just before has reached the output
        // when the right channel is read.
        Steps(2);
        return Settled(1);
    }
    // The expected peak: 0.5 is the tone's 16384 out of 32768, scaled by the volume curve as a
    // percentage. A curve value of 40 would give 0.2.
    static float Heard(int volume) { return 0.5f * float(VolumeCurve(volume)) / 100.0f; }

    // Declared ahead of the other members, so the private user folders exist before the services
    // and stores that may use them, and outlast them.
    ScopedUserFolders mFolders;
    XmlText mXml;
    ScopedService<SoundManager> mSounds;
    ScopedService<MusicManager> mMusic;
    ScopedService<LocalizationTable> mTexts;
    MovingScreens mScreens;
    ServiceInstall<QIScreenHost> mHost{&mScreens};
    std::unique_ptr<platform::OptionsStore> mStore;
    std::unique_ptr<QCBoard_Options> mOptions;
    // Not owned here: SetUp hands the dialog to mScreens.
    BBoard_Confirm* mMessage = nullptr;
    // The modes asked for, in order, with true for a window; refused requests are included.
    std::vector<bool> mSwitches;
    std::vector<bool> mPointer;
    bool mWindowed = false;
    // When set, the mode hook leaves mWindowed alone, as if the system had turned the change down.
    bool refuseMode = false;
};

TEST_F(OptionsTest, OpeningShowsTheButtonsAndSlidersOfTheOptionsAsTheyAre) {
    const struct {
        bool windowed, sound, pointer;
        // The two cases differ in every field, so a control that ignores its option fails in at
        // least one of them.
        int music, effects;
    } cases[] = {{false, true, false, 60, 60}, {true, false, true, 15, 90}};
    for (const auto& c : cases) {
        // The options are written directly, past the screen's controls, so Show alone has to bring
        // the buttons and sliders into line.
        mWindowed = c.windowed;
        pref().SoundEnable = c.sound ? 1 : 0;
        pref().SysCursor = c.pointer;
        pref().MusicVolume = c.music;
        pref().SoundVolume = c.effects;
        mOptions->Show();
        EXPECT_EQ(Shown("windowed_btn"), c.windowed);
        EXPECT_EQ(Shown("fullscreen_btn"), !c.windowed);
        EXPECT_EQ(Shown("sound_on_btn"), c.sound);
        EXPECT_EQ(Shown("sound_off_btn"), !c.sound);
        EXPECT_EQ(Shown("syscursor_on_btn"), c.pointer);
        EXPECT_EQ(Shown("syscursor_off_btn"), !c.pointer);
        EXPECT_EQ(mOptions->GetMusicSlider()->GetRange(), 100);
        EXPECT_EQ(mOptions->GetMusicSlider()->GetPosition(), c.music);
        EXPECT_EQ(mOptions->GetEffectSlider()->GetPosition(), c.effects);
        EXPECT_EQ(mOptions->GetSnapshot().windowed, c.windowed);
        mOptions->ApplyVisibility(false);
    }
}

// Each control: its option, the options file and what the option drives, at once.
TEST_F(OptionsTest, TheSlidersAndTheSoundSwitchAreHeardAndSavedAtOnce) {
    PlaySong();
    mOptions->Show();
    // Nothing has been changed yet, so this also checks the volume of 60 that a fresh settings
    // folder starts with.
    EXPECT_FLOAT_EQ(CashLevel(), Heard(60));
    EXPECT_FLOAT_EQ(MusicLevel(), Heard(60));

    // The effect slider, dragged to a third: the cash sound plays at the new volume.
    QCScrollBar* effects = mOptions->GetEffectSlider();
    // The slider plays the effect itself when dragged, so the output must be silent first for the
    // next reading to hear that one sound and nothing left from CashLevel.
    Quiet();
    Drag(effects, -60);
    EXPECT_EQ(pref().SoundVolume, 30);
    EXPECT_EQ(Stored("SoundVolume"), 30);
    EXPECT_FLOAT_EQ(Render(kStepFrames).Last(0), Heard(30));
    EXPECT_FLOAT_EQ(CashLevel(), Heard(30));

    // The music slider, dragged up to the end.
    Drag(mOptions->GetMusicSlider(), 300);
    // 300 pixels would be 150 steps above 60; the thumb stops at the end, which is 100.
    EXPECT_EQ(pref().MusicVolume, 100);
    EXPECT_EQ(Stored("MusicVolume"), 100);
    EXPECT_FLOAT_EQ(MusicLevel(), Heard(100));

    // Its up and down buttons step it, and the music follows on the next frame.
    QCScrollBar* music = mOptions->GetMusicSlider();
    // One step a press, and the up button lowers the value: 20 presses bring 100 to 80.
    for (int i = 0; i < 20; ++i) music->ButtonPress(music->GetUpButton(), 1);
    // Button steps reach the option in Tick, while the drags above changed it without one.
    mOptions->Tick();
    EXPECT_EQ(pref().MusicVolume, 80);
    EXPECT_EQ(Stored("MusicVolume"), 80);
    EXPECT_FLOAT_EQ(MusicLevel(), Heard(80));

    // Sound off: both silent, the sliders keep their places; on again: both back.
    Click("sound_on_btn");
    EXPECT_EQ(pref().SoundEnable, 0);
    EXPECT_EQ(Stored("SoundEnable"), 0);
    EXPECT_TRUE(Shown("sound_off_btn"));
    EXPECT_FALSE(Shown("sound_on_btn"));
    EXPECT_FLOAT_EQ(MusicLevel(), 0.0f);
    EXPECT_FLOAT_EQ(CashLevel(), 0.0f);
    // Muting goes through SoundEnable and leaves both volumes alone, which is how the old levels
    // come back when sound is switched on.
    EXPECT_EQ(music->GetPosition(), 80);
    EXPECT_EQ(effects->GetPosition(), 30);
    Click("sound_off_btn");
    EXPECT_EQ(Stored("SoundEnable"), 1);
    EXPECT_TRUE(Shown("sound_on_btn"));
    EXPECT_FLOAT_EQ(MusicLevel(), Heard(80));
    EXPECT_FLOAT_EQ(CashLevel(), Heard(30));
}

TEST_F(OptionsTest, TheScreenModeSwitchesAtOnceWhereAWindowFits) {
    mOptions->Show();
    // The button names the present mode, so clicking the full screen one asks for a window.
    Click("fullscreen_btn");
    EXPECT_TRUE(pref().Windowed);
    EXPECT_TRUE(mWindowed);
    EXPECT_EQ(Stored("Windowed"), 1);
    EXPECT_TRUE(Shown("windowed_btn"));
    EXPECT_FALSE(Shown("fullscreen_btn"));
    EXPECT_FALSE(mMessage->IsVisible());

    Click("windowed_btn");
    EXPECT_FALSE(pref().Windowed);
    EXPECT_FALSE(mWindowed);
    EXPECT_EQ(Stored("Windowed"), 0);
    EXPECT_TRUE(Shown("fullscreen_btn"));
    EXPECT_EQ(mSwitches, (std::vector<bool>{true, true, false}));  // full screen by way of a window
}

// A desktop with no room for the window, and a mode the program could not get: the game stays as
// it was, with its window, and the system message says why.
TEST_F(OptionsTest, AWindowThatDoesNotFitOrAModeThatCannotBeSetKeepsTheOldModeAndSaysSo) {
    const struct {
        const char* what;
        bool fits;
        bool refused;
        const char16_t* message;
        // The requests expected at the mode hook. Without room the check comes first and nothing
        // is asked; a refused mode shows one request for a window.
        std::vector<bool> switches;
    } cases[] = {
        {"no room", false, false, u"No room for a window.", {}},
        {"refused", true, true, u"The mode did not change.", {true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mScreens.windowFits = c.fits;
        refuseMode = c.refused;
        mSwitches.clear();
        mOptions->Show();
        // Started after Show, so the count below covers this click alone.
        LogCapture log;
        Click("fullscreen_btn");
        EXPECT_FALSE(mWindowed);
        EXPECT_FALSE(pref().Windowed);
        // A failed switch must not leave the window in the file either, or the next start would
        // ask for it again.
        EXPECT_EQ(Stored("Windowed"), 0);
        EXPECT_EQ(mSwitches, c.switches);
        EXPECT_TRUE(Shown("fullscreen_btn"));
        EXPECT_FALSE(Shown("windowed_btn"));
        ASSERT_TRUE(mMessage->IsVisible());
        // The screen host moves the message under the options screen, so it is found there as a
        // child.
        EXPECT_EQ(mMessage->GetParentWidget(), mOptions.get());
        EXPECT_EQ(mOptions->FindChild("confirm_sysmessage", false), mMessage);
        auto* question = dynamic_cast<QCText*>(mMessage->FindChild("question", false));
        ASSERT_NE(question, nullptr);
        // Both cases use the same dialog, whose layout label fits the first one, so the text has
        // to be set to match the reason.
        EXPECT_EQ(question->GetLabel(), c.message);
        EXPECT_EQ(log.Count("could not go windowed"), c.refused ? 1 : 0) << log.Text();
        // The options screen is handed the ok button as well and must ignore it: just the message
        // closes, and the options stay open.
        mOptions->OnButtonClick(mMessage->FindChild("ok_buton", false));  // the message's own button
        mMessage->OnButtonClick(mMessage->FindChild("ok_buton", false));
        EXPECT_FALSE(mMessage->IsVisible());
        EXPECT_TRUE(mOptions->IsVisible());
        mOptions->ApplyVisibility(false);
    }
}

TEST_F(OptionsTest, ThePointerSwitchWaitsForApply) {
    pref().SysCursor = true;
    mOptions->Show();
    Click("syscursor_on_btn");
    // The option in memory and the button change at the click, while the pointer itself and the
    // file keep the old setting until apply.
    EXPECT_FALSE(pref().SysCursor);
    EXPECT_TRUE(Shown("syscursor_off_btn"));
    EXPECT_TRUE(mPointer.empty());
    EXPECT_EQ(Stored("SysCursor"), 1);
    Click("options_apply_button");
    EXPECT_EQ(mPointer, std::vector<bool>{false});
    EXPECT_EQ(Stored("SysCursor"), 0);
    EXPECT_FALSE(mOptions->IsVisible());

    mOptions->Show();
    Click("syscursor_off_btn");
    EXPECT_TRUE(pref().SysCursor);
    EXPECT_TRUE(Shown("syscursor_on_btn"));
    Click("options_apply_button");
    // The second apply adds one call to the list, so each apply told the pointer once.
    EXPECT_EQ(mPointer, (std::vector<bool>{false, true}));
}

TEST_F(OptionsTest, BackPutsBackWhatTheScreenOpenedWith) {
    PlaySong();
    pref().SysCursor = false;
    mOptions->Show();
    // 100 pixels are 50 steps, so the music goes from 60 to 10. The effects would reach 110 and
    // stop at 100.
    Drag(mOptions->GetMusicSlider(), -100);
    Drag(mOptions->GetEffectSlider(), 100);
    Click("sound_on_btn");
    Click("fullscreen_btn");
    Click("syscursor_off_btn");
    // Makes sure the options really moved; otherwise the checks after the back button would pass
    // without anything being restored.
    ASSERT_EQ(pref().MusicVolume, 10);
    ASSERT_EQ(pref().SoundVolume, 100);
    ASSERT_TRUE(mWindowed);

    Click("options_back_button");
    EXPECT_FALSE(mOptions->IsVisible());
    EXPECT_EQ(pref().MusicVolume, 60);
    EXPECT_EQ(pref().SoundVolume, 60);
    EXPECT_EQ(pref().SoundEnable, 1);
    EXPECT_FALSE(pref().SysCursor);
    EXPECT_FALSE(pref().Windowed);
    EXPECT_FALSE(mWindowed);
    // The pointer switch was never applied, so going back has nothing to undo and must not touch
    // the pointer.
    EXPECT_TRUE(mPointer.empty());
    EXPECT_FLOAT_EQ(MusicLevel(), Heard(60));
    EXPECT_FLOAT_EQ(CashLevel(), Heard(60));
    // The drags had already saved their values, so going back has to write the old ones over them
    // in the file too.
    for (const char* name : {"MusicVolume", "SoundVolume"}) EXPECT_EQ(Stored(name), 60) << name;
    EXPECT_EQ(Stored("SoundEnable"), 1);
    EXPECT_EQ(Stored("Windowed"), 0);
    EXPECT_EQ(Stored("SysCursor"), 0);

    // Opened again, it shows the options as they were put back.
    mOptions->Show();
    EXPECT_EQ(mOptions->GetMusicSlider()->GetPosition(), 60);
    EXPECT_TRUE(Shown("sound_on_btn"));
    EXPECT_TRUE(Shown("fullscreen_btn"));
}

}  // namespace
