/*
 * Keeps the player's options, the profile list with the shared high scores, and the profile in
 * play, and moves them between memory, disk and the running game. BuildSettingsPath has to run
 * first, because the paths are empty until then. Load reads the options and the settings image,
 * then the profile that image marks as current, and applies the options through the hooks. A
 * profile's slot is its place in the name list and its name gives its file; saving writes the live
 * profile under the current slot, so the two have to change together.
 */
#include "engine/settings/pref.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "engine/files/save_file.h"
#include "platform/files/options_store.h"
#include "platform/files/user_folders.h"
#include "platform/log.h"
#include "platform/utf.h"

namespace {

// Set by BuildSettingsPath; while the settings path is empty, Load takes the defaults and Save
// leaves out the settings file.
std::string gSettingsPath;
std::string gProfileFolder;

std::string Narrow(const std::u16string& text) {
    return platform::Utf16ToUtf8(text);
}

// A name or path from the disk as a log line quotes it.
std::string Shown(const std::string& text) {
    return platform::Printable(text);
}

std::string Shown(const std::u16string& text) {
    return platform::Printable(Narrow(text));
}

// The names of the profile files in the profile folder; false when the folder cannot be read.
bool ListProfileFiles(std::set<std::u16string>& names) {
    std::error_code error;
    // The error_code form reports a folder that cannot be opened through error instead of
    // throwing.
    std::filesystem::directory_iterator it(gProfileFolder, error);
    if (gProfileFolder.empty() || error) {
        platform::LogLine("Profiles: cannot read the folder \"" + Shown(gProfileFolder) + "\"");
        return false;
    }
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) return false;
        if (!it->is_regular_file(error)) continue;
        std::string file = it->path().filename().string();
        // The length test comes first because size() - 4 would wrap around for a shorter name.
        // "anna.prf" has 8 characters, so the ending is compared from 4 and "anna" remains; the
        // comparison is case-sensitive, so "anna.PRF" is passed over.
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".prf") != 0) continue;
        std::u16string name = platform::Utf8ToUtf16(file.substr(0, file.size() - 4));
        if (!IsProfileNameAllowed(name)) {
            platform::LogLine("Profiles: skipping the file \"" + Shown(file) +
                              "\", its name is not a profile name");
            continue;
        }
        names.insert(name);
    }
    return true;
}

bool IsTableValid(int table) {
    return table >= 0 && table < kHiscoreTables;
}

// A volume of the options file, at the nearest value of 0..100.
int ReadVolume(const char* name, int value) {
    // A stored 130 becomes 100 and a stored -5 becomes 0; only a value that had to be moved is
    // logged.
    int volume = std::clamp(value, 0, 100);
    if (volume != value)
        platform::LogLine(std::string("Options: ") + name + " " + std::to_string(value) +
                          " is outside 0..100; " + std::to_string(volume) + " is used");
    return volume;
}

}  // namespace

bool BuildSettingsPath(std::string& settingsPath) {
    // Old results are cleared before anything can fail, so after a failure both the caller's path
    // and the stored settings path are empty.
    gSettingsPath.clear();
    gProfileFolder.clear();
    settingsPath.clear();
    std::string path = platform::GetUserDataFolder();
    if (path.empty()) return false;
    for (const char* folder : {"Corvantis", "Pexlon"}) {
        path += "/";
        path += folder;
        if (!platform::MakeFolders(path)) return false;
    }
    gProfileFolder = path + "/Gizmoworks";
    if (!platform::MakeFolders(gProfileFolder)) return false;
    gSettingsPath = gProfileFolder + "/settings.ini";
    settingsPath = gSettingsPath;
    return true;
}

const std::string& GetSettingsPath() {
    return gSettingsPath;
}
const std::string& GetProfileFolder() {
    return gProfileFolder;
}

// Names become file names, so only Latin letters, digits, the underscore and the Cyrillic letters
// U+0410 to U+044F pass. Dots and slashes do not, which keeps a name from pointing outside the
// profile folder. The longest name has kNameUnits - 1 UTF-16 units.
bool IsProfileNameAllowed(const std::u16string& name) {
    if (name.size() >= static_cast<size_t>(kNameUnits)) return false;
    return std::all_of(name.begin(), name.end(), [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
               c == u'_' || (c >= 0x0410 && c <= 0x044F);
    });
}

