/*
 * Keeps the upgrade catalogue and works out which upgrades a level offers, which are owned and
 * what money is left for the rest. LoadCatalogue comes first, then LoadLevelUpgrades, which sorts
 * the offered ids into owned and to buy through RefreshOwnership. Ownership is read from the
 * record of the last check level in the profile, while Buy only notes an id in mBought. The Store
 * methods write upgrades, stars and score into a level's record, open the levels that follow and
 * save the profile.
 */
#include "game/upgrade_manager.h"

#include <algorithm>
#include <limits>

#include "engine/engine.h"
#include "engine/helpers.h"
#include "engine/settings/app_config.h"
#include "engine/settings/pref.h"
#include "game/screens/screen_host.h"
#include "platform/log.h"
#include "world/item.h"

namespace {

QCUpgradeManager* gUpgradeManager = nullptr;

constexpr const char* kStoreFailed = "Ошибка! Не знаю почему, но данные об уровне не были сохранены!";
constexpr const char* kStarStoreFailed = "Неведомая ошибка, при сохранении через функцию StoreStarResults";

// Sums are kept in 64 bits and cut to the range only at the end: 3000000000 becomes 2147483647
// instead of wrapping to a negative number.
int32_t clampToInt32(int64_t value) {
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A required text: present and not empty.
bool readRequired(XmlNode node, const char* name, std::string& text) {
    return ReadAttributeText(node, name, text, kIdSize) && !text.empty();
}

// The pointer leads into profile.levels and holds only until that list changes. An empty id finds
// nothing, even if a record has no id.
const LevelRecord* findRecord(const ProfileImage& profile, const std::string& levelId) {
    if (levelId.empty()) return nullptr;
    for (const LevelRecord& record : profile.levels) {
        if (record.levelId == levelId) return &record;
    }
    return nullptr;
}

}  // namespace

// Cuts an id to the width a profile slot keeps, so ids that share their first kUpgradeIdSize
// characters count as the same. The result is a view into the caller's text and must not outlive
// it.
std::string_view UpgradeIdField(std::string_view id) {
    return id.substr(0, std::min(id.size(), size_t(kUpgradeIdSize)));
}

int FindUpgradeIndex(const ProfileImage& profile, std::string_view id) {
    std::string_view field = UpgradeIdField(id);
    // An empty id would match the first unused slot, so it is turned away before the search.
    if (field.empty()) return -1;
    for (int i = 0; i < kUpgradeSlots; ++i) {
        if (UpgradeIdField(profile.upgradeIds[i]) == field) return i;
    }
    return -1;
}

QCUpgradeManager* GetUpgradeManager() {
    return gUpgradeManager;
}

QCUpgradeManager::QCUpgradeManager() {
    gUpgradeManager = this;
}

QCUpgradeManager::~QCUpgradeManager() {
    // Destroying an older manager must not unregister a newer one that has taken its place.
    if (gUpgradeManager == this) gUpgradeManager = nullptr;
}

// A preference object set on the manager goes before the host's. With neither the result is null,
// and each method that needs the profile checks for it or relies on a caller that did.
QCPref* QCUpgradeManager::pref() const {
    if (mPref) return mPref;
    QIScreenHost* host = GetScreenHost();
    return host ? &host->GetPref() : nullptr;
}

// Looks in the manager's own table first and in the engine's otherwise. Null means either no table
// or an unknown level.
const LevelInfo* QCUpgradeManager::levelInfo(const std::string& levelId) const {
    const LevelTable* levels = mLevels;
    if (!levels && GetEngine()) levels = &GetEngine()->GetLevelTable();
    if (!levels) return nullptr;
    auto found = levels->find(levelId);
    return found == levels->end() ? nullptr : &found->second;
}

void QCUpgradeManager::LoadCatalogue(XmlNode root) {
    mNominalTotal = 0.0f;
    mCatalogue.clear();
    for (XmlNode node = root.child("upgrade_flags"); node; node = node.next_sibling("upgrade_flags")) {
        UpgradeDesc desc;
        // The id is read first and the chain stops at the first missing attribute, so the message
        // below can still name the upgrade whenever it has an id.
        bool complete = readRequired(node, "upgrade_id", desc.id) &&
                        readRequired(node, "ui_element", desc.ui_element) &&
                        readRequired(node, "ui_element_over", desc.ui_element_over) &&
                        readRequired(node, "dialog_ui_element", desc.dialog_ui_element) &&
                        readRequired(node, "disabled_ui_element", desc.disabled_ui_element) &&
                        readRequired(node, "desc_loc_id", desc.desc_loc_id) &&
                        ReadAttributeInt(node, "cost", desc.cost) &&
                        ReadAttributeInt(node, "endless_cost", desc.endless_cost);
        if (!complete) {
            LogMessage("Upgrade desc skipped, a required attribute is missing: %s",
                       platform::Printable(desc.id).c_str());
            continue;
        }
        ReadAttributeText(node, "dependence", desc.dependence, kIdSize);
        ReadAttributeText(node, "mask", desc.mask, kIdSize);
        ReadAttributeText(node, "tutorial_flag", desc.tutorial_flag, kIdSize);
        ReadAttributeInt(node, "dialog_pos_x", desc.dialog_pos_x);
        ReadAttributeInt(node, "dialog_pos_y", desc.dialog_pos_y);
        ReadAttributeFloat(node, "stamina_modifier", desc.stamina_modifier);
        // A price below zero would hand money out on buying.
        if (desc.cost < 0 || desc.endless_cost < 0) {
            LogMessage("Upgrade %s: a price below zero counts as 0", platform::Printable(desc.id).c_str());
            desc.cost = std::max(desc.cost, 0);
            desc.endless_cost = std::max(desc.endless_cost, 0);
        }
        // The id is copied before desc is moved from, since both the key and the message need it.
        // With a duplicate id the first entry stays.
        std::string id = desc.id;
        if (!mCatalogue.emplace(id, std::move(desc)).second)
            LogMessage("Upgrade desc alredy present: %s", platform::Printable(id).c_str());
    }
    // Runs after the whole list is read, because an upgrade may depend on one that comes later in
    // the document.
    findBrokenDependences();
}

// Follows each upgrade's dependences with the ids already met on the way; an id met again closes a
// cycle, whose members are marked and logged once.
void QCUpgradeManager::findBrokenDependences() {
    mBroken.clear();
    for (const auto& [start, desc] : mCatalogue) {
        if (desc.dependence.empty() || mBroken.count(start)) continue;
        if (desc.dependence == start) {
            LogMessage(
                "Кевст! Ты прописал одинаковые значения в апгрейдах для upgrade_id и dependence!!! смотри: "
                "%s",
                platform::Printable(start).c_str());
            mBroken.insert(start);
            continue;
        }
        std::vector<std::string> path{start};
        std::string next = desc.dependence;
        while (!next.empty() && !mBroken.count(next)) {
            auto onPath = std::find(path.begin(), path.end(), next);
            // For a -> b -> c -> b the path is a, b, c when b comes up again. The members from b
            // onwards are marked, while a only leads into the cycle and stays unmarked.
            if (onPath != path.end()) {
                std::string cycle;
                for (auto it = onPath; it != path.end(); ++it) {
                    mBroken.insert(*it);
                    cycle += *it + " -> ";
                }
                LogMessage("Upgrade dependences form a cycle: %s", platform::Printable(cycle + next).c_str());
                break;
            }
            auto found = mCatalogue.find(next);
            // An upgrade whose dependence is absent is logged but not marked broken;
            // IsOwnedInProfile still answers false for it when it reaches the absent id.
            if (found == mCatalogue.end()) {
                LogMessage("Upgrade %s depends on %s, which is not in the catalogue",
                           platform::Printable(path.back()).c_str(), platform::Printable(next).c_str());
                break;
            }
            path.push_back(next);
            next = found->second.dependence;
        }
    }
}

// The catalogue must be loaded before this, as RefreshOwnership fills the slots of an old profile
// from it and follows dependences through it.
void QCUpgradeManager::LoadLevelUpgrades(XmlNode level) {
    mNominalTotal = 0.0f;
    mOffered.clear();
    mCheckLevels.clear();
    int32_t endless = 0;
    ReadAttributeInt(level, "endless", endless);
    mEndless = endless != 0;
    // An endless level keeps no check levels, so no record is found for ownership and everything
    // starts unowned. In a career level the order matters: the last name supplies the owned
    // upgrades, while all of them add to the money.
    if (!mEndless) {
        for (XmlNode node : level.children("check_upgrade_levels")) {
            std::string name;
            if (ReadAttributeText(node, "level_name", name, kIdSize) && !name.empty())
                mCheckLevels.push_back(name);
        }
    }
    for (XmlNode node : level.children("upgrades")) {
        std::string id;
        if (ReadAttributeText(node, "upgrade_id", id, kIdSize) && !id.empty()) mOffered.push_back(id);
    }
    RefreshOwnership();
}

// Rebuilds the three sets from the profile. Purchases noted in mBought and not yet stored are
// dropped, so results have to be stored before this is called again.
void QCUpgradeManager::RefreshOwnership() {
    mToBuy.clear();
    mBought.clear();
    mOwned.clear();
    QCPref* settings = pref();
    if (!settings) return;
    ProfileImage& profile = settings->GetProfile();
    // A profile written before the game had upgrades has no ids at all: it takes them as a new one.
    if (std::all_of(profile.upgradeIds.begin(), profile.upgradeIds.end(),
                    [](const std::string& id) { return id.empty(); }))
        WriteUpgradeNames(profile);
    for (const std::string& id : mOffered) {
        int index = FindUpgradeIndex(profile, id);
        // An id without a slot in the profile could not be recorded as bought, so it goes into
        // neither set.
        if (index < 0) continue;
        if (mEndless || !isOwnedByIndex(profile, index))
            mToBuy.insert(id);
        else
            mOwned.insert(id);
    }
}

// The slot number is the link between a profile's ids and the upgrade flags of its level records,
// so writing names over slots already in use would change what the stored flags mean. Entries
// beyond kUpgradeSlots get no slot.
void QCUpgradeManager::WriteUpgradeNames(ProfileImage& profile) const {
    int index = 0;
    for (const auto& entry : mCatalogue) {
        if (index >= kUpgradeSlots) break;
        profile.upgradeIds[index++] = std::string(UpgradeIdField(entry.first));
    }
}

const LevelRecord* QCUpgradeManager::lastCheckRecord(const ProfileImage& profile) const {
    return mCheckLevels.empty() ? nullptr : findRecord(profile, mCheckLevels.back());
}

// Walks from the upgrade down its dependences and needs the flag of every step. If c depends on b
// and b on a, then c is owned only when all three flags are set; with b at 0 the loop ends and c
// goes to the upgrades to buy.
bool QCUpgradeManager::isOwnedByIndex(const ProfileImage& profile, int index) const {
    const LevelRecord* record = lastCheckRecord(profile);
    if (!record) return false;
    std::vector<int> visited;
    while (index >= 0 && index < kUpgradeSlots && record->upgrades[index] != 0) {
        // Stops a walk that comes back to a slot it has already passed, which would otherwise
        // never end.
        if (std::find(visited.begin(), visited.end(), index) != visited.end()) return false;
        visited.push_back(index);
        auto found = mCatalogue.find(profile.upgradeIds[index]);
        if (found == mCatalogue.end() || found->second.dependence.empty()) return true;
        if (mBroken.count(found->first)) return false;
        index = FindUpgradeIndex(profile, found->second.dependence);
        if (index < 0) {
            LogMessage(
                "Ошибка в данных об апгрейдах! Возможно информация в сохранении не соотвествует с "
                "текущей. Пересоздайте профиль.");
            return false;
        }
    }
    return false;
}

// Makes the same walk by id instead of slot and does not look at mBought. Each step must be in the
// catalogue, outside any cycle, have a slot and have its flag set in the last check level's
// record; without that record nothing is owned.
bool QCUpgradeManager::IsOwnedInProfile(const ProfileImage& profile, const std::string& id) const {
    const LevelRecord* record = lastCheckRecord(profile);
    std::vector<std::string> visited;
    for (std::string next = id; !next.empty();) {
        auto found = mCatalogue.find(next);
        if (found == mCatalogue.end() || mBroken.count(next)) return false;
        if (std::find(visited.begin(), visited.end(), next) != visited.end()) return false;
        visited.push_back(next);
        int index = FindUpgradeIndex(profile, next);
        if (index < 0 || !record || record->upgrades[index] == 0) return false;
        next = found->second.dependence;
    }
    return true;
}

// Wider than IsOwned: previews and upgrades listed in the application settings count as set too,
// though they were never paid for.
bool QCUpgradeManager::IsFlagSet(const std::string& id) {
    if (mOwned.count(id) || mBought.count(id) || mPreview.count(id)) return true;
    return GetAppConfig()->GetUpgrades().count(id) > 0;
}

bool QCUpgradeManager::FindUpgrade(const std::string& id, UpgradeDesc& desc) const {
    auto found = mCatalogue.find(id);
    if (found == mCatalogue.end()) return false;
    desc = found->second;
    return true;
}

float QCUpgradeManager::GetStaminaModifier(const std::string& id) const {
    auto found = mCatalogue.find(id);
    return found == mCatalogue.end() ? 0.0f : found->second.stamina_modifier;
}

// Covers purchases not yet stored as well as the profile. Previews and upgrades from the settings
// do not count, so they can still be bought.
bool QCUpgradeManager::IsOwned(const std::string& id) const {
    if (mBought.count(id)) return true;
    QCPref* settings = pref();
    return settings && IsOwnedInProfile(settings->GetProfile(), id);
}

int QCUpgradeManager::CountOwnedUpgrades() const {
    return int(std::count_if(mOffered.begin(), mOffered.end(),
                             [this](const std::string& id) { return IsOwned(id); }));
}

std::vector<std::string> QCUpgradeManager::GetUpgradesToBuy() const {
    std::vector<std::string> ids;
    for (const std::string& id : mToBuy) {
        // Buy leaves mToBuy as it is, so ids bought since the last refresh are taken out here.
        if (!mBought.count(id)) ids.push_back(id);
    }
    return ids;
}

std::vector<std::string> QCUpgradeManager::GetBuyableUpgrades() {
    std::vector<std::string> ids;
    for (const std::string& id : GetUpgradesToBuy()) {
        if (IsDependenceMet(id)) ids.push_back(id);
    }
    return ids;
}

bool QCUpgradeManager::IsDependenceMet(const std::string& id) {
    auto found = mCatalogue.find(id);
    if (found == mCatalogue.end() || mBroken.count(id)) return false;
    // Uses IsFlagSet and not IsOwned, so a previewed or configured upgrade is enough to open those
    // that depend on it.
    return found->second.dependence.empty() || IsFlagSet(found->second.dependence);
}

// The balance is worked out each time and stored nowhere. With best scores of 500 and 300, an
// upgrade owned in the profile at 200 and one just bought at 150, it is 800 - 350 = 450. A result
// below zero is given as 0, as can happen when prices in the data go up.
int32_t QCUpgradeManager::GetAvailableMoney() const {
    const AppConfig* config = GetAppConfig();
    // The override is returned as it stands, so purchases do not lower it.
    if (config->HasMoneyOverride()) return config->GetMoneyOverride();
    QCPref* settings = pref();
    if (!settings) return 0;
    const ProfileImage& profile = settings->GetProfile();
    int64_t money = 0;
    for (const std::string& level : mCheckLevels) {
        if (const LevelRecord* record = findRecord(profile, level)) money += record->bestScore;
    }
    for (const auto& [id, desc] : mCatalogue) {
        if (FindUpgradeIndex(profile, id) >= 0 && IsOwnedInProfile(profile, id)) money -= desc.cost;
    }
    for (const std::string& id : mBought) {
        auto found = mCatalogue.find(id);
        if (found != mCatalogue.end()) money -= found->second.cost;
    }
    return clampToInt32(std::max<int64_t>(money, 0));
}

// The order decides which answer is given: an upgrade just bought is still in mToBuy, so ownership
// is tested before the offer. Money equal to the price is enough.
BuyResult QCUpgradeManager::CheckBuy(const std::string& id, int32_t levelMoney) {
    auto found = mCatalogue.find(id);
    if (found == mCatalogue.end()) return BuyResult::kUnknown;
    if (IsOwned(id)) return BuyResult::kAlreadyOwned;
    if (!mToBuy.count(id)) return BuyResult::kNotToBuy;
    if (!IsDependenceMet(id)) return BuyResult::kDependenceMissing;
    // Endless play pays from the money the caller passes in and at its own price; levelMoney is
    // not used in a career level.
    int32_t money = mEndless ? levelMoney : GetAvailableMoney();
    int32_t cost = mEndless ? found->second.endless_cost : found->second.cost;
    if (money < cost) return BuyResult::kNotEnoughMoney;
    return BuyResult::kBought;
}

// Only notes the id. In a career level the next GetAvailableMoney takes the price off; in endless
// play the caller's levelMoney is not changed here.
BuyResult QCUpgradeManager::Buy(const std::string& id, int32_t levelMoney) {
    BuyResult result = CheckBuy(id, levelMoney);
    if (result == BuyResult::kBought) mBought.insert(id);
    return result;
}

void QCUpgradeManager::AddPreview(const std::string& id, bool withDependences) {
    // The id itself goes in without a look at the catalogue, while its dependences are added only
    // if they are found there.
    mPreview.insert(id);
    if (!withDependences) return;
    std::set<std::string> visited{id};
    auto found = mCatalogue.find(id);
    while (found != mCatalogue.end() && !found->second.dependence.empty()) {
        const std::string& next = found->second.dependence;
        // A dependence already met means a cycle, and the walk ends there. Broken upgrades are not
        // filtered out beforehand, so this check is needed.
        if (!visited.insert(next).second) break;
        found = mCatalogue.find(next);
        if (found != mCatalogue.end()) mPreview.insert(next);
    }
}

// Loading the catalogue or a level sets the total back to 0, so it has to be computed again after
// either. The sum covers the items in gItemList at the time of the call.
float QCUpgradeManager::RecomputeNominalTotal() {
    mNominalTotal = 0.0f;
    for (QCItem* item : gItemList) mNominalTotal += item->ApplyNominalFlags(true);
    return mNominalTotal;
}

bool QCUpgradeManager::GetLevelRecord(const std::string& levelId, LevelRecord& record) const {
    QCPref* settings = pref();
    return settings && settings->GetLevelRecord(levelId, &record);
}

// Builds the record without storing it, so a result can be looked at before it is kept.
LevelRecord QCUpgradeManager::ComputeCareerResult(const std::string& levelId, int32_t money,
                                                  int32_t stars) const {
    LevelRecord record;
    if (!GetLevelRecord(levelId, record)) {
        // Starts again from defaults, so nothing depends on what a failed read left in the record.
        record = LevelRecord();
        record.levelId = levelId;
    }
    QCPref* settings = pref();
    const LevelRecord* check = settings ? lastCheckRecord(settings->GetProfile()) : nullptr;
    // The flags are replaced, not merged with those this level had before: the check level's flags
    // are the base and the new purchases come on top. With 1,0,0 there and a purchase in the third
    // slot the record gets 1,0,1.
    if (check)
        record.upgrades = check->upgrades;
    else
        record.upgrades.fill(0);
    if (settings) {
        for (const std::string& id : mBought) {
            int index = FindUpgradeIndex(settings->GetProfile(), id);
            if (index >= 0) record.upgrades[index] = 1;
        }
    }
    record.bestStars = std::max(record.bestStars, stars);
    // A lower score leaves score and state alone, but better stars are kept in any case. With 2
    // stars and 400 on record, a run of 500 without stars gives 500, still 2 stars, and the state
    // kLevelPassed.
    if (money >= record.bestScore) {
        record.bestScore = money;
        record.state = record.bestStars > 0 ? kLevelPassed : kLevelPassedNoStars;
    }
    return record;
}

bool QCUpgradeManager::StoreCareerResult(const std::string& levelId, int32_t money, int32_t stars) {
    // The helpers called from here use pref() without a check, so the null case has to end at this
    // point.
    if (!pref()) return false;
    LevelRecord record = ComputeCareerResult(levelId, money, stars);
    // Followers are written before storeAndSave because only that one saves, which puts both
    // changes into the same save.
    unlockFollowers(record);
    return storeAndSave(levelId, record, kStoreFailed);
}

// Adds flags to those already in the level's record and clears none, unlike ComputeCareerResult.
// The caller must have checked pref() first.
LevelRecord QCUpgradeManager::recordWithUpgrades(const std::string& levelId,
                                                 const std::vector<std::string>& upgradeIds) const {
    LevelRecord record;
    if (!GetLevelRecord(levelId, record)) {
        record = LevelRecord();
        record.levelId = levelId;
    }
    for (const std::string& id : upgradeIds) {
        int index = FindUpgradeIndex(pref()->GetProfile(), id);
        if (index >= 0) record.upgrades[index] = 1;
    }
    return record;
}

bool QCUpgradeManager::StoreStarResults(const std::string& levelId,
                                        const std::vector<std::string>& upgradeIds) {
    if (!pref()) return false;
    LevelRecord record = recordWithUpgrades(levelId, upgradeIds);
    // A record with two or three stars keeps its score, state and stars and only gains the
    // upgrades. Anything lower becomes one star with the state kLevelPassedNoStars, so the levels
    // listed in FailUnlock are opened.
    if (record.bestStars <= 1) {
        record.bestScore = 0;
        record.state = kLevelPassedNoStars;
        record.bestStars = 1;
    }
    unlockFollowers(record);
    return storeAndSave(levelId, record, kStarStoreFailed);
}

bool QCUpgradeManager::StoreWonStars(const std::string& levelId, const std::vector<std::string>& upgradeIds,
                                     int32_t stars) {
    if (!pref()) return false;
    LevelRecord record = recordWithUpgrades(levelId, upgradeIds);
    // Stars are brought into 1 to 3, so 0 counts as 1 and 5 as 3, and an earlier better result is
    // never lowered. The score is left as it was.
    record.bestStars = std::max(record.bestStars, std::clamp<int32_t>(stars, 1, 3));
    record.state = kLevelPassed;
    unlockFollowers(record);
    return storeAndSave(levelId, record, kStoreFailed);
}

// Saves only after the record was accepted; otherwise the caller's message is logged and the
// result is false. Expects pref() to be there.
bool QCUpgradeManager::storeAndSave(const std::string& levelId, const LevelRecord& record,
                                    const char* failure) {
    QCPref* settings = pref();
    if (!settings->StoreLevelRecord(levelId, &record)) {
        LogMessage("%s", failure);
        return false;
    }
    settings->Save();
    return true;
}

// The state of the record passed in picks the list, so it must be final before the call. Any other
// state, or a level missing from the table, opens nothing.
void QCUpgradeManager::unlockFollowers(const LevelRecord& record) {
    const LevelInfo* info = levelInfo(record.levelId);
    if (!info) return;
    const std::vector<std::string>* followers = nullptr;
    if (record.state == kLevelPassedNoStars) followers = &info->FailUnlock;
    if (record.state == kLevelPassed) followers = &info->CompleteUnlock;
    if (!followers) return;
    QCPref* settings = pref();
    for (const std::string& id : *followers) {
        LevelRecord follower;
        if (!settings->GetLevelRecord(id, &follower)) {
            follower = LevelRecord();
            follower.levelId = id;
        }
        // Only a closed level is opened; one already open or passed keeps its state, so playing a
        // level again takes nothing back.
        if (follower.state == kLevelClosed) follower.state = kLevelOpen;
        // A follower that cannot be stored is logged and the others are still handled.
        if (!settings->StoreLevelRecord(id, &follower)) LogMessage("%s", kStoreFailed);
    }
}

// Covers only purchases made since the last RefreshOwnership, and two upgrades that share a flag
// give it twice.
std::vector<std::string> QCUpgradeManager::GetBoughtTutorialFlags() const {
    std::vector<std::string> flags;
    for (const std::string& id : mBought) {
        auto found = mCatalogue.find(id);
        if (found != mCatalogue.end() && !found->second.tutorial_flag.empty())
            flags.push_back(found->second.tutorial_flag);
    }
    return flags;
}

std::string QCUpgradeManager::GetNextLevel(const std::string& levelId) const {
    const LevelInfo* info = levelInfo(levelId);
    // The next level must itself be in the table, so an id that is returned can be looked up
    // there; an empty string means there is none.
    if (!info || info->next_level.empty() || !levelInfo(info->next_level)) return "";
    return info->next_level;
}
