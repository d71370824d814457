// The in-level tutorial: the pages of cfg\tutorial.xml, one group per level, fired by the game's
// numbered events and by their activator flags; a fired page shows or hides tutorial widgets, sets
// and clears flags, starts flag timers and allows or blocks objects for clicking.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "game/tutorial.h"

struct TutorialAction {
    std::string dialogId;
    std::string textId;
    bool hasDialog = false;
    int32_t posX = 0, posY = 0;
    std::string resTimer;
    std::string command;
    std::string object;
    std::string flag;
};

struct TutorialPage {
    std::string activator;
    std::string signal;
    bool done = false;
    std::string actualLevel;
    bool disposable = false;
    bool terminate = false;
    std::vector<TutorialAction> enablers;
    std::vector<TutorialAction> disablers;
    float time = 0.0f;
    std::string setFlag;
};

struct TutorialTimer {
    float timeLeft = 0.0f;
    std::string flag;
    // The update that last counted it down, or that started it: it runs from the next one.
    uint32_t round = 0;
};

struct TutorialEvent {
    const char* name;
    int32_t code;
};

// The event names by code, in table order; code 2 has no row.
extern const TutorialEvent gTutorialEvents[37];
// Null for a code without a row.
const char* FindTutorialEventName(int code);

class TutorialManager : public QITutorial {
  public:
    // Reads cfg\tutorial.xml; a missing file leaves no groups.
    TutorialManager();
    // The groups of a document's root.
    explicit TutorialManager(XmlNode root);

    void BeginLevel(const std::string& levelId) override;
    // Advances by the framework's frame time.
    void Update() override;
    void Advance(float seconds);
    void HandleEvent(int code) override;
    void EndLevel() override;
    bool IsFlagSet(const std::string& flag) const override { return mFlags.count(flag) > 0; }
    bool IsObjectAllowed(const std::string& objectName) const override;
    bool HasActivePages() const override { return !mActivePages.empty(); }
    void SetHelper(QCTutorialHelper* helper) override { mHelper = helper; }

    // Whether a level object of a name exists; without one, objects are not checked.
    void SetObjectLookup(std::function<bool(const std::string&)> exists) {
        mObjectExists = std::move(exists);
    }

    const std::vector<std::vector<TutorialPage>>& GetGroups() const { return mGroups; }
    const std::vector<TutorialPage>& GetActivePages() const { return mActivePages; }
    const std::set<std::string>& GetFlags() const { return mFlags; }
    const std::set<std::string>& GetBlockedObjects() const { return mBlockedObjects; }
    const std::vector<TutorialTimer>& GetTimers() const { return mTimers; }

  private:
    void load(XmlNode root);
    void reset();
    void CheckFlagPages();
    void hideShownDialogs();
    void skipPagesWithUnknownFlags();
    void reportMissingNames(const TutorialPage& page);
    bool dialogMissing(const TutorialAction& action) const;
    void ApplyPage(size_t index);
    void ApplyAction(const TutorialAction& action, bool enable);

    std::vector<TutorialTimer> mTimers;
    std::vector<std::vector<TutorialPage>> mGroups;
    std::vector<TutorialPage> mActivePages;
    std::set<std::string> mFlags;
    QCTutorialHelper* mHelper = nullptr;
    std::set<std::string> mBlockedObjects;
    std::function<bool(const std::string&)> mObjectExists;
    std::set<std::string> mShownDialogs;     // shown by a page and not hidden since
    std::set<std::string> mReportedMissing;  // missing names said once per level
    uint32_t mRound = 0;
};