std::string GetProfilePath(const std::u16string& name) {
    if (gProfileFolder.empty()) return {};
    return gProfileFolder + "/" + Narrow(name) + ".prf";
}

QCPref::QCPref() = default;
QCPref::~QCPref() = default;

// Options that are not stored keep the value the member already has, except SysCursor. Whatever is
// missing or unreadable is replaced by defaults, so the result is true in every case.
bool QCPref::Load() {
    int value = 0;
    bool flag = false;
    if (mOptions && mOptions->ReadInteger("MusicVolume", value))
        MusicVolume = ReadVolume("MusicVolume", value);
    if (mOptions && mOptions->ReadInteger("SoundVolume", value))
        SoundVolume = ReadVolume("SoundVolume", value);
    // The sound switch the player left, as 0 or 1: the volumes are multiplied by it.
    if (mOptions && mOptions->ReadInteger("SoundEnable", value)) SoundEnable = value != 0 ? 1 : 0;
    if (mOptions && mOptions->ReadBoolean("Windowed", flag)) Windowed = flag;
    // The cursor option is on unless a stored value says otherwise. flag may still hold the answer
    // for Windowed, but it is looked at only when this read succeeded.
    SysCursor = !(mOptions && mOptions->ReadBoolean("SysCursor", flag)) || flag;

    bool loaded = false;
    std::vector<uint8_t> bytes;
    std::string error;
    bool read = !gSettingsPath.empty() && ReadSaveFile(gSettingsPath, kSettingsSize, bytes);
    if (read && !ReadSettingsImage(bytes, mSettings, error)) {
        platform::LogLine("Settings: \"" + Shown(gSettingsPath) + "\": " + error + ", using the defaults");
        read = false;
    }
    // The whole image is replaced, so nothing from a rejected read stays behind.
    if (!read) SetDefaults();
    // From here on the settings image is the player's, read or defaulted, and may be written.
    mLoaded = true;
    // A read that succeeded can still leave a message in error, which is logged here before the
    // current profile is loaded.
    if (read) {
        if (!error.empty())
            platform::LogLine("Settings: \"" + Shown(gSettingsPath) + "\": " + error + ", none taken");
        loaded = LoadProfile(mSettings.current);
    }
    if (!loaded) ResetProfile(u"unknown");
    // When loading failed, current may still name a real slot. The false here makes SaveProfile
    // refuse, so the empty stand-by profile does not overwrite the file that could not be read.
    mProfileLoaded = loaded;
    // Applying comes before saving, since from then on SaveOptions takes Windowed from the real
    // window.
    ApplyOptions();
    Save();
    return true;
}

// Returns true even if a write fails; CreateProfile therefore checks its result by scanning the
// folder and reading the file back.
bool QCPref::Save() {
    // Before Load the images hold no player data: writing them would replace the stored files.
    if (!mLoaded) return true;
    SaveOptions();
    // A failed write is logged and leaves the old file; the game goes on with what it holds.
    if (!gSettingsPath.empty())
        static_cast<void>(WriteSaveFile(gSettingsPath, WriteSettingsImage(mSettings)));
    static_cast<void>(SaveProfile());
    return true;
}

void QCPref::SaveOptions() {
    // Before the options are first applied the window does not show the player's choice yet.
    if (mOptionsApplied && mHooks.isWindowed) Windowed = mHooks.isWindowed();
    if (!mOptions || !mLoaded) return;
    // The batch lives until the function returns, so all five writes fall within it.
    platform::OptionsStore::Batch batch(*mOptions);
    mOptions->WriteInteger("MusicVolume", MusicVolume);
    mOptions->WriteInteger("SoundVolume", SoundVolume);
    mOptions->WriteInteger("SoundEnable", SoundEnable);
    mOptions->WriteBoolean("Windowed", Windowed);
    mOptions->WriteBoolean("SysCursor", SysCursor);
}

// This also empties the profile list and the current slot's setting. The profile files themselves
// are untouched, and ScanProfiles can list them again.
void QCPref::SetDefaults() {
    mSettings = SettingsImage{};
    SetDefaultHiscores(mSettings, mHooks.getText);
}

