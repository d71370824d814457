// The thirty achievements: their unlocked flags, kept in the player's profile, and the counters of the
// running level that lead to them. The game class, the level objects, the order queue and the shop's
// purchases report what happens to the operations below; an unlock plays "achievement" and shows the
// HUD's popup. One record for the whole process, reached through gAchievementState.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/settings/pref_image.h"

class AchievementState {
  public:
    // Index i is shown with the texts "ach_%02d" and "ach_%02d_desc" of i + 1.
    enum Achievement {
        kToysThrown = 0,    // 3 toys thrown into trash bins in one level
        kBandShow,          // a show of performer kind 4
        kGazingoShow,       // a show of performer kind 5
        kCherryShow,        // a show of performer kind 6
        kFiveBandShows,     // 5 shows of kind 4 in one level
        kFiveGazingoShows,  // 5 shows of kind 5 in one level
        kFiveCherryShows,   // 5 shows of kind 6 in one level
        kShowMoney,         // 250 earned during one show
        kWorld1Upgrades,    // 24 of the offered upgrades owned at play start, world 1
        kWorld2Upgrades,    // exactly 23, world 2
        kWorld3Upgrades,    // exactly 23, world 3
        kHappyBike,         // a bike leaves pleased and tips
        kWorld1Finale,      // "w01_l20" finished with a star
        kWorld2Finale,      // "w02_l20"
        kWorld3Finale,      // "w03_l20"
        kLevelMoney1000,    // 1000 earned in one level
        kLevelMoney2000,    // 2000 earned in one level
        kDoubleCocktail,    // the third juice cocktail paid at twice its price or more in a show
        kHotDogs,           // 5 hot dogs to the burger eaters of "w02_l03"
        kShopping,          // an upgrade bought before play starts
        kThreeStars25,      // the 25th three-star level
        kThreeStars45,      // the 45th
        kThreeStars60,      // the 60th
        kFiveGroupOrders,   // 5 group orders within 25 seconds
        kThreeGroupOrders,  // 3 group orders within 25 seconds
        kThreeLostClients,  // a level passed after losing 3 clients
        kFiveLostClients,   // a level passed after losing 5 clients
        kManyServings,      // the 26th serving in one level
        kAllPerformers,     // a show while owning the world's three performer upgrades
        kEndlessStages,     // the 11th endless stage advance in one level
        kCount
    };
    static_assert(kCount == kAchievementCount);

    // The kinds of a show: 0 counts a thrown toy, 4-6 the performers that unlock 1-3.
    static constexpr int kToyKind = 0;

    // Plays "achievement", sets the flag and shows the popup; nothing for an unlocked achievement.
    // An index outside 0..29 is ignored with a log line.
    void Unlock(int index);
    bool IsUnlocked(int index) const;

    // A show starts (the performers) or a toy is thrown (kind 0): counted while its achievement is
    // locked.
    void CountPerformance(int kind);
    void CountThrownToy() { CountPerformance(kToyKind); }
    // A show starts (true) or ends (false): the performer upgrades and the money of the show.
    void SetPerformanceRunning(bool running);
    // Every change of the level's money; only gains count, each with the sound "cash".
    void CountMoney(int32_t change);
    // A product served to a seated client of that type at that multiplier of its price (the seat's
    // show reaction, 1 without a show).
    void CountServedItem(const std::string& product, float multiplier, const std::string& clientType);
    void CountGroupOrder();
    // Plays "client_lost"; always counted.
    void CountLostClient();
    // An endless stage advance of the order queue.
    void CountStage();
    // The level ended with a star or more: the stars it is finished with.
    void OnLevelFinished(int stars);
    // At play start: the offered upgrades that are owned.
    void CheckOwnedUpgrades(int owned);

    // Level start: every counter but the group-order times.
    void ResetLevelCounters();
    // The profile's copy: the flags as one byte each, kept as read.
    const AchievementFlags& GetFlags() const { return mUnlocked; }
    void SetFlags(const AchievementFlags& flags) { mUnlocked = flags; }

    int32_t GetThrownToys() const { return mThrownToys; }
    int32_t GetShows(int kind) const;
    int32_t GetShowMoney() const { return mShowMoney; }
    bool IsShowRunning() const { return mShowRunning; }
    int32_t GetLevelMoney() const { return mLevelMoney; }
    int32_t GetGroupOrderCount() const { return mGroupOrderCount; }
    int32_t GetLostClients() const { return mLostClients; }
    int32_t GetServedItems() const { return mServedItems; }
    int32_t GetStageAdvances() const { return mStageAdvances; }
    int32_t GetHotDogServings() const { return mHotDogServings; }

  private:
    static constexpr int kGroupTimes = 5;

    // Whether the level's id names that world ("w01_l20": the third character).
    static bool isWorld(char world);
    bool windowWithin(int orders) const;

    AchievementFlags mUnlocked{};
    int32_t mThrownToys = 0;
    int32_t mShowsKind5 = 0;
    int32_t mShowsKind4 = 0;
    int32_t mShowsKind6 = 0;
    int32_t mShowMoney = 0;
    bool mShowRunning = false;
    int32_t mLevelMoney = 0;
    int32_t mGroupOrderCount = 0;
    std::array<float, kGroupTimes> mGroupOrderTimes{};
    int32_t mLostClients = 0;
    int32_t mServedItems = 0;
    int32_t mStageAdvances = 0;
    int32_t mHotDogServings = 0;
};

// The achievement (0..29) a widget named prefix + "01".."30" stands for, or -1. Any other name that
// holds the prefix is a fault of the layout: one log line naming the owner, and -1.
int AchievementOfChildName(const std::string& name, const std::string& prefix, const std::string& owner);

// The one record, made before the program starts and never freed.
extern AchievementState* const gAchievementState;
