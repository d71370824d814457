/*
 * Finds the user's data and config folders from the XDG variables with a default under the home
 * folder, makes folders on request, and locates the running executable.
 */
#include "platform/files/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/log.h"

namespace platform {

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    // Without a usable HOME, the account's entry in the user database decides.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return ".";
}

// An XDG base folder: the variable when it holds an absolute path, else the default under home.
std::string XdgFolder(const char* variable, const char* defaultUnderHome) {
    const char* value = std::getenv(variable);
    // An unset, empty or relative value fails this test and gives way to the default.
    if (value && value[0] == '/') return value;
    return HomeFolder() + "/" + defaultUnderHome;
}

}  // namespace

std::string GetUserDataFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string GetUserConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

bool MakeFolders(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    std::error_code checkError;
    // The folder's existence decides, not the error of the call above: a folder that was already
    // there passes, a plain file at that path fails.
    if (std::filesystem::is_directory(path, checkError)) return true;
    LogLine("Cannot create the folder \"" + path + "\"" + (error ? ": " + error.message() : std::string()));
    return false;
}

std::string GetExecutableFolder() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || exe.empty()) return ".";
    return exe.parent_path().string();
}

}  // namespace platform
