// The real program from its start, on the demo data, by mouse and keyboard input only, through the
// endless mode: the main menu's endless button, the café choice, the hill café (one life) loaded at
// once, one order served by the scripted player and then the orders left to wait until the life is
// gone; the endless debriefing's counts and its money in the endless high-score table, the same café
// again, the way back to the menu, where the high scores show the till and the achievements what the
// evening earned; then the program started again on the same settings folder keeps the high score.
// The old town (three lives) and the harbour (two) are each played the same way, from a new player at
// the menu until every life is gone and the debriefing leads back to the menu.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/engine_bw.h"
#include "engine/helpers.h"
#include "engine/settings/pref.h"
#include "game/achievement_state.h"
#include "game/game.h"
#include "game/screens/achievements/achievement_icon.h"
#include "game/screens/achievements/achievement_window.h"
#include "game/screens/endless/board_infinity_debrif.h"
#include "game/screens/menus/board_hiscore.h"
#include "game/screens/screen_host.h"
#include "platform/test_driver.h"
#include "platform/utf.h"
#include "support/briefing_driver.h"
#include "support/cafe_player.h"
#include "support/program_run.h"
#include "support/user_folders.h"
#include "ui/text.h"

namespace {

class EndlessRun : public ProgramRun {
  protected:
    // The café behind its briefing, which is closed: the evening plays.
    bool PlayWhenBriefed(const std::string& levelId) {
        if (!Wait([this] { return Shown(QIScreenHost::kBriefing); }, 1000, levelId + "'s briefing"))
            return false;
        if (GetGame()->GetLevelName() != levelId) {
            ADD_FAILURE() << "the level is " << GetGame()->GetLevelName();
            return false;
        }
        return CloseBriefing(*engine, *driver) &&
               Wait([] { return GetGame()->IsPlaying(); }, 300, levelId + " playing");
    }
    std::string Label(const char* name) const {
        auto* text = dynamic_cast<QCText*>(Screen(QIScreenHost::kInfinityDebrif)->FindChild(name, false));
        return text ? platform::Utf16ToUtf8(text->GetLabel()) : "(none)";
    }
    // The places of the player's entries in the endless table, best first, with their scores.
    std::vector<std::pair<int, int32_t>> EndlessScoresOf(const std::u16string& name) const {
        const QCPref& pref = engine->GetPref();
        std::vector<std::pair<int, int32_t>> places;
        for (int i = 0; i < pref.GetHiscoreCount(QBoard_InfinityDebrif::kHiscoreTable); ++i)
            if (pref.GetHiscoreName(QBoard_InfinityDebrif::kHiscoreTable, i) == name)
                places.emplace_back(i, pref.GetHiscoreScore(QBoard_InfinityDebrif::kHiscoreTable, i));
        return places;
    }
};

TEST_F(EndlessRun, AnEndlessCafeIsPlayedUntilItsLifeIsGoneAndTheTillIsKeptInTheEndlessHighScores) {
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    SeedRandom(11);
    ASSERT_TRUE(SkipSplash());
    QCCandyWidget* input = Screen(QIScreenHost::kInputName);
    ASSERT_TRUE(Wait([input] { return input->IsVisible(); }, 100, "the name input"));
    ASSERT_TRUE(driver->Step(40));
    driver->TypeText("Anna");
    ASSERT_TRUE(driver->Step(2));
    ASSERT_TRUE(Press(input, "btn_ok"));
    ASSERT_TRUE(Wait([input] { return !input->IsVisible(); }, 100, "the name input closed"));

    // The endless button shows the café choice over the menu, whose back button leaves the menu.
    QCCandyWidget* menu = Screen(QIScreenHost::kMainMenu);
    QCCandyWidget* choice = Screen(QIScreenHost::kInfinity);
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(Press(menu, "unless_game_button"));
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kInfinity); }, 100, "the café choice"));
    ASSERT_TRUE(Press(choice, "back_button"));
    ASSERT_TRUE(Wait([choice] { return !choice->IsVisible(); }, 100, "the café choice closed"));
    EXPECT_TRUE(Shown(QIScreenHost::kMainMenu));

    // The hill café loads at once: no map, no difficulty asked; its briefing, then play.
    ASSERT_TRUE(Press(menu, "unless_game_button"));
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kInfinity); }, 100, "the café choice again"));
    ASSERT_TRUE(Press(choice, "infiniti_cafe03_button"));
    ASSERT_TRUE(PlayWhenBriefed("w03"));
    EXPECT_FALSE(Shown(QIScreenHost::kMenuBackground));
    EXPECT_FALSE(Shown(QIScreenHost::kInfinity));
    QCGame_FrostelCasual* game = GetGame();
    EXPECT_TRUE(game->IsEndless());
    EXPECT_EQ(game->GetLives(), 1);

    // Orders served by mouse, each rider fed, each box filled, each bike sent home, until the till
    // would beat the last of the endless high scores.
    CafePlayer play(*driver);
    ASSERT_TRUE(play.Attach());
    int orders = 0;
    for (; orders < 4 && game->GetMoney() <= 100; ++orders) ASSERT_TRUE(play.PlayOrders(1));
    ASSERT_GT(game->GetMoney(), 100);
    EXPECT_EQ(play.served, orders);
    EXPECT_EQ(play.boxes, orders);
    int32_t earned = game->GetResults()[QCGame_FrostelCasual::kMoneyEarned];
    EXPECT_GE(earned, game->GetMoney());

    // Then nobody takes the orders: the first that waits too long takes the only life, and the
    // evening ends.
    ASSERT_TRUE(Wait([game] { return game->GetLives() == 0; }, 40000, "the life gone"));
    ASSERT_TRUE(
        Wait([this] { return Shown(QIScreenHost::kInfinityDebrif); }, 1000, "the endless debriefing"));
    EXPECT_FALSE(game->IsPlaying());
    int32_t money = game->GetMoney();
    const auto& results = game->GetResults();
    EXPECT_EQ(Label("money_score"), std::to_string(earned));
    EXPECT_EQ(Label("food_score"), std::to_string(orders));
    EXPECT_EQ(Label("toy_score"), std::to_string(orders));
    EXPECT_EQ(Label("bike_score"), std::to_string(orders));
    EXPECT_EQ(results[QCGame_FrostelCasual::kGroupOrders], orders);
    EXPECT_EQ(Label("stage_score"), "0");
    // The till of the evening is entered in the endless table, in its place among the scores there.
    std::vector<std::pair<int, int32_t>> anna = EndlessScoresOf(u"Anna");
    ASSERT_EQ(anna.size(), 1u);
    EXPECT_EQ(anna[0].second, money);
    const QCPref& pref = engine->GetPref();
    for (int i = 1; i < pref.GetHiscoreCount(QBoard_InfinityDebrif::kHiscoreTable); ++i)
        EXPECT_GE(pref.GetHiscoreScore(1, i - 1), pref.GetHiscoreScore(1, i)) << i;
    for (int i = 0; i < pref.GetHiscoreCount(0); ++i) EXPECT_NE(pref.GetHiscoreName(0, i), u"Anna");

    // The same café again, every count back at nothing.
    QCCandyWidget* debriefing = Screen(QIScreenHost::kInfinityDebrif);
    ASSERT_TRUE(Press(debriefing, "play_button"));
    ASSERT_TRUE(PlayWhenBriefed("w03"));
    EXPECT_FALSE(debriefing->IsVisible());
    EXPECT_EQ(game->GetMoney(), 0);
    EXPECT_EQ(game->GetLives(), 1);
    for (int32_t count : game->GetResults()) EXPECT_EQ(count, 0);

    // This evening the test takes the life at once; the debriefing's way back leads to the menu.
    game->SetLives(0);
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kInfinityDebrif); }, 1000, "the second debriefing"));
    EXPECT_EQ(Label("money_score"), "0");
    ASSERT_TRUE(Press(debriefing, "back_button"));
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kMainMenu); }, 300, "the main menu"));
    EXPECT_TRUE(Shown(QIScreenHost::kMenuBackground));
    EXPECT_FALSE(game->IsVisible());
    EXPECT_TRUE(game->GetLevelName().empty());
    EXPECT_FALSE(Shown(QIScreenHost::kInfinity));
    EXPECT_EQ(EndlessScoresOf(u"Anna"), anna) << "an empty till makes no high score";

    // The high scores show the evening's till in its place on the endless page.
    ASSERT_TRUE(Press(menu, "score_button"));
    auto* scores = dynamic_cast<QBoard_HiScore*>(Screen(QIScreenHost::kHiScore));
    ASSERT_NE(scores, nullptr);
    ASSERT_TRUE(Press(scores, "next_button"));
    ASSERT_EQ(scores->GetPage(), 1);
    ASSERT_LT(anna[0].first, QBoard_HiScore::kRows);
    EXPECT_EQ(scores->GetNameText(1, anna[0].first)->GetLabel(), u"Anna");
    EXPECT_EQ(platform::Utf16ToUtf8(scores->GetScoreText(1, anna[0].first)->GetLabel()),
              std::to_string(money));
    ASSERT_TRUE(Press(scores, "exit_button"));
    ASSERT_TRUE(Wait([scores] { return !scores->IsVisible(); }, 100, "the high scores closed"));

    // The achievements window shows what the evening earned: the pleased riders' tip.
    ASSERT_TRUE(gAchievementState->IsUnlocked(AchievementState::kHappyBike));
    ASSERT_TRUE(Press(menu, "achi_button"));
    auto* window = dynamic_cast<QCAchievementWindow*>(Screen(QIScreenHost::kAchievementWindow));
    ASSERT_NE(window, nullptr);
    const int page = AchievementState::kHappyBike / QCAchievementWindow::kRows;
    for (int i = 0; i < page; ++i) ASSERT_TRUE(Press(window, "button_down"));
    ASSERT_EQ(window->GetPage(), page);
    QCAchievementIcon* icon = window->GetIcon(AchievementState::kHappyBike % QCAchievementWindow::kRows);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->IsUnlocked());
    EXPECT_EQ(icon->GetIndex(), int(AchievementState::kHappyBike));
    ASSERT_TRUE(Press(window, "back_button"));
    ASSERT_TRUE(Wait([window] { return !window->IsVisible(); }, 100, "the achievements closed"));

    // Quit after the question.
    ASSERT_TRUE(Press(menu, "exit_button"));
    QCCandyWidget* confirm = Screen(QIScreenHost::kConfirm);
    ASSERT_TRUE(Wait([confirm] { return confirm->IsVisible(); }, 100, "the quit question"));
    ASSERT_TRUE(Press(confirm, "ok_buton") || engine->IsShuttingDown());
    EXPECT_TRUE(engine->IsShuttingDown());

    // The second start keeps the endless high scores.
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SkipSplash());
    EXPECT_EQ(EndlessScoresOf(u"Anna"), anna);
}

