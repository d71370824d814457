// The program on a cfg\ui.xml whose layouts name none of the widgets the screens look for: every
// screen still opens, the levels still start, each missing way on is logged, and nothing crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine_bw.h"
#include "engine/files/pak_format.h"
#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"
#include "platform/test_driver.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "support/user_folders.h"
#include "ui/candy_widget.h"

namespace {

// The demo's cfg\ui.xml with every layout emptied of its widgets (textures, fonts and the rest kept).
std::string BareDemoUi() {
    // The demo archive is mounted only while its layouts are read; it is taken off again below, so
    // that it does not stay mounted beside the bare one SetUp adds.
    GetPakInterface()->RemoveAllPakFiles();
    // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void; a failed
    // read comes back as an empty string, which SetUp turns into a fatal failure.
    EXPECT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
    XmlDocument ui = OpenXmlDocument("cfg\\ui.xml");
    GetPakInterface()->RemoveAllPakFiles();
    if (!ui) return {};
    // The first element is looked up afresh on each pass because removing a node invalidates its
    // handle. Widgets nested in a removed element go with it, while children of a layout with
    // another tag stay.
    for (XmlNode layout : ui->child("root").children("element"))
        while (XmlNode element = layout.child("element")) layout.remove_child(element);
    std::ostringstream text;
    ui->save(text);
    return text.str();
}

class BareLayouts : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string ui = BareDemoUi();
        ASSERT_FALSE(ui.empty());
        std::vector<PakSourceFile> sources{{"cfg\\ui.xml", {ui.begin(), ui.end()}, 0}};
        std::vector<uint8_t> archive;
        std::string error;
        ASSERT_TRUE(BuildPakArchive(sources, archive, error)) << error;
        std::filesystem::path path = mFolder.Path() / "bare.pak";
        // The stream is a temporary, so the archive is flushed and closed at the end of this
        // statement, before AddPakFile opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data()), archive.size());
        // The bare archive is added after the engine is constructed and before Init, so that it is
        // in place when loading begins.
        mEngine = std::make_unique<QCEngine_BW>();
        PakMountResult mounted = GetPakInterface()->AddPakFile(path.string());
        ASSERT_TRUE(mounted) << mounted.reason;
        mDriver = std::make_unique<platform::TestDriver>(*mEngine);
        ASSERT_TRUE(mDriver->Init());
        ASSERT_TRUE(mDriver->WaitForLoading());
        ASSERT_TRUE(mDriver->Step(20));
    }
    void TearDown() override {
        // The driver was built on the engine by reference, so it goes first. After a fatal failure
        // in SetUp either pointer may still be null, which reset accepts.
        mDriver.reset();
        mEngine.reset();
    }
    QCCandyWidget* Screen(QIScreenHost::Screen screen) const { return mEngine->GetScreen(screen); }

    ScopedUserFolders mFolders;
    TempFolder mFolder;
    // Constructed before SetUp runs, so it also catches what is logged while the program loads.
    LogCapture mLog;
    std::unique_ptr<QCEngine_BW> mEngine;
    std::unique_ptr<platform::TestDriver> mDriver;
};

TEST_F(BareLayouts, EachWayOnTheLayoutsLackIsLoggedAndEveryScreenOpensAndCloses) {
    // Counted before a screen is shown by hand: each line has to come from the start itself, and
    // exactly once.
    for (const char* line :
         {"layout \"briefing\" has no \"continue_button\"", "layout \"debriefing\" has no \"next_level\"",
          "layout \"main_menu\" has no \"career_button\"", "layout \"hud\" has no \"pause_button\"",
          "layout \"career\" has no \"back_button\"", "layout \"hex_briefing\" has no \"continue_button\"",
          "layout \"confirm\" has no \"ok_buton\""})
        EXPECT_EQ(mLog.Count(line), 1) << line << "\n" << mLog.Text();
    for (int s = 0; s < QIScreenHost::kScreenCount; ++s) {
        QCCandyWidget* screen = Screen(QIScreenHost::Screen(s));
        if (!screen || s == QIScreenHost::kGameBoard || s == QIScreenHost::kHexagonBoard) continue;
        SCOPED_TRACE(s);
        screen->Show();
        ASSERT_TRUE(mDriver->Step(30));
        screen->Hide();
        ASSERT_TRUE(mDriver->Step(30));
    }
}

TEST_F(BareLayouts, TheLevelsStartAndPlay) {
    for (const char* level : {"tutorial_level", "w01_l01", "w02_l01", "w01", "hex_01"}) {
        SCOPED_TRACE(level);
        // The levels follow one another in the same engine, so each start after the first also has
        // to cope with what the previous level left behind.
        mEngine->StartLevel(level);
        ASSERT_TRUE(mDriver->Step(300));
        // The emptied layouts have no button to close these screens with, so whichever the level
        // opened is hidden directly. Otherwise an open briefing could hold up the frames stepped
        // below.
        for (QIScreenHost::Screen s : {QIScreenHost::kComix, QIScreenHost::kBriefing,
                                       QIScreenHost::kIngameDialog, QIScreenHost::kHexBriefing})
            if (QCCandyWidget* screen = Screen(s)) screen->Hide();
        ASSERT_TRUE(mDriver->Step(1000));
        ASSERT_TRUE(mDriver->Step(2000));
        for (QIScreenHost::Screen s :
             {QIScreenHost::kDebriefing, QIScreenHost::kInfinityDebrif, QIScreenHost::kHexWinDebriefing,
              QIScreenHost::kHexFailDebriefing, QIScreenHost::kIngameDialog})
            if (QCCandyWidget* screen = Screen(s)) {
                // Shown whether or not the level has come to its end, so the screens for winning
                // and for losing are both tried after each level.
                screen->Show();
                ASSERT_TRUE(mDriver->Step(30));
                screen->Hide();
                ASSERT_TRUE(mDriver->Step(30));
            }
    }
}

// The demo's own layouts have every widget the screens need to lead on.
TEST(DemoLayouts, LackNoWayOn) {
    ScopedUserFolders folders;
    // Declared before the engine so that it hears the whole start; locals are destroyed in
    // reverse, the driver before the engine and the engine before the log.
    LogCapture log;
    QCEngine_BW engine;
    platform::TestDriver driver(engine);
    ASSERT_TRUE(driver.Init());
    ASSERT_TRUE(driver.WaitForLoading());
    ASSERT_TRUE(driver.Step(2));
    EXPECT_EQ(log.Count("ui: "), 0) << log.Text();
}

}  // namespace
