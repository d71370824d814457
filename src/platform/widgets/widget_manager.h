// Routes mouse and keyboard input through the widget tree, updates it each step and draws it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/widgets/widget.h"

namespace platform {

class Graphics;
class Widget;

class WidgetManager {
  public:
    WidgetManager(int width, int height);
    ~WidgetManager();
    WidgetManager(const WidgetManager&) = delete;
    WidgetManager& operator=(const WidgetManager&) = delete;

    // Top-level widgets, in front of the others when added. The manager does not own them: their
    // owner keeps them, and one deleted while here takes itself out. A widget that has a parent
    // belongs to that parent and is refused (false).
    bool AddWidget(Widget* widget);
    void RemoveWidget(Widget* widget);
    void BringToFront(Widget* widget);
    void SetFocus(Widget* widget);  // null clears the keyboard focus
    Widget* GetFocus() const;
    const std::vector<Widget*>& GetWidgets() const { return mWidgets; }

    // While a modal widget is registered and in the tree, mouse and keys reach only it and its
    // descendants; the last one registered wins. A widget may be registered once.
    void AddModal(Widget* widget);
    void RemoveModal(Widget* widget);
    Widget* GetModal() const;  // the modal widget in force, or null

    // The widget under the mouse (or the one holding the mouse while a button is down), or null.
    Widget* GetOverWidget() const;
    Widget* GetPressedWidget() const;
    // The topmost widget that would take the mouse at a screen point, honouring the modal widget.
    Widget* FindWidgetAt(int x, int y);

    // Input in logical screen coordinates. A click count is 1, 2 for a double click, negative for
    // the right button (-1, -2) and 3 for the middle button.
    void MouseMove(int x, int y);
    void MouseDown(int x, int y, int clickCount);
    void MouseUp(int x, int y, int clickCount);
    void MouseWheel(int delta);
    void MouseExit();
    // Windows virtual-key codes.
    void KeyDown(int keyCode);
    void KeyUp(int keyCode);
    void KeyChar(char16_t ch);

    void UpdateFrame();
    void DrawScreen(Graphics& g);

    int GetMouseX() const;
    int GetMouseY() const;
    // Keys held down, by virtual-key code. ResetKeyStates forgets them, for when the window loses the
    // focus and the releases will not arrive.
    bool IsKeyDown(int keyCode) const;
    void ResetKeyStates();
    // Whether the application window has the input focus; set by the application shell.
    void SetAppFocus(bool focused) { mAppFocus = focused; }
    bool HasAppFocus() const { return mAppFocus; }

  private:
    friend class Widget;

    bool InTree(const Widget* widget) const;
    bool Reachable(const Widget* widget) const;
    Widget* FindIn(Widget* widget, int x, int y, const Widget* modal, bool inside);
    void SetOver(Widget* widget);
    void UpdateOver();
    void SubtreeRemoved(Widget* root, bool notify);
    void ForgetTopLevel(Widget* widget);
    void DrawWidget(Widget* widget, const Graphics& parent);
    void UpdateWidget(Widget* widget);
    Widget* KeyTarget() const;
    Widget* Captor();

    int mWidth, mHeight;
    std::vector<Widget*> mWidgets;  // top level, back to front
    std::vector<Widget*> mModals;   // each unregisters itself when destroyed
    WidgetHandle mOver, mPressed, mFocus;
    int mMouseX = 0, mMouseY = 0;
    bool mMouseIn = false;
    bool mAppFocus = true;
    int mDownButtons = 0;  // bit per MouseButton
    std::vector<bool> mKeys = std::vector<bool>(256, false);
};

}  // namespace platform
