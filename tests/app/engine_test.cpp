#include "app/engine_bw.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <array>
#include <fstream>
#include <iterator>
#include "engine/files/pak_format.h"
#include "engine/files/pak_interface.h"
#include "engine/settings/pref.h"
#include "engine/sound/music_manager.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/text_variables.h"
#include "engine/textures/cursor_manager.h"
#include "engine/textures/image_manager.h"
#include "engine/video/video_manager.h"
#include "game/game.h"
#include "game/hud/hud.h"
#include "game/hud/ui_order.h"
#include "game/screens/career/board_career.h"
#include "game/screens/career/board_comix.h"
#include "game/screens/career/board_confirm_level.h"
#include "game/screens/career/board_final_screen.h"
#include "game/screens/career/briefing.h"
#include "game/screens/career/debriefing.h"
#include "game/screens/ingame/board_pause.h"
#include "game/screens/menus/board_confirm.h"
#include "game/screens/menus/board_input_name.h"
#include "game/screens/menus/board_main_menu.h"
#include "game/screens/menus/board_profiles.h"
#include "game/screens/menus/board_splash.h"
#include "game/screens/screen_interfaces.h"
#include "graphics/effect.h"
#include "graphics/effect_item.h"
#include "graphics/effect_runner.h"
#include "platform/draw/image.h"
#include "platform/draw/image_loader.h"
#include "platform/files/options_store.h"
#include "platform/test_driver.h"
#include "platform/utf.h"
#include "platform/widgets/widget_manager.h"
#include "support/briefing_driver.h"
#include "support/log_capture.h"
#include "support/object_classes.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/user_folders.h"
#include "support/xml_text.h"
#include "ui/dialog.h"
#include "ui/edit_widget.h"
#include "ui/text.h"
#include "ui/video.h"
#include "ui/widget_type_registry.h"
#include "world/board_game.h"
#include "world/item.h"
#include "world/object_type_registry.h"
#include "world/pick_manager.h"

namespace {

using Screen = QCEngine_BW::Screen;

// The name input as the screens see it: a dialog that calls its close hook when it hides.
class TestNameInput : public QCDialog, public QINameInput {
  public:
    void SetCloseHook(CloseHook hook) override { mHook = hook; }
    void OnBeforeHide() override {
        if (mHook) mHook(this);
    }
    CloseHook GetCloseHook() const { return mHook; }

  private:
    CloseHook mHook = nullptr;
};

// The real application object with plain dialogs standing in for the screens a test asks for, and
// the level starts of both boards recorded.
class ProbeEngine : public QCEngine_BW {
  public:
    std::vector<Screen> screensToBuild;
    std::vector<Screen> fadedScreens;  // shown and hidden through the demo's "dialog_fade"
    std::vector<std::string> gameBoardLevels;
    std::vector<std::string> hexagonLevels;
    std::atomic<bool>* loadingGate = nullptr;  // LoadResources waits until it opens
    bool keepSplash = false;                   // the demo's splash pages, else straight to the menu
    std::string inputNameFixture;              // an "input_name" dialog from this text
    bool realGameBoard = false;                // the game's own board, playing the levels it is given
    bool withoutCareer = false;                // no career map: levels are started directly
    bool withoutHexagonBoard = false;          // the real boards but the hexagon one

    // The level start on the game board, whatever the level table says of the level.
    void PlayOnGameBoard(const std::string& levelId) { QCEngine_BW::PlayLevelOnGameBoard(levelId); }

    void LoadResources() override {
        QCEngine_BW::LoadResources();
        while (loadingGate && !loadingGate->load(std::memory_order_acquire)) std::this_thread::yield();
    }

  protected:
    void BuildScreens(XmlNode uiRoot) override {
        QCEngine_BW::BuildScreens(uiRoot);
        if (!keepSplash) InstallScreen(kSplash, nullptr);
        if (withoutCareer) InstallScreen(kCareer, nullptr);
        if (!inputNameFixture.empty()) {
            auto input = std::make_unique<TestNameInput>();
            input->LoadByName(mFixtures.Root(inputNameFixture), "input_name");
            InstallScreen(kInputName, std::move(input));
        }
        for (Screen screen : screensToBuild) {
            auto dialog = std::make_unique<QCDialog>();
            if (std::find(fadedScreens.begin(), fadedScreens.end(), screen) != fadedScreens.end())
                dialog->BindEffect(FindEffect("dialog_fade"), GetWidgetEffectRunner());
            InstallScreen(screen, std::move(dialog));
        }
    }
    void BuildBoards(XmlNode uiRoot) override {
        if (realGameBoard) QCEngine_BW::BuildBoards(uiRoot);
        if (withoutHexagonBoard) InstallScreen(kHexagonBoard, nullptr);
    }
    void PlayLevelOnGameBoard(const std::string& levelId) override {
        gameBoardLevels.push_back(levelId);
        if (realGameBoard) QCEngine_BW::PlayLevelOnGameBoard(levelId);
    }
    void PlayLevelOnHexagonBoard(const std::string& levelId) override { hexagonLevels.push_back(levelId); }

  private:
    XmlText mFixtures;
};

// Keeps the runs away from the user's own settings.
class UserFolders : public ::testing::Environment {
  public:
    void SetUp() override { mFolders.emplace(); }
    void TearDown() override { mFolders.reset(); }

  private:
    std::optional<ScopedUserFolders> mFolders;
};
const auto* const kUserFolders = ::testing::AddGlobalTestEnvironment(new UserFolders);

// Ink darker than the paper somewhere in the widget's rectangle: its text is written.
bool Inked(const platform::Image& frame, const platform::Widget* widget) {
    for (int y = widget->GetAbsY(); y < widget->GetAbsY() + widget->GetHeight(); ++y)
        for (int x = widget->GetAbsX(); x < widget->GetAbsX() + widget->GetWidth(); ++x) {
            uint32_t c = frame.GetPixel(x, y);
            if (int(c >> 16 & 0xFF) + int(c >> 8 & 0xFF) + int(c & 0xFF) < 3 * 160) return true;
        }
    return false;
}

class RunningEngine : public ::testing::Test {
  protected:
    // Starts the program on the demo data and runs it past the start-up request.
    void Run(std::vector<Screen> screens) {
        engine.screensToBuild = std::move(screens);
        ASSERT_TRUE(driver.Init());
        ASSERT_TRUE(driver.WaitForLoading());
        ASSERT_TRUE(driver.Step(2));
    }
    bool Visible(Screen screen) const {
        platform::Widget* widget = engine.GetScreen(screen);
        return widget && widget->IsVisible();
    }
    // The program with the game's own board, started on a demo level with the menu background out of
    // the way (the career map hides it before the levels it starts) and played past its briefing and
    // opening conversation; the game's HUD, or null when the run or the HUD failed.
    QCHud* StartDemoLevel(const std::string& levelId) {
        engine.realGameBoard = true;
        Run({});
        QCGame_FrostelCasual* game = GetGame();
        auto* hud = game ? dynamic_cast<QCHud*>(game->GetHud()) : nullptr;
        if (!hud || HasFatalFailure()) return nullptr;
        engine.GetScreen(QCEngine_BW::kMenuBackground)->ApplyVisibility(false);
        engine.StartLevel(levelId);
        if (!CloseBriefing(engine, driver)) {
            ADD_FAILURE() << levelId << " did not start behind a briefing that closes";
            return nullptr;
        }
        if (!game->IsPlaying() && !ReadConversation(engine, driver)) {
            ADD_FAILURE() << levelId << " did not open with a conversation that ends";
            return nullptr;
        }
        return hud;
    }

    // The frame drawn now, saved as a PNG at the path and read back; null when that failed.
    std::unique_ptr<platform::Image> DrawFrame(const std::filesystem::path& file) {
        std::string path = file.string();
        EXPECT_TRUE(engine.SaveFramePng(path));
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return platform::DecodeImage(bytes.data(), bytes.size(), path);
    }

    ScopedUserFolders folders;  // a fresh player for each run
    ProbeEngine engine;
    platform::TestDriver driver{engine};
};

TEST_F(RunningEngine, DemoDataIsLoadedAndACloseRequestEndsTheRun) {
    Run({});
    const LevelTable& levels = engine.GetLevelTable();
    for (const char* id : {"tutorial_level", "w01_l01", "w01_l02", "w01_l03", "w02_l01", "w02_l02", "w03_l01",
                           "w03_l20", "w01", "w02", "w03"}) {
        ASSERT_EQ(levels.count(id), 1u) << id;
        EXPECT_EQ(levels.at(id).type, "standart") << id;
    }
    EXPECT_EQ(engine.GetLevelInfo("hex_01").type, "match3");
    EXPECT_EQ(engine.GetLevelInfo("w01_l01").next_level, "w01_l02");
    EXPECT_EQ(engine.GetLevelSource("w02_l01"), "levels\\w02_l01.xml");
    EXPECT_TRUE(engine.IsInfinityLevel("w03"));
    EXPECT_FALSE(engine.IsInfinityLevel("w03_l01"));
    EXPECT_FALSE(engine.IsInfinityLevel("no_such_level"));
    EXPECT_TRUE(engine.GetLevelInfo("no_such_level").level_id.empty());
    EXPECT_EQ(engine.GetLevelStatus("no_such_level"), "");
    EXPECT_EQ(engine.GetDifficultyTable().size(), 4u);  // 0 from the start, 1-3 from the demo data
    EXPECT_FLOAT_EQ(engine.GetDifficultyModifier(1).cook_time, 1.25f);
    EXPECT_FLOAT_EQ(engine.GetDifficultyModifier(7).cook_time, 1.0f);
    EXPECT_EQ(GetEngine(), &engine);
    ASSERT_NE(FindEffect("dialog_fade"), nullptr);
    EXPECT_NE(FindEffect("dialog_fade")->Find("onshow"), nullptr);
    ASSERT_NE(FindParticleDef("steam"), nullptr);
    EXPECT_EQ(FindParticleDef("steam")->texture, "soft_dot");
    for (const char* name : {"glints", "smoke", "burst", "trail"})
        EXPECT_NE(FindParticleDef(name), nullptr) << name;
    EXPECT_TRUE(FindParticleDef("trail")->global);
    EXPECT_EQ(engine.GetProductName(), "Bustlework");
    EXPECT_EQ(engine.GetRegistryKey(), "Quillmoor\\Bustlework");

    driver.MouseMove(321, 456);
    ASSERT_TRUE(driver.Step());
    EXPECT_EQ(engine.GetMousePosition(), IntPoint(321, 456));

    driver.Close();
    EXPECT_FALSE(driver.Step(3));
    EXPECT_TRUE(engine.IsShuttingDown());
}

// Runs its "onshow" through the application's widget runner.
class Fading : public QEffectItem {
  public:
    void SetAlpha(float a) override { alpha = a; }
    void SetVisible(bool v) override { visible = v; }
    std::vector<QEffectItem*> GetEffectChildren() override { return {}; }
    float alpha = 0.0f;
    bool visible = false;
};

TEST_F(RunningEngine, TheWidgetRunnerAdvancesEveryFrame) {
    Run({});
    Fading item;
    item.BindEffect(FindEffect("dialog_fade"), GetWidgetEffectRunner());
    std::thread([&] { item.QueueAction("onshow"); }).join();
    ASSERT_TRUE(driver.Step(1));
    EXPECT_TRUE(item.visible);
    ASSERT_TRUE(driver.Step(30));  // 0.3 s: the fade has ended
    EXPECT_FLOAT_EQ(item.alpha, 1.0f);
    EXPECT_EQ(GetWidgetEffectRunner()->GetInstanceCount(), 0u);
}

TEST_F(RunningEngine, DemoVideoPlaysFromTheFileBesideTheProgram) {
    Run({});
    VideoManager* videos = GetVideoManager();
    ASSERT_NE(videos, nullptr);
    VideoHandle* handle = videos->OpenVideo("demo");
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(videos->AdvanceVideo(handle, 0.0f));
    platform::Image frame(handle->player.GetPictureWidth(), handle->player.GetPictureHeight());
    ASSERT_FALSE(frame.IsEmpty());
    videos->CopyVideoFrame(handle, &frame);
    EXPECT_EQ(frame.GetPixel(0, 0) >> 24, 0xFFu);
    videos->CloseVideo(handle);
}

// The television beside the café on the final screen plays the demo clip while the screen is shown:
// a grey that changes from frame to frame in the top half of its screen.
TEST_F(RunningEngine, TheFinalScreensTelevisionPlaysTheDemoVideoWhileItIsShown) {
    Run({});
    QCCandyWidget* screen = engine.GetScreen(QCEngine_BW::kFinalScreen);
    ASSERT_NE(screen, nullptr);
    QCCandyWidget* tv = screen->FindChild("tv", false);
    ASSERT_NE(tv, nullptr);
    auto* video = dynamic_cast<QCVideo*>(tv->FindChild("tv_video", false));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GetVideo(), nullptr);  // not shown yet
    engine.ShowFinalScreen();
    ASSERT_TRUE(driver.Step(40));  // past the screen's fade
    EXPECT_GT(video->GetShownFrames(), 0);

