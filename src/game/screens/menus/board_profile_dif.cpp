/*
 * Writes the chosen difficulty and the tutorial flag into the current profile and saves after each
 * choice. A level button hides the dialog, and OnBeforeHide then informs the parent if it is a
 * QIDifficultDialogReceiver. The profile is saved before Hide, so the parent finds the new
 * difficulty in it.
 */
#include "game/screens/menus/board_profile_dif.h"

#include "engine/settings/pref.h"
#include "game/screens/screen_host.h"
#include "game/screens/screen_interfaces.h"

QCBoard_ProfileDif::QCBoard_ProfileDif(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "difficult");
    const char* levels[] = {"easy", "normal", "hard"};
    for (int i = 0; i < 3; ++i) mLevels[i] = FindChild(levels[i], true);
    mTutorOn = FindChild("tutor_on_btn", true);
    mTutorOff = FindChild("tutor_off_btn", true);
}

void QCBoard_ProfileDif::OnBeforeShow() {
    QIScreenHost* host = GetScreenHost();
    // Without a host the tutorial is shown as on.
    bool on = !host || host->GetPref().GetProfile().tutorial != 0;
    ShowOrHide(mTutorOn, on);
    ShowOrHide(mTutorOff, !on);
}

void QCBoard_ProfileDif::OnBeforeHide() {
    // Hiding a dialog that is not on screen makes no choice.
    if (!IsVisible()) return;
    if (auto* receiver = dynamic_cast<QIDifficultDialogReceiver*>(GetParentWidget()))
        receiver->OnDifficultyChosen();
}

void QCBoard_ProfileDif::setTutorial(int32_t on) {
    ShowOrHide(mTutorOn, on != 0);
    ShowOrHide(mTutorOff, on == 0);
    if (QIScreenHost* host = GetScreenHost()) {
        host->GetPref().GetProfile().tutorial = on;
        host->GetPref().Save();
    }
}

void QCBoard_ProfileDif::OnButtonClick(platform::Widget* sender) {
    QIScreenHost* host = GetScreenHost();
    if (!sender || !host) return QCDialog::OnButtonClick(sender);
    for (int i = 0; i < 3; ++i) {
        if (sender == mLevels[i] && mLevels[i]) {
            // Stored difficulties count from 1: easy is 1, normal 2 and hard 3.
            host->GetPref().GetProfile().difficult = i + 1;
            host->GetPref().Save();
            Hide();
            return;
        }
    }
    if (sender == mTutorOn && mTutorOn) {
        // The visible button shows the present state, so clicking "tutor_on_btn" turns the
        // tutorial off.
        setTutorial(0);
    } else if (sender == mTutorOff && mTutorOff) {
        setTutorial(1);
    } else {
        QCDialog::OnButtonClick(sender);
    }
}
