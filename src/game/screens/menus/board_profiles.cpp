/*
 * Lists the profiles in a scrolling window of kRows rows and creates, loads or deletes them
 * through QCPref. mNames holds the scanned names, mFirst the index of the top row and mSelected
 * the highlighted index; Refresh turns these into visible widgets and has to follow a change to
 * them. Creation returns through the name input's close hook, deletion through the confirm dialog,
 * which reaches OnButtonClick as the sender.
 */
#include "game/screens/menus/board_profiles.h"

#include <algorithm>

#include "engine/settings/pref.h"
#include "engine/text/text_variables.h"
#include "game/screens/menus/board_main_menu.h"
#include "game/screens/screen_host.h"
#include "game/screens/screen_interfaces.h"
#include "ui/button.h"
#include "ui/text.h"

void ShowProfileErrorDialog(QCCandyWidget* parent) {
    QIScreenHost* host = GetScreenHost();
    if (!host || !parent) return;
    // The variable is set before the dialog opens so that its text can name the profile that
    // failed.
    if (TextVariables* variables = GetTextVariables())
        variables->SetText("profile_name", host->GetPref().GetFailedProfileName());
    host->MoveScreenUnder(parent, "confirm_profile_error", QIScreenHost::kConfirmProfileError);
}

QCBoard_ConfirmDelete::QCBoard_ConfirmDelete(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "confirm_delete");
    mOk = FindChild("ok_buton", true);
    mCancel = FindChild("cancel_buton", true);
}

void QCBoard_ConfirmDelete::OnButtonClick(platform::Widget* sender) {
    if (sender && (sender == mOk || sender == mCancel)) {
        // The answer is stored before NotifyParent, because the profile screen reads IsYes as soon
        // as this dialog reaches it as the sender.
        mYes = sender == mOk;
        Hide();
        NotifyParent();
    }
    QCDialog::OnButtonClick(sender);
}

namespace {

void setLabel(QCCandyWidget* widget, const std::u16string& label) {
    if (auto* button = dynamic_cast<QCButton*>(widget)) button->SetLabel(label);
}

void disable(QCCandyWidget* widget, bool disabled) {
    if (widget) widget->SetDisabled(disabled);
}

QCBoard_Profiles* profilesScreen() {
    QIScreenHost* host = GetScreenHost();
    return host ? dynamic_cast<QCBoard_Profiles*>(host->GetScreen(QIScreenHost::kProfiles)) : nullptr;
}

// The name input's close hook while it stands under the profile screen.
void refreshProfiles(QCCandyWidget*) {
    if (QCBoard_Profiles* screen = profilesScreen()) screen->Refresh();
}

}  // namespace

QCBoard_Profiles::QCBoard_Profiles(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "profiles", {"exit_button"});
    auto confirm = std::make_unique<QCBoard_ConfirmDelete>(uiRoot);
    mConfirm = AddChild("delete_confitm", std::move(confirm));
    // The dialog stays hidden until askDelete shows it.
    mConfirm->ApplyVisibility(false);
}

void QCBoard_Profiles::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    const struct {
        const char* name;
        QCCandyWidget** slot;
    } buttons[] = {
        {"create_button", &mCreate}, {"delete_button", &mDelete}, {"select_button", &mSelect},
        {"exit_button", &mExit},     {"button_up", &mUp},         {"button_down", &mDown},
    };
    for (const auto& button : buttons)
        if (name == button.name) *button.slot = child;
    for (int row = 0; row < kRows; ++row) {
        // Each row has two widgets, a plain line and a highlighted one. Their names count from 1,
        // so "list_line_1" goes to index 0.
        if (name == "list_line_" + std::to_string(row + 1)) mListLines[row] = child;
        if (name == "select_line_" + std::to_string(row + 1)) mSelectLines[row] = child;
    }
}

void QCBoard_Profiles::Refresh() {
    QIScreenHost* host = GetScreenHost();
    mNames.clear();
    if (host) {
        std::vector<ProfileImage> profiles;
        host->GetPref().ScanProfiles(profiles);
        for (const ProfileImage& profile : profiles) mNames.push_back(profile.name);
    }
    int count = static_cast<int>(mNames.size());
    ShowOrHide(mCreate, count < kMaxProfiles);
    // This keeps the last window full after names disappear. With six rows, say, 8 names and
    // mFirst at 5 give 8 - 5 - 6 = -3, so mFirst becomes 2; with 4 names it becomes 0.
    if (count - mFirst - kRows <= 0) mFirst = std::max(0, count - kRows);
    disable(mUp, mFirst == 0);
    for (int row = 0; row < kRows; ++row) {
        int index = mFirst + row;
        bool exists = index < count;
        bool selected = exists && index == mSelected;
        // An existing row shows exactly one of its two widgets and a row past the end shows
        // neither. A selection of -1 highlights nothing, as index is not negative.
        ShowOrHide(mSelectLines[row], selected);
        ShowOrHide(mListLines[row], exists && !selected);
        if (exists) setLabel(selected ? mSelectLines[row] : mListLines[row], mNames[size_t(index)]);
    }
    // Down is disabled when no name lies below the window, that is when at most kRows names remain
    // from mFirst on.
    disable(mDown, count - mFirst < kRows + 1);
}

void QCBoard_Profiles::showPlayerName() {
    QIScreenHost* host = GetScreenHost();
    auto* text = dynamic_cast<QCText*>(FindChild("player_text", true));
    if (host && text) text->SetLabel(host->GetPref().GetPlayerName());
}

