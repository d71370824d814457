/*
 * Plays a conversation through one flat line counter, mLine, that runs across the texts of all
 * speakers. StartConversation fills in the first line and shows the dialog, clicks step on through
 * nextLine, and the end is reported to the game from Deactivate, not from the click. mStarted
 * guards that report.
 */
#include "game/screens/ingame/ingame_dialog.h"

#include "engine/text/localization_table.h"
#include "game/game.h"
#include "ui/button.h"

QCIngameDialog::QCIngameDialog(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "dialogs");
}

void QCIngameDialog::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    if (name == "face") mFace = dynamic_cast<QCDialog*>(child);
    if (name == "dialogText") mText = dynamic_cast<QCButton*>(child);
    if (name == "dialogFaceName") mFaceName = dynamic_cast<QCButton*>(child);
    if (name == "skip_buton") mSkip = child;
    if (name == "next_buton") mNext = child;
}

void QCIngameDialog::StartConversation(const Conversation& faces, bool opening) {
    mConversation = faces;
    mOpening = opening;
    mStarted = true;
    ShowLine(0);
    Show();
}

void QCIngameDialog::AbandonConversation() {
    if (!mStarted) return;
    // Cleared before Hide, so that Deactivate finds no running conversation and does not call the
    // game.
    mStarted = false;
    mConversation.clear();
    Hide();
}

bool QCIngameDialog::ShowLine(size_t n) {
    size_t first = 0;
    for (const ConversationFace& face : mConversation) {
        if (n >= first + face.texts.size()) {
            first += face.texts.size();
            continue;
        }
        if (mFaceName) mFaceName->SetLabel(GetLocalText(face.name));
        if (mText) mText->SetLabel(GetLocalText(face.texts[n - first]));
        if (mFace) {
            FrameSequence& background = mFace->GetBackground();
            if (SpriteFrame* frame = background.GetFrame(0)) {
                if (frame->GetTexture().IsAcquired()) frame->GetTexture().Release();
                background.SetFrameTexture(0, face.img, 0, 0, kFaceWidth, kFaceHeight, "");
                // The face takes its texture when it comes on screen.
                if (!mFace->IsVisibleInTree()) frame->GetTexture().Release();
            }
        }
        mLine = n;
        return true;
    }
    return false;
}

void QCIngameDialog::nextLine() {
    if (!ShowLine(mLine + 1)) Hide();
}

void QCIngameDialog::OnButtonClick(platform::Widget* sender) {
    if (sender && sender == mSkip) {
        Hide();
        return;
    }
    nextLine();
}

void QCIngameDialog::OnDialogMouseDown(QCDialog* sender, int x, int y, platform::MouseButton button,
                                       int clickCount) {
    nextLine();
}

void QCIngameDialog::Deactivate() {
    QCDialog::Deactivate();
    if (!mStarted) return;
    // Cleared before the call, so that a conversation the game starts from AfterConversation keeps
    // its own mark.
    mStarted = false;
    if (QCGame_FrostelCasual* game = GetGame()) game->AfterConversation(mOpening);
}
