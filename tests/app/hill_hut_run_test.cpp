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
#include "objects/conveyor/transporter.h"
#include "objects/lines/music_line.h"
#include "objects/lines/salad_table.h"
#include "objects/lines/signal_picker.h"
#include "support/cafe_player.h"
#include "support/career_run.h"

namespace {

// Where the player clicks: the crates on the salad table and the boards above it, the samovar's levers
// and the cup stands above it.
const IntPoint kCrates[] = {{110, 360}, {190, 360}}, kBoards[] = {{110, 215}, {190, 215}},
               kLevers[] = {{640, 340}, {720, 340}}, kStands[] = {{640, 210}, {720, 210}};
// A carrier is clicked on its board, drawn at the track's start plus its glide.
const IntPoint kCarrierAtStart{560, 360};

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
        auto* table = dynamic_cast<QCSaladTable*>(FindItem("salad_table"));
        auto* samovar = dynamic_cast<QCMusicFactory*>(FindItem("samovar"));
        auto* belt = dynamic_cast<QCTransporter*>(FindItem("belt"));
        std::vector<QCSignalPicker*> boards;
        for (const char* name : {"salad_picker_1", "salad_picker_2"})
            boards.push_back(dynamic_cast<QCSignalPicker*>(FindItem(name)));
        std::vector<QCTransporterItem*> carriers;
        for (const char* name : {"carrier_1", "carrier_2", "carrier_3"})
            carriers.push_back(dynamic_cast<QCTransporterItem*>(FindItem(name)));
        ASSERT_TRUE(table && samovar && belt && boards[0] && boards[1] && carriers[0] && carriers[1] &&
                    carriers[2]);
        ASSERT_EQ(table->GetProgressParts().size(), 3u);
        ASSERT_EQ(samovar->GetChargers().size(), 2u);
        EXPECT_FLOAT_EQ(samovar->GetChargeTime(), 4.0f) << "the faster samovar bought";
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

        // Salads: the board that holds one taken; else its crate visited unless the table has it in
        // hand, and the board taken once the table sets it out.
        auto boardWith = [&boards](const std::string& salad) -> int {
            for (size_t i = 0; i < boards.size(); ++i)
                if (boards[i]->IsCharged() && boards[i]->GetThing().GetName() == salad) return int(i);
            return -1;
        };
        for (const char* salad : {"green_salad", "fruit_salad"}) {
            int crate = std::string(salad) == "green_salad" ? 0 : 1;
            play.makers[salad] = [&, salad, crate] {
                if (boardWith(salad) < 0) {
                    const auto& queue = table->GetQueue();
                    if (std::find(queue.begin(), queue.end(), salad) == queue.end() &&
                        !play.Visit(kCrates[crate], "the salad crate"))
                        return false;
                    if (!play.Wait([&] { return boardWith(salad) >= 0; }, 1200,
                                   std::string(salad) + " set out"))
                        return false;
                }
                ++evening.salads;
                return play.Visit(kBoards[boardWith(salad)], "the salad board");
            };
        }
        // Cakes and cookies: a carrier that has the product and enough belt left is clicked where it
        // rides; one that drops off the end before the title character gets there is waited out. The
        // first is caught halfway along the belt, where it is drawn and picked far from its start.
        auto riding = [&carriers, &evening](const std::string& product) -> QCTransporterItem* {
            float from = evening.caught == 0 ? 0.4f : 0.0f, to = evening.caught == 0 ? 0.5f : 0.4f;
            for (QCTransporterItem* carrier : carriers) {
                float along = carrier->GetTravelTime() / carrier->GetTravelDuration();
                if (carrier->IsCarrying() && carrier->GetThing().GetName() == product && along >= from &&
                    along < to)
                    return carrier;
            }
            return nullptr;
        };
        for (const char* product : {"cake", "cookie"}) {
            play.makers[product] = [&, product] {
                for (int tries = 0; tries < 4 && !play.Holds(product); ++tries) {
                    if (!play.Wait([&] { return riding(product) != nullptr; }, 3000,
                                   std::string(product) + " riding"))
                        return false;
                    QCTransporterItem* carrier = riding(product);
                    IntPoint at{kCarrierAtStart.x + carrier->GetOffset().x, kCarrierAtStart.y};
                    if (evening.caught == 0) {
                        EXPECT_LT(carrier->GetOffset().x, -100) << "halfway along";
                    }
                    if (!play.Visit(at, "the conveyor")) return false;
                }
                ++evening.caught;
                return play.Holds(product);
            };
        }
        // Tea and cocoa: a stand that holds the glass taken; else the samovar mended and its lever pulled
        // when no stand pours it already. A stand keeps the name of the last glass it poured.
        auto standWith = [samovar](const std::string& glass, bool ready) -> int {
            for (size_t i = 0; i < samovar->GetChargers().size(); ++i) {
                QCMusicCharger* stand = samovar->GetChargers()[i];
                bool pouring = stand->IsCharging() || stand->IsBirthPlaying();
                if (stand->GetProduct() == glass && (stand->IsReady() || (!ready && pouring))) return int(i);
            }
            return -1;
        };
        auto mend = [&] {
            if (!samovar->IsBroken()) return true;
            ++evening.repairs;
            return play.Visit(kLevers[0], "the broken samovar") &&
                   play.Wait([samovar] { return !samovar->IsBroken(); }, 800, "the samovar mended");
        };
        for (const char* glass : {"tea", "cocoa"}) {
            int lever = std::string(glass) == "tea" ? 0 : 1;
            play.makers[glass] = [&, glass, lever] {
                while (standWith(glass, true) < 0) {
                    if (!mend()) return false;
                    if (standWith(glass, false) < 0 && !play.Visit(kLevers[lever], "the samovar's lever"))
                        return false;
                    auto readyOrBroken = [&] { return standWith(glass, true) >= 0 || samovar->IsBroken(); };
                    if (!play.Wait(readyOrBroken, 1500, std::string(glass) + " poured")) return false;
                }
                ++evening.glasses;
                return play.Visit(kStands[standWith(glass, true)], "the cup stand");
            };
        }
        ASSERT_TRUE(play.PlayOrders(orders));
        ASSERT_TRUE(play.Wait([game] { return !game->IsPlaying(); }, 2000, "the evening completed"));
        EXPECT_GE(game->GetMoney(), game->GetGoalScore()) << "the goal reached";
        evening.money = game->GetMoney();
        evening.frames = play.frames;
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
