// The hexagon mini-game played by the real program from its start, on the demo data, by mouse input
// only: a player who has passed the evenings before it opens the career map from the main menu and
// starts a hexagon level. Both levels are won by chains found on the seeded board and dragged cell by
// cell; the sweet box is also lost and skipped. Won, the win
// debriefing shows the stars and the profile keeps them; lost, by waiting out the clock, the fail
// debriefing shows one star and the profile is left as it was; skipped, it is passed with one star.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/menus/board_confirm.h"
#include "minigame/board_match3.h"
#include "minigame/hex_dialogs.h"
#include "minigame/hex_hud.h"
#include "support/career_run.h"
#include "support/hex_player.h"
#include "ui/progress.h"

namespace {

constexpr uint32_t kSeed = 4041;

class HexagonRun : public CareerRun {
  protected:
    QCBoard_Match3* Board() const {
        return dynamic_cast<QCBoard_Match3*>(Screen(QIScreenHost::kHexagonBoard));
    }

    // A player who has passed the evenings up to the boatyard, with the hexagon level open.
    void StartHexagonLevel(const std::string& levelId) {
        Restart(kSeed);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(MakePlayer({{"tutorial_level", 3, 30, 2},
                                {"w01_l01", 3, 151, 3},
                                {"w01_l02", 3, 170, 2},
                                {"w01_l03", 3, 250, 2},
                                {"w02_l01", 3, 243, 2},
                                {"w02_l02", 3, 210, 2},
                                {"w02_l03", 3, 190, 2},
                                {levelId.c_str(), 1, 0, 0}}));
        ASSERT_TRUE(OpenFromTheMap(levelId));
        QCBoard_Match3* board = Board();
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(
            Wait([this] { return Shown(QIScreenHost::kHexBriefing); }, 1000, levelId + "'s briefing"));
        EXPECT_EQ(board->GetCurrentLevelId(), levelId);
        EXPECT_TRUE(board->IsStopped()) << "the briefing holds the board";
        EXPECT_FALSE(Shown(QIScreenHost::kCareer));
        ASSERT_TRUE(Press(Screen(QIScreenHost::kHexBriefing), "continue_button"));
        ASSERT_TRUE(Wait([board] { return !board->IsStopped(); }, 200, "play begins"));
    }
};

class HexagonLevelRun : public HexagonRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(HexagonLevelRun, IsWonByChainsAndItsStarsAreKept) {
    const std::string levelId = GetParam();
    StartHexagonLevel(levelId);
    ASSERT_FALSE(HasFatalFailure());
    QCBoard_Match3* board = Board();
    auto* win = dynamic_cast<QCHexDebriefingComplete*>(Screen(QIScreenHost::kHexWinDebriefing));
    ASSERT_NE(win, nullptr);
    QCBoard_Match3_Hud* hud = board->GetHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->IsVisible());

    HexPlayer play(*driver, *board);
    ASSERT_TRUE(play.PlayToTheWin([this] { return Shown(QIScreenHost::kHexWinDebriefing); },
                                  [this] { return Shown(QIScreenHost::kHexFailDebriefing); }));
    int chains = play.chains;
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kHexWinDebriefing); }, 300, "the win debriefing"));
    EXPECT_GE(chains, 5);
    EXPECT_EQ(board->GetScore(), 0) << "nothing raises the board's score";
    int32_t stars = win->GetStarCount();
    EXPECT_EQ(stars, board->GetRemainingTime() >= board->GetClock().gold_time ? 3 : 2);
    const char* shownStar = stars == 3 ? "three_star" : "two_star";
    EXPECT_TRUE(win->FindChild(shownStar, true)->IsVisible());
    EXPECT_FALSE(win->FindChild("one_star", true)->IsVisible());
    LevelRecord record;
    ASSERT_TRUE(engine->GetPref().GetLevelRecord(levelId, &record));
    EXPECT_EQ(record.state, 3);
    EXPECT_EQ(record.bestStars, stars);

    ASSERT_TRUE(Press(win, "finish_button"));
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kCareer); }, 300, "the career map"));
    EXPECT_FALSE(Board()->IsVisible());
    EXPECT_FALSE(Board()->IsLoaded());
}
// The sweet box, and the sweet wheel with its chains of four and its bonus hexes.
INSTANTIATE_TEST_SUITE_P(HexagonLevels, HexagonLevelRun, ::testing::Values("hex_01", "hex_02"));

