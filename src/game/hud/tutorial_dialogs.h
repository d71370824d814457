// The dialogs the tutorial shows in its layouts. "tutorial_dialog" can follow another widget of its
// parent at an offset and has a "tutorial_button" that tells the tutorial it was pressed;
// "tutorial" can hide itself when clicked.
#pragma once

#include <cstdint>
#include <string>

#include "engine/files/xml.h"
#include "ui/dialog.h"

class QCEngine;

class QCTutorialDialog : public QCDialog {
  public:
    explicit QCTutorialDialog(QCCandyWidget* parent = nullptr, QCEngine* app = nullptr);

    // Fills the "tutorial_dialog" and "tutorial" rows of the widget types; before any dialog loads.
    static void RegisterWidgetTypes();

    // The dialog's attributes, then "pursued", "pursued_offset_x" and "pursued_offset_y".
    void Load(XmlNode node) override;
    void Tick() override;
    // "tutorial_button" raises its tutorial event once and goes no further up.
    void OnButtonClick(platform::Widget* sender) override;

    const std::string& GetPursued() const { return mPursued; }
    // The parent's child named by "pursued"; null when there is none.
    QCCandyWidget* GetFollowed();

  private:
    std::string mPursued;
    int32_t mOffsetX = 0;
    int32_t mOffsetY = 0;
};

class BCTutorialDialog : public QCDialog {
  public:
    explicit BCTutorialDialog(QCCandyWidget* parent = nullptr, QCEngine* app = nullptr);

    void Load(XmlNode node) override;
    void MouseUp(int x, int y, int clickCount) override;

    bool HidesOnClick() const { return mClickHide; }

  private:
    bool mClickHide = false;
};