    TempFolder folder;
    std::vector<int> greys;
    for (int i = 0; i < 4; ++i) {
        std::unique_ptr<platform::Image> frame = DrawFrame(folder.Path() / "final.png");
        ASSERT_NE(frame, nullptr);
        platform::Rect picture{tv->GetX() + video->GetX(), tv->GetY() + video->GetY(), video->GetWidth(),
                               video->GetHeight()};
        uint32_t pixel = frame->GetPixel(picture.x + 30, picture.y + 10);
        int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
        EXPECT_NEAR(r, g, 3) << std::hex << pixel;
        EXPECT_NEAR(g, b, 3) << std::hex << pixel;
        EXPECT_GE(g, 30) << std::hex << pixel;
        greys.push_back(g);
        ASSERT_TRUE(driver.Step(8));  // two frames of the clip
    }
    for (size_t i = 1; i < greys.size(); ++i) EXPECT_NE(greys[i], greys[i - 1]) << i;

    screen->ApplyVisibility(false);
    EXPECT_EQ(video->GetVideo(), nullptr);
    EXPECT_EQ(GetVideoManager()->GetOpenCount(), 0u);
}

TEST_F(RunningEngine, ScreensAreAttachedHiddenAndTheStartUpShowsTheMenu) {
    Run({QCEngine_BW::kGameBoard, QCEngine_BW::kMenuBackground, QCEngine_BW::kMainMenu, QCEngine_BW::kComix,
         QCEngine_BW::kBriefing, QCEngine_BW::kLoadScreen, QCEngine_BW::kCareer,
         QCEngine_BW::kCareerDifficult});
    platform::Widget* menu = engine.GetScreen(QCEngine_BW::kMenuBackground);
    EXPECT_EQ(engine.GetScreen(QCEngine_BW::kMainMenu)->GetParent(), menu);
    EXPECT_EQ(engine.GetScreen(QCEngine_BW::kCareer)->GetParent(), menu);
    EXPECT_EQ(engine.GetScreen(QCEngine_BW::kComix)->GetParent(), engine.GetScreen(QCEngine_BW::kGameBoard));
    EXPECT_EQ(engine.GetScreen(QCEngine_BW::kCareerDifficult)->GetParent(),
              engine.GetScreen(QCEngine_BW::kCareer));
    // Attached under their names.
    EXPECT_EQ(engine.GetScreen(QCEngine_BW::kMenuBackground)->FindChild("main_menu", false),
              engine.GetScreen(QCEngine_BW::kMainMenu));
    EXPECT_EQ(engine.GetScreen(QCEngine_BW::kGameBoard)->FindChild("comix", false),
              engine.GetScreen(QCEngine_BW::kComix));
    EXPECT_EQ(engine.GetScreen(QCEngine_BW::kCareer)->FindChild("difficult", false),
              engine.GetScreen(QCEngine_BW::kCareerDifficult));
    EXPECT_EQ(engine.GetScreen(QCEngine_BW::kMenuBackground)->FindChild("difficult", true),
              engine.GetScreen(QCEngine_BW::kCareerDifficult));
    EXPECT_EQ(menu->GetManager(), engine.GetWidgetManager());
    EXPECT_EQ(engine.GetScreen(QCEngine_BW::kBriefing)->GetManager(), engine.GetWidgetManager());

    // No splash was built, so the start-up request came at once: menu shown, no level started.
    EXPECT_TRUE(Visible(QCEngine_BW::kMenuBackground));
    EXPECT_TRUE(Visible(QCEngine_BW::kMainMenu));
    for (Screen hidden : {QCEngine_BW::kGameBoard, QCEngine_BW::kComix, QCEngine_BW::kBriefing,
                          QCEngine_BW::kLoadScreen, QCEngine_BW::kCareer})
        EXPECT_FALSE(Visible(hidden)) << hidden;
    EXPECT_TRUE(engine.gameBoardLevels.empty());

    engine.ShowLoadScreen();
    EXPECT_TRUE(Visible(QCEngine_BW::kLoadScreen));
    EXPECT_EQ(engine.GetWidgetManager()->GetFocus(), engine.GetScreen(QCEngine_BW::kLoadScreen));
    EXPECT_EQ(engine.GetWidgetManager()->GetWidgets().back(), engine.GetScreen(QCEngine_BW::kLoadScreen));
    engine.HideLoadScreen();
    EXPECT_FALSE(Visible(QCEngine_BW::kLoadScreen));
}

TEST_F(RunningEngine, ScreensShowAndHideThroughTheirActions) {
    engine.fadedScreens = {QCEngine_BW::kLoadScreen, QCEngine_BW::kMenuBackground};
    Run({QCEngine_BW::kMenuBackground, QCEngine_BW::kMainMenu, QCEngine_BW::kLoadScreen});
    QCCandyWidget* menu = engine.GetScreen(QCEngine_BW::kMenuBackground);
    EXPECT_TRUE(menu->IsVisible());  // the start-up's show, faded in by now
    EXPECT_FALSE(menu->IsShowPending());

    QCCandyWidget* load = engine.GetScreen(QCEngine_BW::kLoadScreen);
    engine.ShowLoadScreen();
    EXPECT_TRUE(load->IsShowPending());
    EXPECT_FALSE(load->IsVisible());  // until its "onshow" makes it visible
    ASSERT_TRUE(driver.Step());
    EXPECT_TRUE(load->IsVisible());
    ASSERT_TRUE(driver.Step(30));
    EXPECT_FLOAT_EQ(load->GetAlpha(), 1.0f);

    engine.HideLoadScreen();
    EXPECT_TRUE(load->IsHidePending());
    EXPECT_TRUE(load->IsVisible());
    ASSERT_TRUE(driver.Step(30));
    EXPECT_FALSE(load->IsVisible());
    EXPECT_FALSE(load->IsHidePending());
}

TEST_F(RunningEngine, SplashIsShownFirstWhenItExists) {
    Run({QCEngine_BW::kSplash, QCEngine_BW::kMenuBackground, QCEngine_BW::kMainMenu});
    EXPECT_TRUE(Visible(QCEngine_BW::kSplash));
    EXPECT_FALSE(Visible(QCEngine_BW::kMenuBackground));
    engine.StartAfterSplash();  // what the splash does when it closes
    ASSERT_TRUE(driver.Step());
    EXPECT_TRUE(Visible(QCEngine_BW::kMenuBackground));
    EXPECT_TRUE(Visible(QCEngine_BW::kMainMenu));
}

TEST_F(RunningEngine, AForcedComicPlaysAtStartUpOnTopAndItsCloseEndsTheProgram) {
    engine.realGameBoard = true;
    GetAppConfig()->SetForceComix(12);
    Run({});
    auto* comix = dynamic_cast<QCBoard_Comix*>(engine.GetScreen(QCEngine_BW::kComix));
    ASSERT_NE(comix, nullptr);
    EXPECT_EQ(comix->GetParent(), nullptr);
    EXPECT_EQ(comix->GetManager(), engine.GetWidgetManager());
    EXPECT_TRUE(comix->IsVisible());
    EXPECT_EQ(comix->GetCurrentPage(), 12);
    EXPECT_FALSE(Visible(QCEngine_BW::kMainMenu));
    EXPECT_FALSE(engine.IsShuttingDown());
    QCCandyWidget* page = comix->FindChild("comix12", false);
    ASSERT_NE(page, nullptr);
    comix->OnButtonClick(page->FindChild("end_button", false));
    EXPECT_FALSE(comix->IsVisible());
    EXPECT_TRUE(engine.IsShuttingDown());
    EXPECT_FALSE(Visible(QCEngine_BW::kBriefing));
}

// Once the program is made, every class a level file can name has its maker: all 49 rows of the
// object type table, in their order, are filled and make an object.
TEST(EngineObjectTypes, EveryRowOfTheObjectTypeTableHasItsMaker) {
    QCEngine_BW engine;
    const auto& entries = GetObjectTypes().Entries();
    ASSERT_EQ(entries.size(), kObjectClassNames.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, kObjectClassNames[i]);
        ASSERT_NE(entries[i].make, nullptr) << entries[i].name;
        EXPECT_NE(entries[i].make(), nullptr) << entries[i].name;
    }
}

// The same for the 21 widget types a dialog description can name.
TEST(EngineWidgetTypes, EveryRowOfTheWidgetTypeTableHasItsMaker) {
    const char* const types[] = {
        "button", "career_element", "text",      "dialog",   "tutorial_dialog", "upgrade_ico",
        "bar",    "list",           "scroll",    "checkbox", "slider",          "edit",
        "order",  "tutorial",       "tooltip",   "progress", "render",          "hex_hud",
        "marker", "video",          "rot_arrow",
    };
    QCEngine_BW engine;
    const auto& rows = GetWidgetTypes().Rows();
    ASSERT_EQ(rows.size(), std::size(types));
    QCDialog parent;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, types[i]);
        ASSERT_NE(rows[i].make, nullptr) << rows[i].name;
        EXPECT_NE(rows[i].make(&engine, &parent), nullptr) << rows[i].name;
    }
}

