/*
 * Plays small hexagon levels on a board with its HUD and dialogs and checks start, clock, win and
 * fail, restart, the pause menu and the mouse. A usual test writes a level file, builds the board,
 * starts the level, forms a chain of red cells and releases it with a left MouseUp, then runs
 * frames until the outcome shows. Time passes only through Frames, at 0.01 seconds a frame, or
 * through SetElapsed. Tests that build the board with false play without a briefing; the others
 * have to close it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/hex_screen_fixture.h"

namespace {

using BoardMatch3Test = HexScreenTest;

TEST_F(BoardMatch3Test, StartReadsTheLevelAndTheBriefingHoldsPlayUntilItCloses) {
    // The middle upgrade has an empty id on purpose: it must be skipped, leaving the two named
    // ones in file order.
    WriteLevel(HexLevelText(std::string(kHexScreenClock) + R"( bonus_chance="0")", kHexScreenKinds,
                            R"(<ui_setting ui_variable="hex_board" ui_texture="hex_board_b"/>
  <upgrades upgrade_id="hex_speed"/><upgrades upgrade_id=""/><upgrades upgrade_id="hex_luck"/>)"));
    Build();
    SeedRandom(1);
    ASSERT_TRUE(mBoard->StartLevel(kLevel));
    EXPECT_TRUE(mLog.Contains("Level Loading Time: "));
    EXPECT_EQ(mBoard->GetCurrentLevelId(), kLevel);
    EXPECT_EQ(mBoard->GetNodes().size(), 9u);
    EXPECT_FLOAT_EQ(mBoard->GetClock().game_time, 100.0f);
    EXPECT_FLOAT_EQ(mBoard->GetClock().alarm_normal_time, 30.0f);
    EXPECT_EQ(mBoard->GetBriefingText(), "brief");
    EXPECT_EQ(mBoard->GetDebriefingFailText(), "lost");
    EXPECT_EQ(mBoard->GetUpgradeIds(), (std::vector<std::string>{"hex_speed", "hex_luck"}));
    EXPECT_EQ(GetTextureManager()->GetTexture("hex_board").GetEntry()->file, "board_b.png");
    // 100 seconds are shown as minutes and seconds: 1 x 60 + 40 gives 01:40.
    EXPECT_EQ(mVariables->GetText("game_time"), u"01:40");
    EXPECT_EQ(mVariables->GetText("gold_time"), u"00:40");
    EXPECT_EQ(mVariables->GetText("normal_time"), u"00:15");
    EXPECT_EQ(mVariables->GetText("current_time"), u"00:00");
    EXPECT_TRUE(mBoard->IsVisible());
    EXPECT_TRUE(Shown(mHud));
    EXPECT_TRUE(Shown(mBoard->GetBriefing()));
    EXPECT_EQ(mManager.GetFocus(), mBoard.get());

    // Half a second of frames passes under the open briefing and the clock stays at exactly 0. The
    // same 50 frames after the click give 50 x 0.01 = 0.5.
    Frames(50);
    EXPECT_TRUE(mBoard->IsStopped());
    EXPECT_EQ(mBoard->GetElapsed(), 0.0f);
    Click(mBoard->GetBriefing(), "continue_button");
    EXPECT_FALSE(mBoard->IsStopped());
    Frames(50);
    EXPECT_NEAR(mBoard->GetElapsed(), 0.5f, 1e-4f);
}

// A missing file is logged but does not make StartLevel fail. The level has no nodes, and a single
// frame is enough to end it.
TEST_F(BoardMatch3Test, MissingLevelFileBeginsAnEmptyLevelThatIsFinishedAtOnce) {
    Build(false);
    ASSERT_TRUE(mBoard->StartLevel("levels\\absent.xml"));
    EXPECT_TRUE(mLog.Contains("Error! Level file not found: levels\\absent.xml"));
    EXPECT_TRUE(mBoard->GetNodes().empty());
    Frames(1);
    EXPECT_TRUE(mBoard->IsFinished());
}

// Win, fail and stars over the targets, the time already gone and the thresholds. Red's chain of
// three gives 30; the clock is game_time 100 and gold_time 40 unless the case says otherwise.
TEST_F(BoardMatch3Test, LevelIsWonWhenEveryTargetIsReachedInTimeWithStarsFromTheTimeLeft) {
    // With 100 seconds in all and gold_time 40, three stars need at least 40 seconds left: 60.5
    // gone leaves 39.5 and gives two. A target of 40 is out of reach of one chain's 30, so that
    // level plays on, or fails with one star when its time runs out.
    const struct {
        const char* name;
        const char* redTarget;  // with the element "hex_progress_red"; "-" for none
        float elapsed;          // when the chain is released
        bool chain;
        const char* result;  // "win", "fail" or "" (still playing)
        int stars;
    } cases[] = {
        {"target reached early", "30", 10.0f, true, "win", 3},
        {"target reached with exactly gold_time left", "30", 59.99f, true, "win", 3},
        {"target reached past gold_time", "30", 60.5f, true, "win", 2},
        {"target not reached", "40", 10.0f, true, "", 0},
        {"target not reached before the clock ends", "40", 99.0f, true, "fail", 1},
        {"a kind without its element has no target", "-", 10.0f, true, "win", 3},
        {"no target at all waits for a resolve", "0", 10.0f, false, "", 0},
        {"no target at all wins on the first resolve", "0", 70.0f, true, "win", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The "-" row keeps target_progress at 30 but empties the element's name, which shows that
        // the number alone makes no target.
        std::string red =
            std::string(c.redTarget) == "-"
                ? R"(target_progress_element="" target_progress="30")"
                : std::string(R"(target_progress_element="hex_progress_red" target_progress=")") +
                      c.redTarget + "\"";
        // Each red cell gives 10 and all bonuses are 0, so three cells make exactly 30. Blue has a
        // target of 0 and leaves the decision to red.
        std::string kinds = R"(<available_hex name="red" )" + red +
                            R"( progress_base="10" progress_bonus="0" time_base="0" time_bonus="0"/>
  <available_hex name="blue" target_progress_element="hex_progress_blue" progress_base="10" target_progress="0"/>)";
        WriteLevel(HexLevelText(kHexScreenClock, kinds));
        Build(false);
        Start();
        Settle();
        // The clock is set after the board has settled, so the frames spent settling do not count
        // towards the row's time.
        mBoard->SetElapsed(c.elapsed);
        if (c.chain) {
            RedChain("a1", "a2", "a3");
            mBoard->MouseUp(0, 0, 1);
        }
        // Long enough to settle, far shorter than the time left but in the failing case.
        Frames(200);
        // An empty result means that neither dialog is up, and then the board must not be stopped
        // either.
        std::string result = Shown(mBoard->GetWinDialog())    ? "win"
                             : Shown(mBoard->GetFailDialog()) ? "fail"
                                                              : "";
        EXPECT_EQ(result, c.result);
        int stars = result == "win"    ? mBoard->GetWinDialog()->GetStarCount()
                    : result == "fail" ? mBoard->GetFailDialog()->GetStarCount()
                                       : 0;
        EXPECT_EQ(stars, c.stars);
        EXPECT_EQ(mBoard->IsStopped(), !result.empty());
        EXPECT_EQ(mBoard->GetScore(), 0);
        // The manager lets go of the board before it is destroyed, so it is not left with a
        // pointer to a dead widget when the next row builds another.
        mManager.RemoveWidget(mBoard.get());
        mBoard.reset();
    }
}

TEST_F(BoardMatch3Test, StarsCountThreeWithExactlyGoldTimeLeft) {
    Build(false);
    Start();
    const struct {
        float elapsed;
        int stars;
    } cases[] = {{0.0f, 3}, {60.0f, 3}, {60.25f, 2}, {100.0f, 2}, {-5.0f, 3}, {250.0f, 2}};
    // The time left is held between 0 and 100: -5 counts as a full clock and 250 as an empty one.
    // At 60 exactly 40 seconds are left, which still gives three stars; at 60.25 it is 39.75 and
    // two. An empty clock still gives two here.
    for (const auto& c : cases) {
        mBoard->SetElapsed(c.elapsed);
        EXPECT_EQ(mBoard->GetStarCount(), c.stars) << c.elapsed;
        EXPECT_GE(mBoard->GetRemainingTime(), 0.0f);
        EXPECT_LE(mBoard->GetRemainingTime(), 100.0f);
    }
}

// A level whose clock allows no time has no clock at all: it never fails by time, its bar stays
// full and a win gives three stars.
TEST_F(BoardMatch3Test, LevelWithoutPlayingTimeHasNoClock) {
    for (const char* gameTime : {"0", "-5"}) {
        SCOPED_TRACE(gameTime);
        // The gold and normal times are given as usual, so the hidden markers and the three stars
        // below come from game_time alone.
        WriteLevel(HexLevelText(std::string(R"(game_time=")") + gameTime +
                                R"(" gold_time="40" alarm_gold_time="60")"
                                R"( normal_time="15" alarm_normal_time="30")"));
        Build(false);
        Start();
        EXPECT_FALSE(mBoard->HasClock());
        // Three seconds pass, more than either game time allows, and the level must still be
        // running.
        Frames(300);
        EXPECT_FALSE(Shown(mBoard->GetFailDialog()));
        EXPECT_FALSE(mBoard->IsStopped());
        EXPECT_EQ(mBoard->GetRemainingFraction(), 1.0f);
        EXPECT_FLOAT_EQ(mHud->GetClockBar()->GetValue(), 1.0f);
        EXPECT_FALSE(Shown(mHud->GetNormalMarker()));
        EXPECT_FALSE(Shown(mHud->GetGoldMarker()));
        RedChain("b1", "b2", "b3");
        mBoard->MouseUp(0, 0, 1);
        Frames(200);
        ASSERT_TRUE(Shown(mBoard->GetWinDialog()));
        EXPECT_EQ(mBoard->GetWinDialog()->GetStarCount(), 3);
        mManager.RemoveWidget(mBoard.get());
        mBoard.reset();
    }
}

TEST_F(BoardMatch3Test, ConfirmedSkipKeepsTheBoardStoppedUntilTheFailDialogLeadsOn) {
    Build(false);
    Start();
    Settle();
    // The refusal has to come first, because the confirmed skip ends the level. The clock is set
    // back to 5 seconds in each pass.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        mBoard->SetElapsed(5.0f);
        Click(mHud, "skip_hex_button");
        EXPECT_TRUE(mBoard->IsStopped());
        ASSERT_TRUE(Shown(mBoard->GetSkipConfirm()));
        // The clock stands while the question is open. After a refusal the next 20 frames count
        // again, 5 + 0.2 = 5.2; after a confirmation it stays at 5.
        Frames(20);
        EXPECT_FLOAT_EQ(mBoard->GetElapsed(), 5.0f);
        // The children are found by name, so the spelling here has to be the one in the layout.
        Click(mBoard->GetSkipConfirm(), yes ? "ok_buton" : "cancel_buton");
        EXPECT_FALSE(Shown(mBoard->GetSkipConfirm()));
        EXPECT_EQ(Shown(mBoard->GetFailDialog()), yes);
        EXPECT_EQ(mBoard->IsStopped(), yes);
        EXPECT_EQ(mBoard->IsFinished(), yes);
        Frames(20);
        EXPECT_NEAR(mBoard->GetElapsed(), yes ? 5.0f : 5.2f, 1e-4f);
    }
    EXPECT_EQ(mBoard->GetFailDialog()->GetStarCount(), 1);
    // The fail dialog's replay starts the level again.
    Click(mBoard->GetFailDialog(), "replay_button");
    EXPECT_FALSE(mBoard->IsStopped());
    EXPECT_FALSE(mBoard->IsFinished());
}

TEST_F(BoardMatch3Test, RestartReadsTheLevelAgainFromScratch) {
    Build(false);
    Start();
    Settle();
    RedChain("a1", "a2", "a3");
    mBoard->MouseUp(0, 0, 1);
    Frames(30);
    ASSERT_EQ(mBoard->FindKind("red")->progress, 30);
    EXPECT_GT(mBoard->GetElapsed(), 0.0f);
    // This second chain is never released. It gives the restart an open chain and marked cells to
    // clear away, besides the progress of 30 from the first.
    RedChain("b1", "b2", "b3");
    mBoard->SetStopped(true);
    // The file changed since: the restart reads it anew.
    WriteLevel(HexLevelText(R"(game_time="80" gold_time="10")"));
    Click(mHud, "menu_hex_button");
    ASSERT_TRUE(Shown(mBoard->GetPauseMenu()));
    Click(mBoard->GetPauseMenu(), "restart_button");
    ASSERT_TRUE(Shown(mBoard->GetPauseMenu()->GetRestartConfirm()));
    Click(mBoard->GetPauseMenu()->GetRestartConfirm(), "ok_buton");
    EXPECT_FALSE(Shown(mBoard->GetPauseMenu()));
    // 80 and 10 can only come from the rewritten file; the values kept in memory were 100 and 40.
    EXPECT_FLOAT_EQ(mBoard->GetClock().game_time, 80.0f);
    EXPECT_FLOAT_EQ(mBoard->GetClock().gold_time, 10.0f);
    EXPECT_EQ(mBoard->FindKind("red")->progress, 0);
    EXPECT_EQ(mBoard->GetElapsed(), 0.0f);
    EXPECT_TRUE(mBoard->GetChain().empty());
    EXPECT_FALSE(mBoard->IsResolving());
    EXPECT_EQ(mBoard->GetNodes().size(), 9u);
    // The marks are checked on the nodes as well as the chain itself, since an empty chain would
    // not show a cell that is still drawn as chosen.
    for (QCHexagonNode* node : mBoard->GetNodes()) EXPECT_FALSE(node->IsInChainMark()) << node->GetName();
    EXPECT_FALSE(mBoard->IsStopped());
    EXPECT_EQ(mBoard->GetScore(), 0);
    Frames(10);
    EXPECT_NEAR(mBoard->GetElapsed(), 0.1f, 1e-4f);
}

// A restart from the pause menu begins with the briefing again, which keeps play stopped although
// the menu resumes.
TEST_F(BoardMatch3Test, RestartFromThePauseMenuLeavesTheBriefingHoldingPlay) {
    Build();
    Start();
    Frames(10);
    Click(mHud, "menu_hex_button");
    EXPECT_TRUE(mBoard->IsStopped());
    Click(mBoard->GetPauseMenu(), "restart_button");
    Click(mBoard->GetPauseMenu()->GetRestartConfirm(), "ok_buton");
    ASSERT_TRUE(Shown(mBoard->GetBriefing()));
    EXPECT_TRUE(mBoard->IsStopped());
    // These frames would add 0.3 seconds if closing the menu had set play going behind the
    // briefing.
    Frames(30);
    EXPECT_EQ(mBoard->GetElapsed(), 0.0f);
    Click(mBoard->GetBriefing(), "continue_button");
    EXPECT_FALSE(mBoard->IsStopped());
    Frames(30);
    EXPECT_NEAR(mBoard->GetElapsed(), 0.3f, 1e-4f);
    // The plain resume of the menu goes on playing.
    Click(mHud, "menu_hex_button");
    // The clock must still read 0.3 after these ten frames, since the menu is open.
    Frames(10);
    EXPECT_NEAR(mBoard->GetElapsed(), 0.3f, 1e-4f);
    Click(mBoard->GetPauseMenu(), "continue_button");
    EXPECT_FALSE(mBoard->IsStopped());
    EXPECT_FALSE(Shown(mBoard->GetPauseMenu()));
}

// Focus taken by another widget while the game was stopped comes back when play resumes.
TEST_F(BoardMatch3Test, PlayTakesTheFocusBackWhenItResumes) {
    platform::Widget other;
    mManager.AddWidget(&other);
    Build();
    SeedRandom(1);
    // The level is started without touching the briefing, which stays open until the click below,
    // so the focus can be moved away while play is held.
    ASSERT_TRUE(mBoard->StartLevel(kLevel));
    mManager.SetFocus(&other);
    Click(mBoard->GetBriefing(), "continue_button");
    EXPECT_EQ(mManager.GetFocus(), mBoard.get());
    Frames(10);
    EXPECT_NEAR(mBoard->GetElapsed(), 0.1f, 1e-4f);

    Click(mHud, "menu_hex_button");
    mManager.SetFocus(&other);
    Click(mBoard->GetPauseMenu(), "continue_button");
    EXPECT_EQ(mManager.GetFocus(), mBoard.get());
    Frames(10);
    EXPECT_NEAR(mBoard->GetElapsed(), 0.2f, 1e-4f);
    // The widget lives on this function's stack while the manager belongs to the fixture, so it
    // has to be removed before the function returns.
    mManager.RemoveWidget(&other);
}

// Leaving drops the level's nodes and opens the main menu without the career map; the win dialog's
// finish button leads to the map as well.
TEST_F(BoardMatch3Test, ExitFromThePauseMenuClearsTheLevelAndShowsTheMenus) {
    Build(false);
    Start();
    Click(mHud, "menu_hex_button");
    mHud->ExitToMenu();
    EXPECT_FALSE(mBoard->IsVisible());
    EXPECT_FALSE(mBoard->IsLoaded());
    EXPECT_TRUE(mBoard->GetNodes().empty());
    EXPECT_TRUE(Shown(&mMenu));
    EXPECT_TRUE(Shown(&mMainMenu));
    EXPECT_FALSE(Shown(&mCareer));
}

// A pause menu of the mini-game's own, with its own questions of restarting and leaving; each is
// told apart by a child only its layout has.
constexpr const char* kSweetsPause = R"(
  <element type="dialog" name="sweets_pause" x="312" y="200" width="400" height="300"
           restart_layout="sweets_restart" exit_layout="sweets_exit">
    <element visible="true" type="dialog" name="sweets_title" x="0" y="0" width="100" height="30"/>
    <element visible="true" type="button" name="continue_button" x="0" y="0" width="100" height="30"/>
    <element visible="true" type="button" name="restart_button" x="0" y="40" width="100" height="30"/>
    <element visible="true" type="button" name="exit_button" x="0" y="80" width="100" height="30"/>
  </element>
  <element type="dialog" name="broken_pause" x="312" y="200" width="400" height="300"
           restart_layout="gone" exit_layout="gone_too">
    <element visible="true" type="button" name="exit_button" x="0" y="80" width="100" height="30"/>
  </element>
  <element type="dialog" name="sweets_restart" x="362" y="300" width="300" height="100">
    <element visible="true" type="dialog" name="sweets_restart_question" x="0" y="0" width="100" height="30"/>
    <element visible="true" type="button" name="ok_buton" x="0" y="0" width="100" height="30"/>
  </element>
  <element type="dialog" name="sweets_exit" x="362" y="300" width="300" height="100">
    <element visible="true" type="dialog" name="sweets_exit_question" x="0" y="0" width="100" height="30"/>
    <element visible="true" type="button" name="ok_buton" x="0" y="0" width="100" height="30"/>
    <element visible="true" type="button" name="cancel_buton" x="150" y="0" width="100" height="30"/>
  </element>
</root>)";

// The hexagon layout, naming its pause menu by pause_layout, with the sweets' dialogs.
std::string UiWithPause(const std::string& pauseLayout) {
    std::string ui = kHexScreenUi;
    const std::string hexagon = R"(name="hexagon")";
    // The attribute is added right behind the name, giving name="hexagon"
    // pause_layout="sweets_pause". The name has to be in the layout text: otherwise find gives
    // npos and replace throws.
    ui.replace(ui.find(hexagon), hexagon.size(), hexagon + R"( pause_layout=")" + pauseLayout + R"(")");
    // The last closing tag is replaced by the extra dialogs, whose text ends with a closing tag of
    // its own, so the document keeps exactly one at its end.
    ui.replace(ui.rfind("</root>"), std::string("</root>").size(), kSweetsPause);
    return ui;
}

TEST_F(BoardMatch3Test, ThePauseMenuIsTheOneItsLayoutNamesWithItsOwnQuestions) {
    // The layout text is set before Build, which makes the board's dialogs from it.
    mUiText = UiWithPause("sweets_pause");
    Build(false);
    Start();
    BBoard_Pause* pause = mBoard->GetPauseMenu();
    Click(mHud, "menu_hex_button");
    ASSERT_TRUE(Shown(pause));
    EXPECT_NE(pause->FindChild("sweets_title", false), nullptr);
    ASSERT_NE(pause->GetRestartConfirm(), nullptr);
    // The marker child exists only in the sweets layout, so finding it proves which restart
    // question was loaded.
    EXPECT_NE(pause->GetRestartConfirm()->FindChild("sweets_restart_question", false), nullptr);

    // Leaving asks the pause menu's own question, not the application's.
    Click(pause, "exit_button");
    QCCandyWidget* exit = pause->GetExitConfirm();
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(Shown(exit));
    EXPECT_EQ(exit->GetParentWidget(), pause);
    EXPECT_NE(exit->FindChild("sweets_exit_question", false), nullptr);
    // Refusing closes the question alone and returns to the pause menu. The cast is needed because
    // the question is handed out as a plain candy widget while Click wants a dialog.
    Click(dynamic_cast<QCDialog*>(exit), "cancel_buton");
    EXPECT_FALSE(Shown(exit));
    EXPECT_TRUE(Shown(pause));
    Click(pause, "exit_button");
    // The pointer from the first time is used again: the same dialog serves each time leaving is
    // asked.
    Click(dynamic_cast<QCDialog*>(exit), "ok_buton");
    EXPECT_FALSE(Shown(pause));
    EXPECT_FALSE(mBoard->IsVisible());
    EXPECT_TRUE(Shown(&mMainMenu));
    // Every layout named here exists, so no fallback may have been logged.
    EXPECT_EQ(LogCount("pause menu: "), 0);
}

// Layouts that are not there are logged; the plain pause menu, the plain restart question and the
// application's question of leaving serve in their place.
TEST_F(BoardMatch3Test, PauseLayoutsThatAreNotThereAreLoggedAndThePlainOnesServe) {
    // The first row names a pause menu that does not exist, which gives one message. In the second
    // the menu exists but both of its questions do not, which gives two.
    const struct {
        const char* pause;
        std::vector<const char*> logged;
    } cases[] = {
        {"no_such_pause", {"no dialog \"no_such_pause\"; \"pause_menu\" is used"}},
        {"broken_pause",
         {"no dialog \"gone\"; \"confirm_restart\" is used",
          "no dialog \"gone_too\"; the application's is used"}},
    };
    for (const auto& c : cases) {
        mLog.Clear();
        mUiText = UiWithPause(c.pause);
        Build(false);
        BBoard_Pause* pause = mBoard->GetPauseMenu();
        // The common beginning of the messages is counted as well, so a message beyond those
        // listed would fail the row.
        EXPECT_EQ(LogCount("pause menu: cfg\\ui.xml has no dialog"), int(c.logged.size())) << c.pause;
        for (const char* line : c.logged) EXPECT_EQ(LogCount(line), 1) << c.pause << ": " << line;
        // The fixture's plain restart question has a cancel button at 150.
        ASSERT_NE(pause->GetRestartConfirm(), nullptr);
        // The sweets' restart question has no cancel button, so finding one shows that the plain
        // question is in use.
        EXPECT_NE(pause->GetRestartConfirm()->FindChild("cancel_buton", false), nullptr) << c.pause;
        // No question of its own means null here, and leaving then falls to the application's.
        EXPECT_EQ(pause->GetExitConfirm(), nullptr) << c.pause;
        mManager.RemoveWidget(mBoard.get());
        mBoard.reset();
    }
}

TEST_F(BoardMatch3Test, WinLeadsBackToTheCareerMap) {
    Build(false);
    Start();
    Settle();
    RedChain("c1", "c2", "c3");
    mBoard->MouseUp(0, 0, 1);
    // Two seconds let the chain resolve and the win dialog come up.
    Frames(200);
    ASSERT_TRUE(Shown(mBoard->GetWinDialog()));
    Click(mBoard->GetWinDialog(), "finish_button");
    EXPECT_FALSE(mBoard->IsVisible());
    EXPECT_TRUE(mBoard->GetNodes().empty());
    EXPECT_TRUE(Shown(&mMenu));
    EXPECT_TRUE(Shown(&mMainMenu));
    // Unlike leaving through the pause menu, a win opens the career map too.
    EXPECT_TRUE(Shown(&mCareer));
}

// Only a single left release ends a chain; a double click's second release and a right release
// leave it as it is, and only the left button presses.
TEST_F(BoardMatch3Test, OnlyASingleLeftReleaseResolvesTheChain) {
    Build(false);
    Start();
    Settle();
    // Neither of these click values counts as a left press, so the board stays unpressed.
    for (int clicks : {-1, 3}) {
        mBoard->MouseDown(0, 0, clicks);
        EXPECT_FALSE(mBoard->IsPressed()) << clicks;
    }
    // A press with 2, the second of a double click, is accepted, although a release with 2 is not.
    mBoard->MouseDown(0, 0, 2);
    EXPECT_TRUE(mBoard->IsPressed());
    RedChain("a1", "a2", "a3");
    // The three cells must stay in the chain and the press must go on through all these releases,
    // so that the single one below still has something to resolve.
    for (int clicks : {2, -1, 3}) {
        mBoard->MouseUp(0, 0, clicks);
        EXPECT_EQ(mBoard->GetChain().size(), 3u) << clicks;
        EXPECT_TRUE(mBoard->IsPressed()) << clicks;
    }
    mBoard->MouseUp(0, 0, 1);
    EXPECT_TRUE(mBoard->GetChain().empty());
    EXPECT_FALSE(mBoard->IsPressed());
    EXPECT_TRUE(mBoard->IsResolving());
    EXPECT_EQ(mBoard->FindKind("red")->progress, 30);
    // No press while cells are being destroyed.
    Frames(1);
    mBoard->MouseDown(0, 0, 1);
    EXPECT_FALSE(mBoard->IsPressed());
}

// The mouse over the HUD's background and the board's render element reaches the board; the cell
// under it is the newest drawn one whose picture is not clear there, in the render element's place.
TEST_F(BoardMatch3Test, MouseOverTheHudDragsAChainThroughTheCellsUnderIt) {
    Build(false);
    Start();
    Settle();
    // The kinds are set by hand, so the chain does not depend on how the level was filled. b2 is
    // made blue and cannot join it.
    for (const char* name : {"a1", "a2", "a3"}) mBoard->SetNodeHex(name, "red");
    mBoard->SetNodeHex("b2", "blue");
    // Render-local (105, 70): b2's picture is solid there, c2's (drawn later) is clear.
    mManager.MouseMove(205, 120);
    // The node under the mouse is read after a frame has run, as the moves below are also followed
    // by frames.
    Frames(1);
    ASSERT_NE(mBoard->GetNodeUnderMouse(), nullptr);
    EXPECT_EQ(mBoard->GetNodeUnderMouse()->GetName(), "b2");
    // a1, a2, a3 are at render-local (0, 0), (0, 50) and (0, 100); their solid parts start at 15.
    mManager.MouseMove(130, 80);
    Frames(1);
    // The render element lies at (100, 50) on the screen, so (130, 80) is render-local (30, 30),
    // inside a1's solid part. The moves to y 130 and 180 keep the same place within a2 and a3,
    // whose pictures start 50 and 100 lower.
    mManager.MouseDown(130, 80, 1);
    EXPECT_TRUE(mBoard->IsPressed());
    Frames(1);
    mManager.MouseMove(130, 130);
    Frames(2);
    mManager.MouseMove(130, 180);
    Frames(2);
    EXPECT_EQ(mBoard->GetChain(), (std::vector<std::string>{"a1", "a2", "a3"}));
    // The release goes through the manager, not straight to the board, so it takes the same way
    // past the HUD as the press. Three red cells again give 30.
    mManager.MouseUp(130, 180, 1);
    EXPECT_FALSE(mBoard->IsPressed());
    EXPECT_TRUE(mBoard->IsResolving());
    EXPECT_EQ(mBoard->FindKind("red")->progress, 30);
}

}  // namespace
