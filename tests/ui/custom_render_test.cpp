/*
 * Checks a widget that gives its place on screen to an ancestor found by name, which then draws
 * its own content there. The board records the origin and clip it is given and floods the area
 * with red, so both the records and the pixels show where drawing was allowed. Whole-tree tests
 * call ShowBoard and then DrawScreen, while others call Paint directly on a small image. The
 * ancestor is looked up when the render widget comes on screen and dropped when it leaves, so
 * visibility has to be set before a target can be expected.
 */
#include "ui/ui_custom_render.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "platform/widgets/widget_manager.h"
#include "support/log_capture.h"
#include "support/xml_text.h"
#include "ui/dialog.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

// Stands in for a board that draws its own content: it fills far past any widget in red and records
// where it was asked to draw.
class StandInBoard : public QCDialog {
  public:
    using QCDialog::QCDialog;
    void CustomRender(platform::Graphics& g) override {
        // The translation is the screen position of the caller's 0,0, so it tells whose
        // coordinates the board was asked to draw in. Origin and clip get one entry per call, and
        // the tests also use the length of the lists as a call count.
        origins.push_back({g.GetTransX(), g.GetTransY()});
        clips.push_back(g.GetClipRect());
        g.SetColor(platform::Color::FromArgb(kRed));
        g.FillRect(-2000, -2000, 4000, 4000);
    }
    std::vector<IntPoint> origins;
    std::vector<platform::Rect> clips;
};

// A sibling that paints its whole rectangle.
class Filler : public QCCandyWidget {
  public:
    Filler(QCCandyWidget* parent, uint32_t colour) : QCCandyWidget(parent), mColour(colour) {}
    // Drawing is relative to the widget's own corner, so the fill starts at 0,0 wherever the
    // widget stands.
    void Paint(platform::Graphics& g) override {
        g.SetColor(platform::Color::FromArgb(mColour));
        g.FillRect(0, 0, GetWidth(), GetHeight());
    }

  private:
    uint32_t mColour;
};

// Load gets the element itself and not the root around it. The XML text is gone when this function
// returns, so the widget cannot rely on it afterwards. It is marked visible here, so it comes on
// screen as soon as all its ancestors are shown.
QCUICustomRender* AddRender(QCCandyWidget& parent, const std::string& parentName) {
    XmlText xml;
    auto render = std::make_unique<QCUICustomRender>(&parent);
    render->Load(xml.Root("<root><element type='render' name='area' x='5' y='6' width='40' height='30' "
                          "visible='true' parent_name='" +
                          parentName + "'/></root>")
                     .child("element"));
    return parent.AddChild("area", std::move(render));
}

class CustomRenderTest : public ::testing::Test {
  protected:
    // Members are destroyed in reverse order, so mBoard goes before mManager. Removing it first
    // keeps the manager from holding a pointer to a dead widget. Some tests never add the board,
    // so the call must also cope with a widget the manager does not have.
    void TearDown() override { mManager.RemoveWidget(&mBoard); }
    // Shows the board as a top-level widget and places the tree.
    void ShowBoard() {
        mManager.AddWidget(&mBoard);
        mBoard.ApplyVisibility(true);
        mManager.UpdateFrame();
    }
    std::unique_ptr<platform::Image> DrawScreen() {
        auto image = std::make_unique<platform::Image>(400, 300);
        // Painting everything black first gives pixels that no widget touches a known value.
        for (int i = 0; i < 400 * 300; ++i) image->GetPixels()[i] = kBlack;
        platform::Graphics g(image.get());
        mManager.DrawScreen(g);
        return image;
    }

    LogCapture mLog;
    XmlText mXml;
    platform::WidgetManager mManager{1024, 768};
    StandInBoard mBoard;
};

TEST_F(CustomRenderTest, TheAncestorDrawsInTheWidgetsPlaceClippedToItAndInItsTurnAmongTheSiblings) {
    mBoard.Load(
        mXml.Root(R"(<root><element type="dialog" name="board" x="100" y="50" width="300" height="200">
        <element type="dialog" name="panel" x="20" y="10" width="200" height="150" visible="true">
          <element type="render" name="area" x="5" y="6" width="40" height="30" visible="true" parent_name="board"/>
        </element>
      </element></root>)")
            .child("element"));
    auto* panel = dynamic_cast<QCDialog*>(mBoard.FindChild("panel", false));
    ASSERT_NE(panel, nullptr);
    auto* area = dynamic_cast<QCUICustomRender*>(panel->FindChild("area", false));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetParentName(), "board");
    // Behind it the whole panel in blue, in front of it its left quarter in green.
    Filler* back = panel->AddChild("back", std::make_unique<Filler>(panel, kBlue));
    back->SetRect(0, 0, 200, 150);
    // The area was loaded before back was added, so it has to be raised above it or the blue would
    // cover it. The green filler is added afterwards and therefore lies on top of both.
    panel->BringToFront(area);
    Filler* front = panel->AddChild("front", std::make_unique<Filler>(panel, kGreen));
    front->SetRect(5, 6, 10, 30);
    for (Filler* filler : {back, front}) filler->ApplyVisibility(true);

    ShowBoard();
    EXPECT_EQ(area->GetTarget(), &mBoard);
    std::unique_ptr<platform::Image> screen = DrawScreen();
    // One entry means the board's content was drawn once, for the render widget, and not a second
    // time when the board itself was painted.
    ASSERT_EQ(mBoard.origins.size(), 1u);
    // The offsets add up down the tree: 100+20+5 = 125 and 50+10+6 = 66. With a size of 40 by 30
    // the last pixel inside is 125+39 = 164 and 66+29 = 95, which is why 165 and 96 below must
    // show the blue behind.
    EXPECT_EQ(mBoard.origins[0], (IntPoint{125, 66}));
    EXPECT_EQ(mBoard.clips[0], (platform::Rect{125, 66, 40, 30}));
    const struct {
        int x, y;
        uint32_t want;
    } pixels[] = {
        {150, 80, kRed},    // the board's content in the render widget's place
        {164, 95, kRed},    // its last pixel
        {130, 80, kGreen},  // the sibling in front covers it
        {165, 80, kBlue},   // just right of it: clipped, the sibling behind shows
        {150, 96, kBlue},   // just below it
        {50, 20, kBlack},   // outside the board
    };
    for (const auto& p : pixels)
        EXPECT_EQ(screen->GetPixel(p.x, p.y), p.want)
            << p.x << "," << p.y << " " << std::hex << screen->GetPixel(p.x, p.y);
    EXPECT_EQ(mLog.Size(), 0u) << mLog.Text();
}

