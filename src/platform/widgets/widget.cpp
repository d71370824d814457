/*
 * Keeps a tree in which a parent holds its children by unique_ptr and a child points back through
 * mParent. AddWidget in the header asks CanAdopt before Adopt takes the child; RemoveWidget hands
 * the pointer back. GetManager climbs to the root to find the manager.
 */
#include "platform/widgets/widget.h"

#include <algorithm>

#include "platform/widgets/widget_manager.h"

namespace platform {

WidgetHandle::WidgetHandle(Widget* widget) {
    if (!widget) return;
    mWidget = widget;
    mAlive = widget->mAlive;
}

Widget::Widget() = default;

Widget::~Widget() {
    // No virtual calls from here: the derived parts are gone already.
    *mAlive = false;
    if (mModalManager) mModalManager->RemoveModal(this);
    if (mManager) mManager->ForgetTopLevel(this);
    // Each child is out of the tree before it is deleted, so its destruction finds no parent.
    std::vector<std::unique_ptr<Widget>> children = std::move(mChildren);
    // Goes from the back child to the front one; mChildren is already empty, so a child's
    // destructor looking at this widget finds no children.
    for (std::unique_ptr<Widget>& child : children) {
        child->mParent = nullptr;
        child.reset();
    }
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

// Asked before ownership moves, so a refused child stays in the caller's pointer.
bool Widget::CanAdopt(const Widget* child) const {
    return child && child != this && !child->mParent && !child->IsAncestorOf(this);
}

void Widget::Adopt(std::unique_ptr<Widget> child) {
    // Leaves the manager first, or the child would be both a top-level widget and a child here.
    if (child->mManager) child->mManager->RemoveWidget(child.get());
    child->mParent = this;
    mChildren.push_back(std::move(child));
}

std::unique_ptr<Widget> Widget::RemoveWidget(Widget* child) {
    auto it =
        std::find_if(mChildren.begin(), mChildren.end(), [child](const auto& c) { return c.get() == child; });
    if (it == mChildren.end()) return nullptr;
    WidgetManager* manager = GetManager();
    std::unique_ptr<Widget> removed = std::move(*it);
    mChildren.erase(it);
    removed->mParent = nullptr;
    // The cut widget no longer leads to the manager, hence the lookup from the parent; it is still
    // alive here, held by the local pointer.
    if (manager) manager->SubtreeRemoved(removed.get(), true);
    return removed;
}

void Widget::BringToFront(Widget* child) {
    auto it =
        std::find_if(mChildren.begin(), mChildren.end(), [child](const auto& c) { return c.get() == child; });
    if (it == mChildren.end()) return;
    std::rotate(it, it + 1, mChildren.end());
}

// The climb starts at the parent, so a widget is not its own ancestor; CanAdopt tests that case
// apart.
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
