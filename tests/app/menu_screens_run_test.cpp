// The real program on the demo data, by mouse input only, with its sound on the loopback output: the
// main menu's options turn the music down and the sound off, and the next start keeps both; the high
// scores show what the settings hold; and the pause menu over the first café evening opens the high
// scores, the options and the help and goes back to the evening.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/engine_bw.h"
#include "engine/settings/app_config.h"
#include "engine/settings/pref.h"
#include "engine/sound/music_manager.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_system.h"
#include "engine/textures/cursor_manager.h"
#include "game/game.h"
#include "game/hud/hud.h"
#include "game/screens/career/board_career.h"
#include "game/screens/career/career_element.h"
#include "game/screens/ingame/board_pause.h"
#include "game/screens/menus/board_help.h"
#include "game/screens/menus/board_hiscore.h"
#include "game/screens/menus/board_options.h"
#include "platform/audio/audio_device.h"
#include "platform/files/options_store.h"
#include "platform/test_driver.h"
#include "platform/utf.h"
#include "support/audio_fixture.h"
#include "support/briefing_driver.h"
#include "support/user_folders.h"
#include "ui/button.h"
#include "ui/scroll_bar.h"
#include "ui/text.h"

namespace {

using Screen = QIScreenHost::Screen;

// The program on a desktop with room for its window, or, as the headless display of 1024x768 is,
// without.
class DesktopEngine : public QCEngine_BW {
  public:
    bool roomForAWindow = false;
    bool CanShowWindowed() const override { return roomForAWindow; }
};

class MenuScreensRun : public ::testing::Test {
  protected:
    void SetUp() override {
        SoundSystemOptions options;
        options.loopback = true;  // the program's own start counts on this output
        ASSERT_TRUE(StartSoundSystem(options));
    }
    void TearDown() override {
        driver.reset();
        engine.reset();
        StopSoundSystem();
    }
    // The settings of a player who has played the trial evening: the first café evening open, the
    // difficulty chosen, a score in each table.
    void MakePlayer() {
        QCEngine_BW setup;
        platform::TestDriver setupDriver(setup);
        ASSERT_TRUE(setupDriver.Init());
        QCPref& pref = setup.GetPref();
        ASSERT_TRUE(pref.CreateProfile(u"Anna"));
        pref.GetProfile().difficult = 2;
        LevelRecord record;
        record.levelId = "w01_l01";
        record.state = 1;
        ASSERT_TRUE(pref.StoreLevelRecord("w01_l01", &record));
        pref.AddHiscore(0, 4321);
        pref.AddHiscore(1, 1777);
        pref.Save();
    }
    void Launch(bool roomForAWindow = false) {
        driver.reset();
        engine.reset();
        auto desktop = std::make_unique<DesktopEngine>();
        desktop->roomForAWindow = roomForAWindow;
        engine = std::move(desktop);
        driver = std::make_unique<platform::TestDriver>(*engine);
        ASSERT_TRUE(driver->Init());
        ASSERT_TRUE(driver->WaitForLoading());
    }
    bool Wait(const std::function<bool()>& reached, int limit, const std::string& what) {
        for (int i = 0; i < limit; ++i) {
            if (reached()) return true;
            if (!driver->Step(1)) break;
        }
        ADD_FAILURE() << "not reached within " << limit << " frames: " << what;
        return false;
    }
    QCCandyWidget* Get(Screen screen) const { return engine->GetScreen(screen); }
    bool Shown(Screen screen) const {
        QCCandyWidget* widget = Get(screen);
        return widget && widget->IsVisible() && !widget->IsHidePending() && !widget->IsShowPending();
    }
    bool Gone(Screen screen) const { return !Get(screen)->IsVisible(); }
    // A click on the named widget once it is on screen and its effects have settled.
    bool Press(QCCandyWidget* screen, const char* name) {
        QCCandyWidget* widget = screen ? screen->FindChild(name, true) : nullptr;
        if (!widget) {
            ADD_FAILURE() << "no " << name;
            return false;
        }
        if (!Wait([widget] { return widget->IsVisibleInTree() && !widget->IsShowPending(); }, 300,
                  std::string(name) + " on screen"))
            return false;
        return driver->Step(40) && ClickWidget(*driver, widget, 10);
    }
    // The thumb of a slider taken by the mouse and moved by dx.
    bool DragThumb(QCScrollBar* slider, int dx) {
        platform::Widget* thumb = slider->GetThumb();
        int x = thumb->GetAbsX() + thumb->GetWidth() / 2, y = thumb->GetAbsY() + thumb->GetHeight() / 2;
        driver->MouseMove(x, y);
        if (!driver->Step(2)) return false;
        driver->MouseDown(x, y);
        if (!driver->Step(2)) return false;
        driver->MouseMove(x + 1, y);  // the grab
        if (!driver->Step(2)) return false;
        for (int step = 1; step <= 5; ++step) {
            driver->MouseMove(x + 1 + dx * step / 5, y);
            if (!driver->Step(2)) return false;
        }
        driver->MouseUp(x + 1 + dx, y);
        return driver->Step(5);
    }
    bool SkipSplash() {
        if (!Wait([this] { return Shown(QIScreenHost::kSplash); }, 100, "the splash")) return false;
        if (!driver->Step(120)) return false;
        driver->Click(512, 384);
        return Wait([this] { return Shown(QIScreenHost::kMainMenu); }, 300, "the main menu");
    }
    // The loudest sample of the output over the next half second of play, the frames' steps run
    // between the renders as the main loop runs them.
    float Loudness() {
        RenderLoopback(*GetAudioDevice(), 4 * kStepFrames);  // what was played before, and a volume's glide
        float peak = 0.0f;
        for (int i = 0; i < 50; ++i) {
            if (!driver->Step(1)) break;
            Rendered out = RenderLoopback(*GetAudioDevice(), kStepFrames);
            peak = std::max({peak, out.Peak(0, 0, out.Frames()), out.Peak(1, 0, out.Frames())});
        }
        return peak;
    }
    std::string Row(int page, int row) const {
        auto* scores = dynamic_cast<QBoard_HiScore*>(Get(QIScreenHost::kHiScore));
        return platform::Utf16ToUtf8(scores->GetNameText(page, row)->GetLabel()) + " " +
               platform::Utf16ToUtf8(scores->GetScoreText(page, row)->GetLabel());
    }