TEST(EngineRequests, ComicCodesShowTheBriefingOnlyWithAGameBoard) {
    const struct {
        bool gameBoard;
        std::vector<int32_t> posts;  // posted before one frame; the last one counts
        bool briefingShown;
    } cases[] = {
        {true, {8}, true},   {true, {1}, true},     {true, {12}, true},    {true, {2}, false},
        {true, {0}, false},  {true, {8, 2}, false}, {true, {2, 12}, true}, {false, {8}, false},
        {false, {1}, false}, {false, {12}, false},
    };
    for (bool gameBoard : {true, false}) {
        ProbeEngine engine;
        engine.screensToBuild = {QCEngine_BW::kBriefing};
        if (gameBoard) engine.screensToBuild.push_back(QCEngine_BW::kGameBoard);
        platform::TestDriver driver(engine);
        ASSERT_TRUE(driver.Init());
        ASSERT_TRUE(driver.WaitForLoading());
        ASSERT_TRUE(driver.Step(2));
        platform::Widget* briefing = engine.GetScreen(QCEngine_BW::kBriefing);
        for (const auto& c : cases) {
            if (c.gameBoard != gameBoard) continue;
            briefing->SetVisible(false);
            for (int32_t code : c.posts) engine.PostRequest(code);
            ASSERT_TRUE(driver.Step());
            EXPECT_EQ(briefing->IsVisible(), c.briefingShown) << gameBoard << " " << c.posts.back();
            briefing->SetVisible(false);
            ASSERT_TRUE(driver.Step());  // a request is taken once
            EXPECT_FALSE(briefing->IsVisible());
        }
    }
}

TEST_F(RunningEngine, StartUpRequestWithTheDefaultSwitchesStartsNoLevel) {
    Run({QCEngine_BW::kGameBoard, QCEngine_BW::kHexagonBoard});
    engine.PostRequest(-1);
    ASSERT_TRUE(driver.Step());
    EXPECT_TRUE(engine.gameBoardLevels.empty());
    EXPECT_TRUE(engine.hexagonLevels.empty());
    // The start-up drops the focus; the new player's name input then takes it for its edit box.
    QCCandyWidget* input = engine.GetScreen(QCEngine_BW::kInputName);
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->IsVisible() || input->IsShowPending());
    EXPECT_EQ(engine.GetWidgetManager()->GetFocus(), input->FindChild("edit_box", false));
}

TEST_F(RunningEngine, ShutDownStopsAndJoinsARunningLevelLoader) {
    Run({});
    std::atomic<bool> started{false};
    ASSERT_TRUE(engine.GetLevelLoader().Start([&](const std::atomic<bool>& stop) {
        started.store(true, std::memory_order_release);
        while (!stop.load(std::memory_order_acquire)) std::this_thread::yield();
    }));
    while (!started.load(std::memory_order_acquire)) std::this_thread::yield();
    driver.Close();
    EXPECT_FALSE(driver.Step(2));
    EXPECT_TRUE(engine.GetLevelLoader().IsDone());
    EXPECT_FALSE(engine.GetLevelLoader().IsActive());
}

TEST(EngineLoading, CloseRequestWhileLoadingEndsTheRunAfterLoading) {
    std::atomic<bool> gate{false};
    ProbeEngine engine;
    engine.loadingGate = &gate;
    platform::TestDriver driver(engine);
    struct Opener {
        std::atomic<bool>& gate;
        ~Opener() { gate.store(true, std::memory_order_release); }
    } opener{gate};
    ASSERT_TRUE(driver.Init());
    while (!engine.IsLoading()) std::this_thread::yield();
    driver.Close();
    EXPECT_TRUE(driver.Step(5));  // refused while the resources load
    EXPECT_FALSE(engine.IsShuttingDown());
    gate.store(true, std::memory_order_release);
    while (!engine.IsLoadingDone()) std::this_thread::yield();
    EXPECT_FALSE(driver.Step(3));
    EXPECT_TRUE(engine.IsLoadingCompleted());
    EXPECT_TRUE(engine.IsShuttingDown());
}

// Settings and profiles (XDG_DATA_HOME) or options (XDG_CONFIG_HOME) of one test in a folder of
// their own.
class OwnFolder {
  public:
    explicit OwnFolder(const char* variable = "XDG_DATA_HOME")
        : mVariable(variable, mFolder.Path().string()) {}

  private:
    TempFolder mFolder;
    ScopedEnv mVariable;
};

TEST(EngineSettings, AreWrittenOnlyWhenTheyWereRead) {
    OwnFolder home;
    { ProbeEngine neverStarted; }  // no window: its settings were never read
    ASSERT_FALSE(GetSettingsPath().empty());
    EXPECT_FALSE(std::filesystem::exists(GetSettingsPath()));
    {
        ProbeEngine engine;
        platform::TestDriver driver(engine);
        ASSERT_TRUE(driver.Init());
    }
    EXPECT_TRUE(std::filesystem::exists(GetSettingsPath()));
}

TEST(EngineStartUp, SystemPointerFollowsTheSysCursorOption) {
    const struct {
        int option;  // -1: not in the store
        bool systemPointer;
    } cases[] = {{-1, true}, {0, false}, {1, true}};
    for (const auto& c : cases) {
        OwnFolder config("XDG_CONFIG_HOME");
        if (c.option >= 0) {
            platform::OptionsStore(platform::OptionsStore::DefaultPath("Quillmoor\\Bustlework"))
                .WriteBoolean("SysCursor", c.option != 0);
        }
        ProbeEngine engine;
        platform::TestDriver driver(engine);
        ASSERT_TRUE(driver.Init());
        ASSERT_TRUE(driver.WaitForLoading());
        ASSERT_TRUE(driver.Step(2));
        EXPECT_EQ(GetAppConfig()->GetSystemCursor(), c.systemPointer) << c.option;
        EXPECT_EQ(GetCursorManager()->IsSystemPointerShown(), c.systemPointer) << c.option;
    }
}

TEST(EngineLifetime, NoServiceOutlivesTheEngine) {
    {
        ProbeEngine engine;
        platform::TestDriver driver(engine);
        ASSERT_TRUE(driver.Init());
        ASSERT_TRUE(driver.WaitForLoading());
        ASSERT_NE(GetSoundManager(), nullptr);
        EXPECT_NE(GetImageManager(), nullptr);
        EXPECT_NE(GetEffectLibrary(), nullptr);
    }
    EXPECT_EQ(GetEngine(), nullptr);
    EXPECT_EQ(GetImageManager(), nullptr);
    EXPECT_EQ(GetEffectLibrary(), nullptr);
    EXPECT_EQ(GetWidgetEffectRunner(), nullptr);
    EXPECT_EQ(GetScreenHost(), nullptr);
    EXPECT_EQ(gRootDialog, nullptr);
    EXPECT_EQ(GetSoundManager(), nullptr);
    EXPECT_EQ(GetMusicManager(), nullptr);
    EXPECT_EQ(GetCursorManager(), nullptr);
    EXPECT_EQ(GetTextureManager(), nullptr);
    EXPECT_EQ(GetVideoManager(), nullptr);
    EXPECT_EQ(GetTextVariables(), nullptr);
}

TEST(EngineStartUp, ProfileThatFailedToLoadIsNamedOverTheMainMenu) {
    OwnFolder home;
    {
        ProbeEngine engine;
        platform::TestDriver driver(engine);
        ASSERT_TRUE(driver.Init());
        ASSERT_TRUE(engine.GetPref().CreateProfile(u"Anna"));
    }
    for (bool profileFileLost : {false, true}) {
        if (profileFileLost) {
            ASSERT_TRUE(std::filesystem::remove(GetProfilePath(u"Anna")));
        }
        ProbeEngine engine;
        engine.screensToBuild = {QCEngine_BW::kMenuBackground, QCEngine_BW::kMainMenu,
                                 QCEngine_BW::kConfirmProfileError};
        platform::TestDriver driver(engine);
        ASSERT_TRUE(driver.Init());
        ASSERT_TRUE(driver.WaitForLoading());
        ASSERT_TRUE(driver.Step(2));
        platform::Widget* confirm = engine.GetScreen(QCEngine_BW::kConfirmProfileError);
        EXPECT_TRUE(engine.GetScreen(QCEngine_BW::kMainMenu)->IsVisible());
        EXPECT_EQ(confirm->IsVisible(), profileFileLost);
        EXPECT_EQ(confirm->GetParent(),
                  engine.GetScreen(profileFileLost ? QCEngine_BW::kMainMenu : QCEngine_BW::kMenuBackground));
        // One owner, one name: the menu background lets go of it when the main menu takes it.
        EXPECT_EQ(engine.GetScreen(QCEngine_BW::kMenuBackground)->FindChild("confirm_profile_error", false),
                  profileFileLost ? nullptr : confirm);
        EXPECT_EQ(engine.GetScreen(QCEngine_BW::kMainMenu)->FindChild("confirm_profile_error", false),
                  profileFileLost ? confirm : nullptr);
        if (profileFileLost) {
            EXPECT_EQ(GetTextVariables()->GetText("profile_name"), u"Anna");
        }
    }
}

TEST(EngineStartLevel, LevelTypeChoosesTheBoard) {
    const struct {
        bool gameBoard;
        bool hexagonBoard;
        const char* level;
        int gameStarts;
        int hexagonStarts;
    } cases[] = {
        {true, true, "w01_l01", 1, 0}, {false, true, "w01_l01", 0, 0}, {true, true, "w01", 1, 0},
        {true, true, "hex_01", 0, 1},  {true, false, "hex_01", 0, 0},  {true, true, "no_such_level", 0, 0},
        {true, true, "", 0, 0},
    };
    for (const auto& c : cases) {
        ProbeEngine engine;
        if (c.gameBoard) engine.screensToBuild.push_back(QCEngine_BW::kGameBoard);
        if (c.hexagonBoard) engine.screensToBuild.push_back(QCEngine_BW::kHexagonBoard);
        engine.LoadResources();  // no window needed for the level table and the boards
        EXPECT_EQ(engine.CanStartLevel(c.level), c.gameStarts + c.hexagonStarts == 1) << c.level;
        engine.StartLevel(c.level);
        EXPECT_EQ(int(engine.gameBoardLevels.size()), c.gameStarts) << c.level;
        EXPECT_EQ(int(engine.hexagonLevels.size()), c.hexagonStarts) << c.level;
        if (c.gameStarts) {
            EXPECT_EQ(engine.gameBoardLevels[0], c.level);
        }
        if (c.hexagonStarts) {
            EXPECT_EQ(engine.hexagonLevels[0], c.level);
        }
    }
}

