// The conversation dialog ("dialogs" in cfg\ui.xml): plays a level's opening or closing conversation
// line by line, with the speaker's face and name. Any click shows the next line, "skip_buton" ends it;
// when it hides, the game goes on as after that conversation.
#pragma once

#include <cstddef>
#include <string>

#include "engine/files/xml.h"
#include "game/screens/screen_interfaces.h"
#include "ui/dialog.h"

class QCButton;

class QCIngameDialog : public QCDialog, public QIConversationDialog {
  public:
    // The face picture's rectangle in its texture.
    static constexpr int32_t kFaceWidth = 218;
    static constexpr int32_t kFaceHeight = 289;

    explicit QCIngameDialog(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    // Sets the conversation and its mode, shows line 0 and shows the dialog.
    void StartConversation(const Conversation& faces, bool opening) override;
    // Hides the dialog without telling the game.
    void AbandonConversation() override;
    // Shows line n, counted through the faces in order; false past the last line.
    bool ShowLine(size_t n);

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void OnButtonClick(platform::Widget* sender) override;
    void OnDialogMouseDown(QCDialog* sender, int x, int y, platform::MouseButton button,
                           int clickCount) override;
    // Tells the game the conversation ended, once for each one started.
    void Deactivate() override;

    size_t GetCurrentLine() const { return mLine; }
    bool IsOpening() const { return mOpening; }

  private:
    void nextLine();

    QCDialog* mFace = nullptr;
    QCButton* mText = nullptr;
    QCButton* mFaceName = nullptr;
    QCCandyWidget* mSkip = nullptr;
    QCCandyWidget* mNext = nullptr;
    bool mOpening = true;
    bool mStarted = false;  // a conversation runs whose end the game has not heard yet
    Conversation mConversation;
    size_t mLine = 0;
};
