// The whole demo career played in order on one profile by the real program, from its start, on the demo
// data, by mouse and keyboard input only: a new player named at the menu plays the trial evening with its
// tutorial, every evening of the three worlds and both hexagon levels, each started from the career map
// with its comic, briefing, shop and boss's words, and ended at its debriefing; the last evening leads to
// the final screen. After each level the profile on disk holds its record, its stars and money, the
// upgrades bought so far and the achievements earned, and the level after it is open; each shop shows
// what the evenings earned less what was spent. Halfway the player quits from the menu; the program
// started again shows the same player and goes on where it stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/settings/pref.h"
#include "game/achievement_state.h"
#include "game/game.h"
#include "game/screens/ingame/board_upgrade.h"
#include "game/upgrade_manager.h"
#include "minigame/board_match3.h"
#include "minigame/hex_dialogs.h"
#include "platform/utf.h"
#include "support/cafe_lines.h"
#include "support/cafe_player.h"
#include "support/career_run.h"
#include "support/hex_player.h"
#include "support/tutorial_guide.h"
#include "ui/text.h"

namespace {

enum class Room { kTutorial, kCafe, kBoatyard, kWorkshop, kHillHut, kHexagon };

struct Purchase {
    const char* upgrade;
    const char* icon;
    int32_t cost;
};

struct Stage {
    const char* levelId;
    Room room;
    std::vector<Purchase> bought;
    int orders;
    // Quit and start the program again once the level is over.
    bool restartAfter = false;
};

const std::vector<Stage> kCareer = {
    {"tutorial_level", Room::kTutorial, {}, 0},
    {"w01_l01", Room::kCafe, {}, 3},
    {"w01_l02", Room::kCafe, {{"fast_griddle", "upgrade_fast_griddle", 40}}, 3},
    {"w01_l03",
     Room::kCafe,
     {{"fast_boots", "upgrade_fast_boots", 60}, {"fast_press", "upgrade_fast_press", 35}},
     4},
    {"hex_01", Room::kHexagon, {}, 0, true},
    {"w02_l01", Room::kCafe, {{"up_w02_add_singer", "upgrade_add_singer", 80}}, 4},
    {"w02_l02", Room::kCafe, {{"up_w02_add_group", "upgrade_add_group", 100}}, 5},
    {"w02_l03",
     Room::kBoatyard,
     {{"fast_oven", "upgrade_fast_oven", 45}, {"big_oven", "upgrade_big_oven", 70}},
     4},
    {"w02_l04", Room::kWorkshop, {{"fast_organ", "upgrade_fast_organ", 50}}, 5},
    {"hex_02", Room::kHexagon, {}, 0},
    {"w03_l01", Room::kHillHut, {{"fast_samovar", "upgrade_fast_samovar", 50}}, 5},
    {"w03_l20", Room::kHillHut, {}, 6},
};

class WholeCareerRun : public CareerRun {
  protected:
    QCBoard_Match3* HexBoard() const {
        return dynamic_cast<QCBoard_Match3*>(Screen(QIScreenHost::kHexagonBoard));
    }

    // The program started on the test's settings folder, the splash skipped.
    void StartProgram() {
        Launch();
        ASSERT_FALSE(HasFatalFailure());
        SeedRandom(41);
        ASSERT_TRUE(SkipSplash());
    }