// The search climbs from the parent and stops at the first match, so with both boards named
// "board" the inner one draws and the outer one is not called. Without a match the target is null
// and Paint leaves the image black.
TEST_F(CustomRenderTest, TheNearestAncestorOfTheNameDrawsAndNoneWhenNoAncestorHasIt) {
    const struct {
        const char* middleName;
        const char* parentName;
        int outerCalls, middleCalls;
    } cases[] = {
        {"panel", "board", 1, 0}, {"board", "board", 0, 1},  // the nearer of two
        {"panel", "panel", 0, 1}, {"panel", "nobody", 0, 0},
        {"panel", "area", 0, 0},  // its own name: the search starts at the parent
        {"panel", "", 0, 0},
    };
    for (const auto& c : cases) {
        StandInBoard outer;
        outer.SetName("board");
        auto* middle = outer.AddChild(c.middleName, std::make_unique<StandInBoard>(&outer));
        middle->ApplyVisibility(true);
        QCUICustomRender* area = AddRender(*middle, c.parentName);
        // The middle board and the area are marked visible already, so showing the outer one puts
        // the whole chain on screen and sets off the search for the target.
        outer.ApplyVisibility(true);
        QCCandyWidget* want = c.outerCalls ? &outer : c.middleCalls ? middle : nullptr;
        EXPECT_EQ(area->GetTarget(), want) << c.middleName << " " << c.parentName;

        platform::Image image(40, 30);
        for (int i = 0; i < 40 * 30; ++i) image.GetPixels()[i] = kBlack;
        platform::Graphics g(&image);
        area->Paint(g);
        EXPECT_EQ(int(outer.origins.size()), c.outerCalls) << c.middleName << " " << c.parentName;
        EXPECT_EQ(int(middle->origins.size()), c.middleCalls) << c.middleName << " " << c.parentName;
        EXPECT_EQ(image.GetPixel(20, 15), want ? kRed : kBlack) << c.middleName << " " << c.parentName;
    }
}

TEST_F(CustomRenderTest, TheTargetIsFoundOnlyWhileTheWidgetIsOnScreen) {
    mBoard.SetName("board");
    QCUICustomRender* area = AddRender(mBoard, "board");
    mBoard.SetRect(0, 0, 300, 200);
    EXPECT_EQ(area->GetTarget(), nullptr);  // the board is not shown yet
    ShowBoard();
    EXPECT_EQ(area->GetTarget(), &mBoard);

    area->ApplyVisibility(false);
    EXPECT_EQ(area->GetTarget(), nullptr);
    DrawScreen();
    EXPECT_TRUE(mBoard.origins.empty());  // a hidden render widget is not drawn

    area->ApplyVisibility(true);
    EXPECT_EQ(area->GetTarget(), &mBoard);
    DrawScreen();
    EXPECT_EQ(mBoard.origins.size(), 1u);

    // Hiding the ancestor drops the target just as hiding the widget itself does. The area's own
    // flag stays set, so showing the board again is enough to find the target anew.
    mBoard.ApplyVisibility(false);
    EXPECT_EQ(area->GetTarget(), nullptr);
    mBoard.ApplyVisibility(true);
    EXPECT_EQ(area->GetTarget(), &mBoard);
}

TEST_F(CustomRenderTest, WithoutAnAncestorOrAfterItsAncestorIsGoneItDrawsNothing) {
    platform::Image image(40, 30);
    for (int i = 0; i < 40 * 30; ++i) image.GetPixels()[i] = kBlack;
    platform::Graphics g(&image);

    QCUICustomRender alone;
    // It bears the name itself but has no parent, so there is nothing to search and Paint must
    // cope with a null target.
    alone.SetName("board");
    alone.ApplyVisibility(true);
    EXPECT_EQ(alone.GetTarget(), nullptr);
    alone.Paint(g);

    // Moved on screen from one tree to another it keeps its target; that target then goes.
    auto old = std::make_unique<StandInBoard>();
    old->SetName("board");
    old->ApplyVisibility(true);
    QCUICustomRender* area = AddRender(*old, "board");
    EXPECT_EQ(area->GetTarget(), old.get());
    // The new tree holds no widget called "board", so the area can find no replacement there once
    // its old target has gone.
    mBoard.SetName("screen");
    ShowBoard();
    // Both trees are shown, so the move causes no deactivation and no new search, and the area
    // still points into the old tree. Destroying that tree must clear the pointer, or the Paint
    // below would call a dead object. The area itself survives because mBoard owns it by then.
    mBoard.MoveChild("area", area);
    old.reset();
    EXPECT_EQ(area->GetTarget(), nullptr);
    area->Paint(g);
    EXPECT_TRUE(mBoard.origins.empty());
    EXPECT_EQ(image.GetPixel(20, 15), kBlack);
}

}  // namespace
