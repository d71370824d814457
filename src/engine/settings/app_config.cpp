/*
 * Gives the developer switches their built-in defaults at construction and on request.
 */
#include "engine/settings/app_config.h"

AppConfig::AppConfig() {
    mStartLevel.clear();
    mUpgrades.clear();
    SetDefaults();
}

void AppConfig::SetDefaults() {
    mSwitches = Switches{};
}
