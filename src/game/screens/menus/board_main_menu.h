// The main menu: opens the career map, the endless mode, the options, the profiles, the
// achievements, the high scores and the help, asks before quitting, and makes sure a player exists.
#pragma once

#include "ui/dialog.h"

class BBoard_Confirm;
class QCBoard_ChoiceInfinity;
class QCText;

class QCBoard_MainMenu : public QCDialog {
  public:
    QCBoard_MainMenu(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void OnBeforeShow() override;
    void OnButtonClick(platform::Widget* sender) override;
    // The plain widget step: the menu's own background frames stay.
    void Tick() override { QCCandyWidget::Tick(); }

    // With no player yet, opens the name input, which cannot be cancelled and shows the new
    // player's name here when it closes, and fails.
    bool CheckProfile();
    // "user_name" shows the current player's name.
    void RefreshUserName();
    // The endless choice dialog, the hidden child "choice_unless"; nothing here opens it.
    QCBoard_ChoiceInfinity* GetEndlessChoice() const { return mEndlessChoice; }

  private:
    QCCandyWidget* mCareer = nullptr;
    QCCandyWidget* mEndless = nullptr;
    QCCandyWidget* mExit = nullptr;
    QCCandyWidget* mOptions = nullptr;
    QCCandyWidget* mProfile = nullptr;
    QCCandyWidget* mAchievements = nullptr;
    QCCandyWidget* mHelp = nullptr;
    QCCandyWidget* mScores = nullptr;
    QCCandyWidget* mConfirm = nullptr;
    QCText* mUserName = nullptr;
    QCBoard_ChoiceInfinity* mEndlessChoice = nullptr;
};
