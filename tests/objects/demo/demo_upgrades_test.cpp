// The demo's upgrade catalogue and its first three career levels: what the shop offers, what an owned
// upgrade changes in play, and which levels a result opens, on the data of data.pak.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/settings/pref.h"
#include "game/boss.h"
#include "objects/demo/cafe_fixture.h"
#include "objects/machines/self_charger.h"
#include "support/test_screens.h"
#include "support/user_folders.h"

namespace {

class DemoUpgrades : public CafeTest<> {
  protected:
    void SetUp() override {
        CafeTest<>::SetUp();
        std::string path;
        ASSERT_TRUE(BuildSettingsPath(path));
        mGame = std::make_unique<QCGame_FrostelCasual>();
        mGame->LoadConfigFile();
        XmlDocument config = OpenXmlDocument("cfg\\cfg.xml");
        ASSERT_TRUE(config);
        ReadLevelTable(config->child("root"), mLevels);
        mGame->GetUpgrades().SetLevelTable(&mLevels);
        PrefHooks hooks;
        hooks.writeUpgradeNames = [this](ProfileImage& profile) {
            mGame->GetUpgrades().WriteUpgradeNames(profile);
        };
        mScreens.pref.SetHooks(hooks);
        mScreens.pref.Load();
        ASSERT_TRUE(mScreens.pref.CreateProfile(u"Anna"));
    }
    // The record of a passed level owning the upgrades.
    void Passed(const std::string& levelId, int32_t score, const std::vector<std::string>& owned) {
        LevelRecord record;
        record.levelId = levelId;
        record.state = 3;
        record.bestScore = score;
        record.bestStars = 1;
        for (const std::string& id : owned)
            record.upgrades[FindUpgradeIndex(mScreens.pref.GetProfile(), id)] = 1;
        ASSERT_TRUE(mScreens.pref.StoreLevelRecord(levelId, &record));
    }
    int32_t StateOf(const std::string& levelId) {
        LevelRecord record;
        mScreens.pref.GetLevelRecord(levelId, &record);
        return record.state;
    }

