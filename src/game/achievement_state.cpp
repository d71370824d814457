/*
 * Turns reports from the running level into one-time unlocks. The counting methods raise counters
 * in a single record and call Unlock when a goal is met, at once or, for lost clients, at the
 * level's end; Unlock plays the sound, sets the flag and asks the HUD for its popup. The level
 * name and clock come from the board; without one the name is empty and the checks on it fail.
 * ResetLevelCounters has to run between levels, or counts carry over, and it leaves the flags
 * alone.
 */
#include "game/achievement_state.h"

#include <algorithm>
#include <cctype>

#include "engine/helpers.h"
#include "engine/settings/pref.h"
#include "engine/sound/sound_manager.h"
#include "game/game.h"
#include "game/hud/achievement_popup.h"
#include "game/hud/hud.h"
#include "game/screens/screen_host.h"
#include "game/upgrade_manager.h"
#include "platform/log.h"
#include "world/board_game.h"

namespace {

AchievementState gRecord;

constexpr int32_t kToysToThrow = 3;
constexpr int32_t kShowsOfAKind = 5;
constexpr int32_t kShowMoneyGoal = 250;
constexpr int32_t kLevelMoneyGoals[] = {1000, 2000};
constexpr int32_t kHotDogGoal = 5;
constexpr int32_t kServingsAbove = 25;
constexpr int32_t kStagesAbove = 10;
constexpr float kGroupOrderWindow = 25.0f;
constexpr float kMultiplierGoal = 2.0f;

std::string levelName() {
    QCBoard_Game* board = GetGameBoard();
    return board ? board->GetLevelName() : std::string();
}

float levelClock() {
    QCBoard_Game* board = GetGameBoard();
    return board ? board->GetTotalTime() : 0.0f;
}

// Null when there is no game or its HUD is of another type; Unlock then still sets the flag, only
// without a popup.
QCAchievementPopup* popup() {
    QCGame_FrostelCasual* game = GetGame();
    auto* hud = game ? dynamic_cast<QCHud*>(game->GetHud()) : nullptr;
    return hud ? hud->GetAchievementPopup() : nullptr;
}

bool isOwned(const std::string& id) {
    const QCUpgradeManager* upgrades = GetUpgradeManager();
    return upgrades && upgrades->IsOwned(id);
}

int threeStarLevels() {
    QIScreenHost* host = GetScreenHost();
    return host ? host->GetPref().CountThreeStarLevels() : 0;
}

}  // namespace

AchievementState* const gAchievementState = &gRecord;

bool AchievementState::IsUnlocked(int index) const {
    return index >= 0 && index < kCount && mUnlocked[size_t(index)] != 0;
}

void AchievementState::Unlock(int index) {
    if (index < 0 || index >= kCount) {
        platform::LogLine("Achievements: there is no achievement " + std::to_string(index));
        return;
    }
    if (IsUnlocked(index)) return;
    PlayGameSound("achievement");
    mUnlocked[size_t(index)] = 1;
    if (QCAchievementPopup* shown = popup()) shown->ShowAchievement(index);
}

bool AchievementState::isWorld(char world) {
    std::string name = levelName();
    return name.size() >= 3 && name[2] == world;
}

int32_t AchievementState::GetShows(int kind) const {
    switch (kind) {
        case 4:
            return mShowsKind4;
        case 5:
            return mShowsKind5;
        case 6:
            return mShowsKind6;
        default:
            return 0;
    }
}

// A row binds a kind to a reference to its counter, so the loop raises the member itself; a kind
// without a row changes nothing. A counter stops at its goal, because its achievement is unlocked
// from then on: the fifth show of kind 4 takes mShowsKind4 to 5, and a sixth leaves it there.
void AchievementState::CountPerformance(int kind) {
    const struct {
        int kind;
        int32_t& counter;
        int32_t goal;
        Achievement achievement;
    } kinds[] = {
        {kToyKind, mThrownToys, kToysToThrow, kToysThrown},
        {4, mShowsKind4, kShowsOfAKind, kFiveBandShows},
        {5, mShowsKind5, kShowsOfAKind, kFiveGazingoShows},
        {6, mShowsKind6, kShowsOfAKind, kFiveCherryShows},
    };
    for (const auto& entry : kinds) {
        if (entry.kind != kind || IsUnlocked(entry.achievement)) continue;
        if (++entry.counter >= entry.goal) Unlock(entry.achievement);
    }
}

void AchievementState::SetPerformanceRunning(bool running) {
    std::string name = levelName();
    if (running && !IsUnlocked(kAllPerformers) && name.size() >= 3) {
        // The third character of the level name picks the upgrades: "w02_l03" gives "up_w02", so
        // "up_w02_add_dancer" and its two companions must be owned.
        std::string world = std::string("up_w0") + name[2];
        if (isOwned(world + "_add_dancer") && isOwned(world + "_add_singer") && isOwned(world + "_add_group"))
            Unlock(kAllPerformers);
    }
    if (IsUnlocked(kShowMoney)) return;
    mShowRunning = running;
    // The sum is tested when a show ends, before it is cleared. The clearing also runs at a start,
    // so a show begins from 0 even when the one before it got no end.
    if (!running && mShowMoney >= kShowMoneyGoal) Unlock(kShowMoney);
    mShowMoney = 0;
}

