// prefdump: lists a settings.ini or .prf file, or writes small ones for trying out the profile screens.
//   prefdump dump FILE
//   prefdump settings FILE [NAME...]                 profile names, the first one current, default scores
//   prefdump profile FILE NAME [LEVEL:SCORE:STARS...]
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/save_file.h"
#include "engine/settings/pref_image.h"
#include "platform/utf.h"

namespace {

// Exit code 2 marks a bad command line; a failed read, parse or write gives 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: prefdump dump FILE\n"
                 "       prefdump settings FILE [NAME...]\n"
                 "       prefdump profile FILE NAME [LEVEL:SCORE:STARS...]\n");
    return 2;
}

// Tells the two formats apart by length alone: exactly kSettingsSize bytes are read as settings,
// any other length is offered to ReadProfileImage.
int Dump(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadSaveFile(path, kProfileSize, bytes)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    if (bytes.size() == kSettingsSize) {
        SettingsImage settings;
        std::string error;
        if (!ReadSettingsImage(bytes, settings, error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        // A successful read can still fill error, so it is printed as a note and the exit code
        // stays 0.
        if (!error.empty()) std::printf("note: %s\n", error.c_str());
        std::printf("%s", DumpSettingsImage(settings).c_str());
        return 0;
    }
    auto profile = std::make_unique<ProfileImage>();
    if (!ReadProfileImage(bytes, *profile)) {
        std::fprintf(stderr, "%s: %zu bytes, neither settings (%zu) nor a profile (%zu)\n", path.c_str(),
                     bytes.size(), kSettingsSize, kProfileSize);
        return 1;
    }
    std::printf("%s", DumpProfileImage(*profile).c_str());
    return 0;
}

// The count check must come before the loop, which indexes settings.names. Names A and B give
// count 2 and current 0; no names give count 0 and current -1.
int WriteSettings(const std::string& path, int count, char** names) {
    if (count > kNameSlots) {
        std::fprintf(stderr, "at most %d names\n", kNameSlots);
        return 1;
    }
    SettingsImage settings;
    // The callback supplies the UTF-16 text for an id; here that is the id itself, with no string
    // table consulted.
    SetDefaultHiscores(settings, [](const std::string& id) { return platform::Utf8ToUtf16(id); });
    for (int i = 0; i < count; ++i) settings.names[i] = platform::Utf8ToUtf16(names[i]);
    settings.count = count;
    settings.current = count > 0 ? 0 : -1;
    return WriteSaveFile(path, WriteSettingsImage(settings)) ? 0 : 1;
}

// Saving comes after the whole loop, so one malformed entry ends the run before the target file is
// touched.
int WriteProfile(const std::string& path, const char* name, int count, char** levels) {
    auto profile = std::make_unique<ProfileImage>();
    profile->name = platform::Utf8ToUtf16(name);
    if (count > kLevelRecords) {
        std::fprintf(stderr, "at most %d levels\n", kLevelRecords);
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        std::string entry = levels[i];
        size_t first = entry.find(':');
        // A missing first colon is passed on as npos, so the one test below catches either colon
        // missing and first + 1 cannot wrap to 0.
        size_t second = first == std::string::npos ? first : entry.find(':', first + 1);
        if (second == std::string::npos || first == 0) {
            std::fprintf(stderr, "not LEVEL:SCORE:STARS: %s\n", levels[i]);
            return 1;
        }
        // "park:1200:3" has colons at 4 and 9, giving levelId "park", score "1200" and stars "3".
        // atoi yields 0 for empty text, so "park::" is accepted with both numbers 0.
        LevelRecord& record = profile->levels[i];
        record.levelId = entry.substr(0, first);
        record.state = 1;
        record.bestScore = std::atoi(entry.substr(first + 1, second - first - 1).c_str());
        record.bestStars = std::atoi(entry.substr(second + 1).c_str());
    }
    return WriteSaveFile(path, WriteProfileImage(*profile)) ? 0 : 1;
}

}  // namespace

// "settings" needs only FILE, so its name count may be 0; "profile" also needs NAME, and its
// levels start at argv[4].
int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    std::string command = argv[1];
    if (command == "dump" && argc == 3) return Dump(argv[2]);
    if (command == "settings") return WriteSettings(argv[2], argc - 3, argv + 3);
    if (command == "profile" && argc >= 4) return WriteProfile(argv[2], argv[3], argc - 4, argv + 4);
    return Usage();
}
