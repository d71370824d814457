/*
 * Holds the answer to one yes/no question: each show clears it, a click sets it.
 */
#include "game/screens/menus/board_confirm.h"

BBoard_Confirm::BBoard_Confirm(XmlNode uiRoot, const std::string& layout, QCCandyWidget* parent)
    : QCDialog(parent) {
    LoadByName(uiRoot, layout, {"ok_buton"});
    mOk = FindChild("ok_buton", true);
    mCancel = FindChild("cancel_buton", true);
}

void BBoard_Confirm::OnBeforeShow() {
    mAnswered = false;
    mYes = false;
}

void BBoard_Confirm::OnButtonClick(platform::Widget* sender) {
    if (!sender || (sender != mOk && sender != mCancel)) return;
    // The answer is stored before NotifyParent, as the parent reads it from there.
    mAnswered = true;
    mYes = sender == mOk;
    Hide();
    NotifyParent();
}
