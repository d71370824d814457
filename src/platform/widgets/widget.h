// A node of the on-screen widget tree: a rectangle in its parent's coordinates with visibility, input
// flags, z-ordered children and the input and drawing hooks the widget manager calls.
#pragma once

#include <memory>
#include <vector>

#include "platform/draw/graphics.h"

namespace platform {

class Widget;
class WidgetManager;

// A pointer that reads null once its widget is destroyed; for code that calls out into widgets
// which may delete each other.
class WidgetHandle {
  public:
    WidgetHandle() = default;
    explicit WidgetHandle(Widget* widget);
    Widget* Get() const { return mAlive && *mAlive ? mWidget : nullptr; }
    void Reset() { *this = WidgetHandle(); }

  private:
    Widget* mWidget = nullptr;
    std::shared_ptr<const bool> mAlive;
};

// Mouse button of a click count: 1 and 2 left, negative right, 3 middle.
enum class MouseButton { Left, Right, Middle };
inline MouseButton ButtonOfClickCount(int clickCount) {
    if (clickCount < 0) return MouseButton::Right;
    return clickCount == 3 ? MouseButton::Middle : MouseButton::Left;
}

// Ownership: a parent owns its children. AddWidget takes a child over, RemoveWidget hands it back
// to the caller, and a widget's destruction deletes its children (each deleting its own). Moving a
// widget to another parent is RemoveWidget then AddWidget, so it always has one owner.
// The widget manager does not own its top-level widgets: their owner keeps them (the application
// object its screens, the engine its root dialog), and a top-level widget destroyed while in the
// manager takes itself out. Raw widget pointers only look; a WidgetHandle is for code that calls
// out into widgets which may delete each other.
class Widget {
  public:
    Widget();
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // Position relative to the parent's top left, and size.
    virtual void Resize(int x, int y, int width, int height);
    virtual void Move(int x, int y);
    int GetX() const { return mX; }
    int GetY() const { return mY; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    Rect GetRect() const { return {mX, mY, mWidth, mHeight}; }
    // Top left in screen coordinates (the sum of the positions up to the root).
    int GetAbsX() const;
    int GetAbsY() const;

    virtual void SetVisible(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }
    virtual void SetDisabled(bool disabled) { mDisabled = disabled; }
    bool IsDisabled() const { return mDisabled; }
    // A widget that is not mouse-visible lets the mouse through to what is behind it; its children
    // still take the mouse.
    void SetMouseVisible(bool on) { mMouseVisible = on; }
    bool IsMouseVisible() const { return mMouseVisible; }
    void SetHasTransparencies(bool on) { mHasTransparencies = on; }
    bool HasTransparencies() const { return mHasTransparencies; }

    // Children in z-order, the front one last. AddWidget puts the child in front and returns it; a
    // top-level widget of a manager leaves the manager. Null, a widget that already has a parent and
    // this widget or one of its ancestors are refused with null, and the caller keeps them.
    template <typename T>
    T* AddWidget(std::unique_ptr<T>&& child) {
        T* added = child.get();
        if (!CanAdopt(added)) return nullptr;
        Adopt(std::move(child));
        return added;
    }
    // Takes the child out of the tree and hands it to the caller; null when it is not a child here.
    virtual std::unique_ptr<Widget> RemoveWidget(Widget* child);
    void BringToFront(Widget* child);
    const std::vector<std::unique_ptr<Widget>>& GetChildren() const { return mChildren; }
    Widget* GetParent() const { return mParent; }
    bool IsAncestorOf(const Widget* widget) const;
    // The manager of the tree this widget is in, or null when the tree is not attached.
    WidgetManager* GetManager() const;
    // The manager this widget is registered with as a modal widget, or null.
    WidgetManager* GetModalManager() const { return mModalManager; }

    // Set by the manager: the mouse is over this widget / a mouse button went down on it and is held.
    bool IsOver() const { return mIsOver; }
    bool IsDown() const { return mIsDown; }
    bool HasFocus() const { return mHasFocus; }

    // Once per 10 ms step, for every widget of an attached tree, shown or hidden.
    virtual void Update() {}
    // Local coordinates; the graphics is translated to the widget and clipped to it.
    virtual void Draw(Graphics& g) {}
    // Asks for a redraw. A frame is drawn whenever its drawing calls differ from the last one's, so
    // this only tells derived widgets, which may drop an image they keep.
    virtual void MarkDirty() {}

    // Mouse coordinates are local to the widget.
    virtual bool HitTest(int x, int y) { return true; }
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void MouseMove(int x, int y) {}
    virtual void MouseDrag(int x, int y) {}
    virtual void MouseDown(int x, int y, int clickCount) {}
    virtual void MouseUp(int x, int y, int clickCount) {}
    virtual void MouseWheel(int delta) {}

    // A press on a widget that wants the focus gives it the keyboard focus.
    virtual bool WantsFocus() { return false; }
    virtual void GotFocus() {}
    virtual void LostFocus() {}
    virtual void KeyDown(int keyCode) {}
    virtual void KeyUp(int keyCode) {}
    virtual void KeyChar(char16_t ch) {}

  private:
    friend class WidgetManager;
    friend class WidgetHandle;

    bool CanAdopt(const Widget* child) const;
    void Adopt(std::unique_ptr<Widget> child);

    int mX = 0, mY = 0, mWidth = 0, mHeight = 0;
    bool mVisible = true;
    bool mDisabled = false;
    bool mMouseVisible = true;
    bool mHasTransparencies = false;
    bool mIsOver = false;
    bool mIsDown = false;
    bool mHasFocus = false;
    Widget* mParent = nullptr;
    WidgetManager* mManager = nullptr;       // set on top-level widgets of a manager
    WidgetManager* mModalManager = nullptr;  // the manager this widget is registered with as modal
    std::vector<std::unique_ptr<Widget>> mChildren;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace platform
