// What the game class asks of the screens around a level: the comic pages, the conversation dialog
// and the result dialog. Each screen implements its interface; a screen that is not there is skipped
// and the level goes on as it would after that screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/services.h"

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
    // The level was left: the conversation shown ends without the game going on from it.
    virtual void AbandonConversation() = 0;
};

class QIDebriefing {
  public:
    virtual ~QIDebriefing() = default;
    // The level played and its status text; both empty for an endless level. The debriefing shows
    // the level's own win and fail texts and this status text only when the level has none.
    virtual void SetLevel(const std::string& levelId, const std::string& status) = 0;
};

// A screen with a difficulty dialog under it: told when that dialog closes, the choice made.
class QIDifficultDialogReceiver {
  public:
    virtual ~QIDifficultDialogReceiver() = default;
    virtual void OnDifficultyChosen() = 0;
};

// What the debriefing asks of the career map.
class QICareerMap {
  public:
    virtual ~QICareerMap() = default;
    // Starts the level after the one chosen on the map; false when there is none or it cannot be
    // played.
    virtual bool PlayNextLevel() = 0;
};

// Keeps a played career level's result in the profile: its record, best stars and the levels it
// opens. The money is the level's score.
class QILevelResults {
  public:
    virtual ~QILevelResults() = default;
    virtual void StoreCareerResult(const std::string& levelId, int32_t money) = 0;
};

// Null while nothing keeps the results.
inline QILevelResults* GetLevelResults() {
    return ServiceSlot<QILevelResults>::Get();
}

// The name input for a new player: calls its close hook, when one is set, as it hides.
class QINameInput {
  public:
    using CloseHook = void (*)(QCCandyWidget* dialog);
    virtual ~QINameInput() = default;
    // Null for none.
    virtual void SetCloseHook(CloseHook hook) = 0;
};
