/*
 * Starts a second level on a real board inside a running application and watches what the main
 * thread sees while the loader thread works. The board's loader stops at a gate, StartLevel keeps
 * the application's steps running until the load ends, and a probe widget runs the test's check on
 * each of those steps. The probe also opens the gate, so a test decides on which step the loader
 * may go on. Level hex_a is loaded in SetUp without the gate and serves as the old level, hex_b as
 * the new one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "platform/test_driver.h"
#include "support/hex_screen_fixture.h"
#include "support/user_folders.h"

namespace {

// The application's load screen, counted; the level table comes from the test's cfg\cfg.xml.
class HexLoadEngine : public QCEngine {
  public:
    void StartLevel(const std::string&) override {}
    // Showing adds one and hiding takes one away, so 0 after a load says that the calls balance,
    // not that a screen was shown.
    void ShowLoadScreen() override { ++loadScreens; }
    void HideLoadScreen() override { --loadScreens; }
    int loadScreens = 0;
};

// Runs its check on every step of the application.
class StepProbe : public platform::Widget {
  public:
    std::function<void()> onStep;
    void Update() override {
        if (onStep) onStep();
    }
};

// A board whose loader waits, when gated, until the test opens the gate.
class GatedBoard : public QCBoard_Match3 {
  public:
    using QCBoard_Match3::QCBoard_Match3;
    // The value is stored before the waiters are woken. A loader that arrives later finds it
    // already true and does not wait, so opening early or twice does no harm. Nothing closes the
    // gate again.
    void OpenGate() {
        open.store(true);
        open.notify_all();
    }
    // These are atomic because the test's thread and the loader's thread both use them. reading is
    // set just before the wait and proves that the loader really came to the gate.
    std::atomic<bool> gated{false}, open{false}, reading{false};

  protected:
    XmlDocument ReadLevelDocument(const std::string& source, const std::atomic<bool>& stop) override {
        if (gated.load()) {
            reading.store(true);
            open.wait(false);
        }
        return QCBoard_Match3::ReadLevelDocument(source, stop);
    }
};

// The loader of the second level waits until the test opens its gate: the application's steps run
// meanwhile.
class BoardMatch3LoadTest : public HexScreenBase {
  protected:
    void SetUp() override {
        HexScreenBase::SetUp();
        // The level table has to be on disk before the driver starts the application, which reads
        // it while loading.
        WriteText("cfg/cfg.xml", R"(<root>
  <levels level_id="hex_a" type="match3" level_source="levels\hex_test.xml"/>
  <levels level_id="hex_b" type="match3" level_source="levels\hex_b.xml"/>
</root>)");
        ASSERT_TRUE(mDriver.Init());
        ASSERT_TRUE(mDriver.WaitForLoading());
        mEngine.GetWidgetManager()->AddWidget(&mProbe);
        WriteLevel(HexLevelText(std::string(kHexScreenClock), kHexScreenKinds,
                                R"(<ui_setting ui_variable="hex_board" ui_texture="hex_board_a"/>)"));
        // The board joins the engine's own widget manager, so the driver's steps update it and the
        // probe alike.
        Build(false, mEngine.GetWidgetManager());
        SeedRandom(1);
        ASSERT_TRUE(mBoard->StartLevel("hex_a"));
        WriteText("levels/hex_b.xml",
                  HexLevelText(R"(game_time="80" gold_time="10")", kHexScreenKinds,
                               R"(<ui_setting ui_variable="hex_board" ui_texture="hex_board_b"/>)"
                               R"(<upgrades upgrade_id="hex_b_up"/>)"));
        // The gate is armed only after hex_a has been loaded. Armed earlier, that load would wait
        // for ever, since no probe check is set yet to open it.
        Gated().gated.store(true);
    }
    // Every board of this fixture is a GatedBoard, which is what makes the static_cast in Gated
    // valid.
    std::unique_ptr<QCBoard_Match3> MakeBoard(XmlNode ui) override {
        return std::make_unique<GatedBoard>(ui);
    }
    GatedBoard& Gated() { return static_cast<GatedBoard&>(*mBoard); }
    void TearDown() override {
        // A loader still waiting goes on.
        if (mBoard) Gated().OpenGate();
        mProbe.onStep = nullptr;
        if (mEngine.GetWidgetManager()) mEngine.GetWidgetManager()->RemoveWidget(&mProbe);
        HexScreenBase::TearDown();
    }
    bool Loading() { return mEngine.GetLevelLoader().IsActive(); }
    // Every part the main thread can see of the current level.
    std::string Seen() {
        // Puts id, node count, texture file and whole seconds of play into one text, such as
        // "hex_a 9 board_a.png 100", so a mix of old and new level shows up in a single
        // comparison.
        return mBoard->GetCurrentLevelId() + " " + std::to_string(mBoard->GetNodes().size()) + " " +
               GetTextureManager()->GetTexture("hex_board").GetEntry()->file + " " +
               std::to_string(int(mBoard->GetClock().game_time));
    }

    ScopedUserFolders mUserFolders;
    HexLoadEngine mEngine;
    platform::TestDriver mDriver{mEngine};
    StepProbe mProbe;
};

TEST_F(BoardMatch3LoadTest, FramesDuringTheLoadSeeTheOldLevelWholeAndASecondStartIsRefused) {
    ASSERT_EQ(Seen(), "hex_a 9 board_a.png 100");
    int frames = 0;
    // The start values are chosen so that a probe that never ran would fail the test: both starts
    // are expected to turn false.
    bool nestedStart = true, finishedStart = true, hidden = true;
    std::string seen;
    mProbe.onStep = [&] {
        if (!Loading()) return;
        ++frames;
        if (Seen() != "hex_a 9 board_a.png 100") seen = Seen();
        hidden = hidden && !mBoard->IsVisible() && !mBoard->IsLoaded();
        // Step 2 falls while the loader is held at the gate, so this start meets a load in full
        // progress.
        if (frames == 2) nestedStart = mBoard->StartLevel("hex_a");
        if (frames == 5) {
            // Once the loader has finished, before this thread has joined it.
            Gated().OpenGate();
            while (!mEngine.GetLevelLoader().IsDone()) std::this_thread::yield();
            // The loader has read everything by now, but the new level may reach the board only
            // after the join, so the old one must still be seen whole.
            if (Seen() != "hex_a 9 board_a.png 100") seen = Seen();
            finishedStart = mBoard->StartLevel("hex_a");
        }
    };
    // The call returns when the load is over; the probe's steps all happen inside it. The gate
    // opens on the fifth, which is why at least 5 are expected.
    ASSERT_TRUE(mBoard->StartLevel("hex_b"));
    EXPECT_GE(frames, 5);
    EXPECT_TRUE(Gated().reading.load());
    EXPECT_EQ(seen, "");
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(nestedStart);
    EXPECT_FALSE(finishedStart);
    EXPECT_EQ(mLog.Count("a level load is still running; hex_a is not loaded"), 2);
    EXPECT_EQ(Seen(), "hex_b 9 board_b.png 80");
    EXPECT_EQ(mBoard->GetUpgradeIds(), (std::vector<std::string>{"hex_b_up"}));
    EXPECT_EQ(mEngine.loadScreens, 0);
    EXPECT_TRUE(mBoard->IsVisible());
    EXPECT_TRUE(mBoard->IsLoaded());
    EXPECT_FALSE(Loading());
    // Play runs on the application's steps.
    mDriver.Step(10);
    // Ten steps make 0.1 seconds of play, so the clock has started from zero with the new level.
    EXPECT_NEAR(mBoard->GetElapsed(), 0.1f, 1e-4f);
}

// Closing the application in the middle of a load makes StartLevel return false. The old level's
// id stays, since hex_b never took its place, but the board is neither visible nor loaded.
TEST_F(BoardMatch3LoadTest, CloseRequestDuringTheLoadLeavesTheBoardHidden) {
    mProbe.onStep = [&] {
        if (!Loading()) return;
        // The loader goes on first: the close joins it.
        mProbe.onStep = nullptr;
        Gated().OpenGate();
        mEngine.RequestClose();
    };
    EXPECT_FALSE(mBoard->StartLevel("hex_b"));
    EXPECT_TRUE(mLog.Contains("Ошибка! Аномальная аномальность в области процедуры загрузки!"));
    EXPECT_FALSE(mBoard->IsVisible());
    EXPECT_FALSE(mBoard->IsLoaded());
    EXPECT_EQ(mBoard->GetCurrentLevelId(), "hex_a");
}

}  // namespace