    // A café evening from the map to its debriefing: the shop, when it opens, shows the money earned
    // less what was spent, and sells the stage's upgrades.
    void PlayEvening(const Stage& stage) {
        ASSERT_TRUE(StartFromTheMap(stage.levelId));
        BBoard_Upgrade* shop = GetGame()->GetUpgradeShop();
        ASSERT_TRUE(
            Wait([this, shop] { return shop->IsVisible() || GetGame()->IsPlaying() || ConversationShown(); },
                 300, std::string(stage.levelId) + "'s shop or its boss's words"));
        if (shop->IsVisible()) {
            ASSERT_TRUE(Wait([shop] { return !shop->IsShowPending(); }, 200, "the shop"));
            auto* money = dynamic_cast<QCText*>(shop->FindChild("current_money_procces", true));
            ASSERT_NE(money, nullptr);
            EXPECT_EQ(money->GetLabel(), platform::Utf8ToUtf16(std::to_string(earned - spent)))
                << stage.levelId;
            for (const Purchase& purchase : stage.bought) {
                ASSERT_TRUE(Buy(purchase.upgrade, purchase.icon));
                spent += purchase.cost;
                owned.push_back(purchase.upgrade);
            }
            ASSERT_TRUE(OpenTheDoors());
        } else {
            ASSERT_TRUE(stage.bought.empty()) << stage.levelId << " has no shop";
            ASSERT_TRUE(ReadConversation(*engine, *driver));
            ASSERT_TRUE(Wait([] { return GetGame()->IsPlaying(); }, 300, "the evening playing"));
        }

        CafePlayer play(*driver);
        ASSERT_TRUE(play.Attach());
        QCGame_FrostelCasual* game = play.game;
        BoatyardLine yard(play);
        ToyWorkshopLines workshop(play);
        HillHutLines hut(play);
        switch (stage.room) {
            case Room::kTutorial: {
                TutorialGuide guide(play, *driver);
                ASSERT_TRUE(guide.PlayTrialEvening());
                break;
            }
            case Room::kBoatyard:
                ASSERT_TRUE(yard.Attach());
                break;
            case Room::kWorkshop:
                ASSERT_TRUE(workshop.Attach());
                break;
            case Room::kHillHut:
                ASSERT_TRUE(hut.Attach());
                break;
            default:
                break;
        }
        if (stage.room != Room::kTutorial) {
            ASSERT_TRUE(play.PlayOrders(stage.orders));
        }
        ASSERT_TRUE(play.Wait([game] { return !game->IsPlaying(); }, 2000, "the evening completed"));
        money = game->GetMoney();
        stars = game->GetStars();
        EXPECT_GE(money, game->GetGoalScore()) << stage.levelId << ": the goal reached";
        EXPECT_GE(stars, 1) << stage.levelId;
        earned += money;
        Debrief(stage.levelId, money);
    }

    // A hexagon level from the map: its briefing, chains until the win debriefing.
    void PlayHexagon(const Stage& stage) {
        ASSERT_TRUE(OpenFromTheMap(stage.levelId));
        ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kHexBriefing); }, 1000,
                         std::string(stage.levelId) + "'s briefing"));
        QCBoard_Match3* board = HexBoard();
        ASSERT_EQ(board->GetCurrentLevelId(), stage.levelId);
        ASSERT_TRUE(Press(Screen(QIScreenHost::kHexBriefing), "continue_button"));
        ASSERT_TRUE(Wait([board] { return !board->IsStopped(); }, 200, "play begins"));
        HexPlayer play(*driver, *board);
        ASSERT_TRUE(play.PlayToTheWin([this] { return Shown(QIScreenHost::kHexWinDebriefing); },
                                      [this] { return Shown(QIScreenHost::kHexFailDebriefing); }));
        money = 0;
        stars =
            dynamic_cast<QCHexDebriefingComplete*>(Screen(QIScreenHost::kHexWinDebriefing))->GetStarCount();
        EXPECT_GE(stars, 2) << stage.levelId;
    }

    // The profile on disk after the level: its record passed with the money and stars, every upgrade
    // bought so far owned in it, the achievements earned, and the next level open.
    void CheckProfileOnDisk(const Stage& stage, const char* next) {
        QCPref onDisk;
        ASSERT_TRUE(onDisk.Load());
        EXPECT_EQ(onDisk.GetProfile().name, u"Anna");
        LevelRecord record;
        ASSERT_TRUE(onDisk.GetLevelRecord(stage.levelId, &record)) << stage.levelId;
        EXPECT_EQ(record.state, kLevelPassed) << stage.levelId;
        EXPECT_EQ(record.bestScore, money) << stage.levelId;
        EXPECT_EQ(record.bestStars, stars) << stage.levelId;
        if (stage.room != Room::kHexagon) {
            // What was bought so far is owned, and nothing else.
            const ProfileImage& profile = onDisk.GetProfile();
            for (size_t index = 0; index < profile.upgradeIds.size(); ++index) {
                const std::string& id = profile.upgradeIds[index];
                if (id.empty()) continue;
                bool bought = std::find(owned.begin(), owned.end(), id) != owned.end();
                EXPECT_EQ(record.upgrades[index], bought ? 1 : 0) << stage.levelId << " owns " << id;
            }
        }
        for (int i = 0; i < AchievementState::kCount; ++i)
            EXPECT_EQ(onDisk.GetProfile().achievements[size_t(i)] != 0, gAchievementState->IsUnlocked(i))
                << stage.levelId << ": achievement " << i;
        if (next) {
            LevelRecord follower;
            ASSERT_TRUE(onDisk.GetLevelRecord(next, &follower)) << next << " after " << stage.levelId;
            EXPECT_GE(follower.state, kLevelOpen) << next;
        }
    }

    // Out of the level's debriefing back to the map.
    void BackToTheMap(const Stage& stage) {
        QIScreenHost::Screen debriefing =
            stage.room == Room::kHexagon ? QIScreenHost::kHexWinDebriefing : QIScreenHost::kDebriefing;
        ASSERT_TRUE(Press(Screen(debriefing),
                          stage.room == Room::kHexagon ? "finish_button" : "exit_from_debrif_button"));
        ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kCareer) && !Career()->IsScrolling(); }, 300,
                         "the career map after " + std::string(stage.levelId)));
    }

    // From the map to the main menu, and the program quit after its question.
    void Quit() {
        ASSERT_TRUE(Press(Career(), "back_button"));
        ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kMainMenu); }, 300, "the main menu"));
        ASSERT_TRUE(Press(Screen(QIScreenHost::kMainMenu), "exit_button"));
        QCCandyWidget* confirm = Screen(QIScreenHost::kConfirm);
        ASSERT_TRUE(Wait([confirm] { return confirm->IsVisible(); }, 100, "the quit question"));
        ASSERT_TRUE(Press(confirm, "ok_buton") || engine->IsShuttingDown());
        ASSERT_TRUE(engine->IsShuttingDown());
        // The program closes and saves before the next starts.
        driver.reset();
        engine.reset();
    }

    bool ConversationShown() const { return Shown(QIScreenHost::kIngameDialog); }

    int32_t earned = 0, spent = 0, money = 0, stars = 0;
    std::vector<std::string> owned;
};

