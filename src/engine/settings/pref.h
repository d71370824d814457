// Everything that survives a run: the five player options in the options store, settings.ini with
// the profile names and the high scores, and the current player's profile file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/settings/pref_image.h"

namespace platform {
class OptionsStore;
}

// The calls into other services, wired by the application object; an unset hook does nothing
// (texts are empty, the window counts as unchanged, the playing level id is empty).
struct PrefHooks {
    std::function<std::u16string(const std::string& id)> getText;
    std::function<void(int volume)> setMusicVolume;
    std::function<void(int volume)> setSoundVolume;
    std::function<void(bool windowed, bool want3d, bool force)> switchScreenMode;
    std::function<bool()> isWindowed;
    std::function<void(bool on)> setSystemCursor;
    // The global achievement record: filled from a loaded or cleared profile, read before a save.
    std::function<void(const AchievementFlags& flags)> loadAchievements;
    std::function<void(AchievementFlags& flags)> storeAchievements;
    // Fills the upgrade-id table of a new profile from the upgrade catalogue.
    std::function<void(ProfileImage& profile)> writeUpgradeNames;
    std::function<std::string()> getPlayingLevelId;
};

// Builds the settings path and the profile folder under the user's data folder, creating the folders.
// False when a folder cannot be made (the paths built so far stay).
bool BuildSettingsPath(std::string& settingsPath);
const std::string& GetSettingsPath();
const std::string& GetProfileFolder();
// The characters a profile name may have on disk: A-Z, a-z, 0-9, _ and U+0410..U+044F (an empty
// name is the file ".prf").
bool IsProfileNameAllowed(const std::u16string& name);
std::string GetProfilePath(const std::u16string& name);

class QCPref {
  public:
    QCPref();
    virtual ~QCPref();
    QCPref(const QCPref&) = delete;
    QCPref& operator=(const QCPref&) = delete;

    void SetHooks(PrefHooks hooks) { mHooks = std::move(hooks); }
    void SetOptionsStore(platform::OptionsStore* options) { mOptions = options; }

    // Both always give true: a file that cannot be read gives the defaults, a failed write is logged.
    bool Load();
    bool Save();
    void SaveOptions();
    void SetDefaults();

    [[nodiscard]] bool LoadProfile(int index);
    [[nodiscard]] bool SaveProfile();
    bool CreateProfile(const std::u16string& name);
    bool DeleteProfile(int index);
    void ResetProfile(const std::u16string& name);
    void ClearProfile();
    void ScanProfiles(std::vector<ProfileImage>& profiles);

    bool StoreLevelRecord(const std::string& levelId, const LevelRecord* record);
    bool GetLevelRecord(const std::string& levelId, LevelRecord* record) const;
    int CountThreeStarLevels() const;

    int GetHiscoreCount(int table) const;
    std::u16string GetHiscoreName(int table, int index) const;
    int32_t GetHiscoreScore(int table, int index) const;
    void AddHiscore(int table, int32_t score);

    void ApplyOptions();
    void ApplyMusicVolume();
    void ApplySoundVolume();
    void ApplyWindowed();
    void ApplySysCursor();
    // The window mode the program shows now; Windowed when nobody tells.
    bool IsWindowedNow() const;

    int GetProfileCount() const { return mSettings.count; }
    int GetCurrentProfile() const { return mSettings.current; }
    std::u16string GetProfileName(int index) const;
    // Leaves the settings without a current profile; nothing is saved into a profile file until one is
    // loaded or created.
    void ClearCurrentProfile() { mSettings.current = -1; }
    bool IsProfileLoaded() const { return mProfileLoaded; }
    const std::u16string& GetFailedProfileName() const { return mFailedProfileName; }

    const SettingsImage& GetSettings() const { return mSettings; }
    ProfileImage& GetProfile() { return mProfile; }
    const ProfileImage& GetProfile() const { return mProfile; }
    const std::u16string& GetPlayerName() const { return mProfile.name; }
    void SetPlayerName(const std::u16string& name) { mProfile.name = name; }

    int32_t MusicVolume = 60;
    int32_t SoundVolume = 60;
    bool Windowed = false;
    int32_t SoundEnable = 1;
    bool SysCursor = false;

  private:
    [[nodiscard]] bool ReadProfileFile(int index, ProfileImage& image) const;
    void RemoveSlot(int index);
    int FindSlot(const std::u16string& name) const;
    void PushAchievements();

    SettingsImage mSettings;
    ProfileImage mProfile;
    bool mLoaded = false;
    bool mProfileLoaded = false;
    bool mOptionsApplied = false;
    std::u16string mFailedProfileName;
    PrefHooks mHooks;
    platform::OptionsStore* mOptions = nullptr;
};