bool QCPref::ReadProfileFile(int index, ProfileImage& image) const {
    if (index < 0 || index >= mSettings.count) return false;
    const std::u16string& name = mSettings.names[index];
    // The name may come straight from the settings file, so it is checked before a path is built
    // from it.
    if (!IsProfileNameAllowed(name)) {
        platform::LogLine("Profiles: skipping the profile \"" + Shown(name) +
                          "\", its name is not a file name");
        return false;
    }
    std::string path = GetProfilePath(name);
    std::vector<uint8_t> bytes;
    if (!ReadSaveFile(path, kProfileSize, bytes)) {
        platform::LogLine("Profiles: cannot read \"" + Shown(path) + "\"");
        return false;
    }
    if (!ReadProfileImage(bytes, image)) {
        platform::LogLine("Profiles: \"" + Shown(path) + "\" has " + std::to_string(bytes.size()) +
                          " bytes instead of " + std::to_string(kProfileSize));
        return false;
    }
    return true;
}

bool QCPref::LoadProfile(int index) {
    // The outgoing player is stored while mProfile and current still belong together.
    Save();
    // The file is read into a separate image, so a failure leaves the live profile and the current
    // slot as they were.
    auto image = std::make_unique<ProfileImage>();
    if (!ReadProfileFile(index, *image)) {
        // Remembers which profile failed; an index outside the list leaves an empty name.
        mFailedProfileName =
            index >= 0 && index < mSettings.count ? mSettings.names[index] : std::u16string();
        return false;
    }
    mProfile = std::move(*image);
    mSettings.current = index;
    mProfileLoaded = true;
    // Save runs the storeAchievements hook on the new profile, so the new player's achievements
    // have to be handed to the game first, or those of the previous player would still be in
    // force.
    PushAchievements();
    Save();
    return true;
}

// The achievements hook runs even when nothing is written afterwards. False means that no profile
// is loaded, that no valid slot is current, that the name is not allowed, or that the write
// failed.
bool QCPref::SaveProfile() {
    if (mHooks.storeAchievements) mHooks.storeAchievements(mProfile.achievements);
    int current = mSettings.current;
    if (!mProfileLoaded || current < 0 || current >= mSettings.count) return false;
    const std::u16string& name = mSettings.names[current];
    if (!IsProfileNameAllowed(name)) {
        platform::LogLine("Profiles: not saving \"" + Shown(name) + "\", its name is not a file name");
        return false;
    }
    return WriteSaveFile(GetProfilePath(name), WriteProfileImage(mProfile));
}

bool QCPref::CreateProfile(const std::u16string& name) {
    if (mSettings.count >= kNameSlots) {
        platform::LogLine("Profiles: cannot create \"" + Shown(name) + "\", all slots are taken");
        return false;
    }
    if (!IsProfileNameAllowed(name) || FindSlot(name) >= 0) {
        platform::LogLine("Profiles: cannot create \"" + Shown(name) +
                          "\", the name is not allowed or taken");
        return false;
    }
    // Stores the previous player before the live profile is reset for the new one.
    Save();
    ResetProfile(name);
    // The new profile takes the first free slot: with 3 profiles, current becomes 3, the name goes
    // into slot 3 and the count becomes 4.
    mSettings.current = mSettings.count;
    mProfileLoaded = true;
    mSettings.names[mSettings.count++] = name;
    // Runs before the save, so that what the hook puts into the profile reaches the new file.
    if (mHooks.writeUpgradeNames) mHooks.writeUpgradeNames(mProfile);
    Save();
    std::vector<ProfileImage> profiles;
    // The scan drops slots that have no file and may move others, so the new profile is looked up
    // by name. Its position in the scanned list is also its slot.
    ScanProfiles(profiles);
    for (size_t i = 0; i < profiles.size(); ++i) {
        if (profiles[i].name == name) {
            static_cast<void>(LoadProfile(static_cast<int>(i)));  // checked below
            break;
        }
    }
    Save();
    if (mSettings.current < 0 || GetProfileName(mSettings.current) != name) {
        platform::LogLine("Profiles: the new profile \"" + Shown(name) + "\" could not be stored");
        return false;
    }
    return true;
}

