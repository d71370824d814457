/*
 * Holds options in memory as text and keeps them in a file of name=value lines. The constructor
 * loads the file, the readers look only at mValues, and a change goes through Changed, which marks
 * the store dirty and saves at once when mBatches is zero. Flush writes the whole map through
 * ReplaceFile and clears mDirty only on success, so a failed save is tried again at the next
 * Flush.
 */
#include "platform/files/options_store.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <span>

#include "platform/files/file_replacer.h"
#include "platform/files/user_folders.h"
#include "platform/log.h"

namespace platform {

namespace {

// The whole text must be a number that fits an int: "12x", " 5" and "+5" are refused, and value is
// then left alone.
bool ParseInteger(const std::string& text, int& value) {
    int parsed = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, parsed);
    if (error != std::errc() || ptr != end || text.empty()) return false;
    value = parsed;
    return true;
}

// A name holding "=" would be cut at the wrong place on loading: "a=b" with the value 1 would come
// back as "a" with "b=1".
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
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) {
            LogLine(path + ":" + std::to_string(number) + ": not a name=value line, skipped");
            continue;
        }
        // The first "=" splits, so a value may contain more of them; of two lines with one name
        // the later wins.
        mValues[line.substr(0, equals)] = line.substr(equals + 1);
    }
}

// "Studio\Game" gives Studio/Game/options.ini below the user's configuration folder; an empty key
// gives options.ini directly in it.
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
    std::string text = std::to_string(value);
    auto [place, added] = mValues.try_emplace(name, text);
    // Writing the value already stored does not touch the file.
    if (!added && place->second == text) return;
    place->second = text;
    Changed();
}

void OptionsStore::WriteBoolean(const std::string& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void OptionsStore::Erase(const std::string& name) {
    if (mValues.erase(name) > 0) Changed();
}

void OptionsStore::Changed() {
    mDirty = true;
    if (mBatches == 0) Flush();
}

void OptionsStore::Flush() {
    if (!mDirty) return;
    std::filesystem::path path(mPath);
    if (path.has_parent_path() && !MakeFolders(path.parent_path().string())) return;
    std::string text;
    // Lines the constructor skipped are not in mValues, so they do not return to the file when it
    // is saved.
    for (const auto& [name, value] : mValues) text += name + "=" + value + "\n";
    if (!ReplaceFile(mPath, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()))) {
        LogLine("Could not save the options to " + mPath);
        return;
    }
    mDirty = false;
}

}  // namespace platform
