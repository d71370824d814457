// The pause menu of a level: resumes, restarts after its own confirmation, opens the high scores,
// options and help, and leaves to the main menu after the application's confirmation. The nearest
// ancestor that is a QIPauseDialog does the work.
#pragma once

#include <memory>

#include "engine/files/xml.h"
#include "ui/dialog.h"

class BBoard_Confirm;
class QIPauseDialog;

class BBoard_Pause : public QCDialog {
  public:
    explicit BBoard_Pause(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnBeforeShow() override;
    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void OnButtonClick(platform::Widget* sender) override;

    QIPauseDialog* GetOwner() const { return mOwner; }
    BBoard_Confirm* GetRestartConfirm() const { return mRestartConfirm; }

  private:
    void moveUnder(const char* name, int screen);

    QCCandyWidget* mContinue = nullptr;
    QCCandyWidget* mRestart = nullptr;
    QCCandyWidget* mRecords = nullptr;
    QCCandyWidget* mOptions = nullptr;
    QCCandyWidget* mHelp = nullptr;
    QCCandyWidget* mExit = nullptr;
    QCCandyWidget* mConfirm = nullptr;
    BBoard_Confirm* mRestartConfirm = nullptr;
    QIPauseDialog* mOwner = nullptr;
};
