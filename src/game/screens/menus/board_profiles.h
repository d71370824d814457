// The profile screen: lists the players five rows at a time, creates one through the name input,
// selects one and deletes one after asking. A profile that fails to load is told in the
// application's "confirm_profile_error" dialog.
#pragma once

#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "ui/dialog.h"

class QCButton;
class QCText;

// The application's "confirm_profile_error" dialog under parent, naming the profile that failed.
void ShowProfileErrorDialog(QCCandyWidget* parent);

// Asks before a profile is deleted; the parent reads the answer when it reports.
class QCBoard_ConfirmDelete : public QCDialog {
  public:
    explicit QCBoard_ConfirmDelete(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnBeforeShow() override { mYes = false; }
    void OnButtonClick(platform::Widget* sender) override;
    bool IsYes() const { return mYes; }

  private:
    QCCandyWidget* mOk = nullptr;
    QCCandyWidget* mCancel = nullptr;
    bool mYes = false;
};

class QCBoard_Profiles : public QCDialog {
  public:
    static constexpr int kRows = 5;
    static constexpr int kMaxProfiles = 15;

    explicit QCBoard_Profiles(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void OnBeforeShow() override;
    void OnBeforeHide() override;
    void OnButtonClick(platform::Widget* sender) override;

    // The rows and buttons follow the profiles on disk from the first row shown.
    void Refresh();

    int GetSelected() const { return mSelected; }
    int GetCurrent() const { return mCurrent; }
    int GetFirst() const { return mFirst; }
    QCBoard_ConfirmDelete* GetConfirmDelete() const { return mConfirm; }

  private:
    void selectProfile();
    void askDelete();
    void deleteSelected();
    // A player that did not load: the cleared "unknown" player, no current one, the error dialog.
    void showLoadError();
    void showPlayerName();

    QCCandyWidget* mCreate = nullptr;
    QCCandyWidget* mDelete = nullptr;
    QCCandyWidget* mSelect = nullptr;
    QCCandyWidget* mExit = nullptr;
    QCCandyWidget* mUp = nullptr;
    QCCandyWidget* mDown = nullptr;
    QCCandyWidget* mListLines[kRows] = {};
    QCCandyWidget* mSelectLines[kRows] = {};
    QCBoard_ConfirmDelete* mConfirm = nullptr;
    std::vector<std::u16string> mNames;
    int mSelected = -1;
    int mCurrent = -1;
    int mFirst = 0;
};