    ScopedUserFolders folders;
    std::unique_ptr<QCEngine_BW> engine;
    std::unique_ptr<platform::TestDriver> driver;
};

TEST_F(MenuScreensRun, TheOptionsTurnTheMusicDownAndTheSoundOffForGoodAndTheHighScoresShowTheTables) {
    MakePlayer();
    ASSERT_FALSE(HasFatalFailure());
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SkipSplash());
    QCCandyWidget* menu = Get(QIScreenHost::kMainMenu);
    EXPECT_GT(Loudness(), 0.01f) << "the menu's music";

    // The options open over the menu, showing the options as they are.
    ASSERT_TRUE(Press(menu, "options_button"));
    auto* options = dynamic_cast<QCBoard_Options*>(Get(QIScreenHost::kOptions));
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kOptions); }, 100, "the options"));
    EXPECT_EQ(options->GetParentWidget(), menu);
    EXPECT_EQ(options->GetMusicSlider()->GetPosition(), 60);
    EXPECT_TRUE(options->FindChild("sound_on_btn", false)->IsVisible());

    // The music slider's thumb dragged to the left, the sound switched off, apply.
    ASSERT_TRUE(driver->Step(40));
    ASSERT_TRUE(DragThumb(options->GetMusicSlider(), -114));
    int music = engine->GetPref().MusicVolume;
    EXPECT_EQ(music, options->GetMusicSlider()->GetPosition());
    EXPECT_EQ(music, 30);
    EXPECT_EQ(GetMusicManager()->GetVolume(), music);
    ASSERT_TRUE(Press(options, "sound_on_btn"));
    EXPECT_EQ(engine->GetPref().SoundEnable, 0);
    EXPECT_EQ(GetMusicManager()->GetVolume(), 0);
    EXPECT_EQ(GetSoundManager()->GetVolume(), 0);
    EXPECT_EQ(Loudness(), 0.0f) << "sound off";
    ASSERT_TRUE(Press(options, "options_apply_button"));
    ASSERT_TRUE(Wait([this] { return Gone(QIScreenHost::kOptions); }, 100, "the options closed"));
    EXPECT_TRUE(Shown(QIScreenHost::kMainMenu));

    // The high scores: the player's tills in both tables.
    ASSERT_TRUE(Press(menu, "score_button"));
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kHiScore); }, 100, "the high scores"));
    QCCandyWidget* scores = Get(QIScreenHost::kHiScore);
    EXPECT_EQ(scores->GetParentWidget(), menu);
    EXPECT_EQ(Row(0, 0), "Anna 4321");
    EXPECT_EQ(Row(0, 1), "Amber 3000");  // the demo's names after it
    EXPECT_TRUE(scores->FindChild("page1", false)->IsVisible());
    ASSERT_TRUE(Press(scores, "next_button"));
    EXPECT_TRUE(scores->FindChild("page2", false)->IsVisible());
    EXPECT_FALSE(scores->FindChild("page1", false)->IsVisible());
    EXPECT_EQ(Row(1, 0), "Kit 2000");
    EXPECT_EQ(Row(1, 1), "Anna 1777");
    ASSERT_TRUE(Press(scores, "exit_button"));
    ASSERT_TRUE(Wait([this] { return Gone(QIScreenHost::kHiScore); }, 100, "the high scores closed"));

    // The next start: the same music volume, the sound still off, and silence.
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(engine->GetPref().MusicVolume, music);
    EXPECT_EQ(engine->GetPref().SoundEnable, 0);
    ASSERT_TRUE(SkipSplash());
    EXPECT_EQ(GetMusicManager()->GetVolume(), 0);
    EXPECT_EQ(Loudness(), 0.0f) << "sound off after the restart";
    ASSERT_TRUE(Press(Get(QIScreenHost::kMainMenu), "options_button"));
    options = dynamic_cast<QCBoard_Options*>(Get(QIScreenHost::kOptions));
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kOptions); }, 100, "the options again"));
    EXPECT_EQ(options->GetMusicSlider()->GetPosition(), music);
    EXPECT_TRUE(options->FindChild("sound_off_btn", false)->IsVisible());
    EXPECT_FALSE(options->FindChild("sound_on_btn", false)->IsVisible());

    // Sound on again: the music comes back at the volume kept.
    ASSERT_TRUE(Press(options, "sound_off_btn"));
    EXPECT_EQ(GetMusicManager()->GetVolume(), music);
    EXPECT_GT(Loudness(), 0.0f) << "sound on again";
}