TEST_F(HexagonRun, TheSweetBoxIsLostByWaitingOutTheClock) {
    StartHexagonLevel("hex_01");
    ASSERT_FALSE(HasFatalFailure());
    QCBoard_Match3* board = Board();
    auto* fail = dynamic_cast<QCHexDebriefingFail*>(Screen(QIScreenHost::kHexFailDebriefing));
    ASSERT_NE(fail, nullptr);
    int frames = int(board->GetClock().game_time * 100.0f) + 200;
    ASSERT_TRUE(
        Wait([this] { return Shown(QIScreenHost::kHexFailDebriefing); }, frames, "the fail debriefing"));
    EXPECT_FALSE(Shown(QIScreenHost::kHexWinDebriefing));
    EXPECT_EQ(fail->GetStarCount(), 1);
    EXPECT_TRUE(fail->FindChild("one_star", true)->IsVisible());
    EXPECT_FALSE(fail->FindChild("two_star", true)->IsVisible());
    EXPECT_FLOAT_EQ(board->GetRemainingTime(), 0.0f);
    LevelRecord record;
    ASSERT_TRUE(engine->GetPref().GetLevelRecord("hex_01", &record));
    EXPECT_EQ(record.state, 1) << "a lost level is not passed";

    ASSERT_TRUE(Press(fail, "exit_from_debrif_button"));
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kMainMenu); }, 300, "the main menu"));
    EXPECT_FALSE(Board()->IsVisible());
}

// The skip button asks first; a "no" plays on, a "yes" shows the fail debriefing, whose own skip
// passes the level with one star and leads to the map.
TEST_F(HexagonRun, TheSweetBoxIsSkippedAfterTheQuestionAndPassedWithOneStar) {
    StartHexagonLevel("hex_01");
    ASSERT_FALSE(HasFatalFailure());
    QCBoard_Match3* board = Board();
    QCCandyWidget* question = board->GetSkipConfirm();
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(Press(board->GetHud(), "skip_hex_button"));
    ASSERT_TRUE(Wait([question] { return question->IsVisible(); }, 100, "the question"));
    EXPECT_TRUE(board->IsStopped());
    ASSERT_TRUE(Press(question, "cancel_buton"));
    ASSERT_TRUE(Wait([board] { return !board->IsStopped(); }, 100, "play again"));
    float before = board->GetRemainingTime();
    ASSERT_TRUE(driver->Step(100));
    EXPECT_LT(board->GetRemainingTime(), before) << "the clock runs again";

    ASSERT_TRUE(Press(board->GetHud(), "skip_hex_button"));
    ASSERT_TRUE(Wait([question] { return question->IsVisible(); }, 100, "the question again"));
    ASSERT_TRUE(Press(question, "ok_buton"));
    auto* fail = dynamic_cast<QCHexDebriefingFail*>(Screen(QIScreenHost::kHexFailDebriefing));
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kHexFailDebriefing); }, 300, "the fail debriefing"));
    EXPECT_TRUE(board->IsStopped()) << "stopped while the debriefing shows";
    ASSERT_TRUE(Press(fail, "skip_button"));
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kCareer); }, 300, "the career map"));
    EXPECT_TRUE(fail->IsSkipped());
    LevelRecord record;
    ASSERT_TRUE(engine->GetPref().GetLevelRecord("hex_01", &record));
    EXPECT_EQ(record.state, 2);
    EXPECT_EQ(record.bestStars, 1);
}

}  // namespace