// An archive of the given files, mounted over the demo data: its entries win.
void MountOver(const std::filesystem::path& path,
               const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<PakSourceFile> sources;
    for (const auto& [name, text] : files) sources.push_back({name, {text.begin(), text.end()}, 0});
    std::vector<uint8_t> archive;
    std::string error;
    ASSERT_TRUE(BuildPakArchive(sources, archive, error)) << error;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), archive.size());
    PakMountResult mounted = GetPakInterface()->AddPakFile(path.string());
    ASSERT_TRUE(mounted) << mounted.reason;
}

TEST(EngineLoading, AConfigurationFileWithoutItsRootIsReportedAndLeftEmptyAndTheGameStarts) {
    const struct {
        const char* file;
        const char* text;
        bool configRead;  // cfg\cfg.xml, and cfg\ui.xml after it
    } cases[] = {
        {"cfg\\cfg.xml", "<config><levels level_id='w01_l01'/></config>", false},
        {"cfg\\cfg.xml", "<?xml version='1.0'?>\n<!-- nothing here -->\n", false},
        {"cfg\\effect.xml", "<effects><command name='fade'/></effects>", true},
        {"cfg\\effect.xml", "<?xml version='1.0'?>\n<!-- nothing here -->\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        TempFolder folder;
        LogCapture log;
        ProbeEngine engine;
        engine.screensToBuild = {QCEngine_BW::kMenuBackground, QCEngine_BW::kMainMenu};
        MountOver(folder.Path() / "over.pak", {{c.file, c.text}});
        platform::TestDriver driver(engine);
        ASSERT_TRUE(driver.Init());
        ASSERT_TRUE(driver.WaitForLoading());
        ASSERT_TRUE(driver.Step(2));
        EXPECT_EQ(log.Count(std::string(c.file) + " has no root"), 1) << log.Text();
        EXPECT_EQ(log.Count("has no root"), 1) << log.Text();

        EXPECT_EQ(engine.HasConfigRoot(), c.configRead);
        EXPECT_EQ(engine.GetLevelTable().count("w01_l01"), c.configRead ? 1u : 0u);
        EXPECT_EQ(engine.GetDifficultyTable().size(), c.configRead ? 4u : 2u);  // 0 and 2 from the start
        EXPECT_FLOAT_EQ(engine.GetDifficultyModifier(1).cook_time, c.configRead ? 1.25f : 1.0f);
        EXPECT_EQ(GetSoundManager()->CreateChannel("click") != nullptr, c.configRead);
        EXPECT_EQ(GetVideoManager()->OpenVideo("demo") != nullptr, c.configRead);
        // The game still starts: the menu is shown, and a close request ends it.
        EXPECT_TRUE(engine.GetScreen(QCEngine_BW::kMenuBackground)->IsVisible());
        EXPECT_TRUE(engine.GetScreen(QCEngine_BW::kMainMenu)->IsVisible());
        driver.Close();
        EXPECT_FALSE(driver.Step(3));
    }
}

// The demo's own first screens, played through the test driver on the demo data.
class FirstScreens : public RunningEngine {
  protected:
    void Start(bool splash) {
        engine.keepSplash = splash;
        engine.inputNameFixture =
            R"(<root><element type="dialog" name="input_name" x="300" y="300" width="400"
            height="200"><element type="dialog" name="btn_cancel" x="10" y="10" width="50" height="20"
            visible="true"/></element></root>)";
        ASSERT_TRUE(driver.Init());
        ASSERT_TRUE(driver.WaitForLoading());
        ASSERT_TRUE(driver.Step(1));
    }
    QCBoard_Splash* Splash() const {
        return dynamic_cast<QCBoard_Splash*>(engine.GetScreen(QCEngine_BW::kSplash));
    }
    QCCandyWidget* Page(size_t index) const {
        std::vector<QCCandyWidget*> pages;
        Splash()->CollectDescendants(pages);
        return index < pages.size() ? pages[index] : nullptr;
    }
    QCCandyWidget* MainMenuChild(const char* name) const {
        return engine.GetScreen(QCEngine_BW::kMainMenu)->FindChild(name, true);
    }
    // A click on the centre of a widget; false once the program is closing.
    bool ClickOn(platform::Widget* widget) {
        int x = widget->GetAbsX() + widget->GetWidth() / 2, y = widget->GetAbsY() + widget->GetHeight() / 2;
        driver.MouseMove(x, y);
        if (!driver.Step(1)) return false;
        driver.Click(x, y);
        return driver.Step(2);
    }
};

TEST_F(FirstScreens, SplashPagesAdvanceWhenTheirHideEffectHasEnded) {
    Start(true);
    ASSERT_NE(Splash(), nullptr);
    ASSERT_EQ(Splash()->GetPageCount(), 2u);
    EXPECT_TRUE(Splash()->IsVisible());
    ASSERT_TRUE(driver.Step(30));
    EXPECT_TRUE(Page(0)->IsVisible());
    EXPECT_FALSE(Page(1)->IsVisible());

    driver.Click(500, 400);  // in the first second: no skip
    ASSERT_TRUE(driver.Step(2));
    EXPECT_EQ(Splash()->GetCurrentPage(), 0u);
    ASSERT_TRUE(driver.Step(40));
    EXPECT_EQ(Splash()->GetCurrentPage(), 0u);

    driver.KeyDown(SDLK_SPACE);
    ASSERT_TRUE(driver.Step(2));
    EXPECT_TRUE(Page(0)->IsHidePending());  // fading out: the next page waits
    EXPECT_FALSE(Page(1)->IsVisible());
    ASSERT_TRUE(driver.Step(30));
    EXPECT_FALSE(Page(0)->IsVisible());
    EXPECT_TRUE(Page(1)->IsVisible());
    EXPECT_EQ(Splash()->GetCurrentPage(), 1u);

    // Five seconds on a page hide it by themselves; after the last page comes the menu.
    ASSERT_TRUE(driver.Step(560));
    EXPECT_FALSE(Splash()->IsVisible());
    ASSERT_TRUE(driver.Step(3));
    EXPECT_TRUE(Visible(QCEngine_BW::kMenuBackground));
    EXPECT_TRUE(Visible(QCEngine_BW::kMainMenu));
    EXPECT_EQ(GetMusicManager()->GetCurrentName(), "main_menu");
}

TEST_F(FirstScreens, AClickAfterTheFirstSecondSkipsTheRestOfTheSplash) {
    Start(true);
    ASSERT_TRUE(driver.Step(120));
    driver.Click(500, 400);
    ASSERT_TRUE(driver.Step(40));
    EXPECT_FALSE(Splash()->IsVisible());
    EXPECT_TRUE(Visible(QCEngine_BW::kMainMenu));
}

// The first player cannot cancel the name input, and the name typed shows on the menu once the
// input closes.
TEST_F(FirstScreens, WithoutAPlayerTheMenuAsksForAName) {
    Start(false);
    ASSERT_TRUE(driver.Step(40));
    auto* input = dynamic_cast<TestNameInput*>(engine.GetScreen(QCEngine_BW::kInputName));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(MainMenuChild("input_name"), input);
    EXPECT_TRUE(input->IsVisible());
    EXPECT_TRUE(input->FindChild("btn_cancel", false)->IsDisabled());
    EXPECT_NE(input->GetCloseHook(), nullptr);
    auto* menu = dynamic_cast<QCBoard_MainMenu*>(engine.GetScreen(QCEngine_BW::kMainMenu));
    EXPECT_FALSE(menu->CheckProfile());
    ASSERT_TRUE(engine.GetPref().CreateProfile(u"Anna"));
    input->Hide();
    auto* userName = dynamic_cast<QCText*>(MainMenuChild("user_name"));
    ASSERT_NE(userName, nullptr);
    EXPECT_EQ(userName->GetLabel(), u"Anna");
    EXPECT_TRUE(menu->CheckProfile());
}

TEST_F(FirstScreens, TheExitButtonAsksAndOnlyYesEndsTheGame) {
    Start(false);
    ASSERT_TRUE(engine.GetPref().CreateProfile(u"Anna"));
    ASSERT_TRUE(driver.Step(40));
    QCCandyWidget* exitButton = MainMenuChild("exit_button");
    ASSERT_NE(exitButton, nullptr);
    ASSERT_TRUE(exitButton->IsVisible());

    auto* confirm = dynamic_cast<BBoard_Confirm*>(engine.GetScreen(QCEngine_BW::kConfirm));
    ASSERT_TRUE(ClickOn(exitButton));
    ASSERT_TRUE(driver.Step(40));
    EXPECT_TRUE(confirm->IsVisible());
    EXPECT_EQ(MainMenuChild("confirm"), confirm);
    ASSERT_TRUE(ClickOn(confirm->FindChild("cancel_buton", false)));
    ASSERT_TRUE(driver.Step(40));
    EXPECT_FALSE(confirm->IsVisible());
    EXPECT_TRUE(confirm->IsAnswered());
    EXPECT_FALSE(confirm->IsYes());
    EXPECT_TRUE(Visible(QCEngine_BW::kMainMenu));

    ASSERT_TRUE(ClickOn(exitButton));
    ASSERT_TRUE(driver.Step(40));
    EXPECT_FALSE(confirm->IsAnswered());  // cleared when shown again
    ClickOn(confirm->FindChild("ok_buton", false));
    EXPECT_TRUE(confirm->IsYes());
    EXPECT_FALSE(driver.Step(5));
    EXPECT_TRUE(engine.IsShuttingDown());
}

