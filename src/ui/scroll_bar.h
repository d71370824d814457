// A position between 0 and a range ("scroll" in cfg\ui.xml) with up, down and thumb buttons: the
// volume controls of the options and the scroll bar of a list. The thumb is dragged horizontally
// only; a vertical bar moves by its buttons.
#pragma once

#include "platform/widgets/button_listener.h"
#include "ui/candy_widget.h"

class QCButton;

class QCScrollBar : public QCCandyWidget, public platform::ButtonListener {
  public:
    explicit QCScrollBar(QCCandyWidget* parent = nullptr);
    ~QCScrollBar() override;

    // With no range the thumb stays at its start.
    void SetPosition(int position);
    // Below 1 the bar is disabled and its thumb hidden.
    void SetRange(int range);
    int GetPosition() const { return mPosition; }
    int GetRange() const { return mRange; }
    QCButton* GetUpButton() const { return mUp; }
    QCButton* GetDownButton() const { return mDown; }
    QCButton* GetThumb() const { return mThumb; }
    void SetTrack(int distx1, int distx2, int disty1, int disty2);
    bool IsDragging() const { return mDragging; }

    void Load(XmlNode node) override;
    void OnBeforeShow() override;
    void Tick() override;
    void SetDisabled(bool disabled) override;

    void ButtonPress(platform::Widget* sender, int clickCount) override;
    void ButtonDepress(platform::Widget* sender) override { mDragging = false; }
    void ButtonMouseDrag(platform::Widget* sender, int x, int y) override;

  private:
    QCButton* LoadButton(XmlNode node, const char* name);
    void PlaceThumb();

    QCButton* mUp = nullptr;  // children, owned by the tree
    QCButton* mDown = nullptr;
    QCButton* mThumb = nullptr;
    int mRange = 0;
    int mPosition = 0;
    int mDistX1 = 0;
    int mDistX2 = 0;
    int mDistY1 = 0;
    int mDistY2 = 0;
    bool mDragging = false;
    bool mDragStarted = false;
    int mGrabX = 0;
    int mGrabY = 0;
};
