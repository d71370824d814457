#include "engine/settings/app_config.h"

AppConfig::AppConfig() {
    mStartLevel.clear();
    mUpgrades.clear();
    SetDefaults();
}

void AppConfig::SetDefaults() {
    mEditor = 0;
    mComics = 1;
    mMainMenu = 1;
    mSplash = 1;
    mTutorial = 1;
    mInfinity = 0;
    mSystemCursor = 0;
    mForceComix = 0;
    mDebugZOrder = 0;
    mSlowMotion = 0;
    mOpenAllLevels = 0;
    mHasMoneyOverride = false;
    mTargetScoreForced = false;
    mExpertScoreForced = false;
}
