/*
 * Checks the rotated arrow by the draw calls it leaves and the marker by the state, pictures and
 * actions that follow its value. The fixture writes one picture, loads the textures and then the
 * widgets from a layout held in a string, and puts the dialog under a widget manager. Tests reach
 * the widgets through pointers that the dialog's tree owns, change them directly, and read the
 * result from a recorded draw list or from the widgets themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/textures/texture_manager.h"
#include "platform/draw/draw_list.h"
#include "platform/draw/graphics.h"
#include "platform/widgets/widget_manager.h"
#include "support/data_folder_fixture.h"
#include "ui/marker.h"
#include "ui/rotated_arrow.h"
#include "ui/ui_fixture.h"

namespace {

// Two of the widgets are incomplete on purpose: "bare" has no texture and so nothing to draw, and
// "empty" has no "default" child and starts hidden. The three pictures under "default" are all
// loaded visible, so a right answer from Pictures means the marker has hidden the others.
constexpr const char* kLayout = R"(<root>
  <texture id="needle" file="needle.png"/>
  <element type="dialog" name="hud" x="100" y="50" width="300" height="200" visible="true">
    <element type="rot_arrow" name="arrow" x="40" y="30" width="20" height="60" visible="true"
             rot_center_x="10" rot_center_y="50">
      <texture id="normal" texture="needle" width="20" height="60"/>
    </element>
    <element type="rot_arrow" name="bare" x="0" y="0" width="20" height="60" visible="true"/>
    <element type="marker" name="marker" x="0" y="100" width="80" height="20" visible="true"
             progress_length="140">
      <element type="dialog" name="default" x="0" y="0" width="80" height="20" visible="true"
               effect="marker">
        <element type="dialog" name="normal" x="0" y="0" width="20" height="20" visible="true"/>
        <element type="dialog" name="alarm" x="20" y="0" width="20" height="20" visible="true"/>
        <element type="dialog" name="fail" x="40" y="0" width="20" height="20" visible="true"/>
      </element>
    </element>
    <element type="marker" name="empty" x="0" y="150" width="80" height="20" visible="false"/>
  </element>
</root>)";

class ArrowMarkerTest : public DataFolderTest, protected UiEffects {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        WritePng("needle.png", 20, 60, [](int, int) { return 0xFFFF0000u; });
        XmlNode root = Root(kLayout);
        mTextures->Load(root);
        mHud.LoadByName(root, "hud");
        mManager.AddWidget(&mHud);
        arrow = dynamic_cast<QCRotatedArrow*>(mHud.FindChild("arrow", false));
        bare = dynamic_cast<QCRotatedArrow*>(mHud.FindChild("bare", false));
        marker = dynamic_cast<QCMarker*>(mHud.FindChild("marker", false));
        empty = dynamic_cast<QCMarker*>(mHud.FindChild("empty", false));
        // A wrong name or class gives null from the cast, and this stops the test before it uses
        // the pointer.
        ASSERT_TRUE(arrow && bare && marker && empty);
        mManager.UpdateFrame();
        Frames(1);
    }
    void TearDown() override {
        // The manager keeps a pointer to the dialog, and the dialog, declared after it, is
        // destroyed first; it has to leave the manager before that.
        mManager.RemoveWidget(&mHud);
        DataFolderTest::TearDown();
    }
    std::vector<platform::DrawCall> Frame() {
        platform::DrawList list;
        // With no target image the drawing exists only as calls in the list, which keep the angle
        // and centre that pixels would not show.
        platform::Graphics g(nullptr, &list);
        mManager.DrawScreen(g);
        return list.GetCalls();
    }
    // Which of the marker's pictures are visible, in the order normal, alarm, fail.
    std::string Pictures() {
        std::string shown;
        // Needs a marker with a "default" child. Alarm alone, for example, reads "010".
        for (const char* name : {"normal", "alarm", "fail"})
            shown += marker->GetDefault()->FindChild(name, false)->IsVisible() ? '1' : '0';
        return shown;
    }

    ScopedService<TextureManager> mTextures;
    platform::WidgetManager mManager{1024, 768};
    QCDialog mHud;
    QCRotatedArrow* arrow = nullptr;
    QCRotatedArrow* bare = nullptr;
    QCMarker* marker = nullptr;
    QCMarker* empty = nullptr;
};

TEST_F(ArrowMarkerTest, ArrowDrawsItsPictureOnlyTurnedAboutItsCentreOverTheWholeScreen) {
    EXPECT_EQ(arrow->GetCenterX(), 10);
    EXPECT_EQ(arrow->GetCenterY(), 50);
    EXPECT_EQ(arrow->GetAngle(), 0.0);
    arrow->SetAngle(M_PI / 2);
    arrow->SetAlpha(0.5f);
    mHud.SetAlpha(0.5f);
    std::vector<platform::DrawCall> calls = Frame();
    // One rotated draw and no straight copy of the background under it; the bare arrow draws nothing.
    ASSERT_EQ(calls.size(), 1u);
    const platform::DrawCall& call = calls[0];
    EXPECT_EQ(call.kind, platform::DrawCall::Kind::ImageRotatedF);
    EXPECT_FLOAT_EQ(call.angle, float(M_PI / 2));
    EXPECT_FLOAT_EQ(call.centerX, 10.0f);
    EXPECT_FLOAT_EQ(call.centerY, 50.0f);
    // The arrow's place on the screen is the HUD's corner plus its own: 100 + 40 across and 50 +
    // 30 down.
    EXPECT_EQ(call.transX, 140);
    EXPECT_EQ(call.transY, 80);
    EXPECT_EQ(call.clip.x, 0);
    EXPECT_EQ(call.clip.y, 0);
    // The clip is the manager's whole area, not the arrow's 20 by 60: turned a quarter about (10,
    // 50), the picture reaches outside that rectangle.
    EXPECT_EQ(call.clip.w, 1024);
    EXPECT_EQ(call.clip.h, 768);
    EXPECT_TRUE(call.colorize);
    // 0.5 times 0.5 leaves a quarter of 255, which is 63.75.
    EXPECT_EQ(call.color.a, 63);  // the alphas of the arrow and the HUD, truncated
}

TEST_F(ArrowMarkerTest, MarkerShowsTheStateOfItsValueAndRunsAnActionOnlyOnAChange) {
    // Below 0.3 is a failure, from 0.3 up to but not including 0.6 an alarm, and 0.6 or more
    // normal. The table below tries both bounds themselves, and each belongs to the better state.
    marker->SetBounds(0.3f, 0.6f);
    marker->Reset();
    EXPECT_EQ(marker->GetProgressLength(), 140);
    ASSERT_NE(marker->GetDefault(), nullptr);
    EXPECT_EQ(marker->GetState(), QCMarker::kNormal);
    EXPECT_EQ(Pictures(), "100");
    const struct {
        float value;
        QCMarker::State state;
        const char* pictures;
        size_t running;  // state actions running on "default" after the call
    } cases[] = {
        {0.7f, QCMarker::kNormal, "100", 0}, {0.5f, QCMarker::kAlarm, "010", 1},
        {0.5f, QCMarker::kAlarm, "010", 0},  {0.2f, QCMarker::kFail, "001", 1},
        {0.3f, QCMarker::kAlarm, "010", 1},  {0.6f, QCMarker::kNormal, "100", 1},
        {0.9f, QCMarker::kNormal, "100", 0},
    };
    // The rows share one marker and their order matters: the running count depends on the state
    // the row before left. The second 0.5 repeats the alarm and so starts nothing.
    for (const auto& c : cases) {
        marker->SetValue(c.value);
        EXPECT_EQ(marker->GetState(), c.state) << c.value;
        EXPECT_EQ(Pictures(), c.pictures) << c.value;
        EXPECT_EQ(marker->GetDefault()->GetRunningCount(), c.running) << c.value;
        Frames(150);  // every action runs out before the next value
    }
}

TEST_F(ArrowMarkerTest, MarkerWithoutPicturesStillKeepsItsState) {
    empty->SetBounds(0.3f, 0.6f);
    empty->Reset();
    // The layout loads this marker hidden, so it is Reset that shows it.
    EXPECT_TRUE(empty->IsVisible());
    EXPECT_EQ(empty->GetDefault(), nullptr);
    empty->SetValue(0.1f);
    EXPECT_EQ(empty->GetState(), QCMarker::kFail);
}

}  // namespace