TEST_F(MenuScreensRun, ThePauseMenuOverAnEveningOpensTheHighScoresOptionsAndHelpAndGoesBackToIt) {
    MakePlayer();
    ASSERT_FALSE(HasFatalFailure());
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SkipSplash());

    // The first café evening from the map, past its briefing and opening conversation.
    ASSERT_TRUE(Press(Get(QIScreenHost::kMainMenu), "career_button"));
    auto* career = dynamic_cast<QCBoard_Career*>(Get(QIScreenHost::kCareer));
    ASSERT_TRUE(Wait([&] { return Shown(QIScreenHost::kCareer) && !career->IsScrolling(); }, 300, "the map"));
    QCCareerElement* evening = nullptr;
    for (QCCareerElement* element : career->GetElements())
        if (element->GetLevelId() == "w01_l01") evening = element;
    ASSERT_NE(evening, nullptr);
    ASSERT_TRUE(Press(evening, "level_button"));
    ASSERT_TRUE(Press(career->FindChild("confirm_level", false), "start_buton"));
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kBriefing); }, 1000, "the briefing"));
    ASSERT_TRUE(CloseBriefing(*engine, *driver));
    ASSERT_TRUE(ReadConversation(*engine, *driver));
    QCGame_FrostelCasual* game = GetGame();
    ASSERT_TRUE(Wait([game] { return game->IsPlaying(); }, 300, "w01_l01 playing"));
    ASSERT_EQ(game->GetLevelName(), "w01_l01");

    QCCandyWidget* hud = game->GetHud();
    ASSERT_TRUE(Press(hud, "pause_button"));
    BBoard_Pause* pause = dynamic_cast<QCHud*>(hud)->GetPauseMenu();
    ASSERT_TRUE(
        Wait([pause] { return pause->IsVisible() && !pause->IsShowPending(); }, 100, "the pause menu"));
    ASSERT_TRUE(game->IsPaused());

    // Each screen opens under the pause menu, on its first page, and its button closes it again.
    const struct {
        const char* button;
        Screen screen;
        const char* name;
        const char* close;
    } screens[] = {
        {"records_button", QIScreenHost::kHiScore, "hiscore", "exit_button"},
        {"options_button", QIScreenHost::kOptions, "options", "options_back_button"},
        {"help_button", QIScreenHost::kHelp, "help", "exit_button"},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.button);
        ASSERT_TRUE(Press(pause, s.button));
        ASSERT_TRUE(Wait([&] { return Shown(s.screen); }, 100, std::string(s.name) + " shown"));
        EXPECT_EQ(Get(s.screen)->GetParentWidget(), pause);
        EXPECT_EQ(pause->FindChild(s.name, false), Get(s.screen));
        if (s.screen == QIScreenHost::kHelp) {
            auto* help = dynamic_cast<QCBoard_Help*>(Get(s.screen));
            EXPECT_EQ(help->GetPage(), 0);
            ASSERT_TRUE(Press(help, "button_right"));
            EXPECT_EQ(help->GetPage(), 1);
            EXPECT_TRUE(help->GetPageWidget(1)->IsVisible());
            EXPECT_FALSE(help->GetPageWidget(0)->IsVisible());
        }
        if (s.screen == QIScreenHost::kHiScore) {
            EXPECT_EQ(Row(0, 0), "Anna 4321");
        }
        ASSERT_TRUE(Press(Get(s.screen), s.close));
        ASSERT_TRUE(Wait([&] { return Gone(s.screen); }, 100, std::string(s.name) + " closed"));
        EXPECT_TRUE(pause->IsVisible());
        EXPECT_TRUE(game->IsPaused());
    }

    // Back to work: the evening plays on.
    ASSERT_TRUE(Press(pause, "continue_button"));
    ASSERT_TRUE(Wait([pause] { return !pause->IsVisible(); }, 100, "the pause menu closed"));
    EXPECT_FALSE(game->IsPaused());
    EXPECT_TRUE(game->IsPlaying());
}

