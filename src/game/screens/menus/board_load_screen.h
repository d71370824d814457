// The screen shown while a level is read: a dialog of its own layout, "load_screen", with nothing to
// do but cover the screen.
#pragma once

#include "engine/files/xml.h"
#include "ui/dialog.h"

class QCBoard_LoadScreen : public QCDialog {
  public:
    explicit QCBoard_LoadScreen(XmlNode uiRoot, QCCandyWidget* parent = nullptr) : QCDialog(parent) {
        LoadByName(uiRoot, "load_screen");
    }
};
