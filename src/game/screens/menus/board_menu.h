// The menu background: the screen every menu hangs under; it starts the menu music when it shows.
#pragma once

#include "ui/dialog.h"

class QCBoard_Menu : public QCDialog {
  public:
    QCBoard_Menu(XmlNode uiRoot, QCCandyWidget* parent = nullptr);
    void OnBeforeShow() override;
};
