// Routes mouse and keyboard input through the widget tree, updates it each step and draws it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class Graphics;
class Widget;

class WidgetManager {
public:
    WidgetManager(int width, int height);
    ~WidgetManager();

    // Top-level widgets; the manager does not own them (their owners delete them after removal).
    void AddWidget(Widget* widget);
    void RemoveWidget(Widget* widget);
    void BringToFront(Widget* widget);
    void SetFocus(Widget* widget);  // null clears the keyboard focus
    Widget* GetFocus() const;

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
};

}  // namespace platform
