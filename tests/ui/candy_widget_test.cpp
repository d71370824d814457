/*
 * Exercises the widget tree through its public calls: placing rectangles from scale, scale point
 * and offset, multiplying alpha, finding and owning children, and showing, hiding and activating.
 * Most tests build a small tree with Add, change it and read the result back. Geometry tests set a
 * logical rectangle and need a Tick before GetRect gives the placed one. Tests on the UiTest
 * fixture bind an effect by name to the shared runner and step it with Frames, since an effect
 * changes a widget over several frames. Counting supplies the hook counts from which activation is
 * judged.
 */
#include "ui/candy_widget.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/helpers.h"
#include "engine/textures/texture_manager.h"
#include "support/data_folder_fixture.h"
#include "support/xml_text.h"
#include "ui/ui_fixture.h"

namespace {

// Counts its hooks.
class Counting : public QCCandyWidget {
  public:
    using QCCandyWidget::QCCandyWidget;
    // The two show hooks only count, while Activate and Deactivate run the base version first, so
    // the widget's own work on entering or leaving the screen still happens.
    void OnBeforeShow() override { ++beforeShow; }
    void OnBeforeHide() override { ++beforeHide; }
    void Activate() override {
        QCCandyWidget::Activate();
        ++activated;
    }
    void Deactivate() override {
        QCCandyWidget::Deactivate();
        ++deactivated;
    }
    // Across moves between trees, activated minus deactivated is 1 for a widget on screen and 0
    // for one off it, however many steps the move took.
    int beforeShow = 0, beforeHide = 0, activated = 0, deactivated = 0;
};

// The parent takes ownership through the unique_ptr, so the returned pointer is only borrowed and
// dies with the parent unless the child is detached or moved first. T defaults to the plain
// widget; a test passes Counting when it needs the hook counts.
template <class T = QCCandyWidget>
T* Add(QCCandyWidget& parent, const std::string& name) {
    return parent.AddChild(name, std::make_unique<T>(&parent));
}

using CandyWidgetTest = UiTest;

TEST(CandyWidget, StartsHiddenNamedUndefinedAtScaleAndAlphaOne) {
    QCCandyWidget widget;
    EXPECT_FALSE(widget.IsVisible());
    EXPECT_EQ(widget.GetName(), "undefined");
    EXPECT_EQ(widget.GetScale(), 1.0f);
    EXPECT_EQ(widget.GetAlpha(), 1.0f);
    EXPECT_FALSE(widget.IsShowPending());
    EXPECT_FALSE(widget.IsHidePending());
    EXPECT_FALSE(widget.HasAlphaFrame());
}

// The expected values follow scalePoint + (position + offset - scalePoint) * scale, with the
// ancestors' scales multiplied in and the size scaled alike. With scale 2 and offset 5,-5 the
// position 10,20 becomes (10+5)*2 = 30 and (20-5)*2 = 30, so the offset is scaled too. About the
// point 20,20 the position 10 becomes 20 + (10-20)*2 = 0. In the last row (0-3)*0.5 = -1.5 gives
// -1, not -2.
TEST(CandyWidget, TickPlacesTheLogicalRectangleScaledAboutTheScalePointAndByTheAncestors) {
    const struct {
        float grandScale, parentScale, scale;
        IntPoint scalePoint, offset;
        platform::Rect logical, placed;
    } cases[] = {
        {1, 1, 1, {0, 0}, {0, 0}, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {1, 1, 0.5f, {100, 100}, {0, 0}, {100, 100, 40, 40}, {100, 100, 20, 20}},
        {1, 1, 2, {0, 0}, {0, 0}, {10, 10, 5, 5}, {20, 20, 10, 10}},
        {1, 1, 2, {20, 20}, {0, 0}, {10, 10, 5, 5}, {0, 0, 10, 10}},
        {1, 1, 1, {0, 0}, {5, -5}, {10, 20, 30, 40}, {15, 15, 30, 40}},
        {1, 1, 2, {0, 0}, {5, -5}, {10, 20, 30, 40}, {30, 30, 60, 80}},
        {1, 0.5f, 1, {0, 0}, {0, 0}, {10, 10, 20, 20}, {5, 5, 10, 10}},
        {0.5f, 2, 1, {0, 0}, {0, 0}, {10, 10, 20, 20}, {10, 10, 20, 20}},
        {0.5f, 0.5f, 0.5f, {0, 0}, {0, 0}, {80, 80, 80, 80}, {10, 10, 10, 10}},
        {1, 1, 0.5f, {0, 0}, {-3, 0}, {0, 0, 3, 3}, {-1, 0, 1, 1}},  // truncated toward zero
    };
    // Only the innermost widget is ticked, so the scales of its parent and grandparent must count
    // without a Tick of their own.
    for (const auto& c : cases) {
        QCCandyWidget grand;
        QCCandyWidget* parent = Add(grand, "parent");
        QCCandyWidget* widget = Add(*parent, "widget");
        grand.SetScale(c.grandScale);
        parent->SetScale(c.parentScale);
        widget->SetScale(c.scale);
        widget->SetScalePoint(c.scalePoint);
        widget->SetOffset(c.offset);
        widget->SetRect(c.logical.x, c.logical.y, c.logical.w, c.logical.h);
        EXPECT_EQ(widget->GetRect(), c.logical);  // unscaled until the next frame
        widget->Tick();
        EXPECT_EQ(widget->GetRect(), c.placed) << c.grandScale << " " << c.parentScale << " " << c.scale
                                               << " " << c.logical.x << "," << c.logical.y;
        // The logical rectangle must survive the Tick unchanged, because each later Tick starts
        // from it; otherwise the scale would be applied again every frame.
        EXPECT_EQ(widget->GetLogicalRect(), c.logical);
    }
}

// Converting a float that does not fit an int is undefined in C++, so the results are held at the
// ends of the range. In the first row position plus offset is twice kMax and must stay kMax. With
// scale 1e30 the position -1 goes to kMin while the sizes go to kMax. A NaN scale gives zeros.
TEST(CandyWidget, TickHoldsPositionsAndSizesAtTheEndsOfTheRange) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    const struct {
        float scale;
        IntPoint offset;
        platform::Rect logical, placed;
    } cases[] = {
        {1, {kMax, kMin}, {kMax, kMin, 10, 10}, {kMax, kMin, 10, 10}},
        {1e30f, {0, 0}, {1, -1, 1000, 1000}, {kMax, kMin, kMax, kMax}},
        {std::numeric_limits<float>::infinity(), {0, 0}, {1, 1, 5, 5}, {kMax, kMax, kMax, kMax}},
        {std::numeric_limits<float>::quiet_NaN(), {0, 0}, {1, 1, 5, 5}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        QCCandyWidget parent;
        QCCandyWidget* widget = Add(parent, "widget");
        widget->SetScale(c.scale);
        widget->SetOffset(c.offset);
        widget->SetRect(c.logical.x, c.logical.y, c.logical.w, c.logical.h);
        widget->Tick();
        EXPECT_EQ(widget->GetRect(), c.placed) << c.scale << " " << c.logical.x << "," << c.logical.y;
    }
}

// Values read from XML are held to a limit that is the same on both sides of zero. The width here
// does not even fit a 32-bit int, so it must be held while it is being read and not after it has
// wrapped. Values inside the limit, 40 and 7, pass unchanged.
TEST_F(CandyWidgetTest, LoadHoldsPositionsAndSizesWithinTheCoordinateLimit) {
    XmlText xml;
    QCCandyWidget widget;
    widget.Load(xml.Root(R"(<root x="2147483647" y="-2147483648" width="99999999999" height="40"
        scalepointx="-2147483648" scalepointy="7"/>)"));
    EXPECT_EQ(widget.GetLogicalRect(),
              (platform::Rect{kCoordinateLimit, -kCoordinateLimit, kCoordinateLimit, 40}));
    EXPECT_EQ(widget.GetScalePoint(), IntPoint(-kCoordinateLimit, 7));
}

TEST(CandyWidget, SetPosKeepsTheLogicalSizeAndResizeIsTheLogicalRectangle) {
    QCCandyWidget widget;
    widget.SetScale(2);
    widget.Resize(1, 2, 30, 40);  // what the platform calls goes to the logical rectangle
    EXPECT_EQ(widget.GetLogicalRect(), (platform::Rect{1, 2, 30, 40}));
    widget.Tick();
    EXPECT_EQ(widget.GetRect(), (platform::Rect{2, 4, 60, 80}));
    // By now the placed size is 60 by 80, but Move must carry the logical 30 by 40. If it took the
    // placed size as logical, the next Tick would double it again to 120 by 160.
    widget.Move(5, 6);
    EXPECT_EQ(widget.GetRect(), (platform::Rect{5, 6, 30, 40}));
    widget.Tick();
    EXPECT_EQ(widget.GetRect(), (platform::Rect{10, 12, 60, 80}));
}

// The leaf's value is 0.5 * 0.5 * 0.8 = 0.2 and the middle's is 0.5 * 0.5 = 0.25, so a widget's
// own alpha counts along with those of its ancestors. The comparison allows for float rounding.
TEST(CandyWidget, AlphaMultipliesDownTheTree) {
    QCCandyWidget root;
    QCCandyWidget* middle = Add(root, "middle");
    QCCandyWidget* leaf = Add(*middle, "leaf");
    root.SetAlpha(0.5f);
    middle->SetAlpha(0.5f);
    leaf->SetAlpha(0.8f);
    EXPECT_FLOAT_EQ(leaf->GetTreeAlpha(), 0.2f);
    EXPECT_FLOAT_EQ(middle->GetTreeAlpha(), 0.25f);
}

// With the flag false only direct children match; with true the grandchildren do as well. Finding
// "y" under the second child shows that the search goes on after the first child's branch gives no
// match.
TEST(CandyWidget, FindChildLooksTwoLevelsDownOnly) {
    QCCandyWidget root;
    QCCandyWidget* a = Add(root, "a");
    QCCandyWidget* b = Add(*a, "b");
    Add(*b, "c");
    QCCandyWidget* z = Add(root, "z");
    QCCandyWidget* y = Add(*z, "y");
    EXPECT_EQ(root.FindChild("a", false), a);
    EXPECT_EQ(root.FindChild("b", false), nullptr);
    EXPECT_EQ(root.FindChild("b", true), b);
    EXPECT_EQ(root.FindChild("y", true), y);
    EXPECT_EQ(root.FindChild("c", true), nullptr);  // a great-grandchild
    // The optional vector receives the match as well, while the return value stays the same as
    // without it.
    std::vector<QCCandyWidget*> found;
    EXPECT_EQ(root.FindChild("y", true, &found), y);
    EXPECT_EQ(found, std::vector<QCCandyWidget*>{y});
}

TEST(CandyWidget, ADuplicateNameIsDrawnButTheFirstKeepsTheNameEvenWhenTheSecondLeaves) {
    LogCapture log;
    QCCandyWidget root;
    QCCandyWidget* first = Add(root, "x");
    QCCandyWidget* second = Add(root, "x");
    EXPECT_EQ(log.Count("Окно с именем <x> уже присутствует"), 1);
    EXPECT_EQ(root.GetChildren().size(), 2u);
    EXPECT_EQ(root.FindChild("x", false), first);

    // Holding the detached widget in a local keeps it alive for the checks that follow. The later
    // assignment to the same variable destroys it, so second must not be used from there on.
    std::unique_ptr<QCCandyWidget> gone = root.DetachChild(second);
    ASSERT_EQ(gone.get(), second);
    EXPECT_EQ(second->GetParentWidget(), nullptr);
    EXPECT_EQ(root.FindChild("x", false), first);  // the first's entry stays
    gone = root.DetachChild(first);
    EXPECT_EQ(root.FindChild("x", false), nullptr);
    EXPECT_TRUE(root.GetChildren().empty());
}

// MoveChild hands over ownership and gives the widget a new name in one call: the old parent loses
// both the child and the name "confirm", and the new one finds it as "difficult". The pointer
// stays valid throughout.
TEST(CandyWidget, ASharedDialogMovesBetweenScreensWithOneOwner) {
    QCCandyWidget top;
    QCCandyWidget* first = Add(top, "first");
    QCCandyWidget* second = Add(top, "second");
    QCCandyWidget* shared = Add(*first, "confirm");

    EXPECT_EQ(second->MoveChild("difficult", shared), shared);
    EXPECT_EQ(first->FindChild("confirm", false), nullptr);
    EXPECT_TRUE(first->GetChildren().empty());
    EXPECT_EQ(second->FindChild("difficult", false), shared);
    EXPECT_EQ(shared->GetName(), "difficult");
    EXPECT_EQ(shared->GetParent(), second);
    EXPECT_EQ(shared->GetParentWidget(), second);

    // Never under itself or its own descendants; a widget that no tree owns cannot be moved.
    EXPECT_EQ(shared->MoveChild("loop", second), nullptr);
    EXPECT_EQ(second->MoveChild("self", second), nullptr);
    // This widget lives on the stack, so a parent that took ownership of it would later delete
    // memory that was never allocated on the heap. Refusing the move avoids that.
    QCCandyWidget loose;
    EXPECT_EQ(second->MoveChild("loose", &loose), nullptr);
    EXPECT_EQ(shared->GetParent(), second);
    auto held = std::make_unique<QCCandyWidget>();
    // An empty pointer adds nothing and gives null back, whereas a widget built without a parent
    // is accepted.
    EXPECT_EQ(top.AddChild("top", std::unique_ptr<QCCandyWidget>()), nullptr);
    EXPECT_NE(top.AddChild("held", std::move(held)), nullptr);
}

TEST(CandyWidget, ThePlatformRemovalErasesTheName) {
    QCCandyWidget root;
    QCCandyWidget* child = Add(root, "child");
    // The call goes through the platform's base type, as it would from code that knows nothing of
    // names. The name must still be erased, or FindChild would go on returning a widget that the
    // root no longer owns.
    platform::Widget& base = root;
    std::unique_ptr<platform::Widget> removed = base.RemoveWidget(child);
    EXPECT_EQ(removed.get(), child);
    EXPECT_EQ(root.FindChild("child", false), nullptr);
}

// A child comes before its own children, and its whole branch before the next sibling; the root
// itself is left out. GetEffectChildren stops at the direct children, so a1 and a2 are missing
// there.
TEST(CandyWidget, CollectDescendantsIsDepthFirstInChildOrder) {
    QCCandyWidget root;
    QCCandyWidget* a = Add(root, "a");
    QCCandyWidget* a1 = Add(*a, "a1");
    QCCandyWidget* a2 = Add(*a, "a2");
    QCCandyWidget* b = Add(root, "b");
    std::vector<QCCandyWidget*> all;
    root.CollectDescendants(all);
    EXPECT_EQ(all, (std::vector<QCCandyWidget*>{a, a1, a2, b}));
    EXPECT_EQ(root.GetEffectChildren(), (std::vector<QEffectItem*>{a, b}));
}

// A widget is active when it and all its ancestors are visible. Activate and Deactivate mark
// changes of that combined state, not of the widget's own flag, so setting a flag that leaves the
// combined state as it was calls neither.
TEST(CandyWidget, ActivationFollowsVisibilityOnScreen) {
    Counting root;
    Counting* child = Add<Counting>(root, "child");
    Counting* hidden = Add<Counting>(root, "hidden");

    child->ApplyVisibility(true);  // under a hidden parent: nothing yet
    EXPECT_EQ(child->activated, 0);
    root.ApplyVisibility(true);
    EXPECT_EQ(root.activated, 1);
    EXPECT_EQ(child->activated, 1);
    EXPECT_EQ(hidden->activated, 0);
    root.ApplyVisibility(true);  // no change: nothing
    EXPECT_EQ(root.activated, 1);

    child->ApplyVisibility(false);
    EXPECT_EQ(child->deactivated, 1);
    child->ApplyVisibility(true);
    EXPECT_EQ(child->activated, 2);
    root.ApplyVisibility(false);
    EXPECT_EQ(root.deactivated, 1);
    EXPECT_EQ(child->deactivated, 2);
    EXPECT_EQ(hidden->deactivated, 0);
    // Hiding the root leaves the child's own flag set. That is how a child comes back by itself
    // when its parent is shown again, and why the flag alone does not tell whether it is on
    // screen.
    EXPECT_TRUE(child->IsVisible());
    EXPECT_FALSE(child->IsVisibleInTree());
    child->ApplyVisibility(false);  // already off screen
    EXPECT_EQ(child->deactivated, 2);

    // The platform's own call goes the same way.
    platform::Widget& base = root;
    base.SetVisible(true);
    EXPECT_EQ(child->activated, 2);  // hidden by now
    EXPECT_EQ(root.activated, 2);
}

// A visible widget moved between a screen on screen and one that is not, by each way of moving.
TEST(CandyWidget, AWidgetMovedBetweenTreesTakesTheActivationOfItsNewPlace) {
    enum class Way { MoveChild, DetachAndAdd };
    // The counts are totals and include the activation during setup when the first tree is shown.
    // From shown to shown, MoveChild gives 1 and 0 because the widget never leaves the screen,
    // while detaching and adding gives 2 and 1 because it is off screen in between.
    const struct {
        bool fromShown, toShown;
        Way way;
        int activated, deactivated;
    } cases[] = {
        {true, false, Way::MoveChild, 1, 1},    {false, true, Way::MoveChild, 1, 0},
        {true, true, Way::MoveChild, 1, 0},     {false, false, Way::MoveChild, 0, 0},
        {true, false, Way::DetachAndAdd, 1, 1}, {false, true, Way::DetachAndAdd, 1, 0},
        {true, true, Way::DetachAndAdd, 2, 1},  {false, false, Way::DetachAndAdd, 0, 0},
    };
    for (const auto& c : cases) {
        QCCandyWidget from, to;
        from.ApplyVisibility(c.fromShown);
        to.ApplyVisibility(c.toShown);
        Counting* dialog = Add<Counting>(from, "dialog");
        // The button sits one level below the widget that moves, so its counts show that the
        // change reaches the whole branch.
        Counting* button = Add<Counting>(*dialog, "button");
        dialog->ApplyVisibility(true);
        button->ApplyVisibility(true);
        if (c.way == Way::MoveChild) {
            ASSERT_EQ(to.MoveChild("moved", dialog), dialog);
        } else {
            std::unique_ptr<QCCandyWidget> taken = from.DetachChild(dialog);
            ASSERT_EQ(taken.get(), dialog);
            EXPECT_EQ(dialog->deactivated, c.fromShown ? 1 : 0);  // off screen while out of a tree
            to.AddChild("moved", std::move(taken));
        }
        std::string name = std::string(c.fromShown ? "shown" : "hidden") + " to " +
                           (c.toShown ? "shown" : "hidden") +
                           (c.way == Way::MoveChild ? " by MoveChild" : " by DetachChild and AddChild");
        EXPECT_EQ(dialog->activated, c.activated) << name;
        EXPECT_EQ(dialog->deactivated, c.deactivated) << name;
        EXPECT_EQ(button->activated, c.activated) << name;
        EXPECT_EQ(button->deactivated, c.deactivated) << name;
        EXPECT_EQ(dialog->activated - dialog->deactivated, c.toShown ? 1 : 0) << name;
    }
}

// Only the difference of the two counts is checked, so the test holds whether or not adding or
// removing switches the widget off and on along the way.
TEST(CandyWidget, AVisibleChildAddedOnScreenIsActivatedAndOneTakenOutIsDeactivated) {
    Counting screen;
    screen.ApplyVisibility(true);
    auto made = std::make_unique<Counting>(nullptr);
    made->ApplyVisibility(true);  // a root of its own meanwhile
    Counting* child = screen.AddChild("child", std::move(made));
    EXPECT_EQ(child->activated - child->deactivated, 1);
    std::unique_ptr<platform::Widget> removed = screen.RemoveWidget(child);
    ASSERT_EQ(removed.get(), child);
    EXPECT_EQ(child->activated - child->deactivated, 0);

    QCCandyWidget hidden;
    auto shown = std::make_unique<Counting>(nullptr);
    shown->ApplyVisibility(true);
    Counting* under = hidden.AddChild("under", std::move(shown));
    EXPECT_EQ(under->activated - under->deactivated, 0);  // a root on screen moved under a hidden one
}

// With no effect bound there is nothing to wait for, so no request stays pending. The second Show
// runs the hook again but changes no visibility, which is why activated stays at 1 while
// beforeShow reaches 2.
TEST(CandyWidget, WithoutAnOnShowActionShowAndHideAreAtOnce) {
    Counting widget;
    widget.Show();
    EXPECT_TRUE(widget.IsVisible());
    EXPECT_FALSE(widget.IsShowPending());
    widget.Show();  // visible already: the hook runs again
    EXPECT_EQ(widget.beforeShow, 2);
    widget.Hide();
    EXPECT_FALSE(widget.IsVisible());
    EXPECT_EQ(widget.beforeHide, 1);
    EXPECT_EQ(widget.activated, 1);
    EXPECT_EQ(widget.deactivated, 1);
}

// With an effect bound, Show only starts the run and marks the request; the widget becomes visible
// when the run reaches its command. A second Show while the first is pending must not run the hook
// or start over.
TEST_F(CandyWidgetTest, ShowWaitsForTheCommandToMakeTheWidgetVisible) {
    Counting widget;
    widget.BindEffect(FindEffect("fade"), &Runner());
    widget.Show();
    EXPECT_FALSE(widget.IsVisible());
    EXPECT_TRUE(widget.IsShowPending());
    widget.Show();  // pending: nothing
    EXPECT_EQ(widget.beforeShow, 1);
    Frames(1);
    EXPECT_TRUE(widget.IsVisible());  // the "visible" point at 0
    EXPECT_FALSE(widget.IsShowPending());
    EXPECT_EQ(widget.activated, 1);
    Frames(10);
    EXPECT_NEAR(widget.GetAlpha(), 0.5f, 0.06f);
    Frames(15);
    EXPECT_FLOAT_EQ(widget.GetAlpha(), 1.0f);
    // Finished runs leave the count, so zero means the show has ended and the Hide below starts
    // with nothing else running.
    EXPECT_EQ(widget.GetRunningCount(), 0u);

    widget.Hide();
    EXPECT_TRUE(widget.IsHidePending());
    EXPECT_TRUE(widget.IsVisible());
    Frames(20);  // the "visible" point at 1 comes in the last update
    EXPECT_FALSE(widget.IsVisible());
    EXPECT_FALSE(widget.IsHidePending());
    EXPECT_EQ(widget.deactivated, 1);
}

// A pending flag is cleared by a real change of visibility or by the opposite request, not by the
// end of the run. Here the hide starts on a hidden widget and changes nothing, so the flag
// outlasts 200 frames and a second Hide is ignored, leaving beforeHide at 1.
TEST_F(CandyWidgetTest, PendingFlagsStayUntilARealChangeOfVisibility) {
    Counting widget;
    widget.BindEffect(FindEffect("slow"), &Runner());
    widget.Hide();  // hidden already; "onhide" never hides
    EXPECT_TRUE(widget.IsHidePending());
    Frames(200);
    EXPECT_TRUE(widget.IsHidePending());
    widget.Hide();
    EXPECT_EQ(widget.beforeHide, 1);
    widget.Show();
    EXPECT_TRUE(widget.IsShowPending());
    EXPECT_FALSE(widget.IsHidePending());
    EXPECT_FALSE(widget.IsVisible());
    widget.ApplyVisibility(true);
    EXPECT_FALSE(widget.IsShowPending());
    EXPECT_FALSE(widget.IsHidePending());
}

TEST_F(CandyWidgetTest, ShowAndHideRunSideBySide) {
    QCCandyWidget widget;
    widget.BindEffect(FindEffect("fade"), &Runner());
    widget.Show();
    widget.Hide();  // does not stop "onshow"
    EXPECT_TRUE(widget.IsHidePending());
    EXPECT_FALSE(widget.IsShowPending());
    // Only the latest request is flagged, but both runs go on. The order of their commands
    // therefore decides the outcome: the show's command comes in the first frame even though Hide
    // was called after Show.
    EXPECT_EQ(widget.GetRunningCount(), 2u);
    Frames(1);
    EXPECT_TRUE(widget.IsVisible());  // the show's point at 0 clears both flags
    EXPECT_FALSE(widget.IsHidePending());
    Frames(25);
    EXPECT_FALSE(widget.IsVisible());  // the hide ends later in the same run
    EXPECT_EQ(widget.GetRunningCount(), 0u);
}

// At first pop has scale 0.5 about 120, so its corner is at 120 + (100-120)*0.5 = 110 and its size
// is 40*0.5 = 20. The slide starts 100 to the left of its logical 200. Both must end exactly on
// their logical rectangles.
TEST_F(CandyWidgetTest, ScalePopAndSlideDriveTheGeometry) {
    QCCandyWidget root;
    root.ApplyVisibility(true);
    QCCandyWidget* pop = Add(root, "pop");
    pop->SetRect(100, 100, 40, 40);
    pop->SetScalePoint({120, 120});
    pop->BindEffect(FindEffect("pop"), &Runner());
    QCCandyWidget* slide = Add(root, "slide");
    slide->SetRect(200, 0, 10, 10);
    slide->BindEffect(FindEffect("slide"), &Runner());
    pop->Show();
    slide->Show();
    Frames(1);
    // The run changes only scale and offset; the placed rectangle follows at the next Tick, called
    // by hand because no widget manager holds this tree.
    pop->Tick();
    slide->Tick();
    EXPECT_EQ(pop->GetRect(), (platform::Rect{110, 110, 20, 20}));  // scale 0.5 about the centre
    EXPECT_EQ(slide->GetRect().x, 100);
    Frames(60);
    pop->Tick();
    slide->Tick();
    EXPECT_EQ(pop->GetRect(), (platform::Rect{100, 100, 40, 40}));
    EXPECT_EQ(slide->GetRect().x, 200);
}

// The root's show run passes a notice down, and a child answers it with its own effect. This
// differs from calling Show on each child, which would make b visible at once since it has no
// effect.
TEST_F(CandyWidgetTest, ANoticePassesTheShowToTheChildren) {
    QCCandyWidget root;
    root.BindEffect(FindEffect("notice"), &Runner());
    QCCandyWidget* a = Add(root, "a");
    QCCandyWidget* b = Add(root, "b");
    a->BindEffect(FindEffect("fade"), &Runner());
    root.Show();
    Frames(2);
    EXPECT_TRUE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());  // no effect of its own: a notice does nothing to it
}

TEST_F(CandyWidgetTest, DestroyingATreeTakesItsRunsOutOfTheRunner) {
    {
        QCCandyWidget root;
        QCCandyWidget* child = Add(root, "child");
        child->BindEffect(FindEffect("blink"), &Runner());
        child->RunAction("oncreate", false);
        // The queued action does not add to the instance count yet. The frames after the block
        // show that it is dropped with its widget; if it started later, it would work on a
        // destroyed one.
        child->QueueAction("oncreate");
        EXPECT_EQ(Runner().GetInstanceCount(), 1u);
    }
    EXPECT_EQ(Runner().GetInstanceCount(), 0u);
    Frames(2);
    EXPECT_EQ(Runner().GetInstanceCount(), 0u);
}

TEST_F(CandyWidgetTest, LoadReadsTheCommonAttributes) {
    XmlText xml;
    QCCandyWidget widget;
    widget.Load(
        xml.Root(R"(<root name="panel" x="5" y="6" width="70" height="80" visible="true" disabled="true"
        mousevisible="false" scalepointx="35" scalepointy="40" effect="fade" overparticled="false"/>)"));
    EXPECT_EQ(widget.GetName(), "panel");
    EXPECT_EQ(widget.GetLogicalRect(), (platform::Rect{5, 6, 70, 80}));
    // The attribute takes effect during Load even though an effect is named too: no frame has run,
    // yet the widget is visible already.
    EXPECT_TRUE(widget.IsVisible());
    EXPECT_TRUE(widget.IsDisabled());
    EXPECT_FALSE(widget.IsMouseVisible());
    EXPECT_TRUE(widget.HasTransparencies());
    EXPECT_EQ(widget.GetScalePoint(), IntPoint(35, 40));
    EXPECT_FALSE(widget.IsOverParticled());
    EXPECT_TRUE(widget.HasEffect());

    QCCandyWidget plain;
    // An effect name that is not found leaves the widget without an effect, so the Show below
    // works at once instead of waiting for a run that cannot start. The other checks pin the
    // values used when attributes are absent.
    plain.Load(xml.Root(R"(<root effect="no_such_effect"/>)"));
    EXPECT_EQ(plain.GetName(), "undefined");
    EXPECT_EQ(plain.GetLogicalRect(), (platform::Rect{0, 0, 0, 0}));
    EXPECT_FALSE(plain.IsVisible());
    EXPECT_FALSE(plain.IsDisabled());
    EXPECT_TRUE(plain.IsMouseVisible());
    EXPECT_FALSE(plain.HasEffect());
    plain.Show();
    EXPECT_TRUE(plain.IsVisible());
}

class CandyWidgetFiles : public DataFolderTest {
  protected:
    // The test framework calls only the most derived SetUp, so the base version has to be called
    // here. The image is written before the texture list that names it is loaded.
    void SetUp() override {
        DataFolderTest::SetUp();
        // Opaque left half, transparent right half.
        WritePng("mask.png", 20, 10, [](int x, int) { return x < 10 ? 0xFFFFFFFFu : 0x00FFFFFFu; });
        mTextures->Load(Root(R"(<root><texture id="mask" file="mask.png"/></root>)"));
    }
    ScopedService<TextureManager> mTextures;
};

// The widget is 20 by 10 like the mask, so its points match the mask's pixels: x 3 falls in the
// opaque half and x 15 in the transparent one. A second alpha frame is reported once and the
// widget still has one.
TEST_F(CandyWidgetFiles, AnAlphaFrameTakesClicksOnlyOnItsOpaquePixels) {
    QCCandyWidget widget;
    widget.Load(Root(R"(<root width="20" height="10">
        <texture id="alpha" texture="mask"/><texture id="alpha" texture="mask"/></root>)"));
    EXPECT_EQ(LogCount("must contain only 1 alpha-frame"), 1);
    ASSERT_TRUE(widget.HasAlphaFrame());
    EXPECT_EQ(mTextures->GetUseCount("mask"), 0);  // only while on screen
    // No effect is bound, so Show takes hold of the texture at once and the hit tests can read the
    // mask without running a frame.
    widget.Show();
    EXPECT_EQ(mTextures->GetUseCount("mask"), 1);
    EXPECT_TRUE(widget.HitTest(3, 5));
    EXPECT_FALSE(widget.HitTest(15, 5));
    widget.Hide();
    EXPECT_EQ(mTextures->GetUseCount("mask"), 0);

    QCCandyWidget plain;
    plain.Load(Root(R"(<root width="20" height="10"/>)"));
    // Without an alpha frame the same point that missed above is a hit, since nothing is masked
    // out.
    EXPECT_TRUE(plain.HitTest(15, 5));
}

}  // namespace
