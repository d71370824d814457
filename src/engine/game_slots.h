// What the engine and the level objects ask of the game built on the engine: the load and final
// screens, level start, the upgrade flags and the order focus. The application object implements it;
// code reaches it as GetEngine()->ShowLoadScreen() and so on.
#pragma once

#include <string>

class QCFlagInterface;

class QIGameSlots {
  public:
    virtual ~QIGameSlots() = default;

    virtual void ShowLoadScreen() {}
    virtual void HideLoadScreen() {}
    virtual void ShowFinalScreen() {}
    // The upgrade flags in force; null while there is nothing to ask.
    virtual QCFlagInterface* GetFlagInterface() { return nullptr; }
    virtual void ApplyHiddenPenalty(int bikeType, int riderCount) {}
    virtual void ShowOrderFocus(int value) {}
    virtual void HideOrderFocus() {}
    virtual void StartLevel(const std::string& levelId) = 0;
    // Whether StartLevel plays the level: it has a board of its type to play it on.
    virtual bool CanStartLevel(const std::string& levelId) const { return true; }
};
