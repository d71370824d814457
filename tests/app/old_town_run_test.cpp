// The first world's second and third evenings in the old town café, played by the real program from
// its start, on the demo data, by mouse input only: a player who has passed the evenings before opens
// the career map from the main menu, starts the evening, reads its briefing, buys upgrades in the
// shop, hears the boss's words and serves every order to the end; the closing words, the debriefing,
// and the record, the bought upgrade and the opened levels in the profile on disk. The debriefing's
// next-level button then goes on to the level after it on the career map.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/settings/pref.h"
#include "game/game.h"
#include "game/upgrade_manager.h"
#include "minigame/board_match3.h"
#include "support/cafe_player.h"
#include "support/career_run.h"

namespace {

// An upgrade bought in the shop, with the icon of its tile.
struct Purchase {
    const char* upgrade;
    const char* icon;
};

struct OldTownEvening {
    const char* levelId;
    std::vector<Purchase> bought;
    int orders;
    // The levels the evening opens; the map's next level and the briefing it starts with.
    std::vector<const char*> opened;
    const char* next;
    QIScreenHost::Screen nextBriefing;
};

void PrintTo(const OldTownEvening& evening, std::ostream* out) {
    *out << evening.levelId;
}

class OldTownRun : public CareerRun, public ::testing::WithParamInterface<OldTownEvening> {};

TEST_P(OldTownRun, IsPlayedToItsDebriefingAndGoesOnToTheNextLevelOfTheMap) {
    const OldTownEvening& evening = GetParam();
    Restart(11);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(MakePlayerAt(evening.levelId));
    ASSERT_TRUE(StartFromTheMap(evening.levelId));
    EXPECT_EQ(comics, 0) << "the world's comic came with its first evening";
    for (const auto& [upgrade, icon] : evening.bought) ASSERT_TRUE(Buy(upgrade, icon));
    ASSERT_TRUE(OpenTheDoors());

    CafePlayer play(*driver);
    ASSERT_TRUE(play.Attach());
    QCGame_FrostelCasual* game = play.game;
    ASSERT_TRUE(play.PlayOrders(evening.orders));
    ASSERT_TRUE(play.Wait([game] { return !game->IsPlaying(); }, 2000, "the evening completed"));
    int32_t money = game->GetMoney(), stars = game->GetStars();
    EXPECT_GE(money, game->GetGoalScore()) << "the goal reached";
    EXPECT_GE(stars, 1);
    Debrief(evening.levelId, money);
    ASSERT_FALSE(HasFatalFailure());

    // The profile on disk: the evening passed with its stars and the upgrade bought, the levels after
    // it opened.
    QCPref onDisk;
    ASSERT_TRUE(onDisk.Load());
    LevelRecord record;
    ASSERT_TRUE(onDisk.GetLevelRecord(evening.levelId, &record));
    EXPECT_EQ(record.state, kLevelPassed);
    EXPECT_EQ(record.bestScore, money);
    EXPECT_EQ(record.bestStars, stars);
    for (const auto& [upgrade, icon] : evening.bought) {
        int index = FindUpgradeIndex(onDisk.GetProfile(), upgrade);
        ASSERT_GE(index, 0) << upgrade;
        EXPECT_EQ(record.upgrades[size_t(index)], 1) << upgrade;
    }
    for (const char* opened : evening.opened) {
        LevelRecord follower;
        ASSERT_TRUE(onDisk.GetLevelRecord(opened, &follower)) << opened;
        EXPECT_EQ(follower.state, kLevelOpen) << opened;
    }

    // The next level of the map starts with its briefing.
    ASSERT_TRUE(Press(Screen(QIScreenHost::kDebriefing), "next_level"));
    ASSERT_TRUE(Wait([this, &evening] { return Shown(evening.nextBriefing); }, 1000,
                     std::string(evening.next) + "'s briefing"));
    EXPECT_FALSE(Shown(QIScreenHost::kDebriefing));
    EXPECT_FALSE(Shown(QIScreenHost::kCareer));
    if (evening.nextBriefing == QIScreenHost::kHexBriefing) {
        auto* board = dynamic_cast<QCBoard_Match3*>(Screen(QIScreenHost::kHexagonBoard));
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->GetCurrentLevelId(), evening.next);
        EXPECT_TRUE(Shown(QIScreenHost::kHexagonBoard));
        EXPECT_TRUE(board->IsStopped()) << "the briefing holds the board";
        // The café's ended evening does not stay behind the hexagon board.
        EXPECT_FALSE(Shown(QIScreenHost::kGameBoard));
        EXPECT_TRUE(GetGame()->GetLevelName().empty());
    } else {
        EXPECT_EQ(GetGame()->GetLevelName(), evening.next);
    }
}

const OldTownEvening kEvenings[] = {
    {"w01_l02",
     {{"fast_griddle", "upgrade_fast_griddle"}},
     3,
     {"w01_l03", "hex_01"},
     "w01_l03",
     QIScreenHost::kBriefing},
    {"w01_l03",
     {{"fast_boots", "upgrade_fast_boots"}, {"fast_press", "upgrade_fast_press"}},
     4,
     {"w02_l01"},
     "hex_01",
     QIScreenHost::kHexBriefing},
};

INSTANTIATE_TEST_SUITE_P(FirstWorld, OldTownRun, ::testing::ValuesIn(kEvenings),
                         [](const ::testing::TestParamInfo<OldTownEvening>& info) {
                             return std::string(info.param.levelId);
                         });

}  // namespace
