// The sounds of a dock's visit, heard through the game's sound table: each step of the bike, the
// boxes, the dock and the parking place, with the sounds it plays (the till's with the money earned,
// the achievement's with the first tip).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scoped_achievements.h"
#include "support/sound_recorder.h"
#include "visit_fixture.h"

namespace {

using Sounds = std::vector<std::string>;

class VisitSoundTest : public DockVisitTest {
  protected:
    void SetUp() override {
        DockVisitTest::SetUp();
        MakeVisit();
    }
    // The box shown with its wanted product, or hidden with none.
    static void SetBox(QCBox* box, const std::string& wanted) {
        // Closing first clears what the previous row left open, so an empty product really means a
        // hidden box.
        box->Close();
        if (wanted.empty()) return;
        box->SetWantedProduct(wanted);
        box->Open();
    }
    // Each call returns as soon as its state is left, so the limits only stop a stuck bike from
    // looping forever. A failed ASSERT leaves just this helper, not the test that called it.
    void ArriveAndWait() {
        PlayUntilLeft(QCBike::kArriving, 5.0f);
        PlayUntilLeft(QCBike::kBraking, 5.0f);
        PlayUntilLeft(QCBike::kUnloading, 5.0f);
        ASSERT_EQ(mBike->GetState(), QCBike::kWaiting);
    }

