// The dialog a button shows once the mouse has rested on it; buttons find it by name and class.
#pragma once

#include "ui/dialog.h"

class QCTooltip : public QCDialog {
  public:
    using QCDialog::QCDialog;
};
