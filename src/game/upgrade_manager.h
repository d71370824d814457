// The upgrades of machines, workers and the title character: the catalogue of cfg\cfg.xml, what the
// current level offers, which of those the player owns (in the profile's level records) or bought
// in this level, the money there is to buy with, the flag test every level object asks, and the
// level results written into the profile with the levels they open.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/xml.h"
#include "engine/flag_interface.h"
#include "engine/level_info.h"
#include "engine/settings/pref_image.h"

class QCPref;

// One upgrade_flags element of cfg\cfg.xml.
struct UpgradeDesc {
    std::string id;
    std::string ui_element;
    std::string ui_element_over;
    std::string dialog_ui_element;
    std::string disabled_ui_element;
    std::string desc_loc_id;
    std::string dependence;  // empty: none
    std::string mask;
    std::string tutorial_flag;
    int32_t cost = 0;
    int32_t endless_cost = 0;
    int32_t dialog_pos_x = 0;
    int32_t dialog_pos_y = 0;
    float stamina_modifier = 0.0f;
};

// A level record's states.
enum LevelState : int32_t { kLevelClosed = 0, kLevelOpen = 1, kLevelPassedNoStars = 2, kLevelPassed = 3 };

// Why a purchase was refused, or kBought.
enum class BuyResult { kBought, kUnknown, kAlreadyOwned, kNotToBuy, kDependenceMissing, kNotEnoughMoney };

// The profile's upgrade-id table holds each id in a 128-byte field: ids are compared as the field
// holds them.
std::string_view UpgradeIdField(std::string_view id);
// The first entry of the profile's table that equals the id, or -1.
int FindUpgradeIndex(const ProfileImage& profile, std::string_view id);

class QCUpgradeManager : public QCFlagInterface {
  public:
    QCUpgradeManager();
    ~QCUpgradeManager() override;
    QCUpgradeManager(const QCUpgradeManager&) = delete;
    QCUpgradeManager& operator=(const QCUpgradeManager&) = delete;

    // Where the current profile and the level table come from: by default the screen host's
    // settings and the engine's level table. Tests give their own.
    void SetPref(QCPref* pref) { mPref = pref; }
    void SetLevelTable(const LevelTable* levels) { mLevels = levels; }

    // The catalogue, once per run. Dependences that form a cycle get one log line each and make the
    // upgrades on the cycle neither owned nor buyable; a price below zero counts as 0, with a line.
    void LoadCatalogue(XmlNode root);
    // The level node's endless flag, check_upgrade_levels and upgrades; then RefreshOwnership.
    void LoadLevelUpgrades(XmlNode level);
    // A profile whose id table is empty first takes the catalogue ids, as a new profile does.
    void RefreshOwnership();
    // The catalogue ids in id order into the profile's table, at most 256.
    void WriteUpgradeNames(ProfileImage& profile) const;

    // Owned, bought in this level, previewed, or counted as owned by the developer switches.
    bool IsFlagSet(const std::string& id) override;
    bool FindUpgrade(const std::string& id, UpgradeDesc& desc) const;
    // 0 for an unknown id.
    float GetStaminaModifier(const std::string& id) const;
    // Owned in the current profile or bought during this level.
    bool IsOwned(const std::string& id) const;
    bool IsOwnedInProfile(const ProfileImage& profile, const std::string& id) const;
    int CountOwnedUpgrades() const;
    // The to-buy set without the bought ones, in id order.
    std::vector<std::string> GetUpgradesToBuy() const;
    // The same with the dependence met: what the shop lists.
    std::vector<std::string> GetBuyableUpgrades();
    bool IsDependenceMet(const std::string& id);
    // The career money the shop may spend, never below 0: the best scores of the check levels less
    // what is owned and bought; the developer override when set; 0 without a profile.
    int32_t GetAvailableMoney() const;

    // Whether the upgrade can be bought now; levelMoney is the board's money, spent in an endless
    // level. Buy adds it to the bought set; the caller takes the endless cost from the board.
    BuyResult CheckBuy(const std::string& id, int32_t levelMoney);
    BuyResult Buy(const std::string& id, int32_t levelMoney);

    void AddPreview(const std::string& id, bool withDependences);
    void ClearPreview() { mPreview.clear(); }
    // The sum of the level objects' modifiers for the flags now set.
    float RecomputeNominalTotal();
    void SetNominalTotal(float total) { mNominalTotal = total; }
    float GetNominalTotal() const { return mNominalTotal; }

    // What storing a career result would make of the level's record (the stored record, or a new
    // one), and the record itself; false when the record could not be stored.
    LevelRecord ComputeCareerResult(const std::string& levelId, int32_t money, int32_t stars) const;
    bool StoreCareerResult(const std::string& levelId, int32_t money, int32_t stars);
    // A level passed with one star without play, owning the given upgrades.
    bool StoreStarResults(const std::string& levelId, const std::vector<std::string>& upgradeIds);
    // A mini-game won with that many stars, owning the given upgrades: the best stars are kept.
    bool StoreWonStars(const std::string& levelId, const std::vector<std::string>& upgradeIds, int32_t stars);
    // The level's record in the current profile; false when there is none.
    bool GetLevelRecord(const std::string& levelId, LevelRecord& record) const;

    std::vector<std::string> GetBoughtTutorialFlags() const;
    // The level after this one in the levels list, when the list holds it; empty for the last one.
    std::string GetNextLevel(const std::string& levelId) const;

    const std::map<std::string, UpgradeDesc>& GetCatalogue() const { return mCatalogue; }
    const std::vector<std::string>& GetOffered() const { return mOffered; }
    const std::vector<std::string>& GetCheckLevels() const { return mCheckLevels; }
    const std::set<std::string>& GetOwned() const { return mOwned; }
    const std::set<std::string>& GetBought() const { return mBought; }
    bool IsEndless() const { return mEndless; }

  private:
    QCPref* pref() const;
    const LevelInfo* levelInfo(const std::string& levelId) const;
    bool isOwnedByIndex(const ProfileImage& profile, int index) const;
    const LevelRecord* lastCheckRecord(const ProfileImage& profile) const;
    void findBrokenDependences();
    void unlockFollowers(const LevelRecord& record);
    // The level's record (or a new one) with the flags of those upgrades set.
    LevelRecord recordWithUpgrades(const std::string& levelId,
                                   const std::vector<std::string>& upgradeIds) const;
    bool storeAndSave(const std::string& levelId, const LevelRecord& record, const char* failure);

    std::vector<std::string> mOffered;
    std::set<std::string> mToBuy;
    std::set<std::string> mOwned;
    std::vector<std::string> mCheckLevels;
    std::set<std::string> mBought;
    std::set<std::string> mPreview;
    std::map<std::string, UpgradeDesc> mCatalogue;
    // Upgrades on or behind a dependence cycle or an unknown dependence.
    std::set<std::string> mBroken;
    bool mEndless = false;
    float mNominalTotal = 0.0f;
    QCPref* mPref = nullptr;
    const LevelTable* mLevels = nullptr;
};

// The game's upgrade manager while it exists, or null.
QCUpgradeManager* GetUpgradeManager();