    ScopedAchievements mAchievements;
    SoundRecorder mSounds;
};

// The steps run in order on one bike, each starting from the state the last one left. Patience
// starts at 100 and falls by 2 a second, so it meets the happy limit of 40 after 30 s: 29.9 s pass
// in silence and the next second brings the warning. After 40.9 s of waiting about 9 s of patience
// remain, well within the 20 s limit of the angry step.
TEST_F(VisitSoundTest, TheBikeSoundsItsArrivalWarningTipAndLitter) {
    ExpectSoundSteps(
        mSounds,
        {
            {"an order of a bike type not in the table",
             [&] { EXPECT_FALSE(Drop(Order("truck"))); },
             {"wrong"}},
            {"an icon dragged over the dock and taken away",
             [&] {
                 mIconOrders.orders[&mIcon] = Order();
                 mGame->GetPickManager().TakeIcon(&mIcon);
                 // Does what the fixture's Drop does up to the hover, but never calls OnDock, so
                 // no order is given and the bike stays idle for the next step.
                 mDock->SetHover({}, true);
                 mDock->SetHover({}, false);
                 mGame->GetPickManager().ForgetIcon(&mIcon);
             },
             {}},
            {"an order taken", [&] { ASSERT_TRUE(Drop(Order())); }, {"parking"}},
            {"backing in, braking and unloading", [&] { ArriveAndWait(); }, {}},
            {"waiting while patient", [&] { PlayBike(29.9f); }, {}},
            {"the patience falls to the happy limit", [&] { PlayBike(1.0f); }, {"client_warning"}},
            {"waiting on angry", [&] { PlayBike(10.0f); }, {}},
            // Fatigue 2: no patience left after 50 s; an angry bike loses its clients and pays no tip;
            // this type always litters.
            {"leaving angry", [&] { PlayUntilLeft(QCBike::kWaiting, 20.0f); }, {"client_lost", "litter"}},
            {"driving away", [&] { PlayUntilLeft(QCBike::kUndocking, 5.0f); }, {}},
            {"gone", [&] { PlayUntilLeft(QCBike::kLeaving, 5.0f); }, {}},
        });
    // The second run needs an idle bike to take its order, and the litter confirms that the sound
    // came with a dirty place.
    EXPECT_EQ(mBike->GetState(), QCBike::kIdle);
    EXPECT_TRUE(mParking->IsDirty());
    ExpectSoundSteps(mSounds, {
                                  {"the litter cleaned", [&] { mParking->SetDirty(false, true); }, {}},
                                  {"an order of a type that never litters",
                                   [&] { ASSERT_TRUE(Drop(Order("clean"))); },
                                   {"parking"}},
                                  {"backing in, braking and unloading", [&] { ArriveAndWait(); }, {}},
                                  {"the clients finished while the bike is patient",
                                   [&] {
                                       // The group here is a double that only counts boardings, so
                                       // the test itself reports the clients finished and then
                                       // gone. Without allGone the bike would have no sign from
                                       // the group that its riders have left.
                                       mBike->SetClientsFinished();
                                       mGroup->allGone = true;
                                       PlayUntilLeft(QCBike::kWaiting, 1.0f);
                                       PlayUntilLeft(QCBike::kCollecting, 1.0f);
                                       // Checked inside the step because the two calls above also
                                       // return when their time runs out, which would otherwise
                                       // pass unnoticed.
                                       EXPECT_EQ(mBike->GetState(), QCBike::kUndocking);
                                   },
                                   {"achievement", "client_happy"}},
                                  {"gone",
                                   [&] {
                                       PlayUntilLeft(QCBike::kUndocking, 5.0f);
                                       PlayUntilLeft(QCBike::kLeaving, 5.0f);
                                   },
                                   {}},
                              });
}

// A box visited directly refuses aloud even when it is hidden, as the last row shows; the dock,
// tested below, stays silent when no box is shown.
TEST_F(VisitSoundTest, ABoxSaysWrongToEveryVisitItRefuses) {
    const struct {
        const char* wanted;
        const char* held;
        bool boss;
        Sounds sounds;
    } cases[] = {
        {"tea", "tea", true, {"cash"}},
        {"tea", "cake", true, {"wrong"}},
        {"tea", "tea", false, {"wrong"}},
        {"", "tea", true, {"wrong"}},
    };
    // The recorder lives from before SetUp, so anything heard while the visit was made is dropped
    // before the first row.
    mSounds.Take();
    for (const auto& c : cases) {
        SetBox(mBox1, c.wanted);
        // Replaces whatever the last row left in the hands; a refused product would otherwise
        // still be held.
        Hold({c.held});
        // A null visitor stands for the title character, the one who gets served; mOther is
        // refused even with the right product.
        Visit(mBox1, c.boss ? nullptr : mOther);
        // Taking the sounds also empties the recorder, so each row is compared with its own sounds
        // alone.
        EXPECT_EQ(mSounds.Take(), c.sounds) << c.wanted << " " << c.held << " " << c.boss;
    }
}

// The dock tries its boxes with the one tea held and gives a single answer for the whole visit.
// With "cake" and "tea" wanted, the first box's refusal is not heard because the second takes the
// tea and only "cash" sounds; with "cake" in both, two refusals still make one "wrong".
TEST_F(VisitSoundTest, TheDockSaysWrongOnceOnlyWhenAShownBoxRefused) {
    const struct {
        const char *box1, *box2;  // the wanted products; none: the box is hidden
        bool boss;
        Sounds sounds;
    } cases[] = {
        {"", "", true, {}},
        {"tea", "", true, {"cash"}},
        {"cake", "", true, {"wrong"}},
        {"cake", "tea", true, {"cash"}},
        {"cake", "cake", true, {"wrong"}},
        {"tea", "tea", false, {"wrong"}},
    };
    mSounds.Take();
    for (const auto& c : cases) {
        // Both boxes are set in every row, since a served or refused box from the last row would
        // change the dock's answer.
        SetBox(mBox1, c.box1);
        SetBox(mBox2, c.box2);
        Hold({"tea"});
        Visit(mDock, c.boss ? nullptr : mOther);
        EXPECT_EQ(mSounds.Take(), c.sounds) << c.box1 << " " << c.box2 << " " << c.boss;
    }
}

// Only the click that starts the cleaning sounds; colours, littering, repeated clicks and the end
// are silent. The last step plays 3.1 s to pass the place's repair time of 3 s.
TEST_F(VisitSoundTest, TheParkingPlaceSoundsTheStartOfItsCleaning) {
    ExpectSoundSteps(mSounds,
                     {
                         {"a bike of a new colour", [&] { mParking->TakeColour(0xFF0000FFu); }, {}},
                         {"a bike of the same colour", [&] { mParking->TakeColour(0xFF0000FFu); }, {}},
                         {"a click on the dock of a clean place", [&] { mDock->Click(); }, {}},
                         {"littered", [&] { mParking->SetDirty(true, false); }, {}},
                         {"a click on the dock of a dirty place", [&] { mDock->Click(); }, {"fixed"}},
                         {"a click while it cleans", [&] { mDock->Click(); }, {}},
                         {"the cleaning done", [&] { PlayBike(3.1f); }, {}},
                     });
    // Silence alone would not show that the cleaning ended, so the state is checked too.
    EXPECT_FALSE(mParking->IsDirty());
}

}  // namespace
