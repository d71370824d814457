// What a button tells the one who listens to it: the sender is the button widget itself.
#pragma once

namespace platform {

class Widget;

class ButtonListener {
  public:
    virtual ~ButtonListener() = default;

    virtual void ButtonPress(Widget* sender, int clickCount) {}
    // Released over the button it was pressed on: the click.
    virtual void ButtonDepress(Widget* sender) {}
    // Every step while the button is held down with the mouse over it.
    virtual void ButtonDownTick(Widget* sender) {}
    virtual void ButtonMouseEnter(Widget* sender) {}
    virtual void ButtonMouseLeave(Widget* sender) {}
    virtual void ButtonMouseMove(Widget* sender, int x, int y) {}
    virtual void ButtonMouseDrag(Widget* sender, int x, int y) {}
};

}  // namespace platform