void QCBoard_Profiles::OnBeforeShow() {
    // The first Refresh fills mNames, which the search below needs; the second draws the rows once
    // the selection and the scroll position are known.
    Refresh();
    mFirst = 0;
    mSelected = mCurrent = -1;
    showPlayerName();
    QIScreenHost* host = GetScreenHost();
    if (host) {
        auto found = std::find(mNames.begin(), mNames.end(), host->GetPref().GetPlayerName());
        // The current player's row moves to the top of the window. Near the end of the list,
        // Refresh pulls mFirst back so that the rows stay filled.
        if (found != mNames.end()) mSelected = mCurrent = mFirst = int(found - mNames.begin());
    }
    Refresh();
}

void QCBoard_Profiles::OnBeforeHide() {
    QIScreenHost* host = GetScreenHost();
    auto* menu = host ? dynamic_cast<QCBoard_MainMenu*>(host->GetScreen(QIScreenHost::kMainMenu)) : nullptr;
    // The player may have changed on this screen, so the menu's label is renewed as it closes.
    if (menu) menu->RefreshUserName();
}

void QCBoard_Profiles::OnButtonClick(platform::Widget* sender) {
    QIScreenHost* host = GetScreenHost();
    if (!sender || !host) return QCDialog::OnButtonClick(sender);
    int count = static_cast<int>(mNames.size());
    for (int row = 0; row < kRows; ++row) {
        if (sender == mListLines[row] && mListLines[row]) {
            // The row on screen becomes a list index: with mFirst at 2, row 3 selects index 5.
            mSelected = mFirst + row;
            Refresh();
            return;
        }
    }
    if (sender == mCreate) {
        QCCandyWidget* input = host->MoveScreenUnder(this, "input_name", QIScreenHost::kInputName);
        if (!input) return;
        // The main menu disables cancel in this shared dialog for the first player, so it has to
        // be enabled again here.
        if (QCCandyWidget* cancel = input->FindChild("btn_cancel", true)) cancel->SetDisabled(false);
        if (auto* nameInput = dynamic_cast<QINameInput*>(input)) nameInput->SetCloseHook(refreshProfiles);
    } else if (sender == mUp) {
        if (mFirst > 0) --mFirst;
        Refresh();
    } else if (sender == mDown) {
        if (count - mFirst - kRows > 0) ++mFirst;
        Refresh();
    } else if (sender == mSelect) {
        selectProfile();
    } else if (sender == mDelete) {
        askDelete();
    } else if (sender == mConfirm) {
        // A refusal arrives here too and leaves the list as it is.
        if (mConfirm->IsYes()) deleteSelected();
    } else if (sender == mExit) {
        Hide();
    } else {
        QCDialog::OnButtonClick(sender);
    }
}

void QCBoard_Profiles::selectProfile() {
    QIScreenHost* host = GetScreenHost();
    // Without a row chosen there is nothing to load.
    if (!host || mSelected < 0 || mSelected >= int(mNames.size())) return;
    QCPref& pref = host->GetPref();
    // The index in mNames doubles as the profile index in the settings, so the names must come
    // from the latest scan.
    if (pref.LoadProfile(mSelected)) {
        Hide();
        return;
    }
    showLoadError();
}

void QCBoard_Profiles::showLoadError() {
    QIScreenHost* host = GetScreenHost();
    if (!host) return;
    mSelected = mFirst;
    // The settings fall back to a profile named "unknown" with none current. This comes before
    // showPlayerName so that the label no longer shows the previous player.
    host->GetPref().ResetProfile(u"unknown");
    host->GetPref().ClearCurrentProfile();
    showPlayerName();
    Refresh();
    ShowProfileErrorDialog(this);
}

void QCBoard_Profiles::askDelete() {
    if (mSelected < 0 || mSelected >= int(mNames.size()) || !mConfirm) return;
    // The name goes into the variable before Show so that the question can mention it.
    if (TextVariables* variables = GetTextVariables())
        variables->SetText("terget_profile", mNames[size_t(mSelected)]);
    mConfirm->Show();
}

void QCBoard_Profiles::deleteSelected() {
    QIScreenHost* host = GetScreenHost();
    if (!host || mSelected < 0 || mSelected >= int(mNames.size())) return;
    QCPref& pref = host->GetPref();
    // The settings compact the names and keep the player in use; only a deleted current player
    // hands over, to the one before it or, for the first, to the new first.
    bool deletedCurrent = pref.GetCurrentProfile() == mSelected;
    // deletedCurrent has to be worked out before this call, which can change the current index. If
    // the deletion fails, the list and the selection stay untouched.
    if (!pref.DeleteProfile(mSelected)) return;
    std::vector<ProfileImage> profiles;
    pref.ScanProfiles(profiles);
    bool handedOver = pref.GetCurrentProfile() >= 0;
    // For example, with three profiles and the first one in use, deleting it can leave none
    // current; index 0 then means the former second profile, which is loaded.
    if (!handedOver && deletedCurrent && mSelected == 0 && pref.GetProfileCount() > 0)
        handedOver = pref.LoadProfile(0);
    // The selection moves to the player now in use, not to the neighbour of the deleted row.
    mSelected = mCurrent = pref.GetCurrentProfile();
    // The error is shown only if profiles remain and none could take over. Deleting the last one
    // gives a count of 0 and goes on to the plain redraw.
    if (deletedCurrent && !handedOver && pref.GetProfileCount() > 0) {
        showLoadError();
        return;
    }
    showPlayerName();
    Refresh();
}
