/*
 * Drives a widget manager with mouse, key, update and draw calls and compares what the widgets
 * heard with an expected journal. Recorder widgets append each event to a shared list, so the
 * order across widgets is checked as well as the arguments. Mouse calls take screen coordinates,
 * while widgets receive positions relative to themselves. Top-level widgets stay with their owner
 * and children belong to their parent; many tests delete widgets in the middle of a call to show
 * that the manager keeps no pointer to them.
 */
#include "platform/widgets/widget_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "platform/widgets/keys.h"
#include "platform/widgets/widget.h"

namespace platform {
namespace {

// Writes every event it gets into a shared journal as "name:event(args)".
class Recorder : public Widget {
  public:
    // The journal is borrowed and must outlive the recorder.
    Recorder(std::string name, std::vector<std::string>* journal)
        : mName(std::move(name)), mJournal(journal) {}

    void MouseEnter() override { Note("enter"); }
    void MouseLeave() override { Note("leave"); }
    void MouseMove(int x, int y) override { Note("move", x, y); }
    void MouseDrag(int x, int y) override { Note("drag", x, y); }
    void MouseDown(int x, int y, int clicks) override {
        // Noted before the hook runs, because the hook may delete this recorder; nothing after the
        // call touches a member.
        Note("down", x, y, clicks);
        if (onDown) onDown();
    }
    void MouseUp(int x, int y, int clicks) override {
        // IsOver() goes in as a last argument, so "up(130,30,1,0)" is a release away from the
        // widget.
        Note("up", x, y, clicks, IsOver());
        if (onUp) onUp();
    }
    void MouseWheel(int delta) override { Note("wheel", delta); }
    bool WantsFocus() override { return wantsFocus; }
    void GotFocus() override { Note("gotfocus"); }
    void LostFocus() override { Note("lostfocus"); }
    void KeyDown(int key) override { Note("keydown", key); }
    void KeyUp(int key) override { Note("keyup", key); }
    void KeyChar(char16_t ch) override { Note("char", int(ch)); }
    void Update() override {
        Note("update");
        if (onUpdate) onUpdate();
    }

    // Optional hooks that let a test act from inside an event, for example by deleting a widget.
    std::function<void()> onDown, onUp, onUpdate;
    bool wantsFocus = false;

  private:
    // Joins the arguments with commas after turning each into an int: Note("down", 10, 10, 1) on
    // "a" gives "a:down(10,10,1)". Without arguments the parentheses are left out.
    template <typename... Args>
    void Note(const char* event, Args... args) {
        std::string line = mName + ":" + event;
        if constexpr (sizeof...(args) > 0) {
            line += "(";
            // Empty for the first argument and a comma from then on; the fold below sets it after
            // each one.
            std::string sep;
            ((line += sep + std::to_string(int(args)), sep = ","), ...);
            line += ")";
        }
        mJournal->push_back(line);
    }

    std::string mName;
    std::vector<std::string>* mJournal;
};

using Journal = std::vector<std::string>;

// A new recorder at (x, y, width, height) handed to its parent.
Recorder& AddRecorder(Widget& parent, const char* name, Journal& journal, int x, int y, int width,
                      int height) {
    auto child = std::make_unique<Recorder>(name, &journal);
    child->Resize(x, y, width, height);
    // The parent owns the new widget; the reference is good only until the widget is deleted.
    return *parent.AddWidget(std::move(child));
}

// Plain pointers in child order, for comparing; the parent keeps the ownership.
std::vector<Widget*> Children(const Widget& parent) {
    std::vector<Widget*> children;
    for (const std::unique_ptr<Widget>& child : parent.GetChildren()) children.push_back(child.get());
    return children;
}

// A screen-sized dialog at (0, 0), owned by the test, with two buttons side by side, a (100, 100,
// 50, 50) and b (200, 100, 50, 50), owned by the dialog.
struct Screen {
    // Declared first and so destroyed last, as the recorders below point to it.
    Journal journal;
    WidgetManager manager{1024, 768};
    Recorder dialog{"dialog", &journal};
    // Must come after dialog, which has to exist before it can take children.
    Recorder& a = AddRecorder(dialog, "a", journal, 100, 100, 50, 50);
    Recorder& b = AddRecorder(dialog, "b", journal, 200, 100, 50, 50);

