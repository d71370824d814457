// Developer switches: built-in defaults that the rest of the game consults at fixed points.
// Only the system cursor switch changes at run time (it follows the player's option).
#pragma once

#include <cstdint>
#include <set>
#include <string>

class AppConfig {
  public:
    AppConfig();

    void SetDefaults();

    std::string GetStartLevel() const { return mStartLevel; }
    bool GetEditor() const { return mSwitches.editor != 0; }
    bool GetComics() const { return mSwitches.comics != 0; }
    bool GetMainMenu() const { return mSwitches.mainMenu != 0; }
    bool GetSplash() const { return mSwitches.splash != 0; }
    bool GetTutorial() const { return mSwitches.tutorial != 0; }
    bool GetInfinity() const { return mSwitches.infinity != 0; }
    bool GetSystemCursor() const { return mSwitches.systemCursor != 0; }
    // The comic to play at start-up; 0 for none.
    int32_t GetForceComix() const { return mSwitches.forceComix; }
    bool GetDebugZOrder() const { return mSwitches.debugZOrder != 0; }
    bool GetSlowMotion() const { return mSwitches.slowMotion != 0; }
    bool GetOpenAllLevels() const { return mSwitches.openAllLevels != 0; }
    bool HasMoneyOverride() const { return mSwitches.hasMoneyOverride; }
    int32_t GetMoneyOverride() const { return mMoneyOverride; }
    const std::set<std::string>& GetUpgrades() const { return mUpgrades; }
    bool IsTargetScoreForced() const { return mSwitches.targetScoreForced; }
    bool IsExpertScoreForced() const { return mSwitches.expertScoreForced; }

    // A developer build may switch the comic pages off.
    void SetComics(bool on) { mSwitches.comics = on ? 1 : 0; }
    // A developer build may switch the tutorial pages off.
    void SetTutorial(bool on) { mSwitches.tutorial = on ? 1 : 0; }
    // A developer build may play one comic at start-up and end the program when it closes.
    void SetForceComix(int32_t comic) { mSwitches.forceComix = comic; }
    // Follows the player's "SysCursor" option.
    void SetSystemCursor(bool on) { mSwitches.systemCursor = on ? 1 : 0; }
    // A developer build may open every career level on the map.
    void SetOpenAllLevels(bool on) { mSwitches.openAllLevels = on ? 1 : 0; }
    // A developer build may fix the money for upgrades and count some upgrades as owned; both are off
    // by default.
    void SetMoneyOverride(int32_t money) {
        mSwitches.hasMoneyOverride = true;
        mMoneyOverride = money;
    }
    void ClearMoneyOverride() { mSwitches.hasMoneyOverride = false; }
    void SetUpgrades(std::set<std::string> ids) { mUpgrades = std::move(ids); }

  private:
    // The switches that SetDefaults puts back; the start level and the upgrade set stay.
    struct Switches {
        int32_t editor = 0;
        int32_t comics = 1;
        int32_t mainMenu = 1;
        int32_t splash = 1;
        int32_t tutorial = 1;
        int32_t infinity = 0;
        int32_t systemCursor = 0;
        int32_t forceComix = 0;
        int32_t debugZOrder = 0;
        int32_t slowMotion = 0;
        int32_t openAllLevels = 0;
        bool hasMoneyOverride = false;
        bool targetScoreForced = false;
        bool expertScoreForced = false;
    };

    std::string mStartLevel;
    Switches mSwitches;
    int32_t mMoneyOverride = 0;
    std::set<std::string> mUpgrades;
};

// The engine's switches; a built-in default set when no engine exists (tools, tests).
AppConfig* GetAppConfig();
