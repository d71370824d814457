// Where the game keeps its files for the user: the data folder in place of the Windows
// application-data folder ($XDG_DATA_HOME, default ~/.local/share).
#pragma once

#include <string>

namespace platform {

std::string GetUserDataFolder();
std::string GetUserConfigFolder();  // $XDG_CONFIG_HOME, default ~/.config
// Creates the folder and its parents; true when it exists afterwards, else the failure is logged.
[[nodiscard]] bool MakeFolders(const std::string& path);
// The folder of the running executable.
std::string GetExecutableFolder();

}  // namespace platform
