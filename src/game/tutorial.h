// What the game and its objects ask of the in-level tutorial: events by code, its named flags, the
// objects it lets the player click, the level it runs for, and who shows its widgets. The tutorial
// manager implements it and installs itself; without one every answer is the neutral one (nothing
// holds, everything allowed).
#pragma once

#include <string>

#include "engine/services.h"

class QCTutorialHelper;

// Event codes the HUD and its order icons send.
enum TutorialEventCode {
    kEventClientSpawn = 1,
    kEventTakeBike = 3,
    kEventReleaseBike = 4,
    kEventApplyBike = 5,
    kEventTutorialButton = 32,
    kEventUiOrderCheck = 38,
};

class QITutorial {
  public:
    virtual ~QITutorial() = default;
    virtual bool HasActivePages() const = 0;
    virtual bool IsFlagSet(const std::string& flag) const = 0;
    virtual bool IsObjectAllowed(const std::string& objectName) const = 0;
    virtual void HandleEvent(int code) = 0;
    virtual void BeginLevel(const std::string& levelId) = 0;
    virtual void EndLevel() = 0;
    virtual void Update() = 0;
    // The HUD, or the upgrade shop while it is open; not owned, null for none.
    virtual void SetHelper(QCTutorialHelper* helper) = 0;
};

inline QITutorial* GetTutorial() {
    return ServiceSlot<QITutorial>::Get();
}

// A tutorial flag holds a game process only while the tutorial has active pages.
inline bool TutorialHolds(const std::string& flag) {
    const QITutorial* tutorial = GetTutorial();
    return tutorial && tutorial->HasActivePages() && tutorial->IsFlagSet(flag);
}

inline bool TutorialAllows(const std::string& objectName) {
    const QITutorial* tutorial = GetTutorial();
    return !tutorial || tutorial->IsObjectAllowed(objectName);
}

inline void RaiseTutorialEvent(int code) {
    if (QITutorial* tutorial = GetTutorial()) tutorial->HandleEvent(code);
}
