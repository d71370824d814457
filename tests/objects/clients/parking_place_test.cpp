/*
 * Tests a parking place through the fixture's visit, where it stands linked to a real bike and
 * dock. Bikes hand it their colour, and a run of one colour raises a step that picks the
 * indicator's animation. A dirty place is cleaned by clicking the dock while the bike is idle, and
 * a timer that the frame updates run down ends the cleaning. The last tests cover the state a
 * level placement gives it and the helper events it answers. MakeVisit must come first in each
 * test, since it creates mParking and mDock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "visit_fixture.h"

namespace {

using ParkingPlaceTest = DockVisitTest;

std::string indicatorAnim(const QCParkingPlace* place) {
    return place->FindPart("indicator")->GetCurrentAnim();
}

// The first red bike leaves the step at 1, the fifth brings it to 5 and the sixth keeps it there;
// the first blue one starts again at 1.
TEST_F(ParkingPlaceTest, BikesOfOneColourInARowCountUpToStepFiveAndAnotherColourResets) {
    MakeVisit();
    EXPECT_EQ(mParking->GetColourStep(), 1);
    EXPECT_EQ(indicatorAnim(mParking), "idle");
    const struct {
        uint32_t colour;
        int32_t step;
        const char* anim;
    } bikes[] = {
        {0xFFFF0000u, 1, "idle"},   {0xFFFF0000u, 2, "step02"}, {0xFFFF0000u, 3, "step03"},
        {0xFFFF0000u, 4, "step04"}, {0xFFFF0000u, 5, "step05"}, {0xFFFF0000u, 5, "step05"},
        {0xFF0000FFu, 1, "idle"},   {0xFF0000FFu, 2, "step02"},
    };
    int n = 0;
    for (const auto& bike : bikes) {
        SCOPED_TRACE(++n);
        mParking->TakeColour(bike.colour);
        EXPECT_EQ(mParking->GetColourStep(), bike.step);
        EXPECT_EQ(indicatorAnim(mParking), bike.anim);
        EXPECT_EQ(uint32_t(mParking->GetColour()), bike.colour);
    }
}

TEST_F(ParkingPlaceTest, ClickingTheDockOfAnIdleBikeOnADirtyPlaceCleansItWithoutSendingTheCharacter) {
    MakeVisit();
    mParking->SetDirty(true, true);
    EXPECT_TRUE(mParking->FindPart("dirt")->IsShown());
    EXPECT_FALSE(mDock->Click());
    EXPECT_TRUE(mParking->IsCleaning());
    EXPECT_FLOAT_EQ(mParking->GetCleaningTimer(), 3.0f);
    PlayBike(1.0f);
    // A second click while it cleans changes nothing.
    EXPECT_FALSE(mDock->Click());
    // 3 s less the 1 s played; a click that restarted the cleaning would leave 3 here.
    EXPECT_NEAR(mParking->GetCleaningTimer(), 2.0f, 0.01f);
    // A little more than the 2 s left, so rounding in the summed frame times can't leave the
    // cleaning unfinished.
    PlayBike(2.1f);
    EXPECT_FALSE(mParking->IsCleaning());
    EXPECT_FALSE(mParking->IsDirty());
    EXPECT_EQ(mParking->FindPart("dirt")->GetCurrentAnim(), "cleaning");
    EXPECT_EQ(mParking->FindPart("parking")->GetCurrentAnim(), "idle");
    // A clean place: the click just counts.
    EXPECT_FALSE(mDock->Click());
    EXPECT_FALSE(mParking->IsCleaning());
}

TEST_F(ParkingPlaceTest, TheCleaningUpgradeShortensTheCleaning) {
    // This is the flag the fixture's place names as upgrade_stage_1, so the timer starts from
    // advanced_repair_time, 1 s, instead of repair_time, 3 s.
    mFlags.set = {"broom"};
    MakeVisit();
    mParking->SetDirty(true, true);
    mDock->Click();
    EXPECT_FLOAT_EQ(mParking->GetCleaningTimer(), 1.0f);
}

TEST_F(ParkingPlaceTest, AClickOnTheDockOfABusyBikeSendsTheCharacter) {
    MakeVisit();
    // The order makes the bike busy, and then the click belongs to the character even though the
    // place is dirty.
    ASSERT_TRUE(Drop(Order()));
    mParking->SetDirty(true, true);
    EXPECT_TRUE(mDock->Click());
    EXPECT_FALSE(mParking->IsCleaning());
}

TEST_F(ParkingPlaceTest, APlacementMayStartDirtyAndColoured) {
    MakeVisit();
    mParking->BindLevel(
        Root(R"(<root><object close_and_dirt="true" start_color="blue"/></root>)").first_child());
    mParking->SetActive(true);
    EXPECT_TRUE(mParking->IsDirty());
    EXPECT_EQ(uint32_t(mParking->GetColour()), 0xFF0000FFu);
    EXPECT_EQ(mParking->FindPart("parking")->GetCurrentAnim(), "close");
    EXPECT_TRUE(mParking->FindPart("dirt", 1)->IsShown());
    // A blue bike counts on from there.
    mParking->TakeColour(0xFF0000FFu);
    // The start colour already counts as step 1, whereas on an uncoloured place the first bike
    // only reaches step 1.
    EXPECT_EQ(mParking->GetColourStep(), 2);
}

TEST_F(ParkingPlaceTest, FreePlacesOfTheOrdersColourLightUp) {
    MakeVisit();
    const struct {
        int kind, mode, param;
        bool dirty;
        bool lit;
    } cases[] = {
        {HelperEvent::kOn, 1, 0, false, true},  {HelperEvent::kOn, 2, int(0xFFFF0000u), false, false},
        {HelperEvent::kOn, 0, 0, false, false}, {HelperEvent::kOn, 1, 0, true, false},
        {HelperEvent::kOff, 1, 0, true, true},
    };
    for (const auto& c : cases) {
        // Set anew for each row, so that no row depends on the one before.
        mParking->SetDirty(c.dirty, true);
        HelperEvent event{c.kind, c.mode, "focus_order", c.param, {}};
        EXPECT_EQ(mParking->MatchHelperEvent(event, {}), c.lit) << c.kind << " " << c.mode;
    }
    mParking->SetDirty(false, true);
    // The red event that failed in the table matches once the place has taken red.
    mParking->TakeColour(0xFFFF0000u);
    HelperEvent red{HelperEvent::kOn, 2, "focus_order", int(0xFFFF0000u), {}};
    EXPECT_TRUE(mParking->MatchHelperEvent(red, {}));
    ASSERT_TRUE(Drop(Order()));
    EXPECT_FALSE(mParking->MatchHelperEvent(red, {})) << "its bike is busy";
    HelperEvent seat{HelperEvent::kOn, 1, "client_sit_order", 0, {}};
    // A seat event goes by the names passed in, which must hold the linked bike's name; that the
    // bike is busy doesn't matter here.
    EXPECT_TRUE(mParking->MatchHelperEvent(seat, {"bike"}));
    EXPECT_FALSE(mParking->MatchHelperEvent(seat, {"other"}));
}

}  // namespace