// The screen switch and the pointer switch drive the program's window and pointer: where the desktop
// has room the game goes into a window and back, where it has none it stays in full screen and
// says why; the system pointer gives way to the game's own after apply.
TEST_F(MenuScreensRun, TheScreenAndPointerSwitchesDriveTheWindowAndThePointer) {
    MakePlayer();
    ASSERT_FALSE(HasFatalFailure());
    for (bool room : {true, false}) {
        SCOPED_TRACE(room ? "room for a window" : "no room for a window");
        Launch(room);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(SkipSplash());
        ASSERT_FALSE(engine->IsWindowed());
        ASSERT_TRUE(Press(Get(QIScreenHost::kMainMenu), "options_button"));
        QCCandyWidget* options = Get(QIScreenHost::kOptions);
        ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kOptions); }, 100, "the options"));
        ASSERT_TRUE(Press(options, "fullscreen_btn"));
        platform::OptionsStore stored(platform::OptionsStore::DefaultPath("Quillmoor\\Bustlework"));
        bool windowed = !room;
        EXPECT_TRUE(stored.ReadBoolean("Windowed", windowed));
        EXPECT_EQ(windowed, room);
        EXPECT_EQ(engine->IsWindowed(), room);
        EXPECT_EQ(engine->GetPref().Windowed, room);
        EXPECT_EQ(options->FindChild("windowed_btn", false)->IsVisible(), room);
        EXPECT_EQ(options->FindChild("fullscreen_btn", false)->IsVisible(), !room);
        QCCandyWidget* message = Get(QIScreenHost::kConfirmSysMessage);
        if (room) {
            EXPECT_FALSE(message->IsVisible());
            ASSERT_TRUE(Press(options, "windowed_btn"));
            EXPECT_FALSE(engine->IsWindowed());
            EXPECT_TRUE(options->FindChild("fullscreen_btn", false)->IsVisible());
        } else {
            ASSERT_TRUE(Wait([message] { return message->IsVisible(); }, 100, "the system message"));
            EXPECT_EQ(message->GetParentWidget(), options);
            // Hung under the options, it lies whole on their panel.
            EXPECT_GE(message->GetAbsX(), options->GetAbsX());
            EXPECT_GE(message->GetAbsY(), options->GetAbsY());
            EXPECT_LE(message->GetAbsX() + message->GetWidth(), options->GetAbsX() + options->GetWidth());
            EXPECT_LE(message->GetAbsY() + message->GetHeight(), options->GetAbsY() + options->GetHeight());
            auto* question = dynamic_cast<QCText*>(message->FindChild("question", false));
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->GetLabel(),
                      u"The window does not fit on this screen; the game stays in full screen.");
            ASSERT_TRUE(Press(message, "ok_buton"));
            ASSERT_TRUE(Wait([message] { return !message->IsVisible(); }, 100, "the system message closed"));
            EXPECT_TRUE(Shown(QIScreenHost::kOptions));
        }

        // The pointer: the system's until apply, then the game's own.
        ASSERT_TRUE(GetCursorManager()->IsSystemPointerShown());
        ASSERT_TRUE(Press(options, "syscursor_on_btn"));
        EXPECT_TRUE(GetAppConfig()->GetSystemCursor());
        EXPECT_TRUE(GetCursorManager()->IsSystemPointerShown());
        ASSERT_TRUE(Press(options, "options_apply_button"));
        ASSERT_TRUE(driver->Step(2));
        EXPECT_FALSE(GetAppConfig()->GetSystemCursor());
        EXPECT_FALSE(GetCursorManager()->IsSystemPointerShown());
        EXPECT_FALSE(engine->GetPref().SysCursor);
        engine->GetPref().SysCursor = true;  // as the next run starts
        engine->GetPref().SaveOptions();
    }
}

}  // namespace
