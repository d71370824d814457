// A value picked by a click in a zone ("slider" in cfg\ui.xml): a back image, a segment bar and a
// thumb placed at the value. Nobody is told of a change; screens read GetValue.
#pragma once

#include <memory>
#include <string>

#include "ui/candy_widget.h"

class QCBar;
class QCEngine;
class QCText;

class QCSlider : public QCCandyWidget {
  public:
    explicit QCSlider(QCCandyWidget* parent = nullptr, QCEngine* app = nullptr);
    ~QCSlider() override;

    virtual void SetMax(int maximum);
    virtual void SetValue(int value);
    virtual int GetValue() const { return mValue; }
    int GetMax() const { return mMaximum; }
    QCBar* GetBar() const { return mBar; }
    QCText* GetThumb() const { return mThumb; }
    QCText* GetBack() const { return mBack; }

    // Children joining under "back", "bar" and "thumb" (through AddChild or MoveChild) are its
    // parts; every child lets the clicks through to the slider. A part taken out is forgotten.
    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    std::unique_ptr<platform::Widget> RemoveWidget(platform::Widget* child) override;

    void Load(XmlNode node) override;
    void Tick() override;
    void MouseDown(int x, int y, int clickCount) override;

  private:
    QCEngine* mApp;
    int mMaximum = 0;
    int mValue = 0;
    QCBar* mBar = nullptr;  // children, owned by the tree
    QCText* mThumb = nullptr;
    QCText* mBack = nullptr;
    int mZoneX = 0;
    int mZoneY = 0;
    int mZoneWidth = 0;
    int mZoneHeight = 0;
    int mDeadZone1 = 0;
    int mDeadZone2 = 0;
    int mThumbMargin = 0;
};
