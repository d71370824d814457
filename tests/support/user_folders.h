// The options file (XDG_CONFIG_HOME) and the settings and profiles (XDG_DATA_HOME) of the code under
// test in a fresh folder of their own, "config" and "data" under it; both variables come back after.
#pragma once

#include <filesystem>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

class ScopedUserFolders {
  public:
    std::filesystem::path Config() const { return mFolder.Path() / "config"; }
    std::filesystem::path Data() const { return mFolder.Path() / "data"; }

  private:
    TempFolder mFolder;
    ScopedEnv mConfig{"XDG_CONFIG_HOME", Config().string()};
    ScopedEnv mData{"XDG_DATA_HOME", Data().string()};
};
