// The pause menu of a level: resumes, restarts after its own confirmation, opens the high scores,
// options and help, and leaves to the main menu after the application's confirmation. The nearest
// ancestor that is a QIPauseDialog does the work.
//
// A screen may build it from a layout of its own ("pause_menu" by default). The layout's
// "restart_layout" names the restart question ("confirm_restart" by default); its "exit_layout", when
// given, names a question for leaving that the pause menu asks in place of the application's.
#pragma once

#include <memory>
#include <string>

#include "engine/files/xml.h"
#include "ui/dialog.h"

class BBoard_Confirm;
class QIPauseDialog;

class BBoard_Pause : public QCDialog {
  public:
    static constexpr const char* kLayout = "pause_menu";

    // A layout that cfg\ui.xml lacks is logged and the default one is used.
    explicit BBoard_Pause(XmlNode uiRoot, QCCandyWidget* parent = nullptr,
                          const std::string& layout = kLayout);

    void OnBeforeShow() override;
    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void OnButtonClick(platform::Widget* sender) override;

    QIPauseDialog* GetOwner() const { return mOwner; }
    BBoard_Confirm* GetRestartConfirm() const { return mRestartConfirm; }
    // The question of leaving: its own, else the application's once it has been asked here.
    QCCandyWidget* GetExitConfirm() const { return mConfirm; }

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
    bool mOwnExitConfirm = false;
    QIPauseDialog* mOwner = nullptr;
};
