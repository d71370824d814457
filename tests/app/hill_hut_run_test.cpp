// The hill hut, the third world's evenings, played by the real program from its start, on the demo
// data, by mouse input only: a player who has passed the evenings before opens the career map from the
// main menu, starts the evening, buys the faster samovar, and serves every order to the end. Salads are
// ordered at the salad table's crates and taken from its boards, cakes and cookies are caught riding
// the conveyor, tea and cocoa are poured by the samovar's levers, which mend it when it breaks; the
// sign's script has lit its lantern. The first evening played again with the same seed is the same frame
// by frame; the last evening won shows the final screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/helpers.h"
#include "game/game.h"
#include "support/cafe_lines.h"
#include "support/cafe_player.h"
#include "support/career_run.h"

namespace {

class HillHutRun : public CareerRun {
  protected:
    struct Evening {
        std::vector<CafePlayer::Frame> frames;
        int32_t money = 0;
        int salads = 0, caught = 0, glasses = 0, repairs = 0, undrawn = 0;
    };

    void PlayHut(const std::string& levelId, int orders, uint32_t seed, Evening& evening) {
        Restart(seed);
        ASSERT_TRUE(MakePlayerAt(levelId));
        ASSERT_TRUE(StartFromTheMap(levelId));
        ASSERT_TRUE(Buy("fast_samovar", "upgrade_fast_samovar"));
        ASSERT_TRUE(OpenTheDoors());

        CafePlayer play(*driver);
        ASSERT_TRUE(play.Attach());
        QCGame_FrostelCasual* game = play.game;
        HillHutLines lines(play);
        ASSERT_TRUE(lines.Attach());
        ASSERT_EQ(lines.table->GetProgressParts().size(), 3u);
        ASSERT_EQ(lines.samovar->GetChargers().size(), 2u);
        EXPECT_FLOAT_EQ(lines.samovar->GetChargeTime(), 4.0f) << "the faster samovar bought";
        EXPECT_EQ(FindItem("hut_sign")->FindPart("sign_lamp")->GetCurrentAnim(), "lit")
            << "the sign's script ran";
        EXPECT_EQ(FindItem("hut_sign")->FindPart("sign_board")->GetCurrentAnim(), "swing");
        std::vector<QCItemPart*> bodies;
        for (const char* name : {"salad_worker", "conveyor", "samovar"})
            for (QCItem* item : {FindItem("salad_table"), FindItem("belt"), FindItem("samovar")})
                if (QCItemPart* part = item->FindPart(name)) bodies.push_back(part);
        ASSERT_EQ(bodies.size(), 3u);
        play.onFrame = [&bodies, &evening] {
            for (QCItemPart* body : bodies)
                if (!body->GetAnimation().GetCurrentFrame()) ++evening.undrawn;
        };

        ASSERT_TRUE(play.PlayOrders(orders));
        ASSERT_TRUE(play.Wait([game] { return !game->IsPlaying(); }, 2000, "the evening completed"));
        EXPECT_GE(game->GetMoney(), game->GetGoalScore()) << "the goal reached";
        evening.money = game->GetMoney();
        evening.frames = play.frames;
        evening.salads = lines.salads;
        evening.caught = lines.caught;
        evening.glasses = lines.glasses;
        evening.repairs = lines.repairs;
        Debrief(levelId, game->GetMoney());
    }
};

TEST_F(HillHutRun, TheHillHutIsPlayedToItsEndWithSaladsTheConveyorAndTheSamovar) {
    Evening first, again;
    PlayHut("w03_l01", 5, 23, first);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GE(first.salads, 4);
    EXPECT_GE(first.caught, 3);
    EXPECT_GE(first.glasses, 3);
    EXPECT_GE(first.repairs, 1) << "the samovar broke and was mended by a lever";
    EXPECT_EQ(first.undrawn, 0) << "frames with a machine not drawn";

    PlayHut("w03_l01", 5, 23, again);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(again.money, first.money);
    ASSERT_EQ(again.frames.size(), first.frames.size());
    for (size_t i = 0; i < first.frames.size(); ++i)
        ASSERT_EQ(again.frames[i], first.frames[i]) << "frame " << i;
}

TEST_F(HillHutRun, TheLastEveningWonShowsTheFinalScreen) {
    Evening evening;
    PlayHut("w03_l20", 6, 29, evening);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Press(Screen(QIScreenHost::kDebriefing), "exit_from_debrif_button"));
    EXPECT_TRUE(Wait([this] { return Shown(QIScreenHost::kFinalScreen); }, 300, "the final screen"));
}

}  // namespace
