/*
 * Keeps named options in memory and mirrors them to a text file of name=value lines. The
 * constructor loads the file into mValues, and the read methods look only there. Each accepted
 * write, and each erase that removes something, calls Save, which writes out the whole map. Values
 * are held as text and parsed when read.
 */
#include "platform/options_store.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/log.h"
#include "platform/user_folders.h"

namespace platform {

namespace {

// The whole text must be a number that fits an int: "-5" passes, while "12px", "+5" and " 5" fail.
// On failure value keeps what it had, so callers can set a default first.
bool ParseInteger(const std::string& text, int& value) {
    int parsed = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, parsed);
    if (error != std::errc() || ptr != end || text.empty()) return false;
    value = parsed;
    return true;
}

// The name ends at the first '=' when the file is loaded, so "a=b" stored with 1 would come back
// as "a" with the value "b=1". A line break would split the entry in two.
bool IsValidName(const std::string& name) {
    return !name.empty() && name.find_first_of("=\r\n") == std::string::npos;
}

}  // namespace

OptionsStore::OptionsStore(const std::string& path) : mPath(path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The file is read in binary mode, so a line ending in CR LF still carries its CR here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) {
            LogLine(path + ":" + std::to_string(number) + ": not a name=value line, skipped");
            continue;
        }
        // A later line with the same name wins, and the value may itself contain '='. Skipped
        // lines never enter mValues, so the next Save leaves them out of the file.
        mValues[line.substr(0, equals)] = line.substr(equals + 1);
    }
}

std::string OptionsStore::DefaultPath(const std::string& registryKey) {
    std::string folder = GetUserConfigFolder();
    std::string key = registryKey;
    for (char& c : key) {
        if (c == '\\') c = '/';
    }
    if (!key.empty()) folder += "/" + key;
    return folder + "/options.ini";
}

bool OptionsStore::ReadInteger(const std::string& name, int& value) const {
    auto found = mValues.find(name);
    return found != mValues.end() && ParseInteger(found->second, value);
}

bool OptionsStore::ReadBoolean(const std::string& name, bool& value) const {
    auto found = mValues.find(name);
    if (found == mValues.end()) return false;
    // The words must match exactly, so "True" is refused. Otherwise a number decides: "0" is
    // false, while "1" and "-3" are true.
    if (found->second == "true" || found->second == "false") {
        value = found->second == "true";
        return true;
    }
    int number = 0;
    if (!ParseInteger(found->second, number)) return false;
    value = number != 0;
    return true;
}

void OptionsStore::WriteInteger(const std::string& name, int value) {
    if (!IsValidName(name)) {
        LogLine("Option name not stored: \"" + name + "\"");
        return;
    }
    mValues[name] = std::to_string(value);
    // If saving fails, the new value stays in memory and goes out with the next successful Save.
    Save();
}

void OptionsStore::WriteBoolean(const std::string& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void OptionsStore::Erase(const std::string& name) {
    if (mValues.erase(name) > 0) Save();
}

// Written beside the file and renamed over it, so that a crash leaves the old file or the new one.
bool OptionsStore::Save() const {
    std::filesystem::path path(mPath);
    // A bare file name has no parent folder to create.
    if (path.has_parent_path() && !MakeFolders(path.parent_path().string())) {
        LogLine("Cannot create the folder of " + mPath);
        return false;
    }
    std::string temporary = mPath + ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) {
        LogLine("Cannot write " + temporary);
        return false;
    }
    bool ok = true;
    for (const auto& [name, value] : mValues) {
        std::string line = name + "=" + value + "\n";
        ok = ok && std::fwrite(line.data(), 1, line.size(), out) == line.size();
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on an incomplete file.
    ok = ok && std::fflush(out) == 0 && fsync(fileno(out)) == 0;
    // fclose stands first so that the file is closed even after a failed write.
    ok = std::fclose(out) == 0 && ok;
    std::error_code error;
    // The temporary file is in the same folder, so the rename stays within one file system and
    // replaces the old file in one step.
    if (ok) std::filesystem::rename(temporary, mPath, error);
    if (!ok || error) {
        LogLine("Could not save the options to " + mPath);
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace platform
