/*
 * Drives a bike through visits to a dock and checks its state, money, animations and effect on the
 * group and the parking place. A visit runs from idle over offered, arriving, braking and
 * unloading to waiting; finished clients lead on to collecting, and both ways out end in
 * undocking, leaving and idle again. A bike whose patience runs out skips collecting. The frame
 * length is the global gFrameTime, which tests set before calling Update and put back to 0. Tests
 * that loop over cases build a new visit for each one and destroy its objects at the end of the
 * pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/log_capture.h"
#include "support/scoped_achievements.h"
#include "visit_fixture.h"

namespace {

using BikeTest = DockVisitTest;

// The states the bike passes through while the frames run.
class StateTrail {
  public:
    // The state at construction is the first entry, so a trail started late begins with the state
    // the bike is in then.
    explicit StateTrail(const QCBike* bike) : mBike(bike) { Note(); }
    void Note() {
        // Only a change is added: frames spent in one state leave one entry, while a state that is
        // entered again appears again, as idle does at both ends of a full visit.
        if (mStates.empty() || mStates.back() != mBike->GetState()) mStates.push_back(mBike->GetState());
    }
    const std::vector<int>& States() const { return mStates; }

  private:
    const QCBike* mBike;
    std::vector<int> mStates;
};

// Reads the meter as a frame index, so the tests can check it without looking at any pixels.
int progressFrame(const QCBike* bike) {
    return bike->GetProgressPart()->GetAnimation().GetFrameIndex();
}

// Looks only at the first part of the rider in that slot, which stands for the whole rider. The
// slot must exist and have at least one part.
IntPoint riderOffset(const QCBike* bike, int slot) {
    return bike->GetRiderParts()[size_t(slot)].front()->GetEffectOffset();
}

TEST_F(BikeTest, OneVisitRunsThroughEveryStateOnTheGameClock) {
    MakeVisit();
    TestClient* client = Client(mBox1, {"tea"});
    // Keeps the group unfinished until the tea has been delivered in the loop below.
    mGroup->done = false;
    StateTrail trail(mBike);
    mIconOrders.orders[&mIcon] = Order();
    mGame->GetPickManager().TakeIcon(&mIcon);
    mDock->SetHover({}, true);
    trail.Note();
    ASSERT_TRUE(mGame->OnDock(mDock, &mIcon));
    trail.Note();
    gFrameTime = 0.01f;
    // At most 2000 frames of 0.01 s, so 20 s of game time. The trail already holds idle, offered
    // and arriving here; the loop ends once a further state has been noted and the bike is idle
    // again.
    for (int frame = 0; frame < 2000 && !(trail.States().size() > 3 && mBike->GetState() == QCBike::kIdle);
         ++frame) {
        Frame();
        trail.Note();
        // Opens the tea order once: the group must have its clients, the box must want nothing yet
        // and the client must not have finished. After the delivery the client's finished list is
        // filled, which keeps this branch from running again.
        if (mBike->GetState() == QCBike::kWaiting && !mGroup->received.empty() &&
            mBox1->GetWantedProduct().empty() && client->finished.empty()) {
            ASSERT_TRUE(client->NextBoxOrder());
            Hold({"tea"});
            ASSERT_TRUE(Visit(mDock));
            mGroup->done = true;
        }
        // Collecting lasts until the group reports that all its clients are gone, so without this
        // the loop would run to its frame limit.
        if (mBike->GetState() == QCBike::kCollecting) mGroup->allGone = true;
    }
    gFrameTime = 0.0f;
    // In order: idle 0, offered 9, arriving 1, braking 2, unloading 3, waiting 6, collecting 8,
    // undocking 4, leaving 5, idle 0. The numbers do not rise along the visit, so the order of the
    // enum says nothing about the order of the states.
    EXPECT_EQ(trail.States(), (std::vector<int>{0, 9, 1, 2, 3, 6, 8, 4, 5, 0}));
    ASSERT_EQ(mGroup->received.size(), 1u);
    EXPECT_EQ(mGroup->received[0].clients.size(), 2u);
    EXPECT_EQ(mGroup->steps, std::vector<int32_t>{1});
    EXPECT_EQ(mGroup->bike, mBike);
    EXPECT_EQ(mGroup->boardings, 1);
    EXPECT_EQ(mGroup->releases, 1);
    // The tea's price, then the tip of 30 % of it.
    EXPECT_EQ(mGame->GetMoney(), 95 + 28);
    EXPECT_TRUE(mParking->IsDirty());
    EXPECT_EQ(mBike->GetPosition().y, 0);
}

TEST_F(BikeTest, ABikeLeftWaitingLeavesAngryWhenItsPatienceRunsOut) {
    mRules.endless = true;
    MakeVisit();
    ASSERT_TRUE(Drop(Order()));
    PlayUntilLeft(QCBike::kArriving, 5.0f);
    PlayUntilLeft(QCBike::kBraking, 5.0f);
    PlayUntilLeft(QCBike::kUnloading, 5.0f);
    ASSERT_EQ(mBike->GetState(), QCBike::kWaiting);
    // Fatigue 2: happy_stamina 40 is reached after 30 s of waiting.
    PlayBike(29.9f);
    // Patience falls by 2 a second from 100, so after 29.9 s it is about 40.2, just above the
    // threshold.
    EXPECT_GT(mBike->GetPatience(), 40.0f);
    EXPECT_EQ(mBike->FindPart("bike_driver")->GetCurrentAnim(), "idle01");
    // The reaction playing at 30 s ends within 0.8 s; the next is angry.
    PlayBike(1.0f);
    EXPECT_LE(mBike->GetPatience(), 40.0f);
    EXPECT_EQ(mBike->FindPart("bike_driver")->GetCurrentAnim(), "angry");
    float waited = PlayUntilLeft(QCBike::kWaiting, 60.0f);
    // Patience 0 after 50 s, and the reaction playing then ends.
    EXPECT_GE(waited, 19.0f);
    // 30.9 s have been played when the wait starts. Patience needs 50 s, which leaves 19.1 s, and
    // the running reaction may add up to 0.8 s: 19.9 s at most.
    EXPECT_LE(waited, 19.9f);
    EXPECT_EQ(mBike->GetState(), QCBike::kUndocking);
    EXPECT_EQ(mBike->GetPatience(), 0.0f);
    EXPECT_EQ(mBike->FindPart("bike_driver")->GetCurrentAnim(), "go_bike_angry");
    EXPECT_EQ(mGroup->releases, 1);
    EXPECT_EQ(mRules.lives, 2);
    EXPECT_TRUE(mGame->IsClientLost());
    EXPECT_EQ(mGame->GetMoney(), 0);
    EXPECT_TRUE(mParking->IsDirty());
    PlayUntilLeft(QCBike::kUndocking, 5.0f);
    EXPECT_EQ(mBike->FindPart("bike_driver")->GetCurrentAnim(), "go_away_angry");
    PlayUntilLeft(QCBike::kLeaving, 5.0f);
    EXPECT_EQ(mBike->GetState(), QCBike::kIdle);
}

// The nearest float to 2147483647 is 2147483648, one more than int32_t can hold. A position
// calculated in float therefore has to be limited before it becomes an integer, as that conversion
// is undefined out of range.
TEST_F(BikeTest, APathAtTheTopOfTheRangeHoldsThePositionThere) {
    MakeVisit({R"(docking_path="2147483647")"});
    ASSERT_TRUE(Drop(Order()));
    gFrameTime = 0.25f;
    mBike->Update();
    gFrameTime = 0.0f;
    EXPECT_EQ(mBike->GetState(), QCBike::kArriving);
    EXPECT_EQ(mBike->GetPosition().y, std::numeric_limits<int32_t>::max());
}

TEST_F(BikeTest, BacksInAlongItsPathAndSwitchesAtTheHeadRotation) {
    // Frames are counted from 1 in steps of 0.25 s, so frame 4 is 1 s after the drop and frame 9
    // is 2.25 s. A larger head_rotation switches earlier: 0.9 at frame 1, 0.5 at frame 4.
    const struct {
        const char* attributes;
        int switchFrame, brakeFrame;  // 0: never
    } cases[] = {
        {R"(docking_path="300" head_rotation="0.5")", 4, 9},
        {R"(docking_path="300" head_rotation="0.9")", 1, 9},
        // Without a path the arrival ends at once and the switch never plays.
        {R"(head_rotation="0.5")", 0, 1},
        {R"(docking_path="0" head_rotation="0")", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        LogCapture log;
        MakeVisit({c.attributes});
        ASSERT_TRUE(Drop(Order()));
        int switched = 0, braked = 0;
        gFrameTime = 0.25f;
        // Stops at the first braking frame. Twelve frames leave room beyond the expected 9, so a
        // late brake shows its real frame number and a missing one stays 0.
        for (int frame = 1; frame <= 12 && !braked; ++frame) {
            mBike->Update();

            // Keeps the first frame with the switch animation; later frames that still play it
            // must not overwrite the number.
            if (!switched && mBike->FindPart("bike_driver")->GetCurrentAnim() == "move_back_switch")
                switched = frame;
            if (mBike->GetState() == QCBike::kBraking) braked = frame;
        }
        gFrameTime = 0.0f;
        EXPECT_EQ(switched, c.switchFrame);
        EXPECT_EQ(braked, c.brakeFrame);
        // The next pass makes objects for the same visit again, so those of this case have to go
        // first.
        mObjects.DestroyLevelObjects();
        ClearOwned();
    }
}

TEST_F(BikeTest, ARiderSlidesOutOverTheDockInTimeAndStaysThere) {
    // The full slide is (40, -20) in 0.5 s. One step of 0.25 s is half of it, (20, -10); two steps
    // reach the end, and a further 0.01 s must not carry the rider past it.
    const struct {
        const char* attributes;
        std::vector<float> steps;
        IntPoint expected;
    } cases[] = {
        {R"(docking_path="0" dockInAnimTime="0.5")", {0.25f}, {20, -10}},
        {R"(docking_path="0" dockInAnimTime="0.5")", {0.25f, 0.25f}, {40, -20}},
        {R"(docking_path="0" dockInAnimTime="0.5")", {0.25f, 0.25f, 0.01f}, {40, -20}},
        // Without a dock-in time the riders stand at the end of their slide, also after a step of 0.
        {R"(docking_path="0")", {0.0f}, {40, -20}},
        {R"(docking_path="0")", {0.1f}, {40, -20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes + std::string(" after ") + std::to_string(c.steps.size()));
        MakeVisit({c.attributes});
        ASSERT_TRUE(Drop(Order()));
        PlayUntilLeft(QCBike::kArriving, 1.0f);
        // Braking ends with the driver's "break": two frames of 100 ms.
        PlayUntilLeft(QCBike::kBraking, 1.0f, 0.1f);
        ASSERT_EQ(mBike->GetState(), QCBike::kUnloading);
        for (float step : c.steps) {
            // Each step is one whole frame of its own length, so the slide is checked at exact
            // times instead of after many small frames.
            gFrameTime = step;
            mBike->Update();
        }
        gFrameTime = 0.0f;
        EXPECT_EQ(riderOffset(mBike, 0), c.expected);
        mObjects.DestroyLevelObjects();
        ClearOwned();
    }
}

// The share of a slide is the time passed over its length. With a length of 0 that would be 0 / 0,
// which is NaN in float and has no integer offset, so the riders must be put at the end position
// directly.
TEST_F(BikeTest, RidersWithoutADockOutLengthStandBackAtTheBikeAndNothingDivides) {
    // Rider parts without any animation: the dock-out time is 0.
    MakeVisit({R"(docking_path="0" dockInAnimTime="0.5")", true, true, true, "ghost"});
    ASSERT_TRUE(Drop(Order()));
    PlayUntilLeft(QCBike::kArriving, 1.0f);
    PlayUntilLeft(QCBike::kBraking, 1.0f, 0.1f);
    PlayUntilLeft(QCBike::kUnloading, 1.0f);
    ASSERT_EQ(mBike->GetState(), QCBike::kWaiting);
    // Takes the short way to the departure: an empty patience sends the bike from waiting to
    // undocking without the 50 s of waiting.
    mBike->SetPatience(0.0f);
    PlayUntilLeft(QCBike::kWaiting, 1.0f);
    ASSERT_EQ(mBike->GetState(), QCBike::kUndocking);
    mBike->Update();
    EXPECT_EQ(riderOffset(mBike, 0), (IntPoint{0, 0}));
}

// Brought to its waiting state at the dock.
class WaitingBikeTest : public DockVisitTest {
  protected:
    // Plays the arrival up to the waiting state. An order without a bike type, the default, is
    // replaced by the fixture's usual one. The ASSERT macros return from the function they stand
    // in, so this must stay a void function.
    void Wait(const VisitParts& parts = {}, const LevelOrder& order = LevelOrder()) {
        MakeVisit(parts);
        ASSERT_TRUE(Drop(order.bikeType.empty() ? Order() : order));
        PlayUntilLeft(QCBike::kArriving, 5.0f);
        PlayUntilLeft(QCBike::kBraking, 5.0f);
        PlayUntilLeft(QCBike::kUnloading, 5.0f);
        ASSERT_EQ(mBike->GetState(), QCBike::kWaiting);
    }
};

TEST_F(WaitingBikeTest, PatienceStaysWithinItsRangeAndTheMeterWithinItsFrames) {
    // At 2 a second, 30 s take 100 down to 40, which is frame 4 of the frames 0 to 9. 50.1 s would
    // give -0.2, which must be held at 0.
    const struct {
        bool endless;
        float hate, seconds;
        float patience;
        int frame;
    } cases[] = {
        {false, 0.0f, 30.0f, 40.0f, 4},
        // The endless regain outweighs the drain: patience stays full, on the meter's last frame.
        {true, 5.0f, 10.0f, 100.0f, 9},
        // Drained past 0 while the reaction animation still plays: 0, on the first frame.
        {false, 0.0f, 50.1f, 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        mRules.endless = c.endless;
        mRules.hate = c.hate;
        Wait({R"(docking_path="0" dockInAnimTime="0.5")"});
        // Starts the count from a full value, whatever the arrival has already used up.
        mBike->SetPatience(100.0f);
        gFrameTime = 0.01f;
        // Adding 0.5 rounds the number of steps to the nearest: 50.1 s gives 5010 steps even if
        // the float product lies slightly below that. The many small subtractions are why the
        // result is compared with a tolerance.
        for (int i = 0, n = int(c.seconds * 100.0f + 0.5f); i < n; ++i) mBike->Step(gFrameTime);
        gFrameTime = 0.0f;
        EXPECT_NEAR(mBike->GetPatience(), c.patience, 0.01f);
        EXPECT_EQ(progressFrame(mBike), c.frame);
        mObjects.DestroyLevelObjects();
        ClearOwned();
    }
}

TEST_F(WaitingBikeTest, TheTutorialLockHoldsPatienceAtOneSoTheBikeNeverLeavesAngry) {
    mTutorial.pages = true;
    mTutorial.flags = {"lock_stamina"};
    Wait();
    // 80 s is well beyond the 50 s in which patience would otherwise run out.
    PlayBike(80.0f);
    EXPECT_EQ(mBike->GetPatience(), 1.0f);
    EXPECT_EQ(mBike->GetState(), QCBike::kWaiting);
    // Without active pages the flag holds nothing.
    mTutorial.pages = false;
    // From 1, patience is gone after 0.5 s at 2 a second, so 5 s is enough for that and for the
    // end of the running reaction.
    PlayUntilLeft(QCBike::kWaiting, 5.0f);
    EXPECT_EQ(mBike->GetState(), QCBike::kUndocking);
}

TEST_F(WaitingBikeTest, AHappyDepartureTipsThirtyPercentOfTheCollectedMoneyCutDown) {
    // 30 % of 95 is 28.5 and becomes 28; of 30 it is exactly 9; of 3 it is 0.9 and becomes 0.
    // Rounding to the nearest would fail on the last one.
    const struct { int32_t collected, tip; } cases[] = {{95, 28}, {30, 9}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collected);
        Wait();
        mBike->SetCollectedMoney(c.collected);
        // Two separate signals: finished clients end the waiting, and allGone ends the collecting.
        // With both set, the bike passes through collecting to undocking.
        mBike->SetClientsFinished();
        mGroup->allGone = true;
        // The game's money carries over from one case to the next, so the tip is measured as a
        // difference.
        int32_t before = mGame->GetMoney();
        PlayUntilLeft(QCBike::kWaiting, 1.0f);
        PlayUntilLeft(QCBike::kCollecting, 1.0f);
        ASSERT_EQ(mBike->GetState(), QCBike::kUndocking);
        EXPECT_EQ(mGame->GetMoney() - before, c.tip);
        EXPECT_EQ(mBike->FindPart("bike_driver")->GetCurrentAnim(), "go_bike_normal");
        mObjects.DestroyLevelObjects();
        ClearOwned();
    }
}

// A bike that leaves pleased earns the tip's achievement; one whose patience ran out counts a lost
// client and earns nothing.
TEST_F(WaitingBikeTest, APleasedDepartureEarnsTheTipAchievementAndAnAngryOneCountsALostClient) {
    // Both cases have money collected and their clients finished; only the patience differs, so it
    // alone decides between the achievement and the lost client.
    const struct {
        const char* name;
        float patience;
        bool earned;
        int32_t lost;
    } cases[] = {{"pleased", 100.0f, true, 0}, {"angry", 0.0f, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case. Otherwise the achievement unlocked by the pleased bike would still be
        // there when the angry one is checked.
        ScopedAchievements achievements;
        Wait();
        mBike->SetPatience(c.patience);
        mBike->SetCollectedMoney(10);
        mBike->SetClientsFinished();
        mGroup->allGone = true;
        PlayUntilLeft(QCBike::kWaiting, 1.0f);
        PlayUntilLeft(QCBike::kCollecting, 1.0f);
        ASSERT_EQ(mBike->GetState(), QCBike::kUndocking);
        EXPECT_EQ(gAchievementState->IsUnlocked(AchievementState::kHappyBike), c.earned);
        EXPECT_EQ(gAchievementState->GetLostClients(), c.lost);
        mObjects.DestroyLevelObjects();
        ClearOwned();
    }
}

TEST_F(WaitingBikeTest, LitterFollowsTheBikeTypesChance) {
    // Drops the fixture's bike types, so the orders below can find only the three loaded here.
    GetBikeParams().Clear();
    LogCapture log;
    GetBikeParams().Load(Root(R"(<root><bikes>
        <bike name="always" docking_speed="1000" chance_dock_break="1"/>
        <bike name="never" docking_speed="1000" chance_dock_break="0"/>
        <bike name="wrong" docking_speed="1000" chance_dock_break="1.5"/></bikes></root>)"));
    // Chances of 1 and 0 make the result independent of the random numbers. 1.5 is not a
    // probability: that type can still be ordered, but its bike leaves no litter.
    const struct {
        const char* type;
        bool dirty;
    } cases[] = {{"always", true}, {"never", false}, {"wrong", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Wait({}, Order(c.type));
        mBike->SetPatience(0.0f);
        PlayUntilLeft(QCBike::kWaiting, 1.0f);
        ASSERT_EQ(mBike->GetState(), QCBike::kUndocking);
        EXPECT_EQ(mParking->IsDirty(), c.dirty);
        mObjects.DestroyLevelObjects();
        ClearOwned();
    }
}

// A later entry neither replaces the earlier one nor mixes with it: skin and speed both come from
// the first.
TEST_F(BikeTest, TheFirstOfTwoBikeTypesOfOneNameCounts) {
    GetBikeParams().Clear();
    GetBikeParams().Load(Root(R"(<root><bikes><bike name="twin" skin="first" docking_speed="7"/>
        <bike name="twin" skin="second" docking_speed="9"/></bikes></root>)"));
    MakeVisit();
    ASSERT_TRUE(Drop(Order("twin")));
    EXPECT_EQ(mBike->GetSkin(), "first");
    EXPECT_EQ(mBike->GetBikeType().docking_speed, 7.0f);
}

TEST_F(BikeTest, AnOrderForAnUnknownBikeTypeIsRefusedAndTheBikeStaysIdle) {
    MakeVisit();
    EXPECT_FALSE(Drop(Order("bus")));
    EXPECT_EQ(mBike->GetState(), QCBike::kIdle);
    EXPECT_TRUE(mGroup->received.empty());
    // The icon can be dropped again with a known type.
    EXPECT_TRUE(Drop(Order()));
    EXPECT_EQ(mBike->GetState(), QCBike::kArriving);
}

TEST_F(BikeTest, NoOrderIsTakenWithoutAGroupOrWhileTheGroupOrParkingPlaceIsBusy) {
    MakeVisit({.group = false});
    EXPECT_FALSE(Drop(Order()));
    EXPECT_EQ(mBike->GetState(), QCBike::kIdle);
    mObjects.DestroyLevelObjects();
    ClearOwned();

    MakeVisit();
    // One obstacle at a time is set and removed again. The final drop succeeds, which shows that
    // the refusals before it left nothing behind in the bike or the group.
    mGroup->free = false;
    EXPECT_FALSE(Drop(Order()));
    mGroup->free = true;
    mParking->SetDirty(true, true);
    EXPECT_FALSE(Drop(Order()));
    mParking->SetDirty(false, true);
    EXPECT_TRUE(Drop(Order()));
}

TEST_F(BikeTest, HoveringTheDockPreviewsTheOrderAndLeavingItEndsThePreview) {
    MakeVisit();
    // The hover finds the order through the dragged icon, so the entry alone is not enough: the
    // first hover, before TakeIcon, leaves the bike idle.
    mIconOrders.orders[&mIcon] = Order();
    mDock->SetHover({}, true);
    EXPECT_EQ(mBike->GetState(), QCBike::kIdle) << "no icon dragged";
    mGame->GetPickManager().TakeIcon(&mIcon);
    mDock->SetHover({}, true);
    EXPECT_EQ(mBike->GetState(), QCBike::kOffered);
    EXPECT_EQ(mBike->GetSkin(), "red_scooter");
    EXPECT_EQ(mBike->FindPart("bike_driver")->GetCurrentAnim(), "idle01");
    mDock->SetHover({}, false);
    EXPECT_EQ(mBike->GetState(), QCBike::kIdle);
    // Dropped elsewhere: the game sends the offered bike back.
    mDock->SetHover({}, true);
    EXPECT_FALSE(mGame->OnDock(nullptr, &mIcon));
    EXPECT_EQ(mBike->GetState(), QCBike::kIdle);
    mGame->GetPickManager().ForgetIcon(&mIcon);
}

TEST_F(WaitingBikeTest, WithoutAProgressPartTheBikeWaitsForItsClientsWhateverItsPatience) {
    // Without the meter, patience still falls to 0 within the 80 s but no longer sends the bike
    // away; only its clients being finished does.
    Wait({.progress = false});
    PlayBike(80.0f);
    EXPECT_EQ(mBike->GetPatience(), 0.0f);
    EXPECT_EQ(mBike->GetState(), QCBike::kWaiting);
    mBike->SetClientsFinished();
    mGroup->allGone = true;
    PlayBike(0.02f);
    EXPECT_EQ(mBike->GetState(), QCBike::kUndocking);
}

// With no parking place to ask, the colour step falls back to 1, and the departure has to get
// through its litter step without one.
TEST_F(WaitingBikeTest, WithoutAParkingPlaceTheGroupGetsColourStepOneAndNoLitterIsLeft) {
    Wait({.parking = false});
    EXPECT_EQ(mGroup->steps, std::vector<int32_t>{1});
    mBike->SetPatience(0.0f);
    PlayUntilLeft(QCBike::kWaiting, 1.0f);
    EXPECT_EQ(mBike->GetState(), QCBike::kUndocking);
}

TEST_F(WaitingBikeTest, TheGroupGetsTheParkingPlacesColourStep) {
    Wait();
    PlayBike(0.5f);
    EXPECT_EQ(mGroup->steps, std::vector<int32_t>{1});
    mBike->SetPatience(0.0f);
    PlayUntilLeft(QCBike::kWaiting, 1.0f);
    PlayUntilLeft(QCBike::kUndocking, 1.0f);
    PlayUntilLeft(QCBike::kLeaving, 2.0f);
    // The first bike left litter, and a dirty parking place refuses orders, so it is cleaned
    // before the second drop. The second visit to the same place then gets step 2 where the first
    // got 1.
    mParking->SetDirty(false, true);
    mGroup->received.clear();
    mGroup->steps.clear();
    ASSERT_TRUE(Drop(Order()));
    PlayUntilLeft(QCBike::kArriving, 5.0f);
    PlayUntilLeft(QCBike::kBraking, 5.0f);
    PlayBike(0.6f);
    EXPECT_EQ(mGroup->steps, std::vector<int32_t>{2});
}

TEST_F(BikeTest, ASecondPartEndingTheEngineStopLaterDoesNotSendTheBikeBackToWaiting) {
    // A wheel that plays "switch_idle" too, and ends it long after the driver.
    WriteAnim("wheel", {"switch_idle"}, 20, 4);
    // Must be set before MakeVisit, which builds the bike from it.
    mExtraParts = R"(<part name="wheel" ignoreskin="true"/>)";
    MakeVisit({R"(docking_path="0" dockInAnimTime="0.5")"});
    ASSERT_TRUE(Drop(Order()));
    PlayUntilLeft(QCBike::kArriving, 1.0f);
    PlayUntilLeft(QCBike::kBraking, 1.0f);
    PlayUntilLeft(QCBike::kUnloading, 1.0f);
    ASSERT_EQ(mBike->GetState(), QCBike::kWaiting);
    mBike->SetClientsFinished();
    PlayBike(0.02f);
    ASSERT_EQ(mBike->GetState(), QCBike::kCollecting);
    // allGone is not set, so nothing here should end the collecting. If the wheel's late end
    // counted as the driver's, the trail would get a second state within these 2 s.
    StateTrail trail(mBike);
    gFrameTime = 0.01f;
    for (int frame = 0; frame < 200; ++frame) {
        Frame();
        trail.Note();
    }
    gFrameTime = 0.0f;
    EXPECT_EQ(trail.States(), std::vector<int>{QCBike::kCollecting});
}

TEST_F(WaitingBikeTest, AFinishedBikeNamesTheSeatsOfItsGroup) {
    Wait();
    PlayBike(0.5f);
    mGroup->seats = {"seat1", "seat2"};
    std::vector<std::string> targets;
    // While the bike waits it names nothing and leaves the list empty; the group's seats are
    // handed on only once it is collecting.
    EXPECT_FALSE(mBike->GetHelperTargets(targets));
    mBike->SetClientsFinished();
    PlayBike(0.02f);
    ASSERT_EQ(mBike->GetState(), QCBike::kCollecting);
    EXPECT_TRUE(mBike->GetHelperTargets(targets));
    EXPECT_EQ(targets, (std::vector<std::string>{"seat1", "seat2"}));
}

}  // namespace
