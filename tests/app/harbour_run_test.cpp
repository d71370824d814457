// The evenings of the second world played by the real program from its start, on the demo data, by
// mouse input only: a player who has passed the earlier evenings opens the career map from the main
// menu, turns to the second page and starts a harbour evening; the difficulty, the world's comic on
// its first evening, the briefing, the shop, and the boss's words; then the evening with the elves
// dragged onto the tea cart while the riders sit (the guests pay the cart's show multiple while one
// works), a performer's show given (every seated guest pays its multiple), every order served to the
// end and the debriefing. The boatyard's evening builds its trays and kites at the workbench and uses
// its shelves, chute, steam valve and bell. The first evening and the boatyard's, played again with
// the same seed, are the same frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/helpers.h"
#include "game/config_tables.h"
#include "game/game.h"
#include "objects/clients/client_sit.h"
#include "objects/machines/charge_picker.h"
#include "objects/machines/converter_base.h"
#include "objects/machines/item_assembly.h"
#include "objects/machines/pers_button.h"
#include "objects/props/item_holder.h"
#include "objects/staff/frostel_staff.h"
#include "objects/staff/musician.h"
#include "objects/staff/staff.h"
#include "support/cafe_lines.h"
#include "support/cafe_player.h"
#include "support/career_run.h"
#include "world/dnd_locator.h"

namespace {

using Sit = QCClientSit;

// Where the player finds the harbour's own things.
const IntPoint kElfA{30, 460}, kElfB{82, 460}, kTeaCart{72, 590}, kSinger{475, 180}, kGroup{640, 180},
    kMusician{395, 180};
// The boatyard's.
using Yard = BoatyardLine;
const IntPoint kBench = Yard::kBench, kBenchButton = Yard::kBenchButton, kShelf = Yard::kShelf,
               kValve = Yard::kValve, kBell = Yard::kBell, kChute = Yard::kChute;

class HarbourRun : public CareerRun {
  protected:
    struct Evening {
        std::vector<CafePlayer::Frame> frames;
        int32_t money = 0;
        int32_t stars = 0;
        int32_t paidAtTheCart = 0, paidInTheShow = 0;
    };

    // The first guest waiting, watching the show, served its order: it pays the price times its
    // reaction to the show.
    int32_t ServeOneInTheShow(CafePlayer& play, const std::string& show) {
        int at = 0;
        while (at < 4 && !play.Waits(at)) ++at;
        if (at == 4) {
            ADD_FAILURE() << "nobody waits at the table";
            return 0;
        }
        Sit* seat = play.seat(at);
        std::string product = seat->FindPart("elf_order")->GetSkin();
        if (!play.Make(product)) return 0;
        EXPECT_TRUE(seat->IsShowRunning()) << show;
        EXPECT_EQ(seat->GetShowType(), show);
        float reaction = seat->GetShowReaction();
        EXPECT_GT(reaction, 1.0f) << show;
        int32_t before = play.game->GetMoney();
        if (!play.Serve(at)) return 0;
        int32_t paid = play.game->GetMoney() - before;
        EXPECT_EQ(paid, int32_t(float(GetProductPrice(product)) * reaction)) << show;
        return paid;
    }

