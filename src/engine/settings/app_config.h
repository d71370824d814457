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
    bool GetEditor() const { return mEditor != 0; }
    bool GetComics() const { return mComics != 0; }
    bool GetMainMenu() const { return mMainMenu != 0; }
    bool GetSplash() const { return mSplash != 0; }
    bool GetTutorial() const { return mTutorial != 0; }
    bool GetInfinity() const { return mInfinity != 0; }
    bool GetSystemCursor() const { return mSystemCursor != 0; }
    // The comic to play at start-up; 0 for none.
    int32_t GetForceComix() const { return mForceComix; }
    bool GetDebugZOrder() const { return mDebugZOrder != 0; }
    bool GetSlowMotion() const { return mSlowMotion != 0; }
    bool GetOpenAllLevels() const { return mOpenAllLevels != 0; }
    bool HasMoneyOverride() const { return mHasMoneyOverride; }
    int32_t GetMoneyOverride() const { return mMoneyOverride; }
    const std::set<std::string>& GetUpgrades() const { return mUpgrades; }
    bool IsTargetScoreForced() const { return mTargetScoreForced; }
    bool IsExpertScoreForced() const { return mExpertScoreForced; }

    // Follows the player's "SysCursor" option.
    void SetSystemCursor(bool on) { mSystemCursor = on ? 1 : 0; }

  private:
    std::string mStartLevel;
    int32_t mEditor = 0;
    int32_t mComics = 1;
    int32_t mMainMenu = 1;
    int32_t mSplash = 1;
    int32_t mTutorial = 1;
    int32_t mInfinity = 0;
    int32_t mSystemCursor = 0;
    int32_t mForceComix = 0;
    int32_t mDebugZOrder = 0;
    int32_t mSlowMotion = 0;
    int32_t mOpenAllLevels = 0;
    bool mHasMoneyOverride = false;
    int32_t mMoneyOverride = 0;
    std::set<std::string> mUpgrades;
    bool mTargetScoreForced = false;
    bool mExpertScoreForced = false;
};

// The engine's switches; a built-in default set when no engine exists (tools, tests).
AppConfig* GetAppConfig();