bool QCPref::DeleteProfile(int index) {
    if (index < 0 || index >= mSettings.count) return false;
    // A copy, because RemoveSlot moves the names in the list.
    const std::u16string name = mSettings.names[index];
    if (IsProfileNameAllowed(name)) {
        std::error_code error;
        // A file that is already gone is not an error to remove, so its slot is dropped without a
        // log line.
        std::filesystem::remove(GetProfilePath(name), error);
        if (error)
            platform::LogLine("Profiles: cannot delete \"" + Shown(GetProfilePath(name)) +
                              "\": " + error.message());
    }
    bool wasCurrent = mSettings.current == index;
    // After this, current is -1 if the deleted profile was in use. The Save inside LoadProfile
    // then skips the profile file, so the cleared profile is not written over another player's.
    // Deleting slot 2 in use loads slot 1; deleting slot 0 in use loads none.
    RemoveSlot(index);
    if (wasCurrent) {
        // The player before the deleted one takes over, as the profiles screen expects.
        ClearProfile();
        // A file that cannot be read leaves the cleared profile.
        if (index > 0) static_cast<void>(LoadProfile(index - 1));
    }
    Save();
    return true;
}

void QCPref::ResetProfile(const std::u16string& name) {
    ClearProfile();
    mProfile.name = name.empty() ? std::u16string(u"unknown") : name;
}

// The emptied achievements are pushed to the game too, so that the next player does not inherit
// them. Slots and files stay as they are.
void QCPref::ClearProfile() {
    mProfile = ProfileImage{};
    PushAchievements();
}

// Brings the slots in line with the files on disk, then fills profiles so that entry i belongs to
// slot i. If the folder cannot be read, the slots stay and only the profiles are read again.
void QCPref::ScanProfiles(std::vector<ProfileImage>& profiles) {
    profiles.clear();
    std::set<std::u16string> found;
    if (ListProfileFiles(found)) {
        int current = mSettings.current;
        bool hadCurrent = current >= 0;
        // A player in use whose file went missing is written back under its own name before slots move.
        if (hadCurrent && !found.contains(mSettings.names[current]) && SaveProfile()) {
            found.insert(mSettings.names[current]);
        }
        // Going from the end keeps the lower indexes valid while RemoveSlot closes gaps.
        for (int i = mSettings.count - 1; i >= 0; --i) {
            if (!found.contains(mSettings.names[i])) RemoveSlot(i);
        }
        if (hadCurrent && mSettings.current < 0 && mSettings.count > 0) {
            static_cast<void>(LoadProfile(mSettings.count - 1));  // a failure keeps the live player
        }
        // Files without a slot are appended in the sorted order of the set until the slots run
        // out; the rest stay on disk unlisted.
        for (const auto& name : found) {
            if (mSettings.count >= kNameSlots) break;
            if (FindSlot(name) < 0) mSettings.names[mSettings.count++] = name;
        }
    }
    profiles.resize(mSettings.count);
    for (int i = 0; i < mSettings.count; ++i) {
        // An unreadable profile still gets an entry, empty but for its name, so the positions keep
        // matching the slots.
        if (!ReadProfileFile(i, profiles[i])) profiles[i] = ProfileImage{};
        profiles[i].name = mSettings.names[i];
    }
}

// Closes the gap and keeps current on the same player. With A, B, C and current 2, removing slot 1
// moves C to slot 1, clears slot 2 and sets current to 1. The caller must pass an index below
// count.
void QCPref::RemoveSlot(int index) {
    auto& names = mSettings.names;
    std::move(names.begin() + index + 1, names.begin() + mSettings.count, names.begin() + index);
    names[--mSettings.count].clear();
    if (mSettings.current == index) {
        mSettings.current = -1;
    } else if (mSettings.current > index) {
        --mSettings.current;
    }
}

int QCPref::FindSlot(const std::u16string& name) const {
    for (int i = 0; i < mSettings.count; ++i) {
        if (mSettings.names[i] == name) return i;
    }
    return -1;
}

void QCPref::PushAchievements() {
    if (mHooks.loadAchievements) mHooks.loadAchievements(mProfile.achievements);
}

std::u16string QCPref::GetProfileName(int index) const {
    if (index < 0 || index >= mSettings.count) return {};
    return mSettings.names[index];
}