    Screen() {
        dialog.Resize(0, 0, 1024, 768);
        // The manager gets a plain pointer; the dialog remains a member of this struct.
        manager.AddWidget(&dialog);
    }
    // Empties the journal too, so the next comparison sees only later events.
    Journal Take() { return std::exchange(journal, {}); }
};

TEST(WidgetManager, EnterMoveAndLeaveFollowTheMouse) {
    Screen s;
    // a starts at (100, 100), so the screen point (110, 120) reaches it as (10, 20).
    s.manager.MouseMove(110, 120);
    s.manager.MouseMove(111, 121);
    s.manager.MouseMove(210, 120);
    s.manager.MouseMove(500, 500);
    s.manager.MouseExit();
    EXPECT_EQ(s.Take(),
              (Journal{"a:enter", "a:move(10,20)", "a:move(11,21)", "a:leave", "b:enter", "b:move(10,20)",
                       "b:leave", "dialog:enter", "dialog:move(500,500)", "dialog:leave"}));
    EXPECT_EQ(s.manager.GetOverWidget(), nullptr);
}

TEST(WidgetManager, PressedWidgetKeepsTheMouseUntilRelease) {
    Screen s;
    s.manager.MouseMove(110, 110);
    s.manager.MouseDown(110, 110, 1);
    // Positions stay relative to a even outside it: 220 - 100 gives drag(120,10). Enter and leave
    // still follow the real position during the drag.
    s.manager.MouseMove(220, 110);  // over b, but a holds the mouse
    s.manager.MouseMove(120, 120);  // back over a
    s.manager.MouseMove(230, 130);
    s.manager.MouseUp(230, 130, 1);  // released over b: a hears it, not over itself
    s.manager.MouseMove(231, 131);
    EXPECT_EQ(s.Take(), (Journal{"a:enter", "a:move(10,10)", "a:down(10,10,1)", "a:leave", "a:drag(120,10)",
                                 "a:enter", "a:drag(20,20)", "a:leave", "a:drag(130,30)", "a:up(130,30,1,0)",
                                 "b:enter", "b:move(31,31)"}));
}

TEST(WidgetManager, ReleaseOverThePressedWidgetFindsItOver) {
    Screen s;
    s.manager.MouseDown(110, 110, 1);  // no move first: the press finds the widget itself
    s.manager.MouseUp(112, 112, 1);
    // The press sends enter before down, and the fourth value of up is 1 because the release is
    // inside.
    EXPECT_EQ(s.Take(), (Journal{"a:enter", "a:down(10,10,1)", "a:up(12,12,1,1)"}));
    EXPECT_FALSE(s.a.IsDown());
    EXPECT_TRUE(s.a.IsOver());
}

TEST(WidgetManager, ClickCountsPassThroughForEveryButton) {
    const int counts[] = {1, 2, -1, -2, 3};
    for (int count : counts) {
        // A new screen for each count, so no press or hover is left over from the one before.
        Screen s;
        s.manager.MouseDown(110, 110, count);
        EXPECT_TRUE(s.a.IsDown());
        s.manager.MouseUp(110, 110, count);
        EXPECT_FALSE(s.a.IsDown());
        Journal expected{"a:enter", "a:down(10,10," + std::to_string(count) + ")",
                         "a:up(10,10," + std::to_string(count) + ",1)"};
        EXPECT_EQ(s.Take(), expected) << count;
    }
}

TEST(WidgetManager, SecondButtonGoesToTheCaptorAndCaptureLastsUntilBothAreUp) {
    Screen s;
    s.manager.MouseDown(110, 110, 1);
    // The sign of the count tells the two buttons apart. This press lies over b, yet a gets it as
    // 220 - 100 = 120, because a already holds the mouse.
    s.manager.MouseDown(220, 110, -1);
    s.manager.MouseUp(220, 110, 1);
    EXPECT_EQ(s.manager.GetPressedWidget(), &s.a);
    // The last release frees the mouse, and b, which lies under it, hears enter at once without
    // waiting for a move.
    s.manager.MouseUp(220, 110, -1);
    EXPECT_EQ(s.manager.GetPressedWidget(), nullptr);
    EXPECT_EQ(s.Take(), (Journal{"a:enter", "a:down(10,10,1)", "a:leave", "a:down(120,10,-1)",
                                 "a:up(120,10,1,0)", "a:up(120,10,-1,0)", "b:enter"}));
}

TEST(WidgetManager, PressAfterALostReleaseStartsAFreshCapture) {
    Screen s;
    s.manager.MouseDown(110, 110, 1);  // its release happens outside the window and never arrives
    // The same button going down twice can only mean a missed release, so b takes the capture. A
    // different button would have gone to a.
    s.manager.MouseDown(210, 110, 1);
    EXPECT_EQ(s.manager.GetPressedWidget(), &s.b);
}

TEST(WidgetManager, HiddenDisabledAndMouseInvisibleWidgetsLetTheMouseThrough) {
    Screen s;
    // Covers (105, 105) to (115, 115) on the screen, so the probe at (108, 108) lies in both the
    // child and a.
    Recorder& child = AddRecorder(s.a, "child", s.journal, 5, 5, 10, 10);
    const struct {
        const char* what;
        std::function<void()> change;
        Widget* expected;
    } cases[] = {
        {"plain", [] {}, &child},
        {"child hidden", [&] { child.SetVisible(false); }, &s.a},
        {"child disabled", [&] { child.SetDisabled(true); }, &s.a},
        {"child mouse-invisible", [&] { child.SetMouseVisible(false); }, &s.a},
        {"parent mouse-invisible", [&] { s.a.SetMouseVisible(false); }, &child},
        {"parent hidden", [&] { s.a.SetVisible(false); }, &s.dialog},
        {"parent disabled", [&] { s.a.SetDisabled(true); }, &s.dialog},
    };
    for (const auto& c : cases) {
        // Undoes the change of the previous case, so each one starts from two plain widgets.
        for (Widget* w : {static_cast<Widget*>(&child), static_cast<Widget*>(&s.a)}) {
            w->SetVisible(true);
            w->SetDisabled(false);
            w->SetMouseVisible(true);
        }
        c.change();
        // A hidden or disabled parent takes its children out of the search as well, but a
        // mouse-invisible one steps aside only for itself.
        EXPECT_EQ(s.manager.FindWidgetAt(108, 108), c.expected) << c.what;
    }
    // A child reaching past its parent is cut off there, as it is when drawn.
    child.Resize(40, 40, 30, 30);
    // The child now spans 140 to 170, but a ends at 150, so 155 misses both and falls to the
    // dialog.
    EXPECT_EQ(s.manager.FindWidgetAt(155, 155), &s.dialog);
}

TEST(WidgetManager, HitTestOverrideLetsClicksFallBehind) {
    struct LeftHalf : Widget {
        // x is relative to the widget: with a width of 50, only 0 to 24 count as a hit.
        bool HitTest(int x, int y) override { return x < GetWidth() / 2; }
    };
    Screen s;
    LeftHalf& half = *s.dialog.AddWidget(std::make_unique<LeftHalf>());
    half.Resize(100, 100, 50, 50);
    // Added last, so it lies in front of a. At 110 the local x is 10 and hits; at 140 it is 40,
    // and the search goes on to a behind it.
    EXPECT_EQ(s.manager.FindWidgetAt(110, 110), &half);
    EXPECT_EQ(s.manager.FindWidgetAt(140, 110), &s.a);
}

TEST(WidgetManager, BringToFrontChangesWhoTakesTheClick) {
    Screen s;
    s.b.Resize(120, 100, 50, 50);  // overlaps a, and lies in front of it
    s.manager.MouseDown(130, 110, 1);
    // Without this release b would keep the mouse, and the next press would say nothing about the
    // order.
    s.manager.MouseUp(130, 110, 1);
    s.dialog.BringToFront(&s.a);
    s.manager.MouseDown(130, 110, 1);
    EXPECT_EQ(s.manager.GetPressedWidget(), &s.a);

    // Top-level widgets too.
    Recorder other{"other", &s.journal};
    other.Resize(0, 0, 1024, 768);
    // The widget added last is in front, and it covers the whole dialog.
    s.manager.AddWidget(&other);
    EXPECT_EQ(s.manager.FindWidgetAt(130, 110), &other);
    s.manager.BringToFront(&s.dialog);
    // Raising the dialog leaves the order of its children alone: a is still in front of b.
    EXPECT_EQ(s.manager.FindWidgetAt(130, 110), &s.a);
}

TEST(WidgetManager, ModalWidgetShutsOutEverythingElse) {
    Screen s;
    Recorder& popup = AddRecorder(s.dialog, "popup", s.journal, 300, 300, 200, 100);
    AddRecorder(popup, "ok", s.journal, 10, 10, 50, 20);
    s.dialog.BringToFront(&s.a);  // a is in front of the popup in z-order, and still shut out
    // Lets the press below give a the focus, which the modal popup then has to hold back.
    s.a.wantsFocus = true;
    s.manager.MouseDown(110, 110, 1);
    s.manager.MouseUp(110, 110, 1);
    ASSERT_EQ(s.manager.GetFocus(), &s.a);

    s.manager.AddModal(&popup);
    EXPECT_EQ(s.manager.GetModal(), &popup);
    // Drops the events so far, so that the next comparison covers only what happens under the
    // popup.
    s.Take();
    s.manager.MouseMove(110, 110);
    s.manager.MouseDown(110, 110, 1);
    s.manager.MouseUp(110, 110, 1);
    s.manager.KeyDown(kVkReturn);
    s.manager.KeyChar(u'x');
    s.manager.MouseMove(315, 315);
    s.manager.MouseDown(315, 315, 1);
    // Neither the clicks on a nor the keys meant for it arrive. The leave comes with the first
    // mouse move after the popup became modal, and children of the popup work as usual.
    EXPECT_EQ(s.Take(), (Journal{"a:leave", "ok:enter", "ok:move(5,5)", "ok:down(5,5,1)"}));
    // Inside the popup but outside its "ok" button, so the popup itself is found.
    EXPECT_EQ(s.manager.FindWidgetAt(450, 350), &popup);

    s.manager.MouseUp(315, 315, 1);
    s.manager.RemoveModal(&popup);
    // a kept the focus all along: once the popup stops being modal, keys reach it again without a
    // new click.
    s.manager.KeyDown(kVkEscape);
    EXPECT_EQ(s.Take(), (Journal{"ok:up(5,5,1,1)", "a:keydown(27)"}));
}

TEST(WidgetManager, ModalOutsideTheTreeBlocksNothing) {
    Screen s;
    Recorder loose{"loose", &s.journal};
    // Registered as modal but not part of any tree the manager shows. Honouring it would lock the
    // user out, so GetModal() ignores it.
    s.manager.AddModal(&loose);
    EXPECT_EQ(s.manager.GetModal(), nullptr);
    EXPECT_EQ(s.manager.FindWidgetAt(110, 110), &s.a);
}

TEST(WidgetManager, ModalAppearingDuringAPressEndsTheCapture) {
    Screen s;
    Recorder& popup = AddRecorder(s.dialog, "popup", s.journal, 300, 300, 200, 100);
    // Runs inside a's own MouseDown, before the manager has finished handling the press.
    s.a.onDown = [&] { s.manager.AddModal(&popup); };
    s.manager.MouseDown(110, 110, 1);
    s.manager.MouseUp(110, 110, 1);  // the press opened a modal popup: no release behind it
    // a is told that the mouse has left but gets no up event, so a widget must not count on a
    // release for each press.
    EXPECT_EQ(s.Take(), (Journal{"a:enter", "a:down(10,10,1)", "a:leave"}));
}

TEST(WidgetManager, KeysGoToTheFocusedWidget) {
    Screen s;
    s.manager.KeyDown(kVkA);  // nobody has the focus
    s.manager.SetFocus(&s.a);
    s.manager.KeyDown(kVkShift);
    // The character arrives as a UTF-16 code unit, here 1046.
    s.manager.KeyChar(u'Ж');
    s.manager.KeyUp(kVkShift);
    s.manager.SetFocus(&s.b);
    s.manager.KeyDown(kVkLeft);
    s.manager.SetFocus(nullptr);
    s.manager.KeyDown(kVkRight);
    EXPECT_EQ(s.Take(), (Journal{"a:gotfocus", "a:keydown(16)", "a:char(1046)", "a:keyup(16)", "a:lostfocus",
                                 "b:gotfocus", "b:keydown(37)", "b:lostfocus"}));
    // Key states are tracked even with no focused widget: kVkRight was pressed after the focus had
    // been cleared.
    EXPECT_TRUE(s.manager.IsKeyDown(kVkRight));
    EXPECT_FALSE(s.manager.IsKeyDown(kVkShift));
    s.manager.ResetKeyStates();
    EXPECT_FALSE(s.manager.IsKeyDown(kVkRight));
    // Codes outside the table of keys read as not pressed.
    EXPECT_FALSE(s.manager.IsKeyDown(-5));
    EXPECT_FALSE(s.manager.IsKeyDown(100000));
}

TEST(WidgetManager, PressGivesTheFocusOnlyToWidgetsThatWantIt) {
    Screen s;
    s.b.wantsFocus = true;
    s.manager.MouseDown(110, 110, 1);
    s.manager.MouseUp(110, 110, 1);
    // a does not want the focus, so pressing it leaves nobody focused.
    EXPECT_EQ(s.manager.GetFocus(), nullptr);
    s.manager.MouseDown(210, 110, 1);
    EXPECT_EQ(s.manager.GetFocus(), &s.b);
    EXPECT_TRUE(s.b.HasFocus());
}

TEST(WidgetManager, WheelGoesToTheWidgetUnderTheMouse) {
    Screen s;
    // No mouse position is known yet, so the turn is dropped; the journal holds only the second
    // one.
    s.manager.MouseWheel(1);  // the mouse is nowhere yet
    s.manager.MouseMove(210, 110);
    s.manager.MouseWheel(-1);
    EXPECT_EQ(s.Take(), (Journal{"b:enter", "b:move(10,10)", "b:wheel(-1)"}));
}

TEST(WidgetManager, RemovingTheHoveredAndFocusedWidgetTellsIt) {
    Screen s;
    s.manager.MouseMove(110, 110);
    s.manager.SetFocus(&s.a);
    s.Take();
    std::unique_ptr<Widget> removed = s.dialog.RemoveWidget(&s.a);
    EXPECT_EQ(removed.get(), &s.a);  // handed back to the caller, alive
    // Both events are sent while the widget is still alive, first for the mouse and then for the
    // focus.
    EXPECT_EQ(s.Take(), (Journal{"a:leave", "a:lostfocus"}));
    EXPECT_EQ(s.manager.GetOverWidget(), nullptr);
    EXPECT_EQ(s.manager.GetFocus(), nullptr);
    EXPECT_FALSE(s.a.IsOver());
    EXPECT_EQ(s.a.GetParent(), nullptr);
    // A small move is enough to find the dialog, which now lies uncovered at this point.
    s.manager.MouseMove(111, 111);
    EXPECT_EQ(s.Take(), (Journal{"dialog:enter", "dialog:move(111,111)"}));
}

TEST(WidgetManager, WidgetRemovingItselfOrItsParentDuringItsPressIsSafe) {
    // The first round deletes only the button, the second the whole dialog with it.
    for (bool deleteParent : {false, true}) {
        Journal journal;
        WidgetManager manager(1024, 768);
        auto dialog = std::make_unique<Recorder>("dialog", &journal);
        dialog->Resize(0, 0, 400, 400);
        Recorder* button = &AddRecorder(*dialog, "button", journal, 10, 10, 50, 50);
        button->wantsFocus = true;
        manager.AddWidget(dialog.get());
        // Runs within the button's MouseDown, so after it returns the manager must not touch the
        // button or assume that its parent exists.
        button->onDown = [&] {
            if (deleteParent) {
                dialog.reset();  // a top-level widget deleted by its owner, the button with it
                return;
            }
            // The returned pointer is not kept, so the button dies at the end of this statement.
            dialog->RemoveWidget(button);  // dropped at once: the button is deleted
        };
        manager.MouseMove(20, 20);
        manager.MouseDown(20, 20, 1);
        EXPECT_EQ(manager.GetPressedWidget(), nullptr) << deleteParent;
        // The button wanted the focus but no longer exists, so nobody may hold it.
        EXPECT_EQ(manager.GetFocus(), nullptr) << deleteParent;
        // These calls go through the press, hover, focus and update paths, where a pointer left
        // behind would be used.
        manager.MouseMove(30, 30);
        manager.MouseUp(30, 30, 1);
        manager.KeyDown(kVkReturn);
        manager.UpdateFrame();
        // Only the first round leaves a dialog for the mouse to be over.
        Widget* expectedOver = deleteParent ? nullptr : dialog.get();
        EXPECT_EQ(manager.GetOverWidget(), expectedOver) << deleteParent;
    }
}

TEST(WidgetManager, WidgetsDeletedDuringUpdateAreNotUpdated) {
    Journal journal;
    WidgetManager manager(1024, 768);
    auto top = std::make_unique<Recorder>("top", &journal);
    // An empty rectangle is enough here, since updates do not depend on size or position.
    Recorder& first = AddRecorder(*top, "first", journal, 0, 0, 0, 0);
    Recorder* second = &AddRecorder(*top, "second", journal, 0, 0, 0, 0);
    Recorder& grandchild = AddRecorder(*second, "grandchild", journal, 0, 0, 0, 0);
    // A handle turns null when its widget is deleted, which lets the test ask about a widget that
    // may be gone.
    WidgetHandle grandchildAlive(&grandchild);
    auto last = std::make_unique<Recorder>("last", &journal);
    manager.AddWidget(top.get());
    manager.AddWidget(last.get());
    first.onUpdate = [&] { top->RemoveWidget(second); };  // a later sibling is deleted, its child with it
    grandchild.onUpdate = [] { ADD_FAILURE(); };
    last->onUpdate = [&] { last.reset(); };  // a top-level widget deletes itself
    manager.UpdateFrame();
    // "last" is still updated even though the tree before it changed during the walk.
    EXPECT_EQ(journal, (Journal{"top:update", "first:update", "last:update"}));
    EXPECT_EQ(grandchildAlive.Get(), nullptr);
    EXPECT_EQ(manager.GetWidgets(), (std::vector<Widget*>{top.get()}));

    // A child deleting its parent stops the walk of that parent's children.
    journal.clear();
    AddRecorder(*top, "a", journal, 0, 0, 0, 0);
    AddRecorder(*top, "b", journal, 0, 0, 0, 0);
    // Replaces the hook that removed the second widget. The children are now first, a and b; first
    // deletes top before a and b have had their turn.
    first.onUpdate = [&] { top.reset(); };
    manager.UpdateFrame();
    EXPECT_EQ(journal, (Journal{"top:update", "first:update"}));
    EXPECT_TRUE(manager.GetWidgets().empty());
}

TEST(WidgetManager, UpdateReachesHiddenWidgetsButNotDetachedTrees) {
    Screen s;
    s.a.SetVisible(false);
    Recorder loose{"loose", &s.journal};
    s.manager.UpdateFrame();
    // The hidden widget is updated too, while "loose", which was never added, is not.
    EXPECT_EQ(s.Take(), (Journal{"dialog:update", "a:update", "b:update"}));
}

TEST(WidgetManager, MovingAWidgetBetweenParentsAndToTheTopLevel) {
    Screen s;
    auto other = std::make_unique<Recorder>("other", &s.journal);
    other->Resize(500, 0, 100, 100);
    s.manager.AddWidget(other.get());
    WidgetHandle a(&s.a);
    // Ownership passes straight from one parent to the other, and the widget keeps its address.
    EXPECT_EQ(other->AddWidget(s.dialog.RemoveWidget(&s.a)), &s.a);
    EXPECT_EQ(s.a.GetParent(), other.get());
    EXPECT_EQ(Children(s.dialog), (std::vector<Widget*>{&s.b}));
    // The position is kept relative to the new parent: 500 + 100.
    EXPECT_EQ(s.a.GetAbsX(), 600);

    // To the top level: the caller takes it over from its parent.
    std::unique_ptr<Widget> owned = other->RemoveWidget(&s.a);
    // The manager only registers the pointer; "owned" must stay alive for as long as the widget is
    // at the top level.
    EXPECT_TRUE(s.manager.AddWidget(owned.get()));
    EXPECT_EQ(s.a.GetParent(), nullptr);
    EXPECT_TRUE(other->GetChildren().empty());
    EXPECT_EQ(s.a.GetManager(), &s.manager);
    other.reset();  // its old parent goes; the moved widget stays
    EXPECT_EQ(a.Get(), &s.a);

    // Back under a parent: it leaves the top level, and the parent's deletion takes it along.
    auto panel = std::make_unique<Recorder>("panel", &s.journal);
    panel->AddWidget(std::move(owned));
    EXPECT_EQ(owned.get(), nullptr);
    // Giving the widget to a parent took it off the top-level list without a separate call.
    EXPECT_EQ(s.manager.GetWidgets(), (std::vector<Widget*>{&s.dialog}));
    EXPECT_EQ(s.a.GetParent(), panel.get());
    // The panel owned the widget, so the handle must turn null along with it.
    panel.reset();
    EXPECT_EQ(a.Get(), nullptr);
}

TEST(WidgetManager, RefusedAddsLeaveTheWidgetWithItsOwner) {
    Screen s;
    auto top = std::make_unique<Recorder>("top", &s.journal);
    Recorder& child = AddRecorder(*top, "child", s.journal, 0, 0, 10, 10);
    Recorder& grandchild = AddRecorder(child, "grandchild", s.journal, 0, 0, 10, 10);
    s.manager.AddWidget(top.get());
    // Kept for the comparisons below, which check that "top" still holds the same widget.
    Recorder* topWidget = top.get();
    // Under itself or one of its descendants.
    EXPECT_EQ(topWidget->AddWidget(std::move(top)), nullptr);
    EXPECT_EQ(grandchild.AddWidget(std::move(top)), nullptr);
    // A refused add leaves the caller's pointer as it was, despite the std::move. Were it taken, a
    // whole tree would hang from its own descendant with no owner outside.
    EXPECT_EQ(top.get(), topWidget);
    EXPECT_EQ(child.GetParent(), topWidget);
    EXPECT_EQ(top->GetManager(), &s.manager);
    EXPECT_EQ(s.a.AddWidget(std::unique_ptr<Widget>()), nullptr);
    // A child belongs to its parent: the manager does not take it as a top-level widget.
    EXPECT_FALSE(s.manager.AddWidget(&s.a));
    EXPECT_EQ(s.a.GetParent(), &s.dialog);
    // The failed calls changed nothing: the top-level list still has the same two widgets in the
    // order of adding.
    EXPECT_EQ(s.manager.GetWidgets(), (std::vector<Widget*>{&s.dialog, topWidget}));
}

TEST(WidgetManager, DeletingAWidgetDeletesItsWholeSubtree) {
    // Sees whether it still had a parent when it was deleted.
    struct Noting : Widget {
        explicit Noting(std::vector<bool>* hadParent) : mHadParent(hadParent) {}
        // Runs while the base class is still intact, so GetParent() can be asked here.
        ~Noting() override { mHadParent->push_back(GetParent() != nullptr); }
        std::vector<bool>* mHadParent;
    };
    std::vector<bool> hadParent;
    auto top = std::make_unique<Noting>(&hadParent);
    Noting* child = top->AddWidget(std::make_unique<Noting>(&hadParent));
    child->AddWidget(std::make_unique<Noting>(&hadParent));
    child->AddWidget(std::make_unique<Noting>(&hadParent));
    // Taken while the tree is whole, since afterwards there is nothing left to ask for the
    // addresses.
    WidgetHandle handles[] = {WidgetHandle(child), WidgetHandle(child->GetChildren()[0].get()),
                              WidgetHandle(child->GetChildren()[1].get())};
    top.reset();
    for (const WidgetHandle& handle : handles) EXPECT_EQ(handle.Get(), nullptr);
    // Four widgets, four entries: each was deleted once, and the three below the top had been cut
    // from their parent before their destructors ran.
    EXPECT_EQ(hadParent, (std::vector<bool>{false, false, false, false}));
}

TEST(WidgetManager, DeletingAParentLeavesNothingDanglingInTheManager) {
    const struct {
        const char* what;
        // Makes the manager hold on to the child in one particular way.
        std::function<void(WidgetManager&, Widget&)> hold;
        // The getter that shows this hold, kept as a member pointer so that one loop serves all
        // four kinds.
        Widget* (WidgetManager::*holder)() const;
    } holds[] = {
        {"focus", [](WidgetManager& m, Widget& w) { m.SetFocus(&w); }, &WidgetManager::GetFocus},
        {"capture", [](WidgetManager& m, Widget&) { m.MouseDown(415, 415, 1); },
         &WidgetManager::GetPressedWidget},
        {"modal", [](WidgetManager& m, Widget& w) { m.AddModal(&w); }, &WidgetManager::GetModal},
        {"mouse over", [](WidgetManager& m, Widget&) { m.MouseMove(415, 415); },
         &WidgetManager::GetOverWidget},
    };
    Image target(64, 64);
    for (const auto& c : holds) {
        // Tries both forms of ownership: a panel the test owns, and one the dialog owns.
        for (bool topLevel : {false, true}) {
            Screen s;
            auto panel = std::make_unique<Recorder>("panel", &s.journal);
            panel->Resize(400, 400, 100, 100);
            Recorder& child = AddRecorder(*panel, "child", s.journal, 10, 10, 20, 20);
            // Needed because "panel" is empty once the dialog has taken the widget over.
            Recorder* parent = panel.get();
            if (topLevel) {
                s.manager.AddWidget(parent);
            } else {
                s.dialog.AddWidget(std::move(panel));
            }
            // The child covers (410, 410) to (430, 430), so the mouse cases at (415, 415) land on
            // it.
            c.hold(s.manager, child);
            // Confirms the hold first; without it the null checks below would pass for nothing.
            ASSERT_EQ((s.manager.*c.holder)(), &child) << c.what << topLevel;

            if (topLevel) {
                panel.reset();  // deleted by its owner while in the manager
            } else {
                s.dialog.RemoveWidget(parent);  // handed back and dropped
            }
            // All four are checked in each case, since one action can set several: a press also
            // makes the child the hovered widget.
            EXPECT_EQ(s.manager.GetFocus(), nullptr) << c.what << topLevel;
            EXPECT_EQ(s.manager.GetPressedWidget(), nullptr) << c.what << topLevel;
            EXPECT_EQ(s.manager.GetModal(), nullptr) << c.what << topLevel;
            EXPECT_EQ(s.manager.GetOverWidget(), nullptr) << c.what << topLevel;
            // Goes through the calls that would use a leftover pointer, drawing included.
            s.manager.MouseMove(416, 416);
            s.manager.MouseWheel(1);
            s.manager.MouseUp(416, 416, 1);
            s.manager.KeyDown(kVkReturn);
            s.manager.UpdateFrame();
            Graphics g(&target);
            s.manager.DrawScreen(g);
            // With the panel gone, (416, 416) belongs to the dialog.
            EXPECT_EQ(s.manager.GetOverWidget(), &s.dialog) << c.what << topLevel;
            EXPECT_EQ(s.manager.FindWidgetAt(110, 110), &s.a) << c.what << topLevel;
        }
    }
}

TEST(WidgetManager, DestroyedModalWidgetUnregistersItself) {
    Screen s;
    Recorder& popup = AddRecorder(s.dialog, "popup", s.journal, 300, 300, 10, 10);
    s.manager.AddModal(&popup);
    s.dialog.RemoveWidget(&popup);  // dropped: deleted
    // A modal entry that stayed behind would keep the mouse away from the rest of the screen.
    EXPECT_EQ(s.manager.GetModal(), nullptr);
    EXPECT_EQ(s.manager.FindWidgetAt(110, 110), &s.a);

    // A loose widget registered as modal, deleted by its owner.
    auto loose = std::make_unique<Recorder>("loose", &s.journal);
    s.manager.AddModal(loose.get());
    // The widget was never in a tree, so only its modal registration ties it to the manager;
    // deleting it must end that too.
    loose.reset();
    EXPECT_EQ(s.manager.GetModal(), nullptr);
    EXPECT_EQ(s.manager.FindWidgetAt(110, 110), &s.a);
}

TEST(WidgetManager, ManagerMayGoFirst) {
    Journal journal;
    // Declared outside the block, so it outlives the manager.
    Recorder top("top", &journal);
    {
        WidgetManager manager(1024, 768);
        manager.AddWidget(&top);
        manager.AddModal(&top);
    }
    // The manager clears the widget's link to it as it goes; otherwise the widget's own destructor
    // would reach for a manager that no longer exists.
    EXPECT_EQ(top.GetManager(), nullptr);
}

// Fills far past its own rectangle, in its colour or, without one, in the colour it was handed.
class Painter : public Widget {
  public:
    // The colour is borrowed, not copied, so it has to outlive the painter. Null means drawing
    // with whatever colour the widget is given.
    explicit Painter(const Color* color = nullptr) : mColor(color) {}
    void Draw(Graphics& g) override {
        if (mColor) g.SetColor(*mColor);
        // Starts at -100 and runs to 900, so only clipping keeps it within the widget.
        g.FillRect(-100, -100, 1000, 1000);
    }