void AchievementState::CountMoney(int32_t change) {
    if (change < 1) return;
    PlayGameSound("cash");
    if (!IsUnlocked(kShowMoney) && mShowRunning) mShowMoney = SaturatingAdd(mShowMoney, change);
    mLevelMoney = SaturatingAdd(mLevelMoney, change);
    if (mLevelMoney >= kLevelMoneyGoals[0]) Unlock(kLevelMoney1000);
    if (mLevelMoney >= kLevelMoneyGoals[1]) Unlock(kLevelMoney2000);
}

void AchievementState::CountServedItem(const std::string& product, float multiplier,
                                       const std::string& clientType) {
    if (!IsUnlocked(kHotDogs) && product == "w2_hot_dog" && clientType == "c2_hamburg_eater" &&
        levelName() == "w02_l03") {
        if (++mHotDogServings >= kHotDogGoal) Unlock(kHotDogs);
    }
    if (!IsUnlocked(kManyServings)) {
        if (++mServedItems > kServingsAbove) Unlock(kManyServings);
    }
    if (!IsUnlocked(kDoubleCocktail) && multiplier >= kMultiplierGoal &&
        (product == "w2_coctail_juice03" || product == "w3_coctail_juice03"))
        Unlock(kDoubleCocktail);
}

// The orders-th completed order before the last one was at most the window ago.
bool AchievementState::windowWithin(int orders) const {
    // Also keeps out times left from an earlier level, since ResetLevelCounters zeroes the count
    // but not the ring.
    if (mGroupOrderCount < orders) return false;
    // The times form a ring of five, so orders must not exceed kGroupTimes. With seven orders
    // counted and orders 5, the slot is (7 - 5) % 5 = 2, the time of the third order, and orders
    // three to seven are measured.
    float then = mGroupOrderTimes[size_t((mGroupOrderCount - orders) % kGroupTimes)];
    return levelClock() - then <= kGroupOrderWindow;
}

void AchievementState::CountGroupOrder() {
    if (IsUnlocked(kFiveGroupOrders)) return;
    // The time goes in before the count rises, and both come before the tests, since windowWithin
    // looks back from the raised count.
    mGroupOrderTimes[size_t(mGroupOrderCount % kGroupTimes)] = levelClock();
    mGroupOrderCount = SaturatingAdd(mGroupOrderCount, 1);
    if (!IsUnlocked(kThreeGroupOrders) && windowWithin(3)) Unlock(kThreeGroupOrders);
    if (windowWithin(5)) Unlock(kFiveGroupOrders);
}

void AchievementState::CountLostClient() {
    PlayGameSound("client_lost");
    mLostClients = SaturatingAdd(mLostClients, 1);
}

void AchievementState::CountStage() {
    if (IsUnlocked(kEndlessStages)) return;
    if (++mStageAdvances > kStagesAbove) Unlock(kEndlessStages);
}

void AchievementState::OnLevelFinished(int stars) {
    const struct {
        const char* level;
        Achievement achievement;
    } finales[] = {{"w01_l20", kWorld1Finale}, {"w02_l20", kWorld2Finale}, {"w03_l20", kWorld3Finale}};
    std::string name = levelName();
    for (const auto& finale : finales)
        if (name == finale.level) Unlock(finale.achievement);
    if (stars == 3) {
        const struct {
            int levels;
            Achievement achievement;
        } counts[] = {{25, kThreeStars25}, {45, kThreeStars45}, {60, kThreeStars60}};
        // One is added for the level being finished: a stored count of 24 gives 25. The match is
        // exact, so 26 does not unlock kThreeStars25.
        int levels = threeStarLevels() + 1;
        for (const auto& count : counts)
            if (levels == count.levels) Unlock(count.achievement);
    }
    if (mLostClients >= 3) Unlock(kThreeLostClients);
    if (mLostClients >= 5) Unlock(kFiveLostClients);
}

void AchievementState::CheckOwnedUpgrades(int owned) {
    if (levelName().empty()) return;
    if (owned == 24 && isWorld('1')) Unlock(kWorld1Upgrades);
    if (owned == 23 && isWorld('2')) Unlock(kWorld2Upgrades);
    if (owned == 23 && isWorld('3')) Unlock(kWorld3Upgrades);
}

void AchievementState::ResetLevelCounters() {
    mThrownToys = mShowsKind5 = mShowsKind4 = mShowsKind6 = mShowMoney = 0;
    mShowRunning = false;
    mLevelMoney = mGroupOrderCount = mLostClients = mServedItems = mStageAdvances = mHotDogServings = 0;
}

// A name without the prefix returns -1 silently, the prefix plus 01 to 30 returns the number less
// one, and the rest is logged. With prefix "a_", "a_07" gives 0 * 10 + 7 = 7 and returns 6, while
// "a_31" and "x_a_07" are logged.
int AchievementOfChildName(const std::string& name, const std::string& prefix, const std::string& owner) {
    if (name.find(prefix) == std::string::npos) return -1;
    // The size test comes first, so both digit positions exist when they are read; the casts keep
    // isdigit defined for negative chars.
    bool digits = name.size() == prefix.size() + 2 && name.compare(0, prefix.size(), prefix) == 0 &&
                  std::isdigit(static_cast<unsigned char>(name[prefix.size()])) &&
                  std::isdigit(static_cast<unsigned char>(name[prefix.size() + 1]));
    int number = digits ? (name[prefix.size()] - '0') * 10 + (name[prefix.size() + 1] - '0') : 0;
    if (number >= 1 && number <= AchievementState::kCount) return number - 1;
    platform::LogLine("Achievements: " + owner + " child \"" + platform::Printable(name) +
                      "\" names no achievement " + prefix + "01 to " + prefix + "30; it is left out");
    return -1;
}
