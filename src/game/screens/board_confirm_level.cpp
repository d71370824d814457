/*
 * Asks the player to confirm a level, with a brief and a caption looked up by the level's id
 * whenever the dialog is about to show. mLevelId has to be set before that, as both the texts and
 * the level passed on come from it. Start hands the level to the career map, which must be the
 * dialog's parent, and closes the dialog; cancel just closes it.
 */
#include "game/screens/board_confirm_level.h"

#include "engine/text/localization_table.h"
#include "game/screens/board_career.h"
#include "ui/text.h"

namespace {

// Text ids are made within the same bound as the ids read from the data.
constexpr size_t kTextIdLimit = 127;

std::u16string localText(std::string id) {
    if (id.size() > kTextIdLimit) id.resize(kTextIdLimit);
    LocalizationTable* texts = GetLocalizationTable();
    return texts ? texts->GetText(id) : std::u16string();
}

}  // namespace

QCBoard_ConfirmLevel::QCBoard_ConfirmLevel(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "confirm_level");
}

void QCBoard_ConfirmLevel::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    if (name == "start_buton") mStart = child;
    if (name == "cancel_buton") mCancel = child;
    if (name == "brief_text") mText = dynamic_cast<QCText*>(child);
    if (name == "caption_text") mCaption = dynamic_cast<QCText*>(child);
}

void QCBoard_ConfirmLevel::OnBeforeShow() {
    if (mText) mText->SetLabel(localText("brief_text_" + mLevelId));
    if (mCaption) mCaption->SetLabel(localText("brief_text_" + mLevelId + "_caption"));
}

void QCBoard_ConfirmLevel::OnButtonClick(platform::Widget* sender) {
    // The test for null keeps an absent sender from matching a button that was not loaded.
    if (sender && sender == mStart) {
        if (auto* map = dynamic_cast<QCBoard_Career*>(GetParentWidget())) map->ChooseLevel(mLevelId);
        Hide();
    } else if (sender && sender == mCancel) {
        Hide();
    }
    QCDialog::OnButtonClick(sender);
}
