/*
 * Shows the texts of the board's current level and holds the board paused meanwhile. Activate
 * pauses the board and fills the texts, the continue button hides the dialog, and Deactivate
 * reports the close to the game. The level name is read from the board, so the level has to be set
 * there first.
 */
#include "game/screens/career/briefing.h"

#include "engine/text/localization_table.h"
#include "game/game.h"
#include "ui/text.h"

QCBriefing::QCBriefing(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "briefing", {"continue_button"});
}

void QCBriefing::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    const struct {
        const char* name;
        QCCandyWidget** slot;
    } children[] = {
        {"continue_button", &mContinue},       {"goal_score_label", &mGoalLabel},
        {"goal_score_value", &mGoalValue},     {"expert_score_label", &mExpertLabel},
        {"expert_score_value", &mExpertValue},
    };
    for (const auto& entry : children)
        if (name == entry.name) *entry.slot = child;
    if (name == "brief_text") mText = dynamic_cast<QCText*>(child);
    if (name == "brief_text_caption") mCaption = dynamic_cast<QCText*>(child);
}

void QCBriefing::Activate() {
    QCDialog::Activate();
    QCBoard_Game* board = GetGameBoard();
    if (board) board->Pause();
    // Without a board this is false, so the four score widgets are hidden just as in an endless
    // level.
    bool career = board && !board->IsEndless();
    for (QCCandyWidget* score : {mGoalLabel, mGoalValue, mExpertLabel, mExpertValue}) {
        if (!score) continue;
        if (career)
            score->Show();
        else
            score->Hide();
    }
    if (mCaption) mCaption->Show();
    std::string level = board ? board->GetLevelName() : std::string();
    if (mText) mText->SetLabel(GetLocalText("brief_text_" + level));
    if (mCaption) mCaption->SetLabel(GetLocalText("brief_text_" + level + "_caption"));
}

void QCBriefing::Deactivate() {
    QCDialog::Deactivate();
    // Reporting from here rather than from the button handler covers a close that did not come
    // from the continue button.
    if (QCGame_FrostelCasual* game = GetGame()) game->OnBriefingClosed();
}

void QCBriefing::OnButtonClick(platform::Widget* sender) {
    if (sender && sender == mContinue) {
        Hide();
        return;
    }
    QCDialog::OnButtonClick(sender);
}