// The other endless cafés, each with its own products and lives, from the café choice to the menu.
struct Cafe {
    const char* button;
    const char* world;
    int32_t lives;
};
void PrintTo(const Cafe& cafe, std::ostream* out) {
    *out << cafe.world;
}

class EndlessCafeRun : public EndlessRun, public ::testing::WithParamInterface<Cafe> {};

TEST_P(EndlessCafeRun, TheCafeIsPlayedUntilEveryLifeIsGoneAndItsDebriefingLeadsBackToTheMenu) {
    const Cafe& cafe = GetParam();
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    SeedRandom(11);
    ASSERT_TRUE(SkipSplash());
    ASSERT_TRUE(NamePlayer("Bea"));

    QCCandyWidget* menu = Screen(QIScreenHost::kMainMenu);
    QCCandyWidget* choice = Screen(QIScreenHost::kInfinity);
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(Press(menu, "unless_game_button"));
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kInfinity); }, 100, "the café choice"));
    ASSERT_TRUE(Press(choice, cafe.button));
    ASSERT_TRUE(PlayWhenBriefed(cafe.world));
    EXPECT_FALSE(Shown(QIScreenHost::kMenuBackground));
    EXPECT_FALSE(Shown(QIScreenHost::kInfinity));
    QCGame_FrostelCasual* game = GetGame();
    EXPECT_TRUE(game->IsEndless());
    EXPECT_EQ(game->GetLives(), cafe.lives);

    // The café's own products made and served by mouse until the till beats the last endless score.
    const QCPref& pref = engine->GetPref();
    const int table = QBoard_InfinityDebrif::kHiscoreTable;
    const int32_t last = pref.GetHiscoreScore(table, pref.GetHiscoreCount(table) - 1);
    CafePlayer play(*driver);
    ASSERT_TRUE(play.Attach());
    int orders = 0;
    for (; orders < 3 && game->GetMoney() <= last; ++orders) ASSERT_TRUE(play.PlayOrders(1));
    ASSERT_GT(game->GetMoney(), last);
    // An order brings one rider or more, each with a box.
    EXPECT_GE(play.served, orders);
    EXPECT_EQ(play.boxes, play.served);
    EXPECT_EQ(game->GetLives(), cafe.lives) << "no order waited too long while the player served";
    int32_t earned = game->GetResults()[QCGame_FrostelCasual::kMoneyEarned];

    // Then the orders wait: each that waits too long takes a life, one at a time, until none is left.
    int32_t lives = game->GetLives();
    auto lifeGoneOrLess = [game, &lives] {
        if (game->GetLives() > lives) ADD_FAILURE() << "a life came back";
        lives = game->GetLives();
        return lives == 0;
    };
    ASSERT_TRUE(Wait(lifeGoneOrLess, 40000 * cafe.lives, "every life gone"));
    ASSERT_TRUE(
        Wait([this] { return Shown(QIScreenHost::kInfinityDebrif); }, 1000, "the endless debriefing"));
    EXPECT_FALSE(game->IsPlaying());
    int32_t money = game->GetMoney();
    const auto& results = game->GetResults();
    EXPECT_EQ(Label("money_score"), std::to_string(earned));
    EXPECT_EQ(Label("food_score"), std::to_string(play.served));
    EXPECT_EQ(Label("toy_score"), std::to_string(play.boxes));
    EXPECT_EQ(Label("bike_score"), std::to_string(orders));
    EXPECT_EQ(Label("stage_score"), std::to_string(results[QCGame_FrostelCasual::kStagesReached]));

    // The till is entered in the endless table, in order among the scores there, and nowhere else.
    std::vector<std::pair<int, int32_t>> bea = EndlessScoresOf(u"Bea");
    ASSERT_EQ(bea.size(), 1u);
    EXPECT_EQ(bea[0].second, money);
    for (int i = 1; i < pref.GetHiscoreCount(table); ++i)
        EXPECT_GE(pref.GetHiscoreScore(table, i - 1), pref.GetHiscoreScore(table, i)) << i;
    for (int i = 0; i < pref.GetHiscoreCount(0); ++i) EXPECT_NE(pref.GetHiscoreName(0, i), u"Bea");

    // The debriefing's way back leads to the menu, the café unloaded.
    QCCandyWidget* debriefing = Screen(QIScreenHost::kInfinityDebrif);
    ASSERT_TRUE(Press(debriefing, "back_button"));
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kMainMenu); }, 300, "the main menu"));
    EXPECT_TRUE(Wait([debriefing] { return !debriefing->IsVisible(); }, 100, "the debriefing closed"));
    EXPECT_TRUE(Shown(QIScreenHost::kMenuBackground));
    EXPECT_FALSE(game->IsVisible());
    EXPECT_TRUE(game->GetLevelName().empty());
    EXPECT_FALSE(Shown(QIScreenHost::kInfinity));
}

INSTANTIATE_TEST_SUITE_P(Cafes, EndlessCafeRun,
                         ::testing::Values(Cafe{"infiniti_cafe01_button", "w01", 3},
                                           Cafe{"infiniti_cafe02_button", "w02", 2}),
                         [](const ::testing::TestParamInfo<Cafe>& info) {
                             return std::string(info.param.world);
                         });

}  // namespace
