/*
 * Turns mouse and key events into calls on the widgets of a tree, and walks the same tree to
 * update and draw it. Hover, press and focus are shared state: moves, presses and UpdateFrame
 * recompute the hover under the modal widget's rules, a press makes the hovered widget the captor,
 * and keys go to the focused one. Callbacks may remove or delete widgets, so state changes before
 * a callback runs and pointers are checked again through a WidgetHandle after it.
 */
#include "platform/widgets/widget_manager.h"

#include <algorithm>

#include "platform/draw/graphics.h"

namespace platform {

namespace {

// One bit per button, so several can be held at once and a release clears just its own.
int ButtonBit(int clickCount) {
    return 1 << static_cast<int>(ButtonOfClickCount(clickCount));
}

// The root counts as part of its own subtree, and a null widget is in none.
bool InSubtree(const Widget* root, const Widget* widget) {
    return widget && (widget == root || root->IsAncestorOf(widget));
}

// A snapshot for walks that run callbacks: the live list may change under the loop, while a handle
// tells whether its widget still exists.
std::vector<WidgetHandle> Handles(const std::vector<Widget*>& widgets) {
    std::vector<WidgetHandle> handles;
    handles.reserve(widgets.size());
    for (Widget* w : widgets) handles.emplace_back(w);
    return handles;
}

std::vector<WidgetHandle> Handles(const std::vector<std::unique_ptr<Widget>>& widgets) {
    std::vector<WidgetHandle> handles;
    handles.reserve(widgets.size());
    for (const std::unique_ptr<Widget>& w : widgets) handles.emplace_back(w.get());
    return handles;
}

}  // namespace

WidgetManager::WidgetManager(int width, int height) : mWidth(width), mHeight(height) {}

WidgetManager::~WidgetManager() {
    // The widgets outlive the manager, so their back pointers are cleared before they can be
    // followed to a dead object.
    for (Widget* w : mWidgets) w->mManager = nullptr;
    for (Widget* w : mModals) w->mModalManager = nullptr;
}

bool WidgetManager::AddWidget(Widget* widget) {
    if (!widget || widget->mParent) return false;
    // Adding a widget again succeeds but leaves its place in the order alone.
    if (widget->mManager == this) return true;
    if (widget->mManager) widget->mManager->RemoveWidget(widget);
    mWidgets.push_back(widget);
    widget->mManager = this;
    return true;
}

void WidgetManager::RemoveWidget(Widget* widget) {
    auto it = std::find(mWidgets.begin(), mWidgets.end(), widget);
    if (it == mWidgets.end()) return;
    mWidgets.erase(it);
    widget->mManager = nullptr;
    // Runs last because its callbacks may look at the tree or delete the widget; by then the
    // widget is already out. A modal registration stays, and GetModal passes over it while the
    // widget is out of the tree.
    SubtreeRemoved(widget, true);
}

void WidgetManager::BringToFront(Widget* widget) {
    if (!widget) return;
    auto it = std::find(mWidgets.begin(), mWidgets.end(), widget);
    if (it != mWidgets.end()) {
        // Moves one widget to the end, which is the front, and keeps the order of the rest: B in
        // A, B, C gives A, C, B.
        std::rotate(it, it + 1, mWidgets.end());
    } else if (widget->mParent) {
        widget->mParent->BringToFront(widget);
    }
}

void WidgetManager::SetFocus(Widget* widget) {
    Widget* old = mFocus.Get();
    if (old == widget) return;
    mFocus = WidgetHandle(widget);
    if (old) {
        old->mHasFocus = false;
        old->LostFocus();
    }
    // LostFocus may have moved the focus again or deleted the new widget, so GotFocus is called
    // only if the widget still holds it.
    if (widget && mFocus.Get() == widget) {
        widget->mHasFocus = true;
        widget->GotFocus();
    }
}

Widget* WidgetManager::GetFocus() const {
    return mFocus.Get();
}

void WidgetManager::AddModal(Widget* widget) {
    if (!widget) return;
    if (widget->mModalManager && widget->mModalManager != this) widget->mModalManager->RemoveModal(widget);
    // Registering again moves the widget to the newest place, so the list holds no duplicates.
    std::erase(mModals, widget);
    mModals.push_back(widget);
    widget->mModalManager = this;
}

void WidgetManager::RemoveModal(Widget* widget) {
    if (!widget || widget->mModalManager != this) return;
    std::erase(mModals, widget);
    widget->mModalManager = nullptr;
}

Widget* WidgetManager::GetModal() const {
    // Newest first. A registered widget outside the tree does not block input, and counts again
    // once it is back.
    for (auto it = mModals.rbegin(); it != mModals.rend(); ++it) {
        if (InTree(*it)) return *it;
    }
    return nullptr;
}

Widget* WidgetManager::GetOverWidget() const {
    return mOver.Get();
}
Widget* WidgetManager::GetPressedWidget() const {
    return mPressed.Get();
}

bool WidgetManager::InTree(const Widget* widget) const {
    return widget && widget->GetManager() == this;
}

bool WidgetManager::Reachable(const Widget* widget) const {
    if (!InTree(widget)) return false;
    Widget* modal = GetModal();
    return !modal || InSubtree(modal, widget);
}

Widget* WidgetManager::FindWidgetAt(int x, int y) {
    Widget* modal = GetModal();
    // The list runs back to front, so the search starts at the end to find the topmost widget.
    for (size_t i = mWidgets.size(); i-- > 0;) {
        Widget* w = mWidgets[i];
        if (Widget* found = FindIn(w, x, y, modal, !modal || w == modal)) return found;
    }
    return nullptr;
}

// (x, y) is in the parent's coordinates. Outside the modal subtree only its ancestors are searched.
Widget* WidgetManager::FindIn(Widget* widget, int x, int y, const Widget* modal, bool inside) {
    if (!widget->mVisible || widget->mDisabled) return nullptr;
    if (!inside && !widget->IsAncestorOf(modal)) return nullptr;
    // A child cannot be hit where it sticks out of its parent, which matches the clipping in
    // DrawWidget.
    if (!widget->GetRect().Contains(x, y)) return nullptr;
    // Children are placed relative to this widget: a point at (130, 70) in a widget at (100, 50)
    // becomes (30, 20).
    int lx = x - widget->mX, ly = y - widget->mY;
    const std::vector<std::unique_ptr<Widget>>& children = widget->mChildren;
    for (size_t i = children.size(); i-- > 0;) {
        Widget* child = children[i].get();
        if (Widget* found = FindIn(child, lx, ly, modal, inside || child == modal)) return found;
    }
    // Tried after the children, which lie in front. If the widget declines, null lets the caller
    // try the siblings behind it.
    if (inside && widget->mMouseVisible && widget->HitTest(lx, ly)) return widget;
    return nullptr;
}

// The pressed widget while a button is held and it can still be reached; a captor that was removed
// or shut out by a modal widget loses the mouse.
Widget* WidgetManager::Captor() {
    Widget* pressed = mPressed.Get();
    if (!pressed) return nullptr;
    if (mDownButtons != 0 && Reachable(pressed)) return pressed;
    mPressed.Reset();
    pressed->mIsDown = false;
    return nullptr;
}

void WidgetManager::SetOver(Widget* widget) {
    Widget* old = mOver.Get();
    if (old == widget) return;
    mOver = WidgetHandle(widget);
    if (old) {
        old->mIsOver = false;
        old->MouseLeave();
    }
    if (widget && mOver.Get() == widget) {
        widget->mIsOver = true;
        widget->MouseEnter();
    }
}

void WidgetManager::UpdateOver() {
    Widget* target = mMouseIn ? FindWidgetAt(mMouseX, mMouseY) : nullptr;
    Widget* captor = Captor();
    // While a button is held the hover is either the captor or nothing, so a captor loses it when
    // the mouse slides off and regains it on return.
    if (captor && target != captor) target = nullptr;
    SetOver(target);
}

void WidgetManager::MouseMove(int x, int y) {
    mMouseX = x;
    mMouseY = y;
    mMouseIn = true;
    if (Widget* captor = Captor()) {
        // UpdateOver can call MouseLeave and MouseEnter, either of which may delete the captor.
        WidgetHandle handle(captor);
        UpdateOver();
        // The drag arrives wherever the mouse is, so the local position can be negative or beyond
        // the widget's size.
        if ((captor = handle.Get())) captor->MouseDrag(x - captor->GetAbsX(), y - captor->GetAbsY());
        return;
    }
    UpdateOver();
    if (Widget* over = mOver.Get()) over->MouseMove(x - over->GetAbsX(), y - over->GetAbsY());
}

void WidgetManager::MouseDown(int x, int y, int clickCount) {
    mMouseX = x;
    mMouseY = y;
    mMouseIn = true;
    // A press of a button already held means its release was lost (outside the window).
    mDownButtons &= ~ButtonBit(clickCount);
    // The button's old bit is already cleared: if it was the only one, the stale captor is dropped
    // here and the press picks a new target. If another button is held, the press goes to the
    // captor.
    if (Widget* captor = Captor()) {
        mDownButtons |= ButtonBit(clickCount);
        WidgetHandle handle(captor);
        UpdateOver();
        if ((captor = handle.Get()))
            captor->MouseDown(x - captor->GetAbsX(), y - captor->GetAbsY(), clickCount);
        return;
    }
    mDownButtons |= ButtonBit(clickCount);
    UpdateOver();
    Widget* target = mOver.Get();
    if (!target) return;
    // Set before the focus changes, so that a focus callback removing the target also clears
    // mPressed, which the check below notices.
    mPressed = WidgetHandle(target);
    target->mIsDown = true;
    if (target->WantsFocus()) SetFocus(target);
    if (mPressed.Get() != target) return;
    target->MouseDown(x - target->GetAbsX(), y - target->GetAbsY(), clickCount);
}

void WidgetManager::MouseUp(int x, int y, int clickCount) {
    mMouseX = x;
    mMouseY = y;
    // Must come before the bit is cleared, or the last release would find no captor to go to.
    Widget* captor = Captor();
    mDownButtons &= ~ButtonBit(clickCount);
    if (captor) {
        // With two buttons down, releasing one keeps the capture.
        if (mDownButtons == 0) {
            mPressed.Reset();
            captor->mIsDown = false;
        }
        captor->MouseUp(x - captor->GetAbsX(), y - captor->GetAbsY(), clickCount);
    }
    if (mDownButtons == 0) {
        mPressed.Reset();
        // The hover was limited to the captor, so the widget now under the mouse is looked up
        // again.
        UpdateOver();
    }
}

void WidgetManager::MouseWheel(int delta) {
    Widget* target = Captor();
    if (!target) target = mOver.Get();
    if (target && Reachable(target)) target->MouseWheel(delta);
}

void WidgetManager::MouseExit() {
    // Keeps UpdateFrame from restoring the hover at the last position until the mouse moves or
    // presses again.
    mMouseIn = false;
    SetOver(nullptr);
}

Widget* WidgetManager::KeyTarget() const {
    Widget* focus = mFocus.Get();
    // A focused widget shut out by a modal one keeps the focus but gets no keys meanwhile.
    return Reachable(focus) ? focus : nullptr;
}

void WidgetManager::KeyDown(int keyCode) {
    // The state is recorded even when no widget takes the key. Codes outside the table are passed
    // on but not recorded.
    if (keyCode >= 0 && keyCode < int(mKeys.size())) mKeys[keyCode] = true;
    if (Widget* target = KeyTarget()) target->KeyDown(keyCode);
}

void WidgetManager::KeyUp(int keyCode) {
    if (keyCode >= 0 && keyCode < int(mKeys.size())) mKeys[keyCode] = false;
    if (Widget* target = KeyTarget()) target->KeyUp(keyCode);
}

void WidgetManager::KeyChar(char16_t ch) {
    if (Widget* target = KeyTarget()) target->KeyChar(ch);
}

bool WidgetManager::IsKeyDown(int keyCode) const {
    return keyCode >= 0 && keyCode < int(mKeys.size()) && mKeys[keyCode];
}

void WidgetManager::ResetKeyStates() {
    std::fill(mKeys.begin(), mKeys.end(), false);
}

void WidgetManager::SubtreeRemoved(Widget* root, bool notify) {
    Widget* over = mOver.Get();
    Widget* pressed = mPressed.Get();
    Widget* focus = mFocus.Get();
    // All three states are cleared before any callback; handles then cover the case where
    // MouseLeave deletes the widget that lost the focus.
    WidgetHandle left, unfocused;
    if (InSubtree(root, over)) {
        mOver.Reset();
        over->mIsOver = false;
        left = WidgetHandle(over);
    }
    if (InSubtree(root, pressed)) {
        mPressed.Reset();
        pressed->mIsDown = false;
    }
    if (InSubtree(root, focus)) {
        mFocus.Reset();
        focus->mHasFocus = false;
        unfocused = WidgetHandle(focus);
    }
    if (!notify) return;
    if (Widget* w = left.Get()) w->MouseLeave();
    if (Widget* w = unfocused.Get()) w->LostFocus();
}

// A top-level widget being deleted: the manager lets go of it without calling into it.
void WidgetManager::ForgetTopLevel(Widget* widget) {
    SubtreeRemoved(widget, false);
    std::erase(mWidgets, widget);
    widget->mManager = nullptr;
}

void WidgetManager::UpdateFrame() {
    for (const WidgetHandle& handle : Handles(mWidgets)) {
        Widget* w = handle.Get();
        // An earlier Update may have deleted this widget or moved it to another manager. One added
        // during the walk waits for the next frame.
        if (w && w->mManager == this) UpdateWidget(w);
    }
    // Widgets that appeared, moved or went away under a resting mouse.
    UpdateOver();
}

void WidgetManager::UpdateWidget(Widget* widget) {
    WidgetHandle self(widget);
    widget->Update();
    if (!self.Get()) return;
    for (const WidgetHandle& handle : Handles(widget->mChildren)) {
        // A child's Update may delete the parent, so it is checked before each child.
        if (!self.Get()) return;
        Widget* child = handle.Get();
        if (child && child->mParent == widget) UpdateWidget(child);
    }
}

void WidgetManager::DrawScreen(Graphics& g) {
    Graphics screen = g;
    screen.ClipRect(0, 0, mWidth, mHeight);
    for (const WidgetHandle& handle : Handles(mWidgets)) {
        Widget* w = handle.Get();
        if (w && w->mManager == this) DrawWidget(w, screen);
    }
}

void WidgetManager::DrawWidget(Widget* widget, const Graphics& parent) {
    if (!widget->mVisible) return;
    Graphics base = parent;
    base.Translate(widget->mX, widget->mY);
    base.ClipRect(0, 0, widget->mWidth, widget->mHeight);
    Rect clip = base.GetClipRect();
    // Children are clipped to this rectangle too, so an empty one ends the whole branch.
    if (clip.w <= 0 || clip.h <= 0) return;
    WidgetHandle self(widget);
    {
        // Draw gets its own copy, so a shift or clip it sets does not carry over to the children.
        Graphics own = base;
        widget->Draw(own);
    }
    if (!self.Get()) return;
    for (const WidgetHandle& handle : Handles(widget->mChildren)) {
        if (!self.Get()) return;
        Widget* child = handle.Get();
        if (child && child->mParent == widget) DrawWidget(child, base);
    }
}

int WidgetManager::GetMouseX() const {
    return mMouseX;
}
int WidgetManager::GetMouseY() const {
    return mMouseY;
}

}  // namespace platform
