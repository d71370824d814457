// The screen after the last career level is won; a press anywhere on it goes back to the main menu.
#pragma once

#include "engine/files/xml.h"
#include "ui/dialog.h"

class BBoard_FinalScreen : public QCDialog {
  public:
    explicit BBoard_FinalScreen(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    // A press on the screen or on any dialog of it.
    void OnDialogMouseDown(QCDialog* sender, int x, int y, platform::MouseButton button,
                           int clickCount) override;
};