// Overwrites the record with this id or takes the first empty slot, whichever comes first. That
// relies on records being packed from the front, with no gap before a stored one. False also means
// that every slot belongs to another level.
bool QCPref::StoreLevelRecord(const std::string& levelId, const LevelRecord* record) {
    if (levelId.empty() || !record) return false;
    if (levelId.size() >= static_cast<size_t>(kLevelIdSize)) {
        platform::LogLine("Profiles: the level id \"" + Shown(levelId) + "\" is too long to be stored");
        return false;
    }
    for (auto& slot : mProfile.levels) {
        if (slot.levelId == levelId || slot.levelId.empty()) {
            slot = *record;
            // The id passed in wins over the one inside the record, so later lookups find it.
            slot.levelId = levelId;
            return true;
        }
    }
    return false;
}

bool QCPref::GetLevelRecord(const std::string& levelId, LevelRecord* record) const {
    if (levelId.empty() || !record) return false;
    for (const auto& slot : mProfile.levels) {
        if (slot.levelId == levelId) {
            *record = slot;
            return true;
        }
    }
    return false;
}

// The level being played is left out of the count. Without the hook the id is empty, which
// excludes only unused slots.
int QCPref::CountThreeStarLevels() const {
    std::string playing = mHooks.getPlayingLevelId ? mHooks.getPlayingLevelId() : std::string();
    return static_cast<int>(
        std::count_if(mProfile.levels.begin(), mProfile.levels.end(),
                      [&](const LevelRecord& r) { return r.bestStars == 3 && r.levelId != playing; }));
}

// Entries are counted up to the first one without a name, so used entries have to stand together
// at the front.
int QCPref::GetHiscoreCount(int table) const {
    if (!IsTableValid(table)) return 0;
    const auto& entries = mSettings.hiscores[table];
    int count = 0;
    while (count < kHiscoreEntries && !entries[count].name.empty()) ++count;
    return count;
}

std::u16string QCPref::GetHiscoreName(int table, int index) const {
    if (!IsTableValid(table) || index < 0 || index >= kHiscoreEntries) return {};
    return mSettings.hiscores[table][index].name;
}

int32_t QCPref::GetHiscoreScore(int table, int index) const {
    if (!IsTableValid(table) || index < 0 || index >= kHiscoreEntries) return 0;
    return mSettings.hiscores[table][index].score;
}

// Keeps the table sorted from high to low. A new score goes above an equal one: adding 300 to 500,
// 300, 100 gives 500, the new 300, the old 300, and the last entry falls off. A score below every
// entry is not kept. Nothing is written to disk until the next Save.
void QCPref::AddHiscore(int table, int32_t score) {
    if (!IsTableValid(table)) {
        platform::LogLine("High scores: there is no table " + std::to_string(table));
        return;
    }
    auto& entries = mSettings.hiscores[table];
    auto place =
        std::find_if(entries.begin(), entries.end(), [&](const HiscoreEntry& e) { return e.score <= score; });
    if (place == entries.end()) return;
    std::move_backward(place, entries.end() - 1, entries.end());
    *place = HiscoreEntry{mProfile.name, score};
}

void QCPref::ApplyOptions() {
    ApplyMusicVolume();
    ApplySoundVolume();
    ApplyWindowed();
    ApplySysCursor();
}

// With sound off the product is 0 while MusicVolume keeps its value, so switching back on restores
// it. A change of SoundEnable needs both volume methods called.
void QCPref::ApplyMusicVolume() {
    if (mHooks.setMusicVolume) mHooks.setMusicVolume(MusicVolume * SoundEnable);
}

void QCPref::ApplySoundVolume() {
    if (mHooks.setSoundVolume) mHooks.setSoundVolume(SoundVolume * SoundEnable);
}

void QCPref::ApplyWindowed() {
    // From now on SaveOptions trusts the window's own state over the stored option.
    mOptionsApplied = true;
    if (!mHooks.switchScreenMode) return;
    // The mode is always switched with true first; full screen then takes a second call with
    // false.
    mHooks.switchScreenMode(true, true, false);
    if (!Windowed) mHooks.switchScreenMode(false, true, false);
}

// The hook's answer goes first, as the window may differ from the stored option; the option serves
// only when there is no hook.
bool QCPref::IsWindowedNow() const {
    return mHooks.isWindowed ? mHooks.isWindowed() : Windowed;
}

void QCPref::ApplySysCursor() {
    if (mHooks.setSystemCursor) mHooks.setSystemCursor(SysCursor);
}
