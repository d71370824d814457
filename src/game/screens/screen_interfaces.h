// What the game class asks of the screens around a level: the comic pages, the conversation dialog
// and the result dialog. Each screen implements its interface; a screen that is not there is skipped
// and the level goes on as it would after that screen.
#pragma once

#include <string>
#include <vector>

class QCCandyWidget;

// One face of a conversation: its picture, its name and its text ids in order.
struct ConversationFace {
    std::string img;
    std::string name;
    std::vector<std::string> texts;
};
using Conversation = std::vector<ConversationFace>;

class QIComix {
  public:
    virtual ~QIComix() = default;
    virtual void StartComic(int comic) = 0;
};

// Shows a conversation from its first face; when it ends it calls the game's AfterConversation with
// the opening flag.
class QIConversationDialog {
  public:
    virtual ~QIConversationDialog() = default;
    virtual void StartConversation(const Conversation& faces, bool opening) = 0;
};

class QIDebriefing {
  public:
    virtual ~QIDebriefing() = default;
    // The level played and its status text; both empty for an endless level.
    virtual void SetLevel(const std::string& levelId, const std::string& status) = 0;
};

// The name input for a new player: calls its close hook, when one is set, as it hides.
class QINameInput {
  public:
    using CloseHook = void (*)(QCCandyWidget* dialog);
    virtual ~QINameInput() = default;
    // Null for none.
    virtual void SetCloseHook(CloseHook hook) = 0;
};