    // The harbour's first evening from the program's start, with the seed.
    void PlayEvening(uint32_t seed, Evening& evening) {
        Restart(seed);
        ASSERT_TRUE(MakePlayerAt("w02_l01"));
        ASSERT_TRUE(StartFromTheMap("w02_l01"));
        EXPECT_EQ(comics, 1) << "the second world's comic";
        ASSERT_TRUE(Buy("up_w02_add_singer", "upgrade_add_singer"));
        ASSERT_TRUE(OpenTheDoors());

        CafePlayer play(*driver);
        ASSERT_TRUE(play.Attach());
        QCGame_FrostelCasual* game = play.game;
        auto* cart = dynamic_cast<QCStaff*>(FindItem("tea_cart_1"));
        auto* elf = dynamic_cast<QCStaff*>(FindItem("elf_worker_a"));
        auto* singer = dynamic_cast<QCFrostelStaff*>(FindItem("staff_singer"));
        ASSERT_TRUE(cart && elf && singer);
        EXPECT_EQ(singer->GetSkin(), "bought");
        EXPECT_FALSE(FindItem("elf_worker_b")->IsInLevel()) << "one elf on the first evening";

        // The first riders seated; the elf carried onto the cart, where it works hidden, and the
        // guests watch it and pay the cart's multiple.
        ASSERT_TRUE(play.CleanParking() && play.SendNextOrder() && play.SeatRiders());
        ASSERT_TRUE(play.Drag(kElfA, kTeaCart));
        ASSERT_TRUE(cart->IsWorking());
        EXPECT_EQ(cart->GetHeldElf(), elf);
        EXPECT_FALSE(elf->IsVisible());
        EXPECT_EQ(play.seat(0)->GetShowType(), "group");
        evening.paidAtTheCart = ServeOneInTheShow(play, "group");
        ASSERT_TRUE(play.ServeTable());
        ASSERT_TRUE(play.FillBoxes());
        ASSERT_TRUE(play.Wait([cart] { return !cart->IsWorking(); }, 1500, "the work at the cart done"));
        EXPECT_TRUE(elf->IsVisible());

        // The next riders watch the singer's show: the music, the show multiple, then the rest.
        ASSERT_TRUE(play.CleanParking() && play.SendNextOrder() && play.SeatRiders());
        ASSERT_TRUE(singer->IsReady());
        ASSERT_TRUE(play.Click(kSinger));
        ASSERT_TRUE(play.Wait([singer] { return singer->GetState() == QCFrostelStaff::kPerforming; }, 300,
                              "the singer on stage"));
        EXPECT_EQ(play.seat(0)->GetShowType(), "singer");
        EXPECT_EQ(play.seat(0)->GetState(), Sit::tceStaffWork);
        evening.paidInTheShow = ServeOneInTheShow(play, "singer");
        EXPECT_EQ(singer->GetState(), QCFrostelStaff::kPerforming) << "served within the show";
        ASSERT_TRUE(play.ServeTable());
        ASSERT_TRUE(play.FillBoxes());

        // The other riders, to the end of the evening.
        ASSERT_TRUE(play.PlayOrders(2));
        ASSERT_TRUE(play.Wait([game] { return !game->IsPlaying(); }, 2000, "the evening completed"));
        evening.money = game->GetMoney();
        evening.stars = game->GetStars();
        evening.frames = play.frames;
        Debrief("w02_l01", evening.money);
    }

