/*
 * Checks the café's clients from arrival to departure: a group comes to the dock, is dragged to a
 * table, orders, eats, gets its box orders and boards. The fixture supplies the standing members,
 * seats, table, boxes and brawl spot, and records money, tutorial events and counts. A typical
 * test calls MakeCafe with the number of seats and members, then Arrive, PickUpGroup and DropOn,
 * and uses Play to let time pass for meals, smoke and brawl timers. Tests that build a café more
 * than once call Rebuild in between. The order and achievement tests at the top need no café.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "client_fixture.h"
#include "support/scoped_achievements.h"

namespace {

using Sit = QCClientSit;
using Stand = QCClientStand;

// A single product with a positive chance is drawn each time, so a test using this list knows the
// order beforehand without seeding.
const std::vector<std::pair<std::string, float>> kCoffee = {{"coffee", 1.0f}};

// The product an order draws and the orders that count as the same.

TEST(ClientOrderTest, PicksByChancesAndNothingWithoutThem) {
    // The seed makes the 4000 draws below repeatable, so the tolerance cannot fail now and then.
    SeedRandom(3);
    ClientOrder none, zero, mixed;
    zero.wanted = {{"coffee", 0.0f}, {"cake", 0.0f}};
    mixed.wanted = {{"coffee", 1.0f}, {"cake", 0.0f}, {"tea", 3.0f}};
    EXPECT_EQ(none.PickProduct(), "");
    EXPECT_EQ(zero.PickProduct(), "");
    std::map<std::string, int> drawn;
    for (int i = 0; i < 4000; ++i) ++drawn[mixed.PickProduct()];
    // The zero chance stands between two positive ones, so a draw that lands on the border between
    // them would show up here as a cake.
    EXPECT_EQ(drawn.count("cake"), 0u);
    EXPECT_EQ(drawn.count(""), 0u);
    // Chances are weights, not percentages: tea has 3 of 1 + 0 + 3 = 4, so about 0.75 of the
    // draws. The spread over 4000 draws is near 0.007, which leaves 0.03 a wide margin.
    EXPECT_NEAR(drawn["tea"] / 4000.0, 0.75, 0.03);
}

TEST(ClientOrderTest, EqualsIgnoresTheOrderOfChancesOnly) {
    ClientOrder a;
    a.clientType = "regular";
    a.color = 7;
    a.wanted = {{"coffee", 1.0f}, {"cake", 2.0f}};
    // The copies are taken once a is filled in, so each of them differs from it only by the
    // changes made below.
    ClientOrder swapped = a, otherType = a, otherColour = a, otherChance = a, fewer = a;
    swapped.wanted = {{"cake", 2.0f}, {"coffee", 1.0f}};
    otherType.clientType = "calm";
    otherColour.color = 8;
    // Same products in the same order, with only the weight of cake changed from 2 to 3: comparing
    // the names alone would not be enough.
    otherChance.wanted[1].second = 3.0f;
    fewer.wanted.pop_back();
    // Box orders are not part of the comparison: swapped gets one that a lacks and is still
    // expected to be equal.
    swapped.boxOrders = {"tea"};
    const struct {
        const ClientOrder* other;
        bool equal;
    } cases[] = {
        {&a, true},     {&swapped, true}, {&otherType, false}, {&otherColour, false}, {&otherChance, false},
        {&fewer, false}};
    for (const auto& c : cases) EXPECT_EQ(a.Equals(*c.other), c.equal);
}

// What the game around the clients hands on.

TEST(ClientGameTest, AServedProductReachesTheAchievements) {
    ScopedAchievements achievements;
    GetClientGame()->CountServedItem("w2_coctail_juice03", 2.0f, "c2_hamburg_eater");
    // One call counts as one served item, although the number passed with it is 2.
    EXPECT_EQ(gAchievementState->GetServedItems(), 1);
    EXPECT_TRUE(gAchievementState->IsUnlocked(AchievementState::kDoubleCocktail));
}

// Standing clients at the dock.

using StandingClientTest = ClientTest;

TEST_F(StandingClientTest, TheFirstBoxOrderOpensOnArrivalOrWhenSeated) {
    // Both settings must end alike once the client is seated; they differ only in whether the box
    // is already open at the dock.
    for (bool sitOpens : {false, true}) {
        SCOPED_TRACE(sitOpens);
        mGame.persSitOpenBox = sitOpens;
        MakeCafe(2, 1);
        Arrive({Client("regular", kCoffee, {"cake", "coffee"})});
        EXPECT_EQ(MemberStates(), (std::vector<int32_t>{Stand::kAtDock}));
        EXPECT_TRUE(mMembers[0]->IsVisible());
        EXPECT_EQ(mBoxes[0]->open, !sitOpens);
        // With persSitOpenBox set, the box shows no product while the client stands, and cake, the
        // first in the list, appears only after the drop.
        EXPECT_EQ(mBoxes[0]->product, sitOpens ? "" : "cake");
        EXPECT_EQ(mBoxes[0]->colourStep, 2);
        PickUpGroup();
        DropOn(0);
        EXPECT_EQ(MemberStates(), (std::vector<int32_t>{Stand::kSeated}));
        EXPECT_TRUE(mBoxes[0]->open);
        EXPECT_EQ(mBoxes[0]->product, "cake");
        EXPECT_FALSE(mGroup->IsInLevel());
        Rebuild();
    }
}

TEST_F(StandingClientTest, GroupHandsOutItsClientOrdersInTheGroupColour) {
    // Three members but two clients: the third member gets no order, stays away and is left out of
    // the grab count.
    MakeCafe(2, 3);
    Arrive({Client("regular", kCoffee), Client("calm", kCoffee)});
    EXPECT_EQ(MemberStates(), (std::vector<int32_t>{Stand::kAtDock, Stand::kAtDock, Stand::kAway}));
    EXPECT_EQ(mMembers[1]->GetOrder().clientType, "calm");
    EXPECT_EQ(mMembers[1]->GetOrder().color, 0xFF3366CCu);
    EXPECT_TRUE(mGroup->HasOrder());
    EXPECT_FALSE(mGroup->IsFree());
    EXPECT_TRUE(mGroup->IsDraggable());
    EXPECT_EQ(mGroup->GetGrabCount(), 2);
}

TEST_F(StandingClientTest, PressOnTheGroupPicksUpItsMembersAtTheDock) {
    MakeCafe(4, 3);
    Arrive({Client("regular", kCoffee), Client("calm", kCoffee), Client("peaceful", kCoffee)});
    PickUpGroup();
    // The press lands on the group, yet the members are what is held, in member order. Seating
    // relies on that order to match clients with seats.
    ASSERT_EQ(mPicks.GetHeldCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mPicks.GetHeld(i), mMembers[size_t(i)]);
    EXPECT_EQ(mMembers[0]->GetCurrentAnim(), "drag");
    // The tutorial hears of one pick-up for the whole group, not one for each of the three
    // members.
    EXPECT_EQ(mTutorial.events, (std::vector<int>{16}));
    // Back on its own group: accepted, nothing changes but the release pose.
    MouseTo(650, 150);
    mPicks.OnMouseUp(650, 150);
    EXPECT_EQ(mPicks.GetHeldCount(), 0);
    EXPECT_EQ(MemberStates(), (std::vector<int32_t>{Stand::kAtDock, Stand::kAtDock, Stand::kAtDock}));
    EXPECT_EQ(mMembers[2]->GetCurrentAnim(), "dock_idle");
    EXPECT_EQ(SeatStates(), (std::vector<int32_t>(4, Sit::tceNone)));
}

TEST_F(StandingClientTest, PatienceGainIsKeptBetweenNoneAndAHundred) {
    MakeCafe(1, 1);
    const struct {
        const char* type;
        // The first two rows share one gain: 20 + 30 = 50, while 80 + 30 = 110 is cut to 100. The
        // calm client lowers patience by at least 50, and the result stops at 0.
        float patience, expected;
    } cases[] = {{"regular", 80.0f, 100.0f}, {"regular", 20.0f, 50.0f}, {"calm", 50.0f, 0.0f}};
    for (const auto& c : cases) {
        Arrive({Client(c.type, kCoffee)});
        mBike.patience = c.patience;
        mBike.money = 5;
        // These clients have no box orders listed, so a single delivery completes them. It adds
        // its price to the money already there: 5 + 12 = 17.
        mBoxes[0]->Deliver(12);
        EXPECT_EQ(mBike.patience, c.expected) << c.type;
        EXPECT_EQ(mBike.money, 17);
        EXPECT_TRUE(mMembers[0]->AreBoxOrdersDone());
        // Sends the member away so that the next case can arrive in the same café.
        mGroup->Release();
    }
}

// The drag preview and the drop.

using SeatingTest = ClientTest;

TEST_F(SeatingTest, HoverPreviewsTheGroupAndLeavingTheSeatTakesItBack) {
    MakeCafe(3, 2);
    Arrive({Client("regular", kCoffee), Client("calm", kCoffee)});
    PickUpGroup();
    // Seats lie 100 apart with s0 around x = 25, so this point is over s1. Two clients starting
    // there take s1 and s2, and s0 stays untouched.
    MouseTo(125, 425);
    EXPECT_EQ(SeatStates(), (std::vector<int32_t>{Sit::tceNone, Sit::tceTry, Sit::tceTry}));
    EXPECT_EQ(MemberStates(), (std::vector<int32_t>{Stand::kPreviewed, Stand::kPreviewed}));
    EXPECT_EQ(mSeats[1]->GetStandingClient(), mMembers[0]);
    EXPECT_EQ(mSeats[2]->GetOrder().clientType, "calm");
    EXPECT_TRUE(mSeats[1]->IsVisible());
    // The group notes its seats during the preview already, so leaving the seat has to clear the
    // names again, as checked at the end.
    EXPECT_EQ(mGroup->GetSeatNames(), (std::vector<std::string>{"s1", "s2"}));
    // No seat lies here, so the preview is undone while the button is still down: members are back
    // at the dock but keep the drag pose.
    MouseTo(400, 700);
    EXPECT_EQ(SeatStates(), (std::vector<int32_t>(3, Sit::tceNone)));
    EXPECT_EQ(MemberStates(), (std::vector<int32_t>{Stand::kAtDock, Stand::kAtDock}));
    EXPECT_EQ(mMembers[0]->GetCurrentAnim(), "drag");
    EXPECT_TRUE(mGroup->GetSeatNames().empty());
}

TEST_F(SeatingTest, HoveringOverSeatsWithoutADropKeepsEveryBoxOrder) {
    MakeCafe(4, 1);
    Arrive({Client("regular", kCoffee, {"cake", "coffee", "tea"})});
    PickUpGroup();
    // Previews the client on three seats in turn. If a preview opened the next box order, each
    // seat passed would use one up and fewer than three deliveries would be left.
    for (int seat = 0; seat < 3; ++seat) MouseTo(100 * seat + 25, 425);
    MouseTo(400, 700);
    mPicks.OnMouseUp(400, 700);
    ASSERT_EQ(MemberStates(), (std::vector<int32_t>{Stand::kAtDock}));
    EXPECT_EQ(mBoxes[0]->product, "cake");
    int deliveries = 0;
    // The limit of 5 ends the loop if the orders never complete, so a failure shows as a wrong
    // count and not as a hang.
    while (!mMembers[0]->AreBoxOrdersDone() && deliveries < 5) {
        mBoxes[0]->Deliver(10);
        ++deliveries;
    }
    EXPECT_EQ(deliveries, 3);
}

TEST_F(SeatingTest, DropSeatsTheGroupWithItsOrders) {
    MakeCafe(3, 2);
    Arrive({Client("regular", kCoffee), Client("calm", {{"cake", 1.0f}})});
    PickUpGroup();
    DropOn(1);
    // Dropping on s1 fills s1 and s2 in the order the members were held, so the second client, who
    // wants cake, is on s2.
    EXPECT_EQ(SeatStates(), (std::vector<int32_t>{Sit::tceNone, Sit::tceSitIdle, Sit::tceSitIdle}));
    EXPECT_EQ(MemberStates(), (std::vector<int32_t>{Stand::kSeated, Stand::kSeated}));
    EXPECT_EQ(mMembers[1]->GetSeat(), mSeats[2]);
    EXPECT_EQ(mSeats[1]->GetProduct(), "coffee");
    EXPECT_EQ(mSeats[2]->FindPart("elf_order")->GetSkin(), "cake");
    EXPECT_TRUE(mSeats[2]->FindPart("elf_order")->IsVisible());
    EXPECT_TRUE(mSeats[2]->FindPart("elf_bubble")->IsVisible());
    EXPECT_EQ(mPicks.GetHeldCount(), 0);
    EXPECT_TRUE(mSeats[1]->IsActive());
    // One 16 for the pick-up, then two 18s and two 17s for the two clients. The order matters:
    // both 18s come before the first 17.
    EXPECT_EQ(mTutorial.events, (std::vector<int>{16, 18, 18, 17, 17}));
}

TEST_F(SeatingTest, MoreClientsThanFreeSeatsPreviewNothingAndAreNotDropped) {
    MakeCafe(2, 3);
    Arrive({Client("regular", kCoffee), Client("calm", kCoffee), Client("peaceful", kCoffee)});
    PickUpGroup();
    // Seating is all or nothing: with three clients and two seats not even the first two are
    // previewed, and the drop leaves the whole group at the dock.
    MouseTo(25, 425);
    EXPECT_EQ(SeatStates(), (std::vector<int32_t>(2, Sit::tceNone)));
    EXPECT_EQ(MemberStates(), (std::vector<int32_t>(3, Stand::kAtDock)));
    mPicks.OnMouseUp(25, 425);
    EXPECT_EQ(MemberStates(), (std::vector<int32_t>(3, Stand::kAtDock)));
}

TEST_F(SeatingTest, SeatsAreTakenRoundTheTableFromTheStartSeat) {
    MakeCafe(4, 2);
    Arrive({Client("regular", kCoffee), Client("calm", kCoffee)});
    std::vector<QCItem*> held = {mMembers[0], mMembers[1]};
    // A and C taken: two clients over C sit on D, then on B.
    mTutorial.refused = {"s0", "s2"};
    // Without a list of clients the call only answers whether two would fit from this seat.
    EXPECT_TRUE(mTable->SeatGroup(2, nullptr, mSeats[2], false, false));
    EXPECT_TRUE(mTable->SeatGroup(2, &held, mSeats[2], false, false));
    EXPECT_EQ(mSeats[3]->GetStandingClient(), mMembers[0]);
    EXPECT_EQ(mSeats[1]->GetStandingClient(), mMembers[1]);
    EXPECT_TRUE(mTable->SeatGroup(2, &held, mSeats[2], true, false));
    // Only s1 and s3 are open to clients, so a third finds no seat even though the search goes
    // round the whole table.
    EXPECT_FALSE(mTable->SeatGroup(3, nullptr, mSeats[2], false, false));
    // A seat of another table starts nowhere.
    EXPECT_FALSE(mTable->SeatGroup(1, nullptr, nullptr, false, false));
    EXPECT_FALSE(mTable->SeatGroup(0, nullptr, mSeats[1], false, false));
}

TEST_F(SeatingTest, ADropNeedsEverySeatToStillPreviewItsClient) {
    MakeCafe(2, 2);
    Arrive({Client("regular", kCoffee), Client("calm", kCoffee)});
    std::vector<QCItem*> held = {mMembers[0], mMembers[1]};
    // Makes the preview that the next call depends on: s0 for the first member, s1 for the second.
    mTable->SeatGroup(2, &held, mSeats[0], false, false);
    EXPECT_TRUE(mTable->SeatGroup(2, &held, mSeats[0], true, false));
    std::vector<QCItem*> swapped = {mMembers[1], mMembers[0]};
    // Same clients and same seats, but exchanged. The match is made seat by seat, so holding the
    // right set of clients is not enough.
    EXPECT_FALSE(mTable->SeatGroup(2, &swapped, mSeats[0], true, false));
    mTable->CancelTries();
    // The list that was accepted before now fails, because CancelTries removed the preview it has
    // to match.
    EXPECT_FALSE(mTable->SeatGroup(2, &held, mSeats[0], true, false));
}

TEST_F(SeatingTest, TableTheTutorialRefusesTakesNoDrop) {
    MakeCafe(2, 1);
    Arrive({Client("regular", kCoffee)});
    // Refusal works by name for a whole table as well as for single seats. The seats themselves
    // are not refused here, yet none is taken.
    mTutorial.refused = {"table"};
    PickUpGroup();
    DropOn(0);
    EXPECT_EQ(SeatStates(), (std::vector<int32_t>(2, Sit::tceNone)));
    EXPECT_EQ(MemberStates(), (std::vector<int32_t>{Stand::kAtDock}));
}

// Serving and eating.

class ServingTest : public ClientTest {
  protected:
    // Clients of those types seated on s0.. with those wanted products.
    void SeatClients(std::vector<ClientOrder> clients) {
        // One seat more than clients, so s0 onwards are filled and the last seat stays empty. The
        // size is read before the list is moved away in the next call.
        MakeCafe(int(clients.size()) + 1, int(clients.size()));
        Arrive(std::move(clients));
        PickUpGroup();
        DropOn(0);
    }
};

TEST_F(ServingTest, ServedClientPaysEatsAndOrdersAgain) {
    SeatClients({Client("regular", kCoffee)});
    Sit* seat = mSeats[0];
    // A wrong product is turned down without any change: the client keeps waiting and the order
    // stands.
    EXPECT_FALSE(Serve(seat, "cake"));
    EXPECT_EQ(seat->GetState(), Sit::tceSitIdle);
    EXPECT_TRUE(Serve(seat, "coffee"));
    EXPECT_EQ(mGame.money, 10);
    EXPECT_EQ(mGame.served, (std::vector<std::string>{"coffee"}));
    EXPECT_TRUE(mBoss->Hands().empty());
    EXPECT_EQ(seat->GetState(), Sit::tceEat);
    EXPECT_FALSE(seat->FindPart("elf_order")->IsVisible());
    // The right product is refused too while the client eats, so a double click cannot be paid
    // twice.
    EXPECT_FALSE(Serve(seat, "coffee"));
    EXPECT_EQ(mGame.money, 10);
    Play(0.2f);
    EXPECT_EQ(seat->GetCurrentAnim(), "sit_eat");
    // The meal is over within this second, and the same client then shows a new order, which can
    // be served and paid again.
    Play(1.0f);
    EXPECT_EQ(seat->GetState(), Sit::tceSitIdle);
    EXPECT_TRUE(seat->FindPart("elf_order")->IsVisible());
    EXPECT_EQ(seat->GetProduct(), "coffee");
    EXPECT_TRUE(Serve(seat, "coffee"));
    EXPECT_EQ(mGame.money, 20);
}

TEST_F(ServingTest, ThePriceIsTheServedProductsNotTheNextOrders) {
    SeatClients({Client("regular", {{"coffee", 1.0f}, {"cake", 1.0f}})});
    Sit* seat = mSeats[0];
    for (int serve = 0; serve < 6; ++serve) {
        // Copied before serving, because the seat may draw its next product afterwards. The price
        // check needs the one that was handed over: 10 for coffee, 25 for cake.
        std::string wanted = seat->GetProduct();
        int32_t before = mGame.money;
        ASSERT_TRUE(Serve(seat, wanted));
        EXPECT_EQ(mGame.money - before, wanted == "coffee" ? 10 : 25);
        EXPECT_EQ(mGame.served.back(), wanted);
        Play(1.0f);
    }
}

TEST_F(ServingTest, DrinksPlayTheDrinkingAnimation) {
    SeatClients({Client("regular", {{"w2_coctail_juice", 1.0f}}), Client("calm", kCoffee)});
    ASSERT_TRUE(Serve(mSeats[0], "w2_coctail_juice"));
    ASSERT_TRUE(Serve(mSeats[1], "coffee"));
    Play(0.05f);
    EXPECT_EQ(mSeats[0]->GetCurrentAnim(), "sit_drink");
    // Coffee uses the eating animation. Only the cocktail product in this test leads to the
    // drinking one.
    EXPECT_EQ(mSeats[1]->GetCurrentAnim(), "sit_eat");
}

TEST_F(ServingTest, AnOrderWithoutChancesIsNeverServed) {
    SeatClients({Client("regular", {{"coffee", 0.0f}})});
    // The draw yields no product when all chances are 0, and a seat without a product accepts
    // nothing, not even the listed coffee.
    EXPECT_EQ(mSeats[0]->GetProduct(), "");
    EXPECT_FALSE(Serve(mSeats[0], "coffee"));
    EXPECT_EQ(mSeats[0]->GetState(), Sit::tceSitIdle);
}

TEST_F(ServingTest, ShowMultipliesThePriceByTheReaction) {
    const struct {
        const char* type;
        const char* show;
        int32_t paid;
        platform::Color bubble;
    } cases[] = {
        {"regular", "singer", 30, {0xF7, 0xF5, 0x55, 255}},
        {"regular", "group", 20, {0x76, 0xCB, 0x3E, 255}},
        {"peaceful", "singer", 0, {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type + std::string(" ") + c.show);
        // The rows expect absolute sums, so money from the previous row must not carry over.
        mGame.money = 0;
        SeatClients({Client(c.type, kCoffee)});
        Sit* seat = mSeats[0];
        mTable->StartShow(c.show);
        EXPECT_EQ(seat->GetState(), Sit::tceStaffWork);
        EXPECT_EQ(seat->FindPart("elf_bubble")->GetBlendColor(), c.bubble);
        EXPECT_TRUE(Serve(seat, "coffee"));
        EXPECT_EQ(mGame.money, c.paid);
        Play(1.0f);
        // A meal during a show does not lead back to idle: the seat stays in the show state until
        // EndShow.
        EXPECT_EQ(seat->GetState(), Sit::tceStaffWork);
        seat->EndShow();
        EXPECT_EQ(seat->GetState(), Sit::tceSitIdle);
        EXPECT_EQ(seat->FindPart("elf_bubble")->GetBlendColor(), platform::Color{});
        Rebuild();
    }
}

TEST_F(ServingTest, TheHighestPriceIsPaidWholeEvenTimesAShow) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    for (const char* show : {"", "singer"}) {
        SCOPED_TRACE(show);
        // The largest int32_t tests two limits. As a float it would round up to 2147483648, one
        // too many, and three times the price under the singer does not fit at all; both must come
        // out as exactly kMax.
        gProductPrices["coffee"] = {kMax, kMax};
        mGame.money = 0;
        SeatClients({Client("regular", kCoffee)});
        if (*show) mTable->StartShow(show);
        EXPECT_TRUE(Serve(mSeats[0], "coffee"));
        EXPECT_EQ(mGame.money, kMax);
        Rebuild();
    }
}

TEST_F(ServingTest, StinkerSpoilsTheTableUntilItsSeatEmpties) {
    SeatClients({Client("regular", kCoffee), Client("stinker", {{"cake", 1.0f}})});
    QCItemPart* bubble = mSeats[0]->FindPart("elf_order");
    // The stinker marks its neighbours' orders, not its own: the other seat shows the skunk and
    // refuses coffee, while the stinker can be served and pays as usual.
    EXPECT_EQ(bubble->GetSkin(), "skunk");
    EXPECT_EQ(mSeats[1]->FindPart("elf_order")->GetSkin(), "cake");
    EXPECT_FALSE(Serve(mSeats[0], "coffee"));
    EXPECT_EQ(mGame.money, 0);
    EXPECT_TRUE(Serve(mSeats[1], "cake"));
    EXPECT_EQ(mGame.money, 25);
    // Emptying the seat by its state alone must bring the neighbour's real order back, with no
    // further step or elapsed time.
    mSeats[1]->SetState(Sit::tceNone);
    EXPECT_EQ(bubble->GetSkin(), "coffee");
    EXPECT_TRUE(Serve(mSeats[0], "coffee"));
}

// A seat can be not free and still have nobody on it. Both cases produce such a seat where a
// stinker sat last, so HasStinker must not conclude from IsFree that the client is still there.
TEST_F(ServingTest, AnEmptySeatSpoilsNothingWhateverItsLastClientWas) {
    const struct {
        const char* why;
        bool brawl;
    } cases[] = {{"the tutorial refuses the empty seat", false}, {"a brawl runs at the spot", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        SeatClients({Client("regular", kCoffee), Client("stinker", {{"cake", 1.0f}})});
        mSeats[1]->SetState(Sit::tceNone);
        ASSERT_EQ(mSeats[0]->FindPart("elf_order")->GetSkin(), "coffee");
        if (c.brawl) {
            // A brawl needs two who joined, and the stinker's seat has just been emptied, so the
            // spare third seat joins by hand.
            mSpot->Join(mSeats[2], 10.0f, 15.0f, 0.0f);
            Play(0.01f);
            Play(mSpot->GetTimer() + 0.02f);
            ASSERT_TRUE(mSpot->IsRunning());
            ASSERT_FALSE(mSeats[1]->IsFree());
            EXPECT_FALSE(mTable->HasStinker());
            // Must come before the serve below, since a seat in a brawl accepts no product.
            mSpot->Stop();
        } else {
            mTutorial.refused = {"s1"};
            ASSERT_FALSE(mSeats[1]->IsFree());
            EXPECT_FALSE(mTable->HasStinker());
        }
        EXPECT_TRUE(Serve(mSeats[0], "coffee"));
        // The next pass needs s1 for its stinker, so the refusal must not outlast this one.
        mTutorial.refused.clear();
        Rebuild();
    }
}

TEST_F(ServingTest, ABrawlStartingRightAfterAServeKeepsTheMeal) {
    SeatClients({Client("regular", kCoffee), Client("calm", kCoffee)});
    // One short step lets the spot draw its delay; GetTimer is of no use before that.
    Play(0.01f);
    ASSERT_TRUE(Serve(mSeats[0], "coffee"));
    Play(1.0f);  // the first meal ends
    ASSERT_EQ(mSeats[0]->GetState(), Sit::tceSitIdle);
    // Leaves about 0.05 seconds on the timer, enough to serve the second meal before the brawl
    // breaks out.
    Play(mSpot->GetTimer() - 0.05f);
    ASSERT_FALSE(mSpot->IsRunning());
    ASSERT_TRUE(Serve(mSeats[0], "coffee"));
    // The spot steps after the serve in the same frame and the brawl starts.
    gFrameTime = 1.0f;
    mSpot->Update();
    gFrameTime = 0.0f;
    ASSERT_TRUE(mSeats[0]->IsFighting());
    Play(0.01f);
    // The fight covers the meal but does not replace it: the state stays at eating during the
    // brawl and after it, and the meal then ends in the normal way.
    EXPECT_EQ(mSeats[0]->GetState(), Sit::tceEat);
    mSpot->Stop();
    Play(0.01f);
    EXPECT_EQ(mSeats[0]->GetState(), Sit::tceEat);
    Play(1.0f);
    EXPECT_EQ(mSeats[0]->GetState(), Sit::tceSitIdle);
}

TEST_F(ServingTest, TableIsQuietUnlessSomeoneEatsOrWatchesAShow) {
    SeatClients({Client("regular", kCoffee), Client("calm", kCoffee)});
    EXPECT_TRUE(mTable->IsQuiet());
    ASSERT_TRUE(Serve(mSeats[1], "coffee"));
    EXPECT_FALSE(mTable->IsQuiet());
    Play(1.0f);
    EXPECT_TRUE(mTable->IsQuiet());
    mTable->StartShow("singer");
    EXPECT_FALSE(mTable->IsQuiet());
}

// The group's end: boarding, smoke, and the seats free again.

class VisitTest : public ClientTest {
  protected:
    void DeliverAll(size_t member, int32_t price) {
        while (mBoxes[member]->client->HasBoxOrders()) mBoxes[member]->Deliver(price);
        mBoxes[member]->Deliver(price);
    }
};

TEST_F(VisitTest, WholeVisitFromOrderToBoarding) {
    SeedRandom(5);
    MakeCafe(3, 2);
    Arrive({Client("regular", {{"coffee", 1.0f}, {"cake", 1.0f}}, {"cake", "coffee"}),
            Client("calm", kCoffee, {"coffee"})});
    EXPECT_EQ(mBoxes[0]->product, "cake");
    PickUpGroup();
    MouseTo(125, 425);
    EXPECT_EQ(SeatStates(), (std::vector<int32_t>{Sit::tceNone, Sit::tceTry, Sit::tceTry}));
    mPicks.OnMouseUp(125, 425);
    ASSERT_EQ(MemberStates(), (std::vector<int32_t>{Stand::kSeated, Stand::kSeated}));
    // Coffee and cake are equally likely here, so the test asks the seat what it drew.
    std::string wanted = mSeats[1]->GetProduct();
    EXPECT_TRUE(Serve(mSeats[1], wanted));
    Play(1.0f);
    EXPECT_EQ(mSeats[1]->GetState(), Sit::tceSitIdle);
    // A finished meal does not complete the group. Only the box orders of all its members do.
    EXPECT_FALSE(mGroup->IsDone());
    DeliverAll(0, 20);
    DeliverAll(1, 12);
    EXPECT_TRUE(mGroup->IsDone());
    // 20 + 12, one price for each member, although the first one had two box orders.
    EXPECT_EQ(mBike.money, 32);
    Play(0.01f);
    EXPECT_EQ(SeatStates(), (std::vector<int32_t>{Sit::tceNone, Sit::tceWaitForTake, Sit::tceWaitForTake}));
    EXPECT_TRUE(mBike.finished);
    EXPECT_EQ(mSeats[1]->GetPointCount(), 0);
    // Boarding waits for this signal from the box, not for the last delivery. It counts the group
    // order, shows the members again, hides the boxes and starts the smoke on the seats.
    mBoxes[0]->FinalOrderEnds();
    EXPECT_EQ(mGame.groupOrders, 1);
    EXPECT_EQ(MemberStates(), (std::vector<int32_t>{Stand::kBoarding, Stand::kBoarding}));
    EXPECT_TRUE(mMembers[0]->IsVisible());
    EXPECT_TRUE(mBoxes[0]->hidden);
    EXPECT_TRUE(mSeats[1]->FindPart("elf_smoke")->IsVisible());
    // Half a second is enough for the smoke to end; only then are the seats empty and the members
    // away.
    Play(0.5f);
    EXPECT_EQ(SeatStates(), (std::vector<int32_t>(3, Sit::tceNone)));
    EXPECT_TRUE(mSeats[1]->FindPart("locator")->IsShown());
    EXPECT_EQ(MemberStates(), (std::vector<int32_t>{Stand::kAway, Stand::kAway}));
    EXPECT_TRUE(mGroup->AllGone());
    EXPECT_TRUE(mGroup->GetSeatNames().empty());
    EXPECT_FALSE(mSeats[1]->IsActive());
    EXPECT_FALSE(mMembers[0]->IsActive());
}

TEST_F(VisitTest, BoardingWhileSomeMembersSit) {
    MakeCafe(2, 2);
    Arrive({Client("regular", kCoffee), Client("calm", kCoffee)});
    // A mouse drop would seat the whole group, so the table is called directly with one member.
    // That skips the hover, which is why the previewed state is set by hand.
    std::vector<QCItem*> held = {mMembers[0]};
    mMembers[0]->SetState(Stand::kPreviewed);
    mTable->SeatGroup(1, &held, mSeats[0], false, false);
    // The same call once more with both flags set turns the preview into a real seat.
    mTable->SeatGroup(1, &held, mSeats[0], true, true);
    ASSERT_EQ(MemberStates(), (std::vector<int32_t>{Stand::kSeated, Stand::kAtDock}));
    DeliverAll(0, 10);
    DeliverAll(1, 10);
    // The signal comes from the standing member's box alone, yet it sends the seated one off as
    // well.
    mBoxes[1]->FinalOrderEnds();
    EXPECT_EQ(MemberStates(), (std::vector<int32_t>{Stand::kBoarding, Stand::kBoarding}));
    Play(0.5f);
    EXPECT_EQ(mSeats[0]->GetState(), Sit::tceNone);
    EXPECT_TRUE(mGroup->AllGone());
}

TEST_F(VisitTest, TwoLastDeliveriesCountTheGroupOrderOnce) {
    MakeCafe(2, 2);
    Arrive({Client("regular", kCoffee), Client("calm", kCoffee)});
    DeliverAll(0, 10);
    DeliverAll(1, 10);
    mBoxes[0]->FinalOrderEnds();
    // The group is already boarding, so the second signal must not count again.
    mBoxes[1]->FinalOrderEnds();
    EXPECT_EQ(mGame.groupOrders, 1);
    Play(0.5f);
    EXPECT_TRUE(mGroup->AllGone());
    // The next order boards again.
    Arrive({Client("regular", kCoffee)});
    DeliverAll(0, 10);
    mBoxes[0]->FinalOrderEnds();
    EXPECT_EQ(mGame.groupOrders, 2);
}

TEST_F(VisitTest, AGroupThatIsDoneCannotTakeASeatOnItsWayHome) {
    MakeCafe(2, 1);
    Arrive({Client("regular", kCoffee)});
    DeliverAll(0, 10);
    ASSERT_TRUE(mGroup->IsDone());
    // The last box still plays "final_order" while the player drops the group on a seat.
    PickUpGroup();
    // The group can still be dragged, but no seat takes it. A seat filled now would keep its
    // client's name and state after the group has boarded.
    DropOn(0);
    EXPECT_EQ(MemberStates(), (std::vector<int32_t>{Stand::kAtDock}));
    EXPECT_EQ(mSeats[0]->GetState(), Sit::tceNone);
    mBoxes[0]->FinalOrderEnds();
    Play(0.5f);
    EXPECT_TRUE(mGroup->AllGone());
    EXPECT_EQ(SeatStates(), (std::vector<int32_t>(2, Sit::tceNone)));
    EXPECT_TRUE(mSeats[0]->IsFree());
    EXPECT_TRUE(mGroup->GetSeatNames().empty());
}

TEST_F(VisitTest, EveryVisitCountsOneGroupOrderPastTheTenth) {
    MakeCafe(1, 1);
    for (int visit = 1; visit <= 11; ++visit) {
        Arrive({Client("regular", kCoffee)});
        DeliverAll(0, 10);
        mBoxes[0]->FinalOrderEnds();
        // The repeated signal is deliberate: each visit must count once, and the guard for that
        // must be reset when the same group arrives again.
        mBoxes[0]->FinalOrderEnds();
        Play(0.5f);
        ASSERT_TRUE(mGroup->AllGone()) << visit;
    }
    EXPECT_EQ(mGame.groupOrders, 11);
}

TEST_F(VisitTest, SeatWithoutSmokeEmptiesAtOnceWhenItsGroupLeaves) {
    // The last argument leaves out the smoke. With nothing to wait for, the seat must be empty
    // right after Release, without any Play.
    MakeCafe(2, 1, false);
    Arrive({Client("regular", kCoffee)});
    PickUpGroup();
    DropOn(0);
    ASSERT_EQ(mSeats[0]->GetState(), Sit::tceSitIdle);
    mGroup->Release();
    EXPECT_EQ(mSeats[0]->GetState(), Sit::tceNone);
    EXPECT_FALSE(mSeats[0]->IsActive());
    EXPECT_TRUE(mSeats[0]->IsFree());
    EXPECT_TRUE(mGroup->IsFree());
}

TEST_F(VisitTest, ReleaseSendsEveryMemberAway) {
    MakeCafe(2, 2);
    Arrive({Client("regular", kCoffee), Client("calm", kCoffee)});
    PickUpGroup();
    MouseTo(25, 425);
    // Released in the middle of a drag with a preview on the seats, so the members are still held
    // at this moment.
    mGroup->Release();
    EXPECT_EQ(MemberStates(), (std::vector<int32_t>{Stand::kAway, Stand::kAway}));
    EXPECT_FALSE(mGroup->IsPickable());
    EXPECT_FALSE(mBoxes[0]->open);
    // The picker lets go of members that have gone away on its next update, not within Release.
    mPicks.Update();
    EXPECT_EQ(mPicks.GetHeldCount(), 0);
}

// The brawl spot.

class BrawlTest : public ClientTest {
  protected:
    void SeatClients(std::vector<ClientOrder> clients) {
        // No spare seat here, unlike in the serving tests: everyone at the table is a client who
        // can join the brawl.
        MakeCafe(int(clients.size()), int(clients.size()));
        Arrive(std::move(clients));
        PickUpGroup();
        DropOn(0);
    }
};

TEST_F(BrawlTest, DelayIsDrawnBetweenTheJoinedBounds) {
    SeatClients({Client("regular", kCoffee), Client("calm", kCoffee)});
    Play(0.01f);
    EXPECT_TRUE(mSpot->IsArmed());
    EXPECT_GE(mSpot->GetTimer(), 10.0f);
    EXPECT_LE(mSpot->GetTimer(), 15.0f);
    // The extra 0.02 carries the clock just past the drawn delay, whatever value between 10 and 15
    // it has.
    Play(mSpot->GetTimer() + 0.02f);
    EXPECT_TRUE(mSpot->IsRunning());
    EXPECT_TRUE(mSpot->IsVisible());
    EXPECT_EQ(mSpot->GetCurrentAnim(), "fight");
    EXPECT_TRUE(mSeats[0]->IsFighting());
    EXPECT_FALSE(mSeats[1]->IsVisible());
    EXPECT_FALSE(mSeats[0]->IsFree());
    // During the brawl the seats are hidden and cannot be hit or served, so a click there does not
    // reach the clients.
    EXPECT_FALSE(mSeats[0]->HitTest({25, 425}));
    EXPECT_FALSE(Serve(mSeats[0], "coffee"));
}

TEST_F(BrawlTest, VisitEndsTheBrawlAndTheClientsOrderAgain) {
    SeatClients({Client("regular", kCoffee), Client("calm", kCoffee)});
    // Longer than the 15 seconds at which the brawl starts at the latest.
    Play(16.0f);
    ASSERT_TRUE(mSpot->IsRunning());
    int result = 0;
    EXPECT_TRUE(mSpot->Interact(mBoss, true, result));
    mSpot->Interact(mBoss, false, result);
    EXPECT_FALSE(mSpot->IsRunning());
    EXPECT_FALSE(mSpot->IsVisible());
    EXPECT_TRUE(mSeats[1]->IsVisible());
    EXPECT_FALSE(mSeats[1]->IsFighting());
    EXPECT_TRUE(Serve(mSeats[0], "coffee"));
    // Armed with no delay: no new brawl until someone joins.
    Play(30.0f);
    EXPECT_FALSE(mSpot->IsRunning());
}

TEST_F(BrawlTest, BrawlEndsByItselfAfterTheLongestFightTime) {
    SeatClients({Client("regular", kCoffee), Client("calm", kCoffee)});
    Play(0.01f);
    Play(mSpot->GetTimer() + 0.02f);
    ASSERT_TRUE(mSpot->IsRunning());
    EXPECT_NEAR(mSpot->GetBrawlTimer(), 6.0f, 0.02f);
    // 5.9 and then 0.2 seconds more fall on either side of the 6 second limit. The tolerance above
    // covers what the brawl already used of the extra 0.02.
    Play(5.9f);
    EXPECT_TRUE(mSpot->IsRunning());
    Play(0.2f);
    EXPECT_FALSE(mSpot->IsRunning());
    EXPECT_TRUE(mSeats[0]->IsVisible());
}

TEST_F(BrawlTest, LeavingGroupEndsTheBrawl) {
    SeatClients({Client("regular", kCoffee), Client("calm", kCoffee)});
    Play(16.0f);
    ASSERT_TRUE(mSpot->IsRunning());
    mGroup->Release();
    // The brawl ends at once with Release, while the seats need the smoke time below to empty.
    EXPECT_FALSE(mSpot->IsRunning());
    Play(0.5f);
    EXPECT_EQ(SeatStates(), (std::vector<int32_t>(2, Sit::tceNone)));
    // The slots must let go of their clients, or the next brawl would count seats that have been
    // left.
    for (const auto& slot : mSpot->GetSlots()) EXPECT_EQ(slot.client, nullptr);
}

TEST_F(BrawlTest, ThirdClientReArmsFromAllThreeBounds) {
    MakeCafe(3, 1);
    for (Sit* seat : mSeats) seat->SetVisible(true);
    mSpot->Join(mSeats[0], 5.0f, 20.0f, 0.0f);
    mSpot->Join(mSeats[1], 10.0f, 15.0f, 0.0f);
    Play(0.01f);
    ASSERT_TRUE(mSpot->IsArmed());
    mSpot->Join(mSeats[2], 12.0f, 13.0f, 0.0f);
    // A new participant discards the delay already drawn. The timer stays at -1 until the next
    // step draws one from the new bounds.
    EXPECT_FALSE(mSpot->IsArmed());
    EXPECT_EQ(mSpot->GetTimer(), -1.0f);
    Play(0.01f);
    // The delay lies between the highest minimum and the lowest maximum: max(5, 10, 12) = 12 and
    // min(20, 15, 13) = 13.
    EXPECT_GE(mSpot->GetTimer(), 12.0f);
    EXPECT_LE(mSpot->GetTimer(), 13.0f);
}

TEST_F(BrawlTest, NoBrawlWithoutTwoWhoFightOrWithoutAGap) {
    const struct {
        float min1, max1, min2, max2;
        bool armedTimer;
    } cases[] = {{5, 20, 0, 0, false}, {10, 12, 12, 20, false}, {5, 20, 10, 15, true}};
    for (const auto& c : cases) {
        MakeCafe(2, 1);
        mSpot->Join(mSeats[0], c.min1, c.max1, 0.0f);
        mSpot->Join(mSeats[1], c.min2, c.max2, 0.0f);
        // The third brawl has begun by 15 seconds and must still run at 25, so a brawl joined with
        // 0 as the last argument does not end by itself in that time.
        Play(25.0f);
        EXPECT_EQ(mSpot->IsRunning(), c.armedTimer) << c.min2 << ".." << c.max2;
        Rebuild();
    }
}

}  // namespace