  private:
    const Color* mColor;
};

TEST(WidgetManager, DrawsVisibleWidgetsBackToFrontEachClippedToItsRectangle) {
    const Color red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    Image target(64, 64);
    Graphics g(&target);
    // Narrower than the 64-pixel image, so the screen's own edge at x = 60 can be told from the
    // edge of the image.
    WidgetManager manager(60, 64);
    Painter parent(&red), hidden(&green), front(&blue);
    parent.Resize(10, 10, 20, 20);
    Painter& child = *parent.AddWidget(std::make_unique<Painter>());
    // Spans 25 to 45 on the screen, but the parent ends at 30.
    child.Resize(15, 15, 20, 20);  // reaches past its parent: cut at the parent's edge
    hidden.Resize(0, 0, 64, 64);
    hidden.SetVisible(false);
    front.Resize(28, 0, 100, 12);  // past the screen on the right
    manager.AddWidget(&parent);
    manager.AddWidget(&hidden);
    // Added last and so drawn last: it covers the parent where both meet, at x 28 to 29 and y 10
    // to 11.
    manager.AddWidget(&front);
    manager.DrawScreen(g);
    const struct {
        int x, y;
        uint32_t argb;
    } cases[] = {
        {5, 5, 0},   {10, 10, 0xFFFF0000}, {24, 24, 0xFFFF0000}, {25, 25, 0xFFFFFFFF}, {29, 29, 0xFFFFFFFF},
        {30, 30, 0}, {32, 27, 0},          {28, 11, 0xFF0000FF}, {29, 10, 0xFF0000FF}, {59, 5, 0xFF0000FF},
        {60, 5, 0},  {28, 12, 0xFFFF0000}, {40, 12, 0},
    };
    // (25, 25) is white, not red: the child does not inherit the colour its parent set. (5, 5)
    // stays 0 because the hidden green widget is not drawn, (30, 30) because the child is cut at
    // the parent's edge, and (60, 5) because the screen ends there. At (28, 12) the blue has ended
    // and the red parent shows.
    for (const auto& c : cases) EXPECT_EQ(target.GetPixel(c.x, c.y), c.argb) << c.x << "," << c.y;
}

}  // namespace
}  // namespace platform
