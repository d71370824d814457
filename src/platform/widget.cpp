/*
 * Links widgets into a tree by raw pointers, parent to children and back, without owning the
 * children. GetManager climbs to the root and reads the manager there. RemoveWidget and the
 * destructor both cut a child from its parent through Detach, the first with notify on, the second
 * with it off.
 */
#include "platform/widget.h"

#include <algorithm>

#include "platform/widget_manager.h"

namespace platform {

WidgetHandle::WidgetHandle(Widget* widget) {
    if (!widget) return;
    mWidget = widget;
    // Shares the widget's flag, which outlives the widget and lets the handle see that it is gone.
    mAlive = widget->mAlive;
}

Widget::Widget() = default;

Widget::~Widget() {
    // No virtual calls from here: the derived parts are gone already.
    *mAlive = false;
    if (mModalManager) mModalManager->RemoveModal(this);
    if (mParent) {
        mParent->Detach(this, false);
    } else if (mManager) {
        WidgetManager* manager = mManager;
        manager->SubtreeRemoved(this, false);
        std::erase(manager->mWidgets, this);
        mManager = nullptr;
    }
    // The children live on as roots of their own, since their parent does not delete them.
    for (Widget* child : mChildren) child->mParent = nullptr;
}

void Widget::Resize(int x, int y, int width, int height) {
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
}

void Widget::Move(int x, int y) {
    mX = x;
    mY = y;
}

int Widget::GetAbsX() const {
    int x = 0;
    for (const Widget* w = this; w; w = w->mParent) x += w->mX;
    return x;
}

int Widget::GetAbsY() const {
    int y = 0;
    for (const Widget* w = this; w; w = w->mParent) y += w->mY;
    return y;
}

void Widget::AddWidget(Widget* child) {
    // Refuses what would close a loop, as the climbs along mParent would then never end.
    if (!child || child == this || child->IsAncestorOf(this)) return;
    if (child->mParent == this) return;
    if (child->mParent) {
        child->mParent->RemoveWidget(child);
    } else if (child->mManager) {
        child->mManager->RemoveWidget(child);
    }
    mChildren.push_back(child);
    child->mParent = this;
}

void Widget::RemoveWidget(Widget* child) {
    Detach(child, true);
}

void Widget::Detach(Widget* child, bool notify) {
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end()) return;
    WidgetManager* manager = GetManager();
    mChildren.erase(it);
    child->mParent = nullptr;
    // Told through the parent's manager, since the cut child no longer leads to it.
    if (manager) manager->SubtreeRemoved(child, notify);
}

void Widget::BringToFront(Widget* child) {
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end()) return;
    // Moves the child to the end and keeps the others in order: A B C D with B becomes A C D B.
    std::rotate(it, it + 1, mChildren.end());
}

bool Widget::IsAncestorOf(const Widget* widget) const {
    if (!widget) return false;
    for (const Widget* w = widget->mParent; w; w = w->mParent) {
        if (w == this) return true;
    }
    return false;
}

WidgetManager* Widget::GetManager() const {
    const Widget* root = this;
    while (root->mParent) root = root->mParent;
    return root->mManager;
}

}  // namespace platform
