// The yes/no question: quitting, leaving a level, a window that does not fit, a profile that failed to
// load. The dialog that moved it under itself reads the answer when it reports.
#pragma once

#include <string>

#include "ui/dialog.h"

class QCButton;

class BBoard_Confirm : public QCDialog {
  public:
    BBoard_Confirm(XmlNode uiRoot, const std::string& layout, QCCandyWidget* parent = nullptr);

    void OnBeforeShow() override;
    void OnButtonClick(platform::Widget* sender) override;

    bool IsAnswered() const { return mAnswered; }
    bool IsYes() const { return mYes; }

  private:
    QCCandyWidget* mOk = nullptr;
    QCCandyWidget* mCancel = nullptr;
    bool mAnswered = false;
    bool mYes = false;
};
