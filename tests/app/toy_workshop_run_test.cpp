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
#include "objects/lines/animal_line.h"
#include "objects/lines/dolls_line.h"
#include "objects/lines/music_line.h"
#include "objects/lines/toy_line.h"
#include "support/cafe_player.h"
#include "support/career_run.h"

namespace {

// Where the player clicks: the machines' middles, the shelf and the hatches and trays above them.
const IntPoint kSewingTable{150, 340}, kDollShelf{150, 225}, kToyOrder{330, 340},
    kToyHatches[] = {{292, 215}, {368, 215}}, kOrgan{510, 340}, kOrganTrays[] = {{475, 210}, {545, 210}},
    kTeddyMachine{670, 340};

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
        auto* table = dynamic_cast<QCDollsPicker*>(FindItem("sewing_table"));
        auto* shelf = dynamic_cast<QCProductTray*>(FindItem("dolls_charger"));
        auto* works = dynamic_cast<QCGizmoworks*>(FindItem("gizmoworks"));
        auto* organ = dynamic_cast<QCMusicFactory*>(FindItem("organ"));
        auto* teddy = dynamic_cast<QCAnimalSelfFactory*>(FindItem("teddy_machine"));
        ASSERT_TRUE(table && shelf && works && organ && teddy);
        ASSERT_EQ(works->GetChargers().size(), 2u);
        ASSERT_EQ(organ->GetChargers().size(), 2u);
        EXPECT_FLOAT_EQ(organ->GetChargeTime(), 5.0f) << "the faster organ bought";
        // Every machine is drawn on every frame, broken or mended, working or holding its product.
        std::vector<QCItemPart*> bodies;
        for (const char* name : {"sewing_table", "gizmoworks", "organ", "teddy_machine"})
            bodies.push_back(FindItem(name)->FindPart(name));
        play.onFrame = [&bodies, &evening] {
            for (QCItemPart* body : bodies)
                if (!body->GetAnimation().GetCurrentFrame()) ++evening.undrawn;
        };

        // Each machine broken on the way is mended where it stands.
        auto mendOrgan = [&] {
            if (!organ->IsBroken()) return true;
            ++evening.organRepairs;
            return play.Visit(kOrgan, "the broken organ") &&
                   play.Wait([organ] { return !organ->IsBroken(); }, 800, "the organ mended");
        };
        auto mendTeddy = [&] {
            if (!teddy->IsBroken()) return true;
            ++evening.teddyRepairs;
            return play.Visit(kTeddyMachine, "the broken teddy machine") &&
                   play.Wait([teddy] { return !teddy->IsBroken(); }, 800, "the teddy machine mended");
        };
        // A tin boat: the order plate visited unless a hatch holds one, then the hatch; then the boat
        // handed to the organ and taken from its tray with its tune.
        auto hatchWith = [works]() -> int {
            for (size_t i = 0; i < works->GetChargers().size(); ++i)
                if (works->GetChargers()[i]->HasProduct()) return int(i);
            return -1;
        };
        auto trayReady = [organ]() -> int {
            for (size_t i = 0; i < organ->GetChargers().size(); ++i)
                if (organ->GetChargers()[i]->IsReady()) return int(i);
            return -1;
        };
        play.makers["tin_boat"] = [&] {
            if (hatchWith() < 0) {
                if (!works->IsBusy() && !play.Visit(kToyOrder, "the gizmoworks' plate")) return false;
                if (!play.Wait([&] { return hatchWith() >= 0; }, 1200, "a tin boat in a hatch")) return false;
            }
            if (!play.Visit(kToyHatches[hatchWith()], "the hatch") || !play.Holds("tin_boat")) return false;
            if (!mendOrgan() || !play.Visit(kOrgan, "the organ's funnel")) return false;
            if (play.Holds("tin_boat")) {
                ADD_FAILURE() << "the organ did not take the tin boat";
                return false;
            }
            auto readyOrBroken = [&] { return trayReady() >= 0 || organ->IsBroken(); };
            while (trayReady() < 0) {
                if (!play.Wait(readyOrBroken, 1500, "the tune played") || !mendOrgan()) return false;
            }
            ++evening.tunes;
            return play.Visit(kOrganTrays[trayReady()], "the organ's tray");
        };
        play.makers["doll"] = [&] {
            if (!shelf->HasProduct()) {
                if (!table->IsWorking() && !play.Visit(kSewingTable, "the doll-maker's table")) return false;
                if (!play.Wait([shelf] { return shelf->HasProduct(); }, 1200, "a doll on the shelf"))
                    return false;
            }
            return play.Visit(kDollShelf, "the doll shelf");
        };
        play.makers["teddy"] = [&] {
            if (!mendTeddy()) return false;
            if (!teddy->IsReady()) {
                if (!teddy->IsWorking() && !play.Visit(kTeddyMachine, "the teddy machine")) return false;
                if (!play.Wait([teddy] { return teddy->IsReady(); }, 1500, "a teddy in the chute"))
                    return false;
            }
            // A teddy that used the machine up waits in its chute until the machine is mended.
            return mendTeddy() && play.Visit(kTeddyMachine, "the teddy in the chute");
        };
        ASSERT_TRUE(play.PlayOrders(5));
        ASSERT_TRUE(play.Wait([game] { return !game->IsPlaying(); }, 2000, "the evening completed"));
        EXPECT_GE(game->GetMoney(), 150) << "the goal reached";
        evening.money = game->GetMoney();
        evening.frames = play.frames;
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