TEST_F(WholeCareerRun, EveryLevelIsPlayedInOrderOnOneProfileAndARestartGoesOnWhereItStopped) {
    StartProgram();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(MakePlayer({}));

    for (size_t i = 0; i < kCareer.size(); ++i) {
        const Stage& stage = kCareer[i];
        SCOPED_TRACE(stage.levelId);
        if (stage.room == Room::kHexagon)
            PlayHexagon(stage);
        else
            PlayEvening(stage);
        ASSERT_FALSE(HasFatalFailure());
        const char* next = i + 1 < kCareer.size() ? kCareer[i + 1].levelId : nullptr;
        CheckProfileOnDisk(stage, next);
        ASSERT_FALSE(HasFatalFailure());
        if (!next) break;
        BackToTheMap(stage);
        ASSERT_FALSE(HasFatalFailure());
        if (!stage.restartAfter) continue;

        // Quit and start again: the same player, no name asked, the records and achievements as they were.
        ProfileImage before = engine->GetPref().GetProfile();
        std::vector<bool> unlocked;
        for (int a = 0; a < AchievementState::kCount; ++a)
            unlocked.push_back(gAchievementState->IsUnlocked(a));
        Quit();
        ASSERT_FALSE(HasFatalFailure());
        ScopedAchievements::Clear();
        StartProgram();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(driver->Step(40));
        EXPECT_FALSE(Screen(QIScreenHost::kInputName)->IsVisible()) << "the name asked again";
        const ProfileImage& after = engine->GetPref().GetProfile();
        EXPECT_EQ(after.name, u"Anna");
        EXPECT_EQ(after.levels, before.levels);
        EXPECT_EQ(after.achievements, before.achievements);
        for (int a = 0; a < AchievementState::kCount; ++a)
            EXPECT_EQ(gAchievementState->IsUnlocked(a), unlocked[size_t(a)]) << "achievement " << a;
        ASSERT_TRUE(Press(Screen(QIScreenHost::kMainMenu), "career_button"));
        ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kCareer) && !Career()->IsScrolling(); }, 300,
                         "the career map after the restart"));
        QCCandyWidget* button = Element(next)->FindChild("level_button", false);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->IsDisabled()) << next << " open after the restart";
    }

    // The last evening won leads to the final screen; the third world's finale is earned.
    ASSERT_TRUE(Press(Screen(QIScreenHost::kDebriefing), "exit_from_debrif_button"));
    EXPECT_TRUE(Wait([this] { return Shown(QIScreenHost::kFinalScreen); }, 300, "the final screen"));
    EXPECT_TRUE(gAchievementState->IsUnlocked(AchievementState::kWorld3Finale));
    EXPECT_TRUE(gAchievementState->IsUnlocked(AchievementState::kShopping));
}

}  // namespace
