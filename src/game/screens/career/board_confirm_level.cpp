/*
 * Asks before a career level starts and passes the answer to the career map. SetLevelId has to
 * come before Show, since OnBeforeShow builds both text ids from the id and the start button hands
 * over that same id.
 */
#include "game/screens/career/board_confirm_level.h"

#include "engine/text/localization_table.h"
#include "game/screens/career/board_career.h"
#include "ui/text.h"

QCBoard_ConfirmLevel::QCBoard_ConfirmLevel(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "confirm_level", {"start_buton", "cancel_buton"});
}

void QCBoard_ConfirmLevel::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    if (name == "start_buton") mStart = child;
    if (name == "cancel_buton") mCancel = child;
    if (name == "brief_text") mText = dynamic_cast<QCText*>(child);
    if (name == "caption_text") mCaption = dynamic_cast<QCText*>(child);
}

void QCBoard_ConfirmLevel::OnBeforeShow() {
    // The level "w03_l20" gives the text ids "brief_text_w03_l20" and
    // "brief_text_w03_l20_caption".
    if (mText) mText->SetLabel(GetLocalText("brief_text_" + mLevelId));
    if (mCaption) mCaption->SetLabel(GetLocalText("brief_text_" + mLevelId + "_caption"));
}

void QCBoard_ConfirmLevel::OnButtonClick(platform::Widget* sender) {
    if (sender && sender == mStart) {
        // If the parent is not a career map the cast gives null, and the click only closes the
        // dialog.
        if (auto* map = dynamic_cast<QCBoard_Career*>(GetParentWidget())) map->ChooseLevel(mLevelId);
        Hide();
    } else if (sender && sender == mCancel) {
        Hide();
    }
    QCDialog::OnButtonClick(sender);
}
