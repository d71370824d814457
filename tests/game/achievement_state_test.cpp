/*
 * Plays small made-up levels in a real game object and checks which achievements the global record
 * gAchievementState unlocks. The fixture writes the level files and the upgrade catalogue,
 * installs the services the game works with and creates a profile. A test loads a level, may buy
 * upgrades while the briefing is open, and calls Begin where play has to run. It then causes
 * events, some straight on the record and others through the game, whose money, purchases and
 * level finish reach the record too, and reads the flags and counters back.
 */
#include "game/achievement_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/settings/pref.h"
#include "engine/textures/graphics_cache.h"
#include "game/game.h"
#include "game/game_object_types.h"
#include "game/screens/screen_host.h"
#include "support/data_folder_fixture.h"
#include "support/scoped_achievements.h"
#include "support/sound_recorder.h"
#include "support/test_screens.h"
#include "support/user_folders.h"
#include "ui/dialog.h"

namespace {

using A = AchievementState;

// The game with the endless flag its level asks for.
class EndlessAwareGame : public QCGame_FrostelCasual {
  public:
    // Has to be set before PlayLevel, because the level's loading reads it.
    bool endless = false;
    void OnLevelLoaded(XmlNode root, XmlNode level) override {
        // Raised first, so that the base class already handles the level as an endless one.
        if (endless) SetEndless(true);
        QCGame_FrostelCasual::OnLevelLoaded(root, level);
    }
};

// Turns u%02d and 7 into u07. The buffer holds 31 characters, and a longer result would be cut.
std::string Numbered(const char* format, int number) {
    char text[32];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

// Levels of every world the conditions ask about, career and endless, each offering 24 plain
// upgrades and the three performers of its world, all free in the endless cafés.
class AchievementTest : public DataFolderTest {
  protected:
    static constexpr int kPlainUpgrades = 24;

    void SetUp() override {
        DataFolderTest::SetUp();
        FillGameObjectTypes();
        WriteText("obj/test.xml", R"(<root><objects>
          <object name="till" class="pick_item" rgn="0 0 10 0 10 10 0 10"/></objects></root>)");
        std::string catalogue, offered;
        for (int i = 1; i <= kPlainUpgrades; ++i) catalogue += upgrade(Numbered("u%02d", i));
        for (char world : {'1', '2', '3'})
            for (const char* performer : {"dancer", "singer", "group"})
                catalogue += upgrade(std::string("up_w0") + world + "_add_" + performer);
        for (const char* level :
             {"w01_l01", "w01_l20", "w02_l20", "w03_l20", "w02_l03", "w02_l04", "w01", "w02", "w03"}) {
            std::string name = level, upgrades;
            for (int i = 1; i <= kPlainUpgrades; ++i) upgrades += offer(Numbered("u%02d", i));
            // The third character of a level name is its world, so w02_l04 offers the up_w02
            // performers.
            for (const char* performer : {"dancer", "singer", "group"})
                upgrades += offer(std::string("up_w0") + name[2] + "_add_" + performer);
            // Endless levels are the three-character names such as w01; Load tells them apart in
            // the same way.
            bool endless = name.size() == 3;
            WriteText(name, std::string(R"(<root><level doc="obj\test.xml" normal="100" expert="200")") +
                                (endless ? R"( endless="1")" : "") +
                                "><objects><object name=\"till\"/></objects>" + upgrades + "</level></root>");
        }
        std::string path;
        ASSERT_TRUE(BuildSettingsPath(path));
        PrefHooks hooks;
        hooks.writeUpgradeNames = [this](ProfileImage& profile) {
            mGame->GetUpgrades().WriteUpgradeNames(profile);
        };
        hooks.getPlayingLevelId = [this] { return mGame->GetLevelName(); };
        mScreens.pref.SetHooks(hooks);
        mScreens.pref.Load();
        mScreens.screens[QIScreenHost::kBriefing] = &mBriefing;
        mGame->LoadConfig(Root("<root>" + catalogue + "</root>"));
        ASSERT_TRUE(mScreens.pref.CreateProfile(u"Anna"));
        // A global, set to zero here and again afterwards so that no test hands its value to the
        // next.
        gFrameTime = 0.0f;
    }
    void TearDown() override {
        // The game goes first, while the data folder and the installed services are still there.
        mGame.reset();
        gFrameTime = 0.0f;
        DataFolderTest::TearDown();
    }
    static std::string upgrade(const std::string& id) {
        return "<upgrade_flags upgrade_id=\"" + id +
               "\" ui_element=\"u\" ui_element_over=\"o\" dialog_ui_element=\"d\" disabled_ui_element=\"x\" "
               "desc_loc_id=\"t\" cost=\"0\" endless_cost=\"0\"/>";
    }
    static std::string offer(const std::string& id) { return "<upgrades upgrade_id=\"" + id + "\"/>"; }

    // The level loaded and started: its briefing stands in the way of play until Begin.
    void Load(const std::string& level) {
        mGame->endless = level.size() == 3;
        ASSERT_TRUE(mGame->PlayLevel(level)) << level;
    }
    // The briefing closed: play begins.
    void Begin() {
        mGame->OnBriefingClosed();
        ASSERT_TRUE(mGame->IsPlaying());
    }
    void Seconds(float seconds) {
        // Play is stepped 100 times per second: 6.5 becomes 650 updates. Adding 0.5 keeps a float
        // product just under a whole number from losing a step.
        for (int i = 0, n = int(seconds * 100.0f + 0.5f); i < n; ++i) mGame->UpdatePlay();
    }
    // Needs a loaded level, whose name gives the world digit for the performers. A failed
    // assertion leaves only this helper, not the test.
    void Buy(int plain, const std::vector<std::string>& performers = {}) {
        for (int i = 1; i <= plain; ++i)
            ASSERT_EQ(mGame->BuyUpgrade(Numbered("u%02d", i)), BuyResult::kBought) << i;
        std::string world(1, mGame->GetLevelName()[2]);
        for (const std::string& performer : performers)
            ASSERT_EQ(mGame->BuyUpgrade("up_w0" + world + "_add_" + performer), BuyResult::kBought)
                << performer;
    }
    // What a performer does when its show starts (kinds 4 to 6) and ends.
    static void Show(int kind, int times = 1) {
        for (int i = 0; i < times; ++i) {
            // Kinds 4 to 6 belong to achievements 1 to 3, so kind 4 unlocks 1, the band's show.
            // The run ends as soon as it starts, so no money falls within it.
            gAchievementState->Unlock(kind - 3);
            gAchievementState->CountPerformance(kind);
            gAchievementState->SetPerformanceRunning(true);
            gAchievementState->SetPerformanceRunning(false);
        }
    }
    // The level found finished with that many stars from its money (0 to 2).
    void Finish(int moneyStars) {
        // The level files ask for 100 (normal) and 200 (expert), so each step of 100 reaches the
        // next star. With 2 and no client lost the level gets all three.
        if (moneyStars >= 1) mGame->AddMoney(100);
        if (moneyStars >= 2) mGame->AddMoney(100);
        mGame->OnLevelFinished();
    }
    void ThreeStarLevels(int count) {
        for (int i = 0; i < count; ++i) {
            LevelRecord record;
            // Names that no level file has, so these records do not collide with the level being
            // played.
            record.levelId = Numbered("old_%02d", i);
            record.bestStars = 3;
            record.state = kLevelPassed;
            ASSERT_TRUE(mScreens.pref.StoreLevelRecord(record.levelId, &record));
        }
    }
    static void Times(int count, const std::function<void()>& event) {
        for (int i = 0; i < count; ++i) event();
    }
    // A row of n orders has n - 1 gaps: 5 orders 6 s apart span 24 s, and 6.5 s apart 26 s. The
    // gaps are made by updating play, so play must have begun.
    void GroupOrders(int count, float apart) {
        for (int i = 0; i < count; ++i) {
            if (i > 0) Seconds(apart);
            gAchievementState->CountGroupOrder();
        }
    }

    // Members are built from the top down and destroyed from the bottom up. mHost needs mScreens
    // before it, and the game comes last, so it is made once the services stand and does not
    // outlive them.
    ScopedUserFolders mFolders;
    ScopedAchievements mAchievements;
    TestScreens mScreens;
    ServiceInstall<QIScreenHost> mHost{&mScreens};
    ScopedService<GraphicsCache> mGraphics;
    QCDialog mBriefing;
    std::unique_ptr<EndlessAwareGame> mGame = std::make_unique<EndlessAwareGame>();
};

// Each achievement from a fresh record on a level of its world: the events that earn it, and the
// same a step short of them. The bike's tip (11) is the bike's own test.
TEST_F(AchievementTest, EachAchievementIsEarnedByItsEventsAndNotByOneStepLess) {
    // Taken once for all cases, so Clear and a new level have to wipe the record in place and not
    // replace it.
    A* record = gAchievementState;
    auto served = [record](const char* product, float multiplier, const char* client, int times) {
        Times(times, [&] { record->CountServedItem(product, multiplier, client); });
    };
    // The lambdas run only after Load, each in its own pass. shortOf does almost the same with one
    // thing lacking: an event fewer, the wrong kind or client, or a gap too long.
    const struct {
        int index;
        const char* level;
        std::function<void()> earn, shortOf;
    } cases[] = {
        {A::kToysThrown, "w01_l01", [&] { Times(3, [&] { record->CountThrownToy(); }); },
         [&] { Times(2, [&] { record->CountThrownToy(); }); }},
        {A::kBandShow, "w01_l01", [&] { Show(4); }, [&] { Show(5); }},
        {A::kGazingoShow, "w01_l01", [&] { Show(5); }, [&] { Show(6); }},
        {A::kCherryShow, "w01_l01", [&] { Show(6); }, [&] { Show(4); }},
        {A::kFiveBandShows, "w01_l01", [&] { Show(4, 5); }, [&] { Show(4, 4), Show(5); }},
        {A::kFiveGazingoShows, "w01_l01", [&] { Show(5, 5); }, [&] { Show(5, 4), Show(6); }},
        {A::kFiveCherryShows, "w01_l01", [&] { Show(6, 5); }, [&] { Show(6, 4), Show(4); }},
        {A::kShowMoney, "w01_l01",
         [&] {
             record->SetPerformanceRunning(true);
             mGame->AddMoney(200), mGame->AddMoney(50);
             record->SetPerformanceRunning(false);
         },
         [&] {
             // The gains are 260 in all, but only the 249 taken during the show count, one short
             // of 250: the 1 before and the 10 after fall outside it, and the -5 is no gain.
             mGame->AddMoney(1);
             record->SetPerformanceRunning(true);
             mGame->AddMoney(200), mGame->AddMoney(49), mGame->AddMoney(-5);
             record->SetPerformanceRunning(false);
             mGame->AddMoney(10);
         }},
        {A::kWorld1Upgrades, "w01", [&] { Buy(kPlainUpgrades), Begin(); }, [&] { Buy(23), Begin(); }},
        {A::kWorld2Upgrades, "w02", [&] { Buy(23), Begin(); }, [&] { Buy(22), Begin(); }},
        {A::kWorld3Upgrades, "w03", [&] { Buy(22, {"dancer"}), Begin(); },
         [&] { Buy(kPlainUpgrades), Begin(); }},
        {A::kWorld1Finale, "w01_l20", [&] { Finish(1); }, [&] { Finish(0); }},
        {A::kWorld2Finale, "w02_l20", [&] { Finish(1); }, [&] { Finish(0); }},
        {A::kWorld3Finale, "w03_l20", [&] { Finish(1); }, [&] { Finish(0); }},
        {A::kLevelMoney1000, "w01_l01", [&] { mGame->AddMoney(600), mGame->AddMoney(400); },
         [&] { mGame->AddMoney(600), mGame->AddMoney(-300), mGame->AddMoney(399); }},
        {A::kLevelMoney2000, "w01_l01", [&] { mGame->AddMoney(1999), mGame->AddMoney(1); },
         [&] { mGame->AddMoney(1999), mGame->AddMoney(0); }},
        {A::kDoubleCocktail, "w01_l01", [&] { served("w3_coctail_juice03", 2.0f, "regular", 1); },
         [&] {
             // Two near misses: the right drink just below double, and another drink at double.
             served("w3_coctail_juice03", 1.99f, "regular", 1);
             served("w3_coctail_juice02", 2.0f, "regular", 1);
         }},
        {A::kHotDogs, "w02_l03", [&] { served("w2_hot_dog", 1.0f, "c2_hamburg_eater", 5); },
         [&] {
             served("w2_hot_dog", 1.0f, "c2_hamburg_eater", 4);
             served("w2_hot_dog", 1.0f, "regular", 1);
         }},
        {A::kShopping, "w01", [&] { Buy(1), Begin(); }, [&] { Begin(); }},
        {A::kThreeStars25, "w01_l01", [&] { ThreeStarLevels(24), Finish(2); },
         [&] { ThreeStarLevels(23), Finish(2); }},
        {A::kThreeStars45, "w01_l01", [&] { ThreeStarLevels(44), Finish(2); },
         [&] { ThreeStarLevels(44), mGame->SetClientLost(true), Finish(2); }},
        {A::kThreeStars60, "w01_l01", [&] { ThreeStarLevels(59), Finish(2); },
         [&] { ThreeStarLevels(59), Finish(1); }},
        {A::kFiveGroupOrders, "w01_l01", [&] { Begin(), GroupOrders(5, 6.0f); },
         [&] { Begin(), GroupOrders(5, 6.5f); }},
        {A::kThreeGroupOrders, "w01_l01", [&] { Begin(), GroupOrders(3, 12.0f); },
         [&] { Begin(), GroupOrders(3, 13.0f); }},
        {A::kThreeLostClients, "w01_l01", [&] { Times(3, [&] { record->CountLostClient(); }), Finish(1); },
         [&] { Times(2, [&] { record->CountLostClient(); }), Finish(1); }},
        {A::kFiveLostClients, "w01_l01", [&] { Times(5, [&] { record->CountLostClient(); }), Finish(1); },
         [&] { Times(4, [&] { record->CountLostClient(); }), Finish(1); }},
        {A::kManyServings, "w01_l01", [&] { served("cake", 1.0f, "regular", 26); },
         [&] { served("cake", 1.0f, "regular", 25); }},
        {A::kAllPerformers, "w02",
         [&] {
             Buy(0, {"dancer", "singer", "group"}), Show(4);
         },
         [&] {
             Buy(0, {"dancer", "group"}), Show(4);
         }},
        {A::kEndlessStages, "w01", [&] { Times(11, [&] { record->CountStage(); }); },
         [&] { Times(10, [&] { record->CountStage(); }); }},
    };
    for (const auto& c : cases) {
        for (bool earned : {true, false}) {
            SCOPED_TRACE(std::to_string(c.index) + (earned ? " earned" : " one step short"));
            // Unlocked flags survive a level start, so without this an earlier case would leave
            // its achievement set.
            ScopedAchievements::Clear();
            // Blank records drop the three-star levels that earlier passes stored and that would
            // add to the next count.
            for (LevelRecord& level : mScreens.pref.GetProfile().levels) level = LevelRecord{};
            Load(c.level);
            // An assertion that fails in Load returns only from Load; this stops the test before
            // events hit a level that never started.
            ASSERT_FALSE(HasFatalFailure());
            (earned ? c.earn : c.shortOf)();
            EXPECT_EQ(record->IsUnlocked(c.index), earned);
        }
    }
}

// 24 in world 1, exactly 23 in worlds 2 and 3: any other count, or the count of another world, earns
// none of the three.
TEST_F(AchievementTest, TheUpgradeConditionsAskExactCountsOnTheirOwnWorld) {
    const struct {
        const char* level;
        int owned;
    } cases[] = {{"w01", 25}, {"w01", 23},     {"w02", 24},    {"w02", 22},
                 {"w03", 24}, {"w02_l20", 24}, {"w03_l20", 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + std::to_string(c.owned));
        ScopedAchievements::Clear();
        Load(c.level);
        // The count is handed in directly, so no purchases are needed and 25, one above world 1's
        // number, can be tried.
        gAchievementState->CheckOwnedUpgrades(c.owned);
        for (int index : {A::kWorld1Upgrades, A::kWorld2Upgrades, A::kWorld3Upgrades})
            EXPECT_FALSE(gAchievementState->IsUnlocked(index)) << index;
    }
}

TEST_F(AchievementTest, ALevelFinishedWithoutStarsEarnsNoneOfTheFinishingAchievements) {
    // 24 three-star levels plus this one would make 25, five lost clients meet both lost-client
    // conditions and w01_l20 is a finale level, so the missing star is what holds these back.
    ThreeStarLevels(24);
    Load("w01_l20");
    Times(5, [] { gAchievementState->CountLostClient(); });
    Finish(0);
    for (int index : {A::kWorld1Finale, A::kWorld2Finale, A::kWorld3Finale, A::kThreeStars25,
                      A::kThreeStars45, A::kThreeStars60, A::kThreeLostClients, A::kFiveLostClients})
        EXPECT_FALSE(gAchievementState->IsUnlocked(index)) << index;
}

// The level played again is not one of the other three-star levels.
TEST_F(AchievementTest, ALevelThatAlreadyHadThreeStarsCountsOnce) {
    ThreeStarLevels(24);
    LevelRecord before;
    before.levelId = "w01_l01";
    before.bestStars = 3;
    before.state = kLevelPassed;
    ASSERT_TRUE(mScreens.pref.StoreLevelRecord("w01_l01", &before));
    Load("w01_l01");
    // The 24 others and this level make 25. Counting its stored stars beside the new ones would
    // give 26.
    Finish(2);
    EXPECT_TRUE(gAchievementState->IsUnlocked(A::kThreeStars25));
}

// Every counter starts again with a level; the flags stay, and so do the times of the group orders,
// which this level's count never reaches back to.
TEST_F(AchievementTest, ALevelStartClearsTheCountersOfTheLevelBefore) {
    Load("w01_l01");
    Begin();
    A* record = gAchievementState;
    record->CountThrownToy();
    for (int kind : {4, 5, 6}) record->CountPerformance(kind);
    // Not ended before the next Load, so the money below counts for the show too and the new start
    // has a running show to clear.
    record->SetPerformanceRunning(true);
    mGame->AddMoney(30);
    record->CountServedItem("w2_hot_dog", 1.0f, "c2_hamburg_eater");
    record->CountLostClient();
    record->CountStage();
    GroupOrders(2, 1.0f);
    record->Unlock(A::kHappyBike);
    // Shows that money did reach the show's counter; otherwise its zero below would prove nothing.
    ASSERT_EQ(record->GetShowMoney(), 30);
    Load("w01_l01");
    Begin();
    EXPECT_EQ(record->GetThrownToys(), 0);
    for (int kind : {4, 5, 6}) EXPECT_EQ(record->GetShows(kind), 0) << kind;
    EXPECT_EQ(record->GetShowMoney(), 0);
    EXPECT_FALSE(record->IsShowRunning());
    EXPECT_EQ(record->GetLevelMoney(), 0);
    EXPECT_EQ(record->GetServedItems(), 0);
    EXPECT_EQ(record->GetHotDogServings(), 0);
    EXPECT_EQ(record->GetLostClients(), 0);
    EXPECT_EQ(record->GetStageAdvances(), 0);
    EXPECT_EQ(record->GetGroupOrderCount(), 0);
    EXPECT_TRUE(record->IsUnlocked(A::kHappyBike));
    record->CountGroupOrder();
    EXPECT_FALSE(record->IsUnlocked(A::kThreeGroupOrders));
}

TEST_F(AchievementTest, AnUnlockSoundsOnceAndOnlyGainsOfMoneySoundTheTill) {
    SoundRecorder sounds({"achievement", "cash", "client_lost"});
    Load("w01_l01");
    A* record = gAchievementState;
    // Each step names the sounds expected from it alone, so the repeated unlock and the two money
    // steps without a gain must stay silent.
    ExpectSoundSteps(sounds, {
                                 {"an unlock", [&] { record->Unlock(A::kHappyBike); }, {"achievement"}},
                                 {"the same again", [&] { record->Unlock(A::kHappyBike); }, {}},
                                 {"money earned", [&] { mGame->AddMoney(5); }, {"cash"}},
                                 {"no change", [&] { mGame->AddMoney(0); }, {}},
                                 {"money spent", [&] { mGame->AddMoney(-3); }, {}},
                                 {"a client lost", [&] { record->CountLostClient(); }, {"client_lost"}},
                             });
    // 5, then 0, then -3 leaves 5: only gains are added up.
    EXPECT_EQ(record->GetLevelMoney(), 5);
}

TEST_F(AchievementTest, AnIndexOutsideTheThirtyIsRefusedWithALogLine) {
    // Valid indexes are 0 to 29, so -1 and 30 are the nearest ones outside.
    for (int index : {-1, 30, 99}) {
        gAchievementState->Unlock(index);
        EXPECT_FALSE(gAchievementState->IsUnlocked(index)) << index;
    }
    // One line for each Unlock; asking with IsUnlocked answers false without adding another.
    EXPECT_EQ(LogCount("no achievement"), 3);
    EXPECT_EQ(gAchievementState->GetFlags(), AchievementFlags{});
}

}  // namespace