    ScopedUserFolders mFolders;
    TestScreens mScreens;
    ServiceInstall<QIScreenHost> mHost{&mScreens};
    LevelTable mLevels;
};

TEST_F(DemoUpgrades, TheCatalogueHasPricesAChainOfThreeAndNoBrokenDependence) {
    const QCUpgradeManager& upgrades = mGame->GetUpgrades();
    EXPECT_GE(upgrades.GetCatalogue().size(), 6u);
    EXPECT_FALSE(mLog.Contains("cycle")) << mLog.Text();
    EXPECT_FALSE(mLog.Contains("not in the catalogue")) << mLog.Text();
    EXPECT_FALSE(mLog.Contains("Upgrade desc")) << mLog.Text();
    for (const auto& [id, desc] : upgrades.GetCatalogue()) {
        EXPECT_GT(desc.cost, 0) << id;
        EXPECT_GT(desc.endless_cost, 0) << id;
    }
    EXPECT_EQ(upgrades.GetCatalogue().at("big_oven").dependence, "fast_oven");
    EXPECT_EQ(upgrades.GetCatalogue().at("fast_oven").dependence, "fast_press");
    EXPECT_GT(mGame->GetUpgradeModifier("fast_boots"), 0.0f);
}

// Each level's money is what the evenings before it took, less what the player owns; what is owned
// comes from the record of the evening just before. The trial evening before them has nothing to buy.
TEST_F(DemoUpgrades, EachLevelOffersItsUpgradesWithTheTakingsOfTheEveningsBefore) {
    Passed("w01_l01", 90, {});
    Passed("w01_l02", 140, {"fast_griddle"});
    const struct {
        const char* level;
        size_t offered;
        int32_t money;
        bool toBuy;
        int32_t goal;
    } cases[] = {
        {"levels\\tutorial_level.xml", 0, 0, false, 30},
        {"levels\\w01_l01.xml", 0, 0, false, 60},
        {"levels\\w01_l02.xml", 5, 90, true, 80},
        {"levels\\w01_l03.xml", 8, 190, true, 120},  // 90 and 140 less the griddle owned
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(mGame->PlayLevel(c.level)) << c.level;
        EXPECT_EQ(mGame->GetUpgrades().GetOffered().size(), c.offered) << c.level;
        EXPECT_EQ(mGame->GetUpgrades().GetAvailableMoney(), c.money) << c.level;
        EXPECT_EQ(mGame->HasUpgradesToBuy(), c.toBuy) << c.level;
        EXPECT_EQ(mGame->GetGoalScore(), c.goal) << c.level;
    }
}

// The owned jar fills faster and the bought running shoes make the title character walk faster.
TEST_F(DemoUpgrades, AnOwnedOrBoughtUpgradeChangesPlay) {
    ServiceInstall<QCFlagInterface> flags{&mGame->GetUpgrades()};  // no application to offer it here
    Passed("w01_l01", 90, {});
    ASSERT_TRUE(mGame->PlayLevel("levels\\w01_l02.xml"));
    auto* jar = Find<QCSelfCharger>("candy_jar");
    QCBoss* boss = GetBoss();
    ASSERT_TRUE(jar && boss);
    float plainFill = jar->GetPrepareTime();
    float plainWalk = boss->GetSpeed();
    ASSERT_EQ(mGame->BuyUpgrade("fast_boots"), BuyResult::kBought);
    EXPECT_GT(boss->GetSpeed(), plainWalk);
    EXPECT_EQ(mGame->GetUpgrades().GetAvailableMoney(), 30);
    EXPECT_EQ(mGame->BuyUpgrade("fast_griddle"), BuyResult::kNotEnoughMoney);

    Passed("w01_l01", 90, {"fast_jar"});
    ASSERT_TRUE(mGame->PlayLevel("levels\\w01_l02.xml"));
    jar = Find<QCSelfCharger>("candy_jar");
    ASSERT_NE(jar, nullptr);
    EXPECT_LT(jar->GetPrepareTime(), plainFill);
    EXPECT_EQ(mGame->BuyUpgrade("fast_jar"), BuyResult::kAlreadyOwned);
}

// The shop shows three upgrades at a time: the second and third evenings list more, so their row
// scrolls, and a player who made just the first evening's goal can buy the cheapest of them.
TEST_F(DemoUpgrades, TheShopsOfTheSecondAndThirdEveningsScrollAndTheFirstGoalBuysOne) {
    constexpr size_t kTilesInView = 3;
    ASSERT_TRUE(mGame->PlayLevel("levels\\w01_l01.xml"));
    int32_t firstGoal = mGame->GetGoalScore();
    ASSERT_TRUE(mGame->PlayLevel("levels\\w01_l02.xml"));
    int32_t secondGoal = mGame->GetGoalScore();
    Passed("w01_l01", firstGoal, {});
    Passed("w01_l02", secondGoal, {});
    for (const char* level : {"levels\\w01_l02.xml", "levels\\w01_l03.xml"}) {
        ASSERT_TRUE(mGame->PlayLevel(level)) << level;
        QCUpgradeManager& upgrades = mGame->GetUpgrades();
        std::vector<std::string> listed = upgrades.GetBuyableUpgrades();
        EXPECT_GT(listed.size(), kTilesInView) << level;
        int32_t cheapest = 1 << 30;
        for (const std::string& id : listed)
            cheapest = std::min(cheapest, upgrades.GetCatalogue().at(id).cost);
        EXPECT_LE(cheapest, upgrades.GetAvailableMoney()) << level;
    }
    ASSERT_TRUE(mGame->PlayLevel("levels\\w01_l02.xml"));
    EXPECT_EQ(mGame->GetUpgrades().GetAvailableMoney(), firstGoal);
}

// Results of the trial evening and the career's first levels open the next ones as the levels list
// says.
TEST_F(DemoUpgrades, ResultsOpenTheNextLevelsOfTheList) {
    QCUpgradeManager& upgrades = mGame->GetUpgrades();
    EXPECT_EQ(upgrades.GetNextLevel("w01_l01"), "w01_l02");
    EXPECT_EQ(upgrades.GetNextLevel("w01_l02"), "w01_l03");
    EXPECT_EQ(upgrades.GetNextLevel("w03_l01"), "w03_l20");
    EXPECT_EQ(upgrades.GetNextLevel("w03_l20"), "");  // the last of the list
    EXPECT_EQ(upgrades.GetNextLevel("tutorial_level"), "w01_l01");
    EXPECT_EQ(StateOf("w01_l01"), 0);
    ASSERT_TRUE(upgrades.StoreCareerResult("tutorial_level", 30, 1));
    EXPECT_EQ(StateOf("w01_l01"), 1);
    ASSERT_TRUE(upgrades.StoreCareerResult("w01_l01", 70, 1));
    EXPECT_EQ(StateOf("w01_l02"), 1);
    EXPECT_EQ(StateOf("w01"), 1);
    EXPECT_EQ(StateOf("w01_l03"), 0);
    ASSERT_TRUE(upgrades.StoreCareerResult("w01_l02", 30, 0));  // below the goal: no stars
    EXPECT_EQ(StateOf("w01_l02"), 2);
    EXPECT_EQ(StateOf("w01_l03"), 0);
    ASSERT_TRUE(upgrades.StoreCareerResult("w01_l02", 90, 1));
    EXPECT_EQ(StateOf("w01_l03"), 1);
    EXPECT_EQ(StateOf("hex_01"), 1);
}

}  // namespace