TEST_F(FirstScreens, TheMainMenuFrameShowsTheCafeTheTitleAndTheButton) {
    Start(false);
    ASSERT_TRUE(engine.GetPref().CreateProfile(u"Anna"));
    ASSERT_TRUE(driver.Step(60));
    TempFolder folder;
    std::string path = (folder.Path() / "menu.png").string();
    ASSERT_TRUE(engine.SaveFramePng(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::unique_ptr<platform::Image> frame = platform::DecodeImage(bytes.data(), bytes.size(), path);
    ASSERT_NE(frame, nullptr);
    auto channels = [&](int x, int y) {
        uint32_t p = frame->GetPixel(x, y);
        return std::array<int, 3>{int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
    };
    auto wall = channels(20, 300);  // the café's warm brown wall
    EXPECT_GT(wall[0], wall[2] + 30);
    auto ribbon = channels(307, 130);  // the red ribbon of the title
    EXPECT_GT(ribbon[0], 150);
    EXPECT_LT(ribbon[1], 110);
    auto button = channels(545, 602);  // the teal exit button
    EXPECT_GT(button[1], button[0] + 30);
    EXPECT_GT(button[2], button[0] + 30);
}

}  // namespace

namespace {

QCBoard_Game* GameBoardOf(const ProbeEngine& engine) {
    return dynamic_cast<QCBoard_Game*>(engine.GetScreen(QCEngine_BW::kGameBoard));
}

TEST_F(RunningEngine, DemoLevelLoadsBehindTheLoadScreenAndPlays) {
    engine.realGameBoard = true;
    Run({});
    QCBoard_Game* board = GameBoardOf(engine);
    ASSERT_NE(board, nullptr);
    engine.StartLevel("w01_l01");
    EXPECT_EQ(board->GetLevelName(), "w01_l01");
    EXPECT_FALSE(board->IsPlaying());  // behind its briefing
    ASSERT_TRUE(CloseBriefing(engine, driver));
    ASSERT_TRUE(ReadConversation(engine, driver));
    EXPECT_TRUE(board->IsPlaying());
    ASSERT_NE(FindItem("griddle"), nullptr);
    IntPoint door;
    EXPECT_TRUE(board->GetWalker("boss")->GetPointPosition("door", door));
    float before = board->GetTotalTime();
    ASSERT_TRUE(driver.Step(10));
    EXPECT_NEAR(board->GetTotalTime() - before, 0.1f, 0.001f);
}

TEST_F(RunningEngine, DemoCareerLevelStartsThroughTheGameClassWithItsGoalsAndTables) {
    engine.realGameBoard = true;
    Run({});
    QCGame_FrostelCasual* game = GetGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game, GameBoardOf(engine));
    EXPECT_TRUE(game->GetPersSitOpenBox());
    EXPECT_EQ(game->GetColor("red"), 0xFFD83A3Au);
    EXPECT_EQ(game->GetBikeSkin("cargo"), "cargo");
    engine.StartLevel("w01_l01");
    EXPECT_EQ(game->GetLevelName(), "w01_l01");
    EXPECT_EQ(game->GetGoals().normal, 60);
    EXPECT_EQ(game->GetGoals().expert, 100);
    EXPECT_EQ(game->GetOpeningConversation().size(), 2u);
    EXPECT_EQ(game->GetClosingConversation().size(), 1u);
    EXPECT_EQ(GetTextVariables()->GetText("level"), u"The first evening");
    EXPECT_EQ(GetTextVariables()->GetText("normal"), u"60");
    // The briefing holds the level, then its opening conversation; play follows, and the orders are
    // still to come.
    EXPECT_FALSE(game->IsPlaying());
    ASSERT_TRUE(CloseBriefing(engine, driver));
    EXPECT_FALSE(game->IsPlaying());
    ASSERT_TRUE(ReadConversation(engine, driver));
    EXPECT_TRUE(game->IsPlaying());
    ASSERT_TRUE(driver.Step(100));
    EXPECT_FALSE(game->IsLevelEnding());
    EXPECT_EQ(game->GetStars(), 0);
}

TEST_F(RunningEngine, CloseRequestDuringALevelLoadQuitsWithoutPlaying) {
    engine.realGameBoard = true;
    Run({});
    QCBoard_Game* board = GameBoardOf(engine);
    ASSERT_NE(board, nullptr);
    driver.Close();
    engine.StartLevel("w01_l01");
    EXPECT_TRUE(engine.IsShuttingDown());
    EXPECT_FALSE(engine.GetLevelLoader().IsActive());
    EXPECT_FALSE(board->IsPlaying());
    EXPECT_FALSE(board->IsVisible());
    EXPECT_EQ(FindItem("griddle"), nullptr);
}

// A level that does not load, started while another was playing: the load screen goes, the board
// stays hidden without a level, and the main menu is back with its buttons.
TEST_F(RunningEngine, ALevelThatDoesNotLoadGoesBackToTheMainMenu) {
    engine.realGameBoard = true;
    Run({QCEngine_BW::kLoadScreen});
    QCBoard_Game* board = GameBoardOf(engine);
    ASSERT_NE(board, nullptr);
    engine.GetScreen(QCEngine_BW::kMenuBackground)->ApplyVisibility(false);
    engine.StartLevel("w01_l01");
    ASSERT_TRUE(CloseBriefing(engine, driver));
    ASSERT_TRUE(ReadConversation(engine, driver));
    ASSERT_TRUE(board->IsPlaying());
    LogCapture log;
    engine.PlayOnGameBoard("no_such_level");
    EXPECT_FALSE(Visible(QCEngine_BW::kLoadScreen));
    EXPECT_FALSE(board->IsVisible());
    EXPECT_TRUE(board->GetLevelName().empty());
    EXPECT_EQ(FindItem("griddle"), nullptr);
    EXPECT_EQ(log.Count("no_such_level did not load"), 1) << log.Text();
    ASSERT_TRUE(driver.Step(40));  // the menu's fade
    EXPECT_TRUE(Visible(QCEngine_BW::kMenuBackground));
    EXPECT_TRUE(Visible(QCEngine_BW::kMainMenu));
    QCCandyWidget* exitButton = engine.GetScreen(QCEngine_BW::kMainMenu)->FindChild("exit_button", true);
    ASSERT_NE(exitButton, nullptr);
    EXPECT_TRUE(exitButton->IsVisibleInTree());
}

// The first demo level with its HUD: an order arrives and slides in, a drop on the board without a
// dock is refused and the icon goes back, an icon out of patience goes, and the pause menu restarts.
TEST_F(RunningEngine, DemoLevelOrdersArriveOnTheHudAndThePauseMenuRestarts) {
    QCHud* hud = StartDemoLevel("w01_l01");
    ASSERT_NE(hud, nullptr);
    QCGame_FrostelCasual* game = GetGame();
    ASSERT_EQ(hud->GetIconPool().size(), 6u);
    ASSERT_TRUE(game->IsPlaying());
    EXPECT_TRUE(hud->IsVisibleInTree());
    EXPECT_TRUE(hud->IsQueueEmpty());

    // The first order is due after 2 s; its icon grows in, then slides left.
    ASSERT_TRUE(driver.Step(205));
    ASSERT_EQ(hud->GetQueue().size(), 1u);
    QCUIOrder* icon = hud->GetQueue()[0].first;
    EXPECT_EQ(icon->GetClientType(), "scooter");
    EXPECT_EQ(icon->GetColor(), 0xFFD83A3Au);
    // At 50 px a second it is whole on the screen after a few seconds.
    ASSERT_TRUE(driver.Step(400));
    EXPECT_TRUE(icon->IsEffectReady());
    EXPECT_LT(icon->GetHomeX(), 900.0);
    EXPECT_LT(icon->GetStamina(), 100.0f);
    // Drawn: the badge in the order's red beside the rider, the gauge still green.
    platform::Image frame(1024, 768);
    platform::Graphics g(&frame);
    engine.GetWidgetManager()->DrawScreen(g);
    auto pixel = [&frame, icon](int dx, int dy) {
        return frame.GetPixels()[(icon->GetAbsY() + dy) * 1024 + icon->GetAbsX() + dx];
    };
    uint32_t badge = pixel(20, 40), gauge = pixel(30, 87);
    EXPECT_GT((badge >> 16) & 0xFF, 150u) << std::hex << badge;
    EXPECT_LT((badge >> 8) & 0xFF, 120u) << std::hex << badge;
    EXPECT_GT((gauge >> 8) & 0xFF, (gauge >> 16) & 0xFF) << std::hex << gauge;

    int x = icon->GetAbsX() + icon->GetWidth() / 2, y = icon->GetAbsY() + icon->GetHeight() / 2;
    driver.MouseMove(x, y);
    ASSERT_TRUE(driver.Step(1));
    driver.MouseDown(x, y);
    ASSERT_TRUE(driver.Step(1));
    EXPECT_TRUE(icon->IsDragging());
    driver.MouseMove(400, 300);
    ASSERT_TRUE(driver.Step(1));
    EXPECT_LT(icon->GetLogicalRect().y, 400);
    driver.MouseUp(400, 300);
    ASSERT_TRUE(driver.Step(1));
    EXPECT_FALSE(icon->IsDragging());
    EXPECT_TRUE(icon->IsVisible());
    EXPECT_EQ(icon->GetLogicalRect().y, 668);
    EXPECT_EQ(game->GetPickManager().GetPendingIcon(), nullptr);

    icon->SetStamina(0.01f);
    ASSERT_TRUE(driver.Step(2));
    EXPECT_FALSE(icon->IsVisible());
    EXPECT_TRUE(hud->IsQueueEmpty());

    auto clickOn = [this](platform::Widget* widget) {
        int cx = widget->GetAbsX() + widget->GetWidth() / 2, cy = widget->GetAbsY() + widget->GetHeight() / 2;
        driver.MouseMove(cx, cy);
        ASSERT_TRUE(driver.Step(1));
        driver.Click(cx, cy);
        ASSERT_TRUE(driver.Step(40));
    };
    BBoard_Pause* pause = hud->GetPauseMenu();
    clickOn(hud->FindChild("pause_button", false));
    EXPECT_TRUE(pause->IsVisible());
    EXPECT_TRUE(game->IsPaused());
    clickOn(pause->FindChild("restart_button", false));
    ASSERT_TRUE(pause->GetRestartConfirm()->IsVisible());
    clickOn(pause->GetRestartConfirm()->FindChild("ok_buton", false));
    EXPECT_FALSE(pause->IsVisible());
    EXPECT_EQ(game->GetLevelName(), "w01_l01");
    ASSERT_TRUE(CloseBriefing(engine, driver));  // the level starts again behind its briefing
    ASSERT_TRUE(ReadConversation(engine, driver));
    EXPECT_TRUE(game->IsPlaying());
    EXPECT_TRUE(hud->IsQueueEmpty());
    EXPECT_EQ(game->GetOrders().GetRemaining(), 3u);
}

// The first endless café: its first stage's orders come after the stage's countdown, from its skins,
// at the endless spawn point, with the three lives shown.
TEST_F(RunningEngine, DemoEndlessCafeGeneratesOrdersOfItsFirstStage) {
    QCHud* hud = StartDemoLevel("w01");
    ASSERT_NE(hud, nullptr);
    QCGame_FrostelCasual* game = GetGame();
    ASSERT_TRUE(game->IsPlaying());
    EXPECT_TRUE(game->IsEndless());
    EXPECT_EQ(game->GetOrders().GetStages().size(), 3u);
    EXPECT_FLOAT_EQ(game->GetClientHate(), 0.6f);
    EXPECT_TRUE(hud->FindChild("endless_life_3", false)->IsVisible());
    EXPECT_FALSE(hud->FindChild("level_label", false)->IsVisible());
    ASSERT_TRUE(driver.Step(1150));
    ASSERT_EQ(hud->GetQueue().size(), 1u);
    const LevelOrder& order = hud->GetQueue()[0].second;
    EXPECT_EQ(order.bikeType, "scooter");
    ASSERT_EQ(order.clients.size(), 1u);
    EXPECT_EQ(order.clients[0].clientType, "regular");
    ASSERT_EQ(order.clients[0].wanted.size(), 1u);
    EXPECT_EQ(order.clients[0].wanted[0].first.rfind("w1", 0), 0u);
    EXPECT_LE(hud->GetQueue()[0].first->GetHomeX(), 1024.0 - 130.0);
}

// Leaving from the pause menu: the application's confirmation moves under it, and a yes unloads the
// level and shows the main menu.
TEST_F(RunningEngine, DemoLevelIsLeftFromThePauseMenuAfterTheConfirmation) {
    QCHud* hud = StartDemoLevel("w01_l01");
    ASSERT_NE(hud, nullptr);
    QCGame_FrostelCasual* game = GetGame();
    ASSERT_TRUE(game->IsPlaying());
    auto clickOn = [this](platform::Widget* widget) {
        ASSERT_NE(widget, nullptr);
        int cx = widget->GetAbsX() + widget->GetWidth() / 2, cy = widget->GetAbsY() + widget->GetHeight() / 2;
        driver.MouseMove(cx, cy);
        ASSERT_TRUE(driver.Step(1));
        driver.Click(cx, cy);
        ASSERT_TRUE(driver.Step(40));
    };
    BBoard_Pause* pause = hud->GetPauseMenu();
    clickOn(hud->FindChild("pause_button", false));
    clickOn(pause->FindChild("exit_button", false));
    QCCandyWidget* confirm = engine.GetScreen(QCEngine_BW::kConfirm);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(pause->FindChild("confirm", false), confirm);
    ASSERT_TRUE(confirm->IsVisible());
    // One question for both uses: leaving a level does not end the game.
    auto* question = dynamic_cast<QCText*>(confirm->FindChild("question", false));
    ASSERT_NE(question, nullptr);
    std::string asked = platform::Utf16ToUtf8(question->GetShownText());
    EXPECT_NE(asked.find("leave"), std::string::npos) << asked;
    EXPECT_EQ(asked.find("game"), std::string::npos) << asked;
    clickOn(confirm->FindChild("cancel_buton", false));
    EXPECT_FALSE(confirm->IsVisible());
    EXPECT_TRUE(pause->IsVisible());
    EXPECT_EQ(game->GetLevelName(), "w01_l01");

    clickOn(pause->FindChild("exit_button", false));
    clickOn(confirm->FindChild("ok_buton", false));
    EXPECT_FALSE(pause->IsVisible());
    EXPECT_TRUE(game->GetLevelName().empty());
    EXPECT_FALSE(game->IsVisible());
    EXPECT_FALSE(game->IsPaused() && game->IsPlaying());
    EXPECT_TRUE(Visible(QCEngine_BW::kMenuBackground));
    EXPECT_TRUE(Visible(QCEngine_BW::kMainMenu));
}

// The HUD's strip as drawn at 59, 100 and 137 money in the first level (goal 60, expert 100): the star
// display shows none, then both stars; the expert bar grows past its frame to the right, clear of the
// money, the stars and the pause button.
TEST_F(RunningEngine, TheHudShowsBothStarsAndKeepsTheExpertBarClearOfTheMoney) {
    QCHud* hud = StartDemoLevel("w01_l01");
    ASSERT_NE(hud, nullptr);
    QCGame_FrostelCasual* game = GetGame();
    ASSERT_TRUE(game->IsPlaying());
    ASSERT_TRUE(driver.Step(60));
    platform::Widget* score = hud->FindChild("current_score_field", false);
    platform::Widget* master = hud->FindChild("carrer_progress_master_current_value", false);
    platform::Widget* bar = hud->FindChild("fill_expert", false);
    platform::Widget* pause = hud->FindChild("pause_button", false);
    ASSERT_TRUE(score && master && bar && pause);
    std::vector<platform::Widget*> stars;
    for (const auto& star : master->GetChildren()) stars.push_back(star.get());
    ASSERT_EQ(stars.size(), 2u);

    TempFolder folder;
    std::string path = (folder.Path() / "hud.png").string();
    auto isGold = [](uint32_t p) {
        int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
        return r > 200 && g > 140 && b < 110;
    };
    const int row = bar->GetAbsY() + bar->GetHeight() / 2;
    for (int32_t money : {59, 100, 137}) {
        game->AddMoney(money - game->GetMoney());
        ASSERT_TRUE(driver.Step(60));
        ASSERT_TRUE(engine.SaveFramePng(path));
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::unique_ptr<platform::Image> frame = platform::DecodeImage(bytes.data(), bytes.size(), path);
        ASSERT_NE(frame, nullptr);
        for (platform::Widget* star : stars) {
            bool gold = isGold(frame->GetPixel(star->GetAbsX() + star->GetWidth() / 2,
                                               star->GetAbsY() + star->GetHeight() / 2));
            EXPECT_EQ(gold, money >= 100) << money << " money, star at " << star->GetAbsX();
        }
        // The expert bar's gold from where it starts; its right edge.
        int edge = -1;
        for (int x = bar->GetAbsX(); x < 1024; ++x)
            if (isGold(frame->GetPixel(x, row))) edge = x;
        if (money < 60) {
            EXPECT_EQ(edge, -1) << money;
            continue;
        }
        int expected = bar->GetAbsX() + 100 * (money - 60) / 40;
        EXPECT_NEAR(edge, expected, 4) << money;
        EXPECT_LT(edge, pause->GetAbsX()) << money;
        for (platform::Widget* clear : {score, master}) {
            bool apart = edge < clear->GetAbsX() || bar->GetAbsX() >= clear->GetAbsX() + clear->GetWidth();
            EXPECT_TRUE(apart) << money << " money: the bar reaches " << edge << " over the widget at "
                               << clear->GetAbsX();
        }
    }
}

// The first level's briefing, opening conversation and, after a passed evening with two stars, its
// closing conversation and debriefing, as drawn: the card with its caption, the scores and the button;
// the speaker's face, name and line; the victory heading, two gold stars and a grey one, the buttons.
// "next_level" then starts the level after it behind its own briefing, shop and conversation.
TEST_F(RunningEngine, TheBriefingConversationsAndDebriefingAreDrawnAndNextLevelStartsTheNextOne) {
    engine.realGameBoard = true;
    engine.withoutCareer = true;
    Run({});
    QCGame_FrostelCasual* game = GetGame();
    ASSERT_NE(game, nullptr);
    engine.GetScreen(QCEngine_BW::kMenuBackground)->ApplyVisibility(false);
    auto* briefing = dynamic_cast<QCBriefing*>(engine.GetScreen(QCEngine_BW::kBriefing));
    auto* debriefing = dynamic_cast<QCDebriefing*>(engine.GetScreen(QCEngine_BW::kDebriefing));
    ASSERT_TRUE(briefing && debriefing);
    TempFolder folder;
    auto draw = [&](const char* name) { return DrawFrame(folder.Path() / name); };
    auto at = [](const platform::Widget* widget, int dx, int dy) {
        return std::array<int, 2>{widget->GetAbsX() + dx, widget->GetAbsY() + dy};
    };
    auto channels = [](const platform::Image& frame, std::array<int, 2> p) {
        uint32_t c = frame.GetPixel(p[0], p[1]);
        return std::array<int, 3>{int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
    };

    engine.StartLevel("w01_l01");
    ASSERT_TRUE(driver.Step(40));
    ASSERT_TRUE(briefing->IsVisible());
    EXPECT_FALSE(game->IsPlaying());
    std::unique_ptr<platform::Image> frame = draw("briefing.png");
    ASSERT_NE(frame, nullptr);
    auto paper = channels(*frame, at(briefing->FindChild("panel", false), 320, 520));
    EXPECT_GT(paper[0], 220);  // the card's light paper
    EXPECT_GT(paper[0], paper[2] + 20);
    for (const char* text : {"brief_text_caption", "brief_text", "goal_score_label", "goal_score_value",
                             "expert_score_label", "expert_score_value"})
        EXPECT_TRUE(Inked(*frame, briefing->FindChild(text, false))) << text;
    auto button = channels(*frame, at(briefing->FindChild("continue_button", false), 20, 40));
    EXPECT_GT(button[1], button[0] + 30);  // teal
    ASSERT_TRUE(CloseBriefing(engine, driver));

    // The opening conversation before play: the boss's face, name and first line, then the host's.
    QCCandyWidget* talk = engine.GetScreen(QCEngine_BW::kIngameDialog);
    ASSERT_NE(talk, nullptr);
    ASSERT_TRUE(driver.Step(40));
    ASSERT_TRUE(talk->IsVisible());
    EXPECT_FALSE(game->IsPlaying());
    frame = draw("conversation.png");
    ASSERT_NE(frame, nullptr);
    auto apron = channels(*frame, at(talk->FindChild("face", false), 109, 260));
    EXPECT_GT(apron[1], apron[0] + 40);  // the boss's teal apron
    for (const char* text : {"dialogFaceName", "dialogText", "next_buton", "skip_buton"})
        EXPECT_TRUE(Inked(*frame, talk->FindChild(text, false))) << text;
    int lines = 0;
    ASSERT_TRUE(ReadConversation(engine, driver, &lines));
    EXPECT_EQ(lines, 3);
    ASSERT_TRUE(game->IsPlaying());

    // Two stars, a client lost so no bonus; the closing conversation comes before the debriefing.
    game->AddMoney(120);
    game->AddMoney(0);
    game->SetClientLost(true);
    game->EndLevel();
    ASSERT_TRUE(driver.Step(40));
    EXPECT_FALSE(debriefing->IsVisible());
    ASSERT_TRUE(ReadConversation(engine, driver, &lines));
    EXPECT_EQ(lines, 1);
    ASSERT_TRUE(driver.Step(40));
    ASSERT_TRUE(debriefing->IsVisible());
    EXPECT_EQ(debriefing->GetResultTextId(), "debriefing_w01_l01_win");
    frame = draw("debriefing.png");
    ASSERT_NE(frame, nullptr);
    auto isGold = [](std::array<int, 3> c) { return c[0] > 200 && c[1] > 150 && c[2] < 110; };
    platform::Widget* stars = debriefing->FindChild("two_star_pic", false);
    ASSERT_TRUE(stars->IsVisible());
    EXPECT_TRUE(isGold(channels(*frame, at(stars, 60, 52))));
    EXPECT_TRUE(isGold(channels(*frame, at(stars, 150, 52))));
    EXPECT_FALSE(isGold(channels(*frame, at(stars, 240, 52))));
    for (const char* text : {"brief_text", "debrief_current_score_value_label",
                             "debrief_all_score_value_label", "debrief_all_score_text_label"})
        EXPECT_TRUE(Inked(*frame, debriefing->FindChild(text, false))) << text;
    EXPECT_TRUE(debriefing->FindChild("victory_label", false)->IsVisible());
    EXPECT_FALSE(debriefing->FindChild("fail_label", false)->IsVisible());
    for (const char* name : {"next_level", "replay_button", "exit_from_debrif_button"}) {
        auto c = channels(*frame, at(debriefing->FindChild(name, false), 20, 40));
        EXPECT_GT(c[1], c[0] + 30) << name;
    }

    // Without the career map the level table's next level follows.
    ASSERT_TRUE(ClickWidget(driver, debriefing->FindChild("next_level", false), 40));
    EXPECT_FALSE(debriefing->IsVisible());
    EXPECT_EQ(game->GetLevelName(), "w01_l02");
    EXPECT_TRUE(briefing->IsVisible());
    frame = draw("next_briefing.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(Inked(*frame, briefing->FindChild("brief_text", false)));
    // The second evening offers upgrades: its shop comes between the briefing and play.
    ASSERT_TRUE(CloseBriefing(engine, driver));
    QCCandyWidget* shop = game->FindChild("hud_upgrade", false);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(driver.Step(40));
    EXPECT_TRUE(shop->IsVisible());
    EXPECT_FALSE(game->IsPlaying());
    ASSERT_TRUE(ClickWidget(driver, shop->FindChild("upgrade_next_button", false), 40));
    EXPECT_FALSE(shop->IsVisible());
    EXPECT_FALSE(game->IsPlaying());
    // Then the host's word before play.
    ASSERT_TRUE(ReadConversation(engine, driver, &lines));
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(game->IsPlaying());
}

// The career map under the menu with its level confirmation and difficulty dialog, its level
// elements made from the data, and the final screen on top, whose click leads back to the menu and
// its music.
TEST_F(RunningEngine, TheCareerMapAndTheFinalScreenAreBuiltAndTheFinalScreenLeadsToTheMenu) {
    Run({});
    auto* career = dynamic_cast<QCBoard_Career*>(engine.GetScreen(QCEngine_BW::kCareer));
    ASSERT_NE(career, nullptr);
    EXPECT_EQ(career->GetParentWidget(), engine.GetScreen(QCEngine_BW::kMenuBackground));
    EXPECT_EQ(career->GetName(), "career");
    auto* confirm = dynamic_cast<QCBoard_ConfirmLevel*>(engine.GetScreen(QCEngine_BW::kConfirmLevel));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(career->GetConfirmation(), confirm);
    EXPECT_NE(career->GetDifficultyDialog(), nullptr);
    EXPECT_EQ(career->GetDifficultyDialog(), engine.GetScreen(QCEngine_BW::kCareerDifficult));
    EXPECT_EQ(engine.GetScreen(QCEngine_BW::kInfinityDifficult), nullptr);
    const WidgetTypeRegistry::Row* row = GetWidgetTypes().Find("career_element");
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->make, nullptr);

    auto* final = dynamic_cast<BBoard_FinalScreen*>(engine.GetScreen(QCEngine_BW::kFinalScreen));
    ASSERT_NE(final, nullptr);
    EXPECT_EQ(final->GetManager(), engine.GetWidgetManager());
    EXPECT_FALSE(final->IsVisible());
    final->SetRect(0, 0, 1024, 768);  // whatever the demo's layout says
    for (Screen screen : {QCEngine_BW::kMenuBackground, QCEngine_BW::kMainMenu})
        engine.GetScreen(screen)->ApplyVisibility(false);
    GetMusicManager()->PlayMusic("music_world1");
    ASSERT_EQ(GetMusicManager()->GetCurrentName(), "music_world1");
    engine.ShowFinalScreen();
    ASSERT_TRUE(driver.Step(40));
    ASSERT_TRUE(final->IsVisible());
    EXPECT_EQ(engine.GetWidgetManager()->GetWidgets().back(), final);
    ASSERT_TRUE(ClickWidget(driver, final, 40));
    EXPECT_FALSE(final->IsVisible());
    EXPECT_TRUE(Visible(QCEngine_BW::kMenuBackground));
    EXPECT_TRUE(Visible(QCEngine_BW::kMainMenu));
    EXPECT_EQ(GetMusicManager()->GetCurrentName(), "main_menu");
}

// A new player on the demo data: the name input over the main menu takes a typed name, the profile
// screen lists the player and asks before deleting, and the difficulty dialog; each as drawn.
TEST_F(RunningEngine, TheProfileScreensAreDrawnAndANewPlayerIsTypedIn) {
    Run({});
    auto* input = dynamic_cast<BBoard_InputName*>(engine.GetScreen(QCEngine_BW::kInputName));
    auto* profiles = dynamic_cast<QCBoard_Profiles*>(engine.GetScreen(QCEngine_BW::kProfiles));
    QCCandyWidget* menu = engine.GetScreen(QCEngine_BW::kMainMenu);
    ASSERT_TRUE(input && profiles && menu);
    TempFolder folder;
    auto draw = [&](const char* name) { return DrawFrame(folder.Path() / name); };
    auto channels = [](const platform::Image& frame, const platform::Widget* widget, int dx, int dy) {
        uint32_t c = frame.GetPixel(widget->GetAbsX() + dx, widget->GetAbsY() + dy);
        return std::array<int, 3>{int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
    };

    // No player yet: the name input stands over the menu and cannot be cancelled.
    ASSERT_TRUE(driver.Step(30));
    ASSERT_TRUE(input->IsVisible());
    EXPECT_EQ(input->GetParentWidget(), menu);
    EXPECT_TRUE(input->FindChild("btn_cancel", false)->IsDisabled());
    EXPECT_TRUE(input->FindChild("btn_ok", false)->IsDisabled());
    driver.TypeText("Anna.");
    ASSERT_TRUE(driver.Step(2));
    EXPECT_EQ(input->GetEditBox()->GetText(), u"Anna");
    std::unique_ptr<platform::Image> frame = draw("input_name.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(Inked(*frame, input->GetEditBox()));
    EXPECT_TRUE(Inked(*frame, input->FindChild("question", false)));
    auto ok = channels(*frame, input->FindChild("btn_ok", false), 20, 40);
    EXPECT_GT(ok[1], ok[0] + 30);  // teal: enabled
    ASSERT_TRUE(ClickWidget(driver, input->FindChild("btn_ok", false), 40));
    EXPECT_FALSE(input->IsVisible());
    EXPECT_EQ(engine.GetPref().GetPlayerName(), u"Anna");
    auto* userName = dynamic_cast<QCText*>(menu->FindChild("user_name", true));
    ASSERT_NE(userName, nullptr);
    EXPECT_EQ(userName->GetLabel(), u"Anna");

    // The profile screen from the menu's button: the player selected in the first row.
    ASSERT_TRUE(ClickWidget(driver, menu->FindChild("profile_button", false), 40));
    ASSERT_TRUE(profiles->IsVisible());
    EXPECT_EQ(profiles->GetSelected(), 0);
    frame = draw("profiles.png");
    ASSERT_NE(frame, nullptr);
    QCCandyWidget* row = profiles->FindChild("select_line_1", false);
    ASSERT_TRUE(row->IsVisible());
    auto selected = channels(*frame, row, 8, 40);
    EXPECT_GT(selected[1], selected[0] + 30);  // the selected row is teal
    EXPECT_FALSE(profiles->FindChild("list_line_2", false)->IsVisible());
    for (const char* name : {"player_text", "profiles_title"})
        EXPECT_TRUE(Inked(*frame, profiles->FindChild(name, false))) << name;

    ASSERT_TRUE(ClickWidget(driver, profiles->FindChild("delete_button", false), 40));
    QCCandyWidget* confirm = profiles->GetConfirmDelete();
    ASSERT_TRUE(confirm->IsVisible());
    frame = draw("confirm_delete.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(Inked(*frame, confirm->FindChild("question", false)));
    ASSERT_TRUE(ClickWidget(driver, confirm->FindChild("cancel_buton", false), 40));
    EXPECT_FALSE(confirm->IsVisible());
    EXPECT_EQ(engine.GetPref().GetProfileCount(), 1);
    ASSERT_TRUE(ClickWidget(driver, profiles->FindChild("exit_button", false), 40));
    EXPECT_FALSE(profiles->IsVisible());

    // A difficulty dialog, shown over the menu here.
    QCCandyWidget* difficult = engine.MoveScreenUnder(engine.GetScreen(QCEngine_BW::kMenuBackground),
                                                      "difficult", QCEngine_BW::kDebriefingDifficult);
    ASSERT_NE(difficult, nullptr);
    ASSERT_TRUE(driver.Step(40));
    ASSERT_TRUE(difficult->IsVisible());
    frame = draw("difficult.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(difficult->FindChild("tutor_on_btn", false)->IsVisible());
    for (const char* name : {"easy", "normal", "hard", "tutor_on_btn"}) {
        auto c = channels(*frame, difficult->FindChild(name, false), 20, 40);
        EXPECT_GT(c[1], c[0] + 30) << name;  // teal
    }
    ASSERT_TRUE(ClickWidget(driver, difficult->FindChild("normal", false), 40));
    EXPECT_FALSE(difficult->IsVisible());
    EXPECT_EQ(engine.GetPref().GetProfile().difficult, 2);
}

}  // namespace

namespace {

std::string Hex(uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", colour & 0xFFFFFFu);
    return text;
}

// Drawing only when the picture changes, on the demo's own screens.
class DrawnFrames : public FirstScreens {
  protected:
    // Steps until a stretch of that many steps has drawn nothing; false when none comes in 20 s.
    bool Settle(int stretch = 100, int limit = 2000) {
        for (int step = 0, still = 0; step < limit; ++step) {
            uint64_t drawn = engine.GetDrawnFrameCount();
            if (!driver.Step(1)) return false;
            still = engine.GetDrawnFrameCount() == drawn ? still + 1 : 0;
            if (still == stretch) return true;
        }
        return false;
    }
    // A screen whose effect or video loops (the career map's blinking ring, the final screen's
    // television) never settles; it keeps being drawn instead.
    bool SettleOrKeepDrawing(int stretch) { return Settle(stretch, 300) || DrawnOver(50) >= 10; }
    uint64_t DrawnOver(int steps) {
        uint64_t drawn = engine.GetDrawnFrameCount();
        EXPECT_TRUE(driver.Step(steps));
        return engine.GetDrawnFrameCount() - drawn;
    }
    // The picture on screen against the frame drawn anew now, pixel for pixel (in colour: the window
    // keeps no alpha).
    ::testing::AssertionResult ScreenIsCurrent() {
        platform::Image shown, drawn;
        if (!engine.ReadShownFrame(shown)) return ::testing::AssertionFailure() << "the screen was not read";
        if (!engine.CaptureFrame(drawn)) return ::testing::AssertionFailure() << "no frame was drawn anew";
        int differing = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < drawn.GetHeight(); ++y)
            for (int x = 0; x < drawn.GetWidth(); ++x) {
                if (((shown.GetPixel(x, y) ^ drawn.GetPixel(x, y)) & 0xFFFFFFu) == 0) continue;
                if (differing++ == 0) firstX = x, firstY = y;
            }
        if (differing == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << differing << " pixels differ, the first at " << firstX << "," << firstY << ": "
               << Hex(shown.GetPixel(firstX, firstY)) << " on screen, " << Hex(drawn.GetPixel(firstX, firstY))
               << " anew";
    }
};

TEST_F(DrawnFrames, TheMainMenuDrawsNothingOnceItsEffectsHaveEnded) {
    Start(false);
    ASSERT_TRUE(engine.GetPref().CreateProfile(u"Anna"));
    ASSERT_TRUE(Settle());
    uint64_t steps = engine.GetUpdateCount();
    EXPECT_EQ(DrawnOver(200), 0u);
    EXPECT_EQ(engine.GetUpdateCount() - steps, 200u);  // the game clock went on
    EXPECT_TRUE(ScreenIsCurrent());
}

// The first player's name is asked for over the menu: the box's caret blinks every 41 steps, and only
// the blinks are drawn.
TEST_F(DrawnFrames, TheNameInputIsDrawnOnlyWhenItsCaretBlinks) {
    Run({});
    ASSERT_TRUE(engine.GetScreen(QCEngine_BW::kInputName)->IsVisible());
    ASSERT_TRUE(Settle(20));
    EXPECT_EQ(DrawnOver(410), 10u);
    EXPECT_TRUE(ScreenIsCurrent());
}

TEST_F(DrawnFrames, APausedLevelDrawsNothing) {
    QCHud* hud = StartDemoLevel("w01_l01");
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(ClickWidget(driver, hud->FindChild("pause_button", false), 2));
    ASSERT_TRUE(GetGame()->IsPaused());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(DrawnOver(200), 0u);
    EXPECT_TRUE(GetGame()->IsPaused());
    EXPECT_TRUE(ScreenIsCurrent());
}

// With the system pointer, the mouse over the wall changes nothing; over a button it lights the
// button up, and that is drawn.
TEST_F(DrawnFrames, TheMouseOverAButtonIsDrawnAndOverTheWallItIsNot) {
    Start(false);
    ASSERT_TRUE(engine.GetPref().CreateProfile(u"Anna"));
    ASSERT_TRUE(Settle());
    driver.MouseMove(20, 300);
    EXPECT_EQ(DrawnOver(10), 0u);
    QCCandyWidget* button = MainMenuChild("exit_button");
    ASSERT_NE(button, nullptr);
    driver.MouseMove(button->GetAbsX() + button->GetWidth() / 2, button->GetAbsY() + button->GetHeight() / 2);
    EXPECT_GT(DrawnOver(10), 0u);
    EXPECT_TRUE(button->IsOver());
    EXPECT_TRUE(ScreenIsCurrent());
}

// The menu button's attention effect blinks it slowly, on and on: every step of it is drawn.
TEST_F(DrawnFrames, ARunningEffectIsDrawnEveryStepItRuns) {
    Start(false);
    ASSERT_TRUE(engine.GetPref().CreateProfile(u"Anna"));
    ASSERT_TRUE(Settle());
    QCCandyWidget* button = MainMenuChild("exit_button");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->RunAction("attention", false), nullptr);
    ASSERT_TRUE(driver.Step(1));  // the run starts where the button stands: fully opaque
    for (int step = 0; step < 240; ++step) {
        ASSERT_GT(button->GetRunningCount(), 0u);
        ASSERT_EQ(DrawnOver(1), 1u) << "step " << step;
    }
    EXPECT_TRUE(ScreenIsCurrent());
}

// The pick pass runs in the board's draw; on a still café it must run although nothing is drawn.
// The first seconds of the level are still: the first order comes after 2 s.
TEST_F(DrawnFrames, TheMouseOverTheCandyJarIsPickedOnAStepThatDrawsNothing) {
    QCHud* hud = StartDemoLevel("w01_l01");
    ASSERT_NE(hud, nullptr);
    PickManager& picks = GetGame()->GetPickManager();
    QCItem* jar = FindItem("candy_jar");
    ASSERT_NE(jar, nullptr);
    bool pickedWithoutADraw = false;
    for (int attempt = 0; attempt < 10 && !pickedWithoutADraw; ++attempt) {
        driver.MouseMove(600, 200);  // the floor: nothing to pick
        ASSERT_TRUE(driver.Step(5));
        ASSERT_EQ(picks.GetHovered(), nullptr);
        driver.MouseMove(560, 560);  // the jar's opaque middle, picked by its pixels
        uint64_t drawn = DrawnOver(1);
        ASSERT_EQ(picks.GetPicked(), jar);
        pickedWithoutADraw = drawn == 0;
    }
    EXPECT_TRUE(pickedWithoutADraw);
    // The hover follows the pick, and the jar's glow is drawn.
    EXPECT_EQ(DrawnOver(1), 1u);
    EXPECT_EQ(picks.GetHovered(), jar);
    EXPECT_TRUE(ScreenIsCurrent());
}

// Every screen the demo builds but the game board, shown in turn with the screens it stands on: once
// it has settled, the picture on screen equals the frame drawn anew, and so does the frame drawn when
// the mouse then moves over its middle.
TEST_F(DrawnFrames, EveryScreenShowsWhatAFullRedrawDraws) {
    Run({});
    ASSERT_TRUE(engine.GetPref().CreateProfile(u"Anna"));
    engine.GetScreen(QCEngine_BW::kInputName)->Hide();  // asked for as there was no player
    int shown = 0;
    for (int index = 0; index < QCEngine_BW::kScreenCount; ++index) {
        auto screen = Screen(index);
        QCCandyWidget* widget = engine.GetScreen(screen);
        if (!widget || screen == QCEngine_BW::kGameBoard) continue;
        std::vector<QCCandyWidget*> under;
        for (platform::Widget* w = widget->GetParent(); w; w = w->GetParent())
            if (auto* candy = dynamic_cast<QCCandyWidget*>(w); candy && !candy->IsVisible())
                under.push_back(candy);
        for (auto it = under.rbegin(); it != under.rend(); ++it) (*it)->Show();
        widget->Show();
        ASSERT_TRUE(SettleOrKeepDrawing(20)) << widget->GetName();  // a caret blinks every half second
        EXPECT_TRUE(ScreenIsCurrent()) << widget->GetName();
        driver.MouseMove(widget->GetAbsX() + widget->GetWidth() / 2,
                         widget->GetAbsY() + widget->GetHeight() / 2);
        ASSERT_TRUE(driver.Step(3));
        EXPECT_TRUE(ScreenIsCurrent()) << widget->GetName() << " under the mouse";
        driver.MouseMove(0, 0);
        widget->Hide();
        for (QCCandyWidget* candy : under) candy->Hide();
        ASSERT_TRUE(Settle(20)) << widget->GetName() << " hidden";
        ++shown;
    }
    EXPECT_GE(shown, 12);
}

// A level in play, its pause menu with the restart question, its closing conversation and its
// debriefing: the picture on screen is the frame drawn anew, step after step in play and after the
// skipped stretches around it.
TEST_F(DrawnFrames, TheLevelsScreensShowWhatAFullRedrawDraws) {
    QCHud* hud = StartDemoLevel("w01_l01");
    ASSERT_NE(hud, nullptr);
    QCGame_FrostelCasual* game = GetGame();
    for (int step = 0; step < 400; step += 20) {
        ASSERT_TRUE(driver.Step(20));
        ASSERT_TRUE(ScreenIsCurrent()) << "in play, step " << step;
    }
    BBoard_Pause* pause = hud->GetPauseMenu();
    ASSERT_TRUE(ClickWidget(driver, hud->FindChild("pause_button", false), 2));
    ASSERT_TRUE(Settle(20));
    EXPECT_TRUE(ScreenIsCurrent()) << "paused";
    ASSERT_TRUE(ClickWidget(driver, pause->FindChild("restart_button", false), 2));
    ASSERT_TRUE(pause->GetRestartConfirm()->IsVisible());
    ASSERT_TRUE(Settle(20));
    EXPECT_TRUE(ScreenIsCurrent()) << "asked to restart";
    ASSERT_TRUE(ClickWidget(driver, pause->GetRestartConfirm()->FindChild("cancel_buton", false), 2));
    ASSERT_TRUE(Settle(20));
    EXPECT_TRUE(ScreenIsCurrent()) << "paused again";
    game->AddMoney(120);
    game->EndLevel();
    ASSERT_TRUE(Settle(20));
    ASSERT_TRUE(engine.GetScreen(QCEngine_BW::kIngameDialog)->IsVisible());
    EXPECT_TRUE(ScreenIsCurrent()) << "closing conversation";
    ASSERT_TRUE(ReadConversation(engine, driver));
    ASSERT_TRUE(Settle(20));
    ASSERT_TRUE(engine.GetScreen(QCEngine_BW::kDebriefing)->IsVisible());
    EXPECT_TRUE(ScreenIsCurrent()) << "debriefed";
}

// A level no board plays (not in the level table, no id, a hexagon level without the hexagon
// board): chosen on the map it is not started and the map stays; started otherwise (the level
// table's next level, the start-up switch) the main menu comes back in place of an empty screen.
TEST_F(RunningEngine, ALevelNoBoardPlaysLeavesTheMapOrGoesBackToTheMainMenu) {
    engine.realGameBoard = true;
    engine.withoutHexagonBoard = true;
    Run({});
    ASSERT_TRUE(engine.GetPref().CreateProfile(u"Anna"));
    engine.GetPref().GetProfile().difficult = 2;
    auto* career = dynamic_cast<QCBoard_Career*>(engine.GetScreen(QCEngine_BW::kCareer));
    ASSERT_NE(career, nullptr);
    engine.GetScreen(QCEngine_BW::kMainMenu)->Hide();
    career->Show();
    for (const char* level : {"no_such_level", "", "hex_01"}) {
        ASSERT_TRUE(driver.Step(40));
        LogCapture log;
        career->ChooseLevel(level);
        ASSERT_TRUE(driver.Step(40));
        EXPECT_EQ(log.Count("cannot be played"), 1) << level << log.Text();
        EXPECT_TRUE(Visible(QCEngine_BW::kCareer)) << level;
        EXPECT_TRUE(Visible(QCEngine_BW::kMenuBackground)) << level;
    }

    QCBoard_Game* board = GameBoardOf(engine);
    career->ApplyVisibility(false);
    engine.GetScreen(QCEngine_BW::kMenuBackground)->ApplyVisibility(false);
    engine.StartLevel("w01_l01");
    ASSERT_TRUE(CloseBriefing(engine, driver));
    ASSERT_TRUE(ReadConversation(engine, driver));
    ASSERT_TRUE(board->IsPlaying());
    LogCapture log;
    engine.StartLevel("no_such_level");
    ASSERT_TRUE(driver.Step(40));
    EXPECT_EQ(log.Count("no board to play it"), 1) << log.Text();
    EXPECT_FALSE(board->IsVisible());
    EXPECT_TRUE(board->GetLevelName().empty());
    EXPECT_TRUE(Visible(QCEngine_BW::kMenuBackground));
    EXPECT_TRUE(Visible(QCEngine_BW::kMainMenu));
}

}  // namespace