    // The boatyard's evening from the program's start, with the seed.
    void PlayBoatyard(uint32_t seed, Evening& evening) {
        Restart(seed);
        ASSERT_TRUE(MakePlayerAt("w02_l03"));
        ASSERT_TRUE(Own("w02_l02", {"fast_press", "fast_oven", "big_oven"}));
        ASSERT_TRUE(StartFromTheMap("w02_l03"));
        ASSERT_TRUE(OpenTheDoors());

        CafePlayer play(*driver);
        ASSERT_TRUE(play.Attach());
        QCGame_FrostelCasual* game = play.game;
        auto* bench = dynamic_cast<QCItemAssembly*>(FindItem("workbench"));
        auto* button = dynamic_cast<QCPersButton*>(FindItem("bench_button"));
        auto* shelf = dynamic_cast<QCItemHolder*>(FindItem("shelf_1"));
        auto* shelf2 = dynamic_cast<QCItemHolder*>(FindItem("shelf_2"));
        auto* valve = dynamic_cast<QCChargePicker*>(FindItem("steam_valve"));
        QCItem* informer = FindItem("box_informer");
        ASSERT_TRUE(bench && button && shelf && shelf2 && valve && informer);
        ASSERT_EQ(bench->GetState(), QCItemAssembly::kWaiting);
        auto slotsHeld = [bench] {
            int held = 0;
            for (const auto& slot : bench->GetSlots()) held += slot.product.empty() ? 0 : 1;
            return held;
        };
        bool scoreShown = false;
        play.onFrame = [informer, &scoreShown] {
            QCItemPart* score = informer->FindPart("+score_text");
            scoreShown = scoreShown || (score && score->IsShown() && !score->GetText().empty());
        };

        // Batter put on the bench, which no recipe wants, is cleared by the bell and then by the button.
        ASSERT_TRUE(play.Visit(CafePlayer::kBatterBowl, "the bowl") && play.Visit(kBench, "the bench"));
        EXPECT_EQ(slotsHeld(), 1);
        ASSERT_TRUE(play.Click(kBell));
        ASSERT_TRUE(
            play.Wait([&] { return slotsHeld() == 0 && bench->GetState() == QCItemAssembly::kWaiting; }, 300,
                      "the bench cleared by the bell"));
        ASSERT_TRUE(play.Visit(CafePlayer::kBatterBowl, "the bowl") && play.Visit(kBench, "the bench"));
        ASSERT_TRUE(play.Visit(kBenchButton, "the bench's button"));
        ASSERT_TRUE(play.Wait([&] { return slotsHeld() == 0 && button->GetState() == QCPersButton::kIdle; },
                              300, "the bench cleared by its button"));

        // Batter down the chute; a pancake onto the shelf and back.
        ASSERT_TRUE(play.Visit(CafePlayer::kBatterBowl, "the bowl") && play.Holds("batter"));
        ASSERT_TRUE(play.Visit(kChute, "the chute"));
        EXPECT_TRUE(play.boss->GetHeldThings().empty());
        ASSERT_TRUE(play.Make("pancake"));
        ASSERT_TRUE(play.Visit(kShelf, "the shelf"));
        EXPECT_EQ(shelf->GetThing().GetName(), "pancake");
        EXPECT_FALSE(play.Holds("pancake"));
        ASSERT_TRUE(play.Visit(kShelf, "the shelf again"));
        EXPECT_TRUE(play.Holds("pancake"));
        EXPECT_TRUE(shelf->GetThing().GetName().empty());

        // The full valve turbos the oven; clicked again before it has refilled, it does nothing.
        auto* oven = dynamic_cast<QCConverterBase*>(play.oven);
        ASSERT_TRUE(valve->IsFull());
        ASSERT_TRUE(play.Click(kValve));
        EXPECT_TRUE(oven->IsTurbo());
        EXPECT_LT(valve->GetCharge(), 0.1f);
        ASSERT_TRUE(play.Click(kValve));
        EXPECT_LT(valve->GetCharge(), 0.2f);

        // The trays and kites come from the bench: each part brought in turn, the work, the product taken.
        BoatyardLine line(play);
        ASSERT_TRUE(line.Attach());
        ASSERT_TRUE(play.PlayOrders(4));
        ASSERT_TRUE(play.Wait([game] { return !game->IsPlaying(); }, 2000, "the evening completed"));
        EXPECT_TRUE(scoreShown) << "the informer showed a delivery";
        EXPECT_GE(game->GetMoney(), 120) << "the goal reached";
        evening.money = game->GetMoney();
        evening.frames = play.frames;
        Debrief("w02_l03", game->GetMoney());
    }
};

TEST_F(HarbourRun, TheHarbourCafeIsPlayedToItsEndWithTheElfAtTheCartAndTheSingersShow) {
    Evening first, again;
    PlayEvening(7, first);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(first.paidAtTheCart, 0);
    EXPECT_GT(first.paidInTheShow, 0);
    EXPECT_GE(first.money, 150) << "the goal reached";
    EXPECT_GE(first.stars, 1);

    PlayEvening(7, again);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(again.money, first.money);
    ASSERT_EQ(again.frames.size(), first.frames.size());
    for (size_t i = 0; i < first.frames.size(); ++i)
        ASSERT_EQ(again.frames[i], first.frames[i]) << "frame " << i;
}

// The second evening: both elves, the guitar group bought, the musician woken. One elf at a time
// works at the cart; the other, let go there meanwhile, stands idle again where it was.
TEST_F(HarbourRun, TheFishersSupperIsPlayedToItsEndWithBothElvesTheGuitarGroupAndTheMusician) {
    Restart(9);
    ASSERT_TRUE(MakePlayerAt("w02_l02"));
    ASSERT_TRUE(StartFromTheMap("w02_l02"));
    EXPECT_EQ(comics, 0);
    ASSERT_TRUE(Buy("up_w02_add_group", "upgrade_add_group"));
    ASSERT_TRUE(OpenTheDoors());

    CafePlayer play(*driver);
    ASSERT_TRUE(play.Attach());
    QCGame_FrostelCasual* game = play.game;
    auto* cart = dynamic_cast<QCStaff*>(FindItem("tea_cart_1"));
    auto* elfA = dynamic_cast<QCStaff*>(FindItem("elf_worker_a"));
    auto* elfB = dynamic_cast<QCStaff*>(FindItem("elf_worker_b"));
    auto* group = dynamic_cast<QCFrostelStaff*>(FindItem("staff_group_guitar"));
    auto* singer = dynamic_cast<QCFrostelStaff*>(FindItem("staff_singer"));
    auto* musician = dynamic_cast<QCMusician*>(FindItem("musician"));
    ASSERT_TRUE(cart && elfA && elfB && group && singer && musician);
    EXPECT_TRUE(elfB->IsInLevel());
    EXPECT_FALSE(singer->IsReady()) << "the singer was not bought";

    // The musician plays when clicked, and not again until it has slept.
    ASSERT_EQ(musician->GetState(), QCMusician::kReady);
    ASSERT_TRUE(play.Click(kMusician));
    ASSERT_TRUE(play.Wait([musician] { return musician->GetState() == QCMusician::kPlaying; }, 300,
                          "the musician playing"));
    ASSERT_TRUE(play.Click(kMusician));
    EXPECT_EQ(musician->GetState(), QCMusician::kPlaying);

    // The first riders: the first elf at the cart; the second, let go on the busy cart, stays out.
    ASSERT_TRUE(play.CleanParking() && play.SendNextOrder() && play.SeatRiders());
    ASSERT_TRUE(play.Drag(kElfA, kTeaCart));
    ASSERT_EQ(cart->GetHeldElf(), elfA);
    ASSERT_TRUE(play.Drag(kElfB, kTeaCart));
    EXPECT_EQ(cart->GetHeldElf(), elfA);
    EXPECT_TRUE(elfB->IsVisible());
    EXPECT_FALSE(elfB->IsDragged());
    EXPECT_FALSE(dynamic_cast<QCDNDLocator*>(FindItem("tea_cart_spot_1"))->IsPickable());
    EXPECT_GT(ServeOneInTheShow(play, "group"), 0);
    ASSERT_TRUE(play.ServeTable());
    ASSERT_TRUE(play.FillBoxes());

    // The next riders watch the guitar group.
    ASSERT_TRUE(play.CleanParking() && play.SendNextOrder() && play.SeatRiders());
    ASSERT_TRUE(play.Wait([group] { return group->IsReady(); }, 500, "the group ready"));
    ASSERT_TRUE(play.Click(kGroup));
    ASSERT_TRUE(play.Wait([group] { return group->GetState() == QCFrostelStaff::kPerforming; }, 300,
                          "the group on stage"));
    EXPECT_EQ(play.seat(0)->GetShowType(), "group");
    EXPECT_GT(ServeOneInTheShow(play, "group"), 0);
    ASSERT_TRUE(play.ServeTable());
    ASSERT_TRUE(play.FillBoxes());

    // The second elf takes its turn at the cart once it is free.
    ASSERT_TRUE(play.CleanParking() && play.SendNextOrder() && play.SeatRiders());
    // A show keeps the guests watching: the cart takes an elf only beside a guest who waits or eats.
    ASSERT_TRUE(play.Wait(
        [cart, group] { return !cart->IsWorking() && group->GetState() != QCFrostelStaff::kPerforming; },
        2000, "the cart free and the show over"));
    ASSERT_TRUE(play.Drag(kElfB, kTeaCart));
    EXPECT_EQ(cart->GetHeldElf(), elfB);
    ASSERT_TRUE(play.ServeTable());
    ASSERT_TRUE(play.FillBoxes());

    // The other riders, to the end of the evening.
    ASSERT_TRUE(play.PlayOrders(2));
    ASSERT_TRUE(play.Wait([game] { return !game->IsPlaying(); }, 2000, "the evening completed"));
    EXPECT_GE(game->GetMoney(), 190) << "the goal reached";
    Debrief("w02_l02", game->GetMoney());
}

// The boatyard: treat trays and kites built at the workbench from what the title character brings, a
// wrong combination cleared by the bell and by the bench's button, a product put on a shelf and taken
// again, batter thrown down the chute, the steam valve turboing the oven, and every order served to
// the end; the boxes' informer shows what each delivery brought in.
TEST_F(HarbourRun, TheBoatyardIsPlayedToItsEndAtTheWorkbenchWithShelvesChuteValveAndBell) {
    Evening first, again;
    PlayBoatyard(13, first);
    ASSERT_FALSE(HasFatalFailure());
    PlayBoatyard(13, again);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(again.money, first.money);
    ASSERT_EQ(again.frames.size(), first.frames.size());
    for (size_t i = 0; i < first.frames.size(); ++i)
        ASSERT_EQ(again.frames[i], first.frames[i]) << "frame " << i;
}

}  // namespace
