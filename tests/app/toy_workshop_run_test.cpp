// The toy workshop, the second world's last evening, played by the real program from its start, on the
// demo data, by mouse input only: a player who has passed the boatyard opens the career map from the
// main menu, starts the evening, buys the faster organ, and serves every order to the end. Tin boats
// come from the gizmoworks' hatches, dolls from the doll-maker's shelf, teddies from the teddy machine's
// chute; every tin boat is handed to the organ for a tune and taken from its tray. The organ and the
// teddy machine break on the way and are mended; every machine stays drawn throughout. Played again
// with the same seed, the evening is the same frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/helpers.h"
#include "game/game.h"
#include "support/cafe_lines.h"
#include "support/cafe_player.h"
#include "support/career_run.h"

namespace {

class ToyWorkshopRun : public CareerRun {
  protected:
    struct Evening {
        std::vector<CafePlayer::Frame> frames;
        int32_t money = 0;
        int tunes = 0, organRepairs = 0, teddyRepairs = 0, undrawn = 0;
    };

    // The evening from the program's start, with the seed.
    void PlayWorkshop(uint32_t seed, Evening& evening) {
        Restart(seed);
        ASSERT_TRUE(MakePlayerAt("w02_l04"));
        ASSERT_TRUE(StartFromTheMap("w02_l04"));
        EXPECT_EQ(comics, 0);
        ASSERT_TRUE(Buy("fast_organ", "upgrade_fast_organ"));
        ASSERT_TRUE(OpenTheDoors());

        CafePlayer play(*driver);
        ASSERT_TRUE(play.Attach());
        QCGame_FrostelCasual* game = play.game;
        ToyWorkshopLines lines(play);
        ASSERT_TRUE(lines.Attach());
        ASSERT_EQ(lines.works->GetChargers().size(), 2u);
        ASSERT_EQ(lines.organ->GetChargers().size(), 2u);
        EXPECT_FLOAT_EQ(lines.organ->GetChargeTime(), 5.0f) << "the faster organ bought";
        // Every machine is drawn on every frame, broken or mended, working or holding its product.
        std::vector<QCItemPart*> bodies;
        for (const char* name : {"sewing_table", "gizmoworks", "organ", "teddy_machine"})
            bodies.push_back(FindItem(name)->FindPart(name));
        play.onFrame = [&bodies, &evening] {
            for (QCItemPart* body : bodies)
                if (!body->GetAnimation().GetCurrentFrame()) ++evening.undrawn;
        };

        ASSERT_TRUE(play.PlayOrders(5));
        ASSERT_TRUE(play.Wait([game] { return !game->IsPlaying(); }, 2000, "the evening completed"));
        EXPECT_GE(game->GetMoney(), 150) << "the goal reached";
        evening.money = game->GetMoney();
        evening.frames = play.frames;
        evening.tunes = lines.tunes;
        evening.organRepairs = lines.organRepairs;
        evening.teddyRepairs = lines.teddyRepairs;
        Debrief("w02_l04", game->GetMoney());
    }
};

TEST_F(ToyWorkshopRun, TheToyWorkshopIsPlayedToItsEndWithEveryLineTheOrgansTunesAndTheirRepairs) {
    Evening first, again;
    PlayWorkshop(17, first);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(first.tunes, 4) << "every tin boat through the organ";
    EXPECT_GE(first.organRepairs, 1);
    EXPECT_GE(first.teddyRepairs, 1);
    EXPECT_EQ(first.undrawn, 0) << "frames with a machine not drawn";

    PlayWorkshop(17, again);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(again.money, first.money);
    ASSERT_EQ(again.frames.size(), first.frames.size());
    for (size_t i = 0; i < first.frames.size(); ++i)
        ASSERT_EQ(again.frames[i], first.frames[i]) << "frame " << i;
}

}  // namespace
