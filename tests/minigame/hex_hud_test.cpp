/*
 * Checks the heads-up display of the hexagon screen against the board that drives it. The tests
 * set the elapsed time or play a chain on the board, run frames where the display needs them, and
 * read back bar values, marker places, marker states and star scales. Times are given as elapsed
 * seconds on the board, while the markers judge the time remaining, so a test converts between
 * them on a clock of 100 seconds. The board is stopped before the time is set, which keeps the
 * frames from moving the clock on.
 */
#include <gtest/gtest.h>

#include "support/hex_screen_fixture.h"
#include "ui/widget_type_registry.h"

namespace {

class HexHudTest : public HexScreenTest {
  protected:
    // The stars are children of the moving marker, so they travel with it along the bar.
    QCCandyWidget* Star(const char* name) { return mHud->GetMovingMarker()->FindChild(name, false); }
    // Widgets are looked up by full name, prefix included; at() throws for a name the HUD does not
    // have, which ends the test with an error.
    QCCandyWidget* Progress(const char* name) { return mHud->GetProgressWidgets().at(name); }
    float Fill(const char* name) {
        return dynamic_cast<QCProgress*>(Progress(name)->FindChild("progress", false))->GetValue();
    }
};

TEST_F(HexHudTest, ShowsTheClockAndPlacesTheThresholdMarkers) {
    Build(false);
    Start();
    ASSERT_NE(mHud->GetClockBar(), nullptr);
    ASSERT_NE(mHud->GetNormalMarker(), nullptr);
    ASSERT_NE(mHud->GetGoldMarker(), nullptr);
    ASSERT_NE(mHud->GetMovingMarker(), nullptr);
    EXPECT_EQ(mHud->GetProgressWidgets().size(), 3u);
    // Fail bound over the full clock along the marker's progress length, the y kept.
    EXPECT_EQ(mHud->GetNormalMarker()->GetDefault()->GetLogicalRect().x, 60);
    EXPECT_EQ(mHud->GetNormalMarker()->GetDefault()->GetLogicalRect().y, 3);
    // The gold bound is 40 of 100 seconds, so 0.4 of a length of 400 gives 160; the normal bound
    // of 15 seconds gives 60 in the same way.
    EXPECT_EQ(mHud->GetGoldMarker()->GetDefault()->GetLogicalRect().x, 160);
    EXPECT_EQ(mHud->GetGoldMarker()->GetDefault()->GetLogicalRect().y, 4);
    mBoard->SetStopped(true);
    // Half of the 100 seconds is gone, so the bar reads 0.5 and its fill ends 200 pixels along.
    mBoard->SetElapsed(50.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(mHud->GetClockBar()->GetValue(), 0.5f);
    // Bar x 200 + fill end 200 + offset -5.
    EXPECT_EQ(mHud->GetMovingMarker()->GetLogicalRect().x, 395);
    EXPECT_EQ(mHud->GetMovingMarker()->GetLogicalRect().y, 690);
}

// The markers' states at the edges of their bounds, and the action of the moving marker's star on
// each change (its scale tells which one ran).
TEST_F(HexHudTest, MarkersChangeStateAtTheirBoundsAndTheirStarsFollow) {
    Build(false);
    Start();
    const struct {
        // Seconds left on the clock. The rows run downwards through the bounds, and the last one
        // jumps back up to show that a failed marker can recover.
        float remaining;
        // A bound belongs to the better state: at 60 seconds gold is still normal and at 59.5 it
        // is in alarm; at 40 it is still in alarm and at 39.5 it has failed.
        QCMarker::State normal, gold;
        // Scale 1 stands for normal, 0.5 for alarm and 0.25 for fail, so the scale shows which
        // action ran last.
        float normalStar, goldStar;  // scale after the frame
    } cases[] = {
        {100.0f, QCMarker::kNormal, QCMarker::kNormal, 1.0f, 1.0f},
        {60.0f, QCMarker::kNormal, QCMarker::kNormal, 1.0f, 1.0f},  // alarm_gold_time: still normal
        {59.5f, QCMarker::kNormal, QCMarker::kAlarm, 1.0f, 0.5f},
        {40.0f, QCMarker::kNormal, QCMarker::kAlarm, 1.0f, 0.5f},  // gold_time: alarm
        {39.5f, QCMarker::kNormal, QCMarker::kFail, 1.0f, 0.25f},
        {30.0f, QCMarker::kNormal, QCMarker::kFail, 1.0f, 0.25f},  // alarm_normal_time
        {15.0f, QCMarker::kAlarm, QCMarker::kFail, 0.5f, 0.25f},   // normal_time
        {14.0f, QCMarker::kFail, QCMarker::kFail, 0.25f, 0.25f},
        {70.0f, QCMarker::kNormal, QCMarker::kNormal, 1.0f, 1.0f},  // time given back
    };
    for (const auto& c : cases) {
        mBoard->SetStopped(true);
        // A row with 59.5 seconds remaining sets 40.5 seconds elapsed.
        mBoard->SetElapsed(100.0f - c.remaining);
        Frames(3);
        EXPECT_EQ(mHud->GetNormalMarker()->GetState(), c.normal) << c.remaining;
        EXPECT_EQ(mHud->GetGoldMarker()->GetState(), c.gold) << c.remaining;
        // The second star follows the normal marker and the third follows the gold one.
        EXPECT_FLOAT_EQ(Star("star_2")->GetScale(), c.normalStar) << c.remaining;
        EXPECT_FLOAT_EQ(Star("star_3")->GetScale(), c.goldStar) << c.remaining;
    }
}

// A level started again begins with both stars whole, whatever the last one left them.
TEST_F(HexHudTest, StarsBeginEveryLevelNormal) {
    Build(false);
    Start();
    mBoard->SetStopped(true);
    // Ten seconds remain, which is below both 15 and 40, so both markers fail and both stars
    // shrink to 0.25.
    mBoard->SetElapsed(90.0f);
    Frames(3);
    ASSERT_FLOAT_EQ(Star("star_2")->GetScale(), 0.25f);
    ASSERT_FLOAT_EQ(Star("star_3")->GetScale(), 0.25f);
    mBoard->RestartLevel();
    Frames(3);
    EXPECT_EQ(mHud->GetGoldMarker()->GetState(), QCMarker::kNormal);
    EXPECT_FLOAT_EQ(Star("star_2")->GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(Star("star_3")->GetScale(), 1.0f);
}

TEST_F(HexHudTest, ShowsAProgressWidgetPerKindFilledByItsProgress) {
    Build(false);
    Start();
    EXPECT_TRUE(Shown(Progress("hex_progress_red")));
    EXPECT_TRUE(Shown(Progress("hex_progress_blue")));
    // The HUD does have a green widget, as the lookup finds it, but it must stay hidden in this
    // level.
    EXPECT_FALSE(Shown(Progress("hex_progress_green")));
    EXPECT_FLOAT_EQ(Fill("hex_progress_red"), 0.0f);
    Settle();
    for (const char* name : {"a1", "b1", "c1"}) {
        mBoard->SetNodeHex(name, "red");
        mBoard->DragOver(mBoard->FindNode(name));
    }
    mBoard->MouseUp(0, 0, 1);
    // No frame runs between the release and this check, so progress is credited when the chain is
    // let go and not when the hexes have vanished.
    EXPECT_FLOAT_EQ(Fill("hex_progress_red"), 1.0f);
    // Blue has no target: the rules never move its bar.
    EXPECT_FLOAT_EQ(Fill("hex_progress_blue"), 0.0f);
    mHud->HideProgressWidgets();
    EXPECT_FALSE(Shown(Progress("hex_progress_red")));
    // Setting a progress also shows a widget that was hidden before.
    mHud->SetKindProgress("hex_progress_red", 0.25f);
    EXPECT_TRUE(Shown(Progress("hex_progress_red")));
    EXPECT_FLOAT_EQ(Fill("hex_progress_red"), 0.25f);
    // A name without a widget must be ignored; nothing is compared afterwards, the call only has
    // to return.
    mHud->SetKindProgress("hex_progress_none", 0.5f);
}

// Layout files name this widget by its type string, so the registry must both know the string and
// make the right class from it, here without parent or node.
TEST_F(HexHudTest, RegistersItsWidgetType) {
    const WidgetTypeRegistry& types = GetWidgetTypes();
    ASSERT_TRUE(types.Find("hex_hud"));
    std::unique_ptr<QCCandyWidget> made = types.Make("hex_hud", nullptr, nullptr);
    EXPECT_NE(dynamic_cast<QCBoard_Match3_Hud*>(made.get()), nullptr);
}

}  // namespace
