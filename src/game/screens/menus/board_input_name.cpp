/*
 * Checks the name typed for a new profile and creates the profile on confirmation. OnBeforeShow
 * empties the edit box, and each event from the box runs Validate, which switches "btn_ok". The
 * name is validated once more before CreateProfile, and OnBeforeHide tells the opener through the
 * close hook.
 */
#include "game/screens/menus/board_input_name.h"

#include <filesystem>
#include <system_error>

#include "engine/settings/pref.h"
#include "game/screens/screen_host.h"
#include "platform/widgets/widget_manager.h"
#include "ui/edit_widget.h"

bool IsNewProfileNameValid(const QCPref& pref, const std::u16string& name) {
    if (name.empty() || name.size() > size_t(BBoard_InputName::kMaxNameLength)) return false;
    if (!IsProfileNameAllowed(name) || pref.GetProfileCount() >= kNameSlots) return false;
    for (int i = 0; i < pref.GetProfileCount(); ++i)
        if (pref.GetProfileName(i) == name) return false;
    // A file of that name that is not listed yet belongs to someone else. Without a profile folder
    // the new player plays from memory.
    std::error_code error;
    // The error_code overload keeps a failed lookup from throwing; exists then returns false and
    // the name counts as free.
    std::string path = GetProfilePath(name);
    return path.empty() || !std::filesystem::exists(path, error);
}

BBoard_InputName::BBoard_InputName(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "input_name", {"btn_ok"});
    mOk = FindChild("btn_ok", true);
    mCancel = FindChild("btn_cancel", true);
    mEdit = dynamic_cast<QCEditWidget*>(FindChild("edit_box", true));
}

bool BBoard_InputName::Validate() {
    QIScreenHost* host = GetScreenHost();
    // A missing host or edit box counts as invalid, so OnButtonClick may use both unchecked once
    // Validate has succeeded.
    bool valid = host && mEdit && IsNewProfileNameValid(host->GetPref(), mEdit->GetText());
    if (mOk) mOk->SetDisabled(!valid);
    return valid;
}

void BBoard_InputName::OnBeforeShow() {
    if (mEdit) {
        mEdit->SetText(u"", true);
        mEdit->SetMaxLength(kMaxNameLength);
        if (platform::WidgetManager* manager = mEdit->GetManager()) manager->SetFocus(mEdit);
    }
    Validate();
}

void BBoard_InputName::OnBeforeHide() {
    // The hook runs after cancel as well as after a new profile, but not when a dialog already off
    // screen is hidden again.
    if (mCloseHook && IsVisible()) mCloseHook(this);
}

void BBoard_InputName::OnButtonClick(platform::Widget* sender) {
    if (!sender) return QCDialog::OnButtonClick(sender);
    if (sender == mEdit) {
        Validate();
    } else if (sender == mOk) {
        QIScreenHost* host = GetScreenHost();
        // A refused name keeps the dialog open with "btn_ok" disabled.
        if (!Validate() || !host->GetPref().CreateProfile(mEdit->GetText())) return;
        Hide();
    } else if (sender == mCancel) {
        Hide();
    } else {
        QCDialog::OnButtonClick(sender);
    }
}
