// The saved images of settings.ini (profile names and high scores) and of a player's .prf file,
// in the byte layout that the game has always written: little-endian, fixed zero-terminated fields.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

constexpr size_t kSettingsSize = 14268;
constexpr size_t kProfileSize = 149464;
constexpr size_t kLevelRecordSize = 1164;
constexpr int kNameSlots = 15;
constexpr int kNameUnits = 128;
constexpr int kHiscoreTables = 4;
constexpr int kHiscoreEntries = 10;
constexpr int kLevelRecords = 100;
constexpr int kUpgradeSlots = 256;
constexpr int kUpgradeIdSize = 128;
constexpr int kLevelIdSize = 128;
constexpr int kAchievementCount = 30;
// Where a profile file keeps its 30 achievement flags, a byte each.
constexpr size_t kProfileAchievementsOffset = 149432;

constexpr std::array<uint8_t, 16> kSettingsSignature = {0x99, 0xFD, 0x1D, 0xCB, 0x6A, 0xB2, 0xA9, 0x43,
                                                        0xB1, 0x69, 0x3D, 0x25, 0x58, 0x76, 0x67, 0x14};

using AchievementFlags = std::array<uint8_t, kAchievementCount>;

// One level's result in a profile; a free record has an empty level id.
struct LevelRecord {
    std::string levelId;  // 8-bit text; the game stores at most kLevelIdSize - 1 bytes
    int32_t state = 0;
    int32_t bestScore = 0;
    int32_t bestStars = 0;
    std::array<int32_t, kUpgradeSlots> upgrades{};  // owned flags, indexed like the upgrade-id table

    bool operator==(const LevelRecord&) const = default;
};

struct ProfileImage {
    std::u16string name;
    std::array<LevelRecord, kLevelRecords> levels;
    std::array<std::string, kUpgradeSlots> upgradeIds;
    int32_t difficult = 0;  // 0 not chosen, 1 easy, 2 normal, 3 hard
    int32_t tutorial = 1;
    AchievementFlags achievements{};
    std::array<uint8_t, 2> padding{};
    // The file as read (empty for a new image): a write keeps from it the bytes that follow a text's
    // terminator inside its field, so a file read and written unchanged stays byte for byte the same.
    std::vector<uint8_t> fileBytes;

    bool operator==(const ProfileImage&) const = default;
};

struct HiscoreEntry {
    std::u16string name;
    int32_t score = 0;

    bool operator==(const HiscoreEntry&) const = default;
};

struct SettingsImage {
    std::array<uint8_t, 16> signature = kSettingsSignature;
    int32_t slots = kNameSlots;
    int32_t current = -1;
    int32_t count = 0;
    std::array<std::u16string, kNameSlots> names;
    std::array<std::array<HiscoreEntry, kHiscoreEntries>, kHiscoreTables> hiscores;
    std::vector<uint8_t> fileBytes;  // the file as read, as in ProfileImage

    bool operator==(const SettingsImage&) const = default;
};

bool CheckSettingsSignature(std::span<const uint8_t> bytes);
// The four default high-score tables; names come from the texts "predef_name_<table + 1>_<rank>".
void SetDefaultHiscores(SettingsImage& image,
                        const std::function<std::u16string(const std::string& id)>& getText);

// A text fills at most its whole field, without a terminator then, when read and when written.
// Both readers need the exact file size. The settings reader also refuses another signature, another
// slot count and a profile count outside 0..15, saying why in `error`; a current index outside
// -1..count-1 is read as -1 (also noted in `error`).
bool ReadSettingsImage(std::span<const uint8_t> bytes, SettingsImage& image, std::string& error);
std::vector<uint8_t> WriteSettingsImage(const SettingsImage& image);
bool ReadProfileImage(std::span<const uint8_t> bytes, ProfileImage& image);
std::vector<uint8_t> WriteProfileImage(const ProfileImage& image);

// Readable listings for the dump tool and for test failures.
std::string DumpSettingsImage(const SettingsImage& image);
std::string DumpProfileImage(const ProfileImage& image);
