/*
 * Drives an upgrade manager through real profiles kept in a test's own user folders. A test stores
 * level records in the profile, loads a level whose check levels name some of those records, and
 * then asks what is owned, what can be bought and how much money is left. Purchases and results go
 * back through the manager into a level record, and some tests restart from the file to see what
 * survived. The order matters: the catalogue must be loaded before the profile is created, and a
 * level must be loaded after the records it checks are stored.
 */
#include "game/upgrade_manager.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/save_file.h"
#include "engine/settings/app_config.h"
#include "engine/settings/pref.h"
#include "support/log_capture.h"
#include "support/user_folders.h"
#include "support/xml_text.h"

namespace {

// Two scores of this size do not fit in an int32_t when added, which the money test relies on.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// One complete catalogue entry. The id and the dependence are pasted in unescaped, so they must
// hold no quotes or other XML marks. The endless cost is 10 unless given, far from the career
// prices in Config(), so a test can tell which of the two was charged.
std::string Upgrade(const std::string& id, const std::string& dependence, int32_t cost,
                    int32_t endlessCost = 10) {
    std::string xml =
        "<upgrade_flags upgrade_id=\"" + id +
        "\" ui_element=\"u\" ui_element_over=\"o\" dialog_ui_element=\"d\" disabled_ui_element=\"x\" "
        "desc_loc_id=\"desc\" cost=\"" +
        std::to_string(cost) + "\" endless_cost=\"" + std::to_string(endlessCost) + "\"";
    // An empty dependence leaves the attribute out altogether instead of writing it empty.
    if (!dependence.empty()) xml += " dependence=\"" + dependence + "\"";
    return xml + "/>";
}

// Three career levels in a row (the second opens the third, a failed first opens a side level) and
// a catalogue with a chain a <- b <- c, a cycle x <-> y, one upgrade that needs itself, one whose
// dependence is missing, a dear one and one that no level offers.
std::string Config() {
    // The same document feeds the level table and the catalogue. The chain costs 100 + 50 + 25,
    // which a score of 1000 covers, while "dear" at 5000 stays out of reach.
    return R"(<root>
  <levels level_id="l1" type="standart" level_source="a" next_level="l2">
    <CompleteUnlock level_id="l2"/><FailUnlock level_id="side"/></levels>
  <levels level_id="l2" type="standart" level_source="b" next_level="l3"><CompleteUnlock level_id="l3"/></levels>
  <levels level_id="l3" type="standart" level_source="c"/>
  <levels level_id="side" type="standart" level_source="d"/>)" +
           Upgrade("a", "", 100) + Upgrade("b", "a", 50) + Upgrade("c", "b", 25) + Upgrade("x", "y", 1) +
           Upgrade("y", "x", 1) + Upgrade("self", "self", 1) + Upgrade("orphan", "missing", 1) +
           Upgrade("dear", "", 5000) + Upgrade("unoffered", "", 1) + "</root>";
}

// Offers each upgrade of Config() but "unoffered", and adds "nope", which the catalogue lacks. The
// check level l0 is not in the level table either: a record in the profile is what gives it a
// meaning.
constexpr const char* kAllOffered = R"(<root><level>
  <check_upgrade_levels level_name="l0"/>
  <upgrades upgrade_id="a"/><upgrades upgrade_id="b"/><upgrades upgrade_id="c"/><upgrades upgrade_id="x"/>
  <upgrades upgrade_id="y"/><upgrades upgrade_id="self"/><upgrades upgrade_id="orphan"/>
  <upgrades upgrade_id="dear"/><upgrades upgrade_id="nope"/></level></root>)";

class UpgradeManagerTest : public ::testing::Test {
  protected:
    // Ends with a profile whose id table holds the catalogue's ids, which Record() needs to turn
    // an id into an index.
    void SetUp() override {
        std::string path;
        ASSERT_TRUE(BuildSettingsPath(path));
        PrefHooks hooks;
        // The lambda reads mUpgrades when it is called, not when it is set, so a profile created
        // after the catalogue is loaded gets that catalogue's ids.
        hooks.writeUpgradeNames = [this](ProfileImage& profile) { mUpgrades.WriteUpgradeNames(profile); };
        mPref->SetHooks(hooks);
        mPref->Load();
        XmlNode root = mXml.Root(Config());
        ReadLevelTable(root, mLevels);
        mUpgrades.SetPref(mPref.get());
        mUpgrades.SetLevelTable(&mLevels);
        mUpgrades.LoadCatalogue(root);
        // Stays last: created before LoadCatalogue, the profile would find no ids to take and
        // Record() would fail for any owned upgrade.
        ASSERT_TRUE(mPref->CreateProfile(u"Anna"));
    }
    // The config is reached through a global accessor and is not owned by the fixture, so switches
    // left on here would change the money and the flags of later tests.
    void TearDown() override {
        GetAppConfig()->ClearMoneyOverride();
        GetAppConfig()->SetUpgrades({});
    }

    void LoadLevel(const std::string& xml) { mUpgrades.LoadLevelUpgrades(mXml.Root(xml).child("level")); }
    // A record of the level with its best score and the upgrades it owns.
    void Record(const std::string& levelId, int32_t state, int32_t score, int32_t stars,
                const std::vector<std::string>& owned = {}) {
        LevelRecord record;
        record.levelId = levelId;
        record.state = state;
        record.bestScore = score;
        record.bestStars = stars;
        // Ownership is stored by position: the flag at index i belongs to the id at index i of the
        // profile's table, not to the catalogue's order.
        for (const std::string& id : owned) {
            int index = FindUpgradeIndex(mPref->GetProfile(), id);
            // A failed assertion leaves only this helper. The test goes on, without the record
            // having been stored.
            ASSERT_GE(index, 0) << id;
            record.upgrades[index] = 1;
        }
        ASSERT_TRUE(mPref->StoreLevelRecord(levelId, &record));
    }
    // The return value is dropped, so a caller cannot tell a missing record from a stored one. The
    // career test reads state 0 for a level that was never opened.
    LevelRecord RecordOf(const std::string& levelId) const {
        LevelRecord record;
        mPref->GetLevelRecord(levelId, &record);
        return record;
    }
    std::vector<uint8_t> ProfileFile() const {
        std::vector<uint8_t> bytes;
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
        // void.
        EXPECT_TRUE(ReadSaveFile(GetProfilePath(u"Anna"), kProfileSize, bytes));
        return bytes;
    }
    // A fresh start that loads the profile from its file.
    void Restart() {
        // Destroys the old QCPref, so references into its profile end here, and the manager's
        // pointer is stale until SetPref below. The manager keeps its catalogue, but tests load a
        // level again afterwards to get ownership from the reloaded records.
        mPref = std::make_unique<QCPref>();
        mPref->Load();
        mUpgrades.SetPref(mPref.get());
    }

    // Members are destroyed in reverse order: the manager goes first, while the pref and the level
    // table it points to still exist, and the folders go last.
    ScopedUserFolders mFolders;
    std::unique_ptr<QCPref> mPref = std::make_unique<QCPref>();
    XmlText mXml;
    LevelTable mLevels;
    QCUpgradeManager mUpgrades;
};

TEST_F(UpgradeManagerTest, IsTheFlagInterfaceWhileItLives) {
    EXPECT_EQ(GetUpgradeManager(), &mUpgrades);
    {
        auto other = std::make_unique<QCUpgradeManager>();
        EXPECT_EQ(GetUpgradeManager(), other.get());
    }
    // The newest manager takes the place over, and its end empties it. The place is not handed
    // back to mUpgrades, although that one is still alive.
    EXPECT_EQ(GetUpgradeManager(), nullptr);
}

TEST_F(UpgradeManagerTest, CatalogueSkipsIncompleteEntriesAndKeepsTheFirstOfTwo) {
    LogCapture log;
    // Loading replaces the catalogue from SetUp. Were the old entries kept, "a" would still cost
    // 100 here, since the first of two entries wins.
    mUpgrades.LoadCatalogue(mXml.Root("<root>" + Upgrade("a", "", 7) + Upgrade("a", "", 8) +
                                      R"(<upgrade_flags upgrade_id="nocost" ui_element="u" ui_element_over="o"
        dialog_ui_element="d" disabled_ui_element="x" desc_loc_id="desc" endless_cost="1"/>
        <upgrade_flags upgrade_id="b" ui_element="u" ui_element_over="o" dialog_ui_element="d"
        disabled_ui_element="x" desc_loc_id="desc" cost="3" endless_cost="1" stamina_modifier="0.5"
        dialog_pos_x="12" mask="m" tutorial_flag="t"/></root>)"));
    UpgradeDesc desc;
    ASSERT_TRUE(mUpgrades.FindUpgrade("a", desc));
    EXPECT_EQ(desc.cost, 7);
    // Matched letter for letter, so this text and the logged message have to change together.
    EXPECT_TRUE(log.Contains("Upgrade desc alredy present: a"));
    EXPECT_FALSE(mUpgrades.FindUpgrade("nocost", desc));
    ASSERT_TRUE(mUpgrades.FindUpgrade("b", desc));
    EXPECT_EQ(desc.dialog_pos_x, 12);
    // "b" leaves dialog_pos_y out: an optional attribute that is absent reads as 0 and does not
    // cost the entry its place, as the absent cost does for "nocost".
    EXPECT_EQ(desc.dialog_pos_y, 0);
    EXPECT_EQ(desc.mask, "m");
    EXPECT_FLOAT_EQ(mUpgrades.GetStaminaModifier("b"), 0.5f);
    EXPECT_FLOAT_EQ(mUpgrades.GetStaminaModifier("unknown"), 0.0f);
}

// A price below zero would hand money out: it counts as free, with one line for the upgrade.
TEST_F(UpgradeManagerTest, PricesBelowZeroCountAsFree) {
    LogCapture log;
    mUpgrades.LoadCatalogue(mXml.Root("<root>" + Upgrade("gift", "", -30, -5) + Upgrade("half", "", -1, 4) +
                                      Upgrade("plain", "", 0, 0) + "</root>"));
    // The two prices are cut at zero separately: "half" has its cost raised from -1 to 0 and keeps
    // its endless cost of 4. A price of exactly 0 is valid and logs nothing.
    const struct {
        const char* id;
        int32_t cost, endlessCost;
        int lines;
    } cases[] = {{"gift", 0, 0, 1}, {"half", 0, 4, 1}, {"plain", 0, 0, 0}};
    for (const auto& c : cases) {
        UpgradeDesc desc;
        ASSERT_TRUE(mUpgrades.FindUpgrade(c.id, desc)) << c.id;
        EXPECT_EQ(desc.cost, c.cost) << c.id;
        EXPECT_EQ(desc.endless_cost, c.endlessCost) << c.id;
        // "gift" has both prices below zero and still gives one line, not two.
        EXPECT_EQ(log.Count(std::string("Upgrade ") + c.id + ":"), c.lines) << log.Text();
    }
}

TEST_F(UpgradeManagerTest, ADependenceCycleIsLoggedOnceAndNeitherOwnedNorBuyable) {
    LogCapture log;
    // Loaded again because the load in SetUp ran before the log was being captured.
    mUpgrades.LoadCatalogue(mXml.Root(Config()));
    EXPECT_EQ(log.Count("cycle"), 1) << log.Text();
    EXPECT_EQ(log.Count("Кевст"), 1) << log.Text();
    EXPECT_EQ(log.Count("missing"), 1) << log.Text();
    // With all three flags set in the check level, a refusal below can only come from the
    // dependences and not from a missing flag.
    Record("l0", 3, 1000, 1, {"x", "y", "self"});
    LoadLevel(kAllOffered);
    // Cleared after loading, so the empty log at the end proves that queries, purchase checks and
    // previews do not report the cycle again.
    log.Clear();
    for (const char* id : {"x", "y", "self"}) {
        EXPECT_FALSE(mUpgrades.IsOwned(id)) << id;
        EXPECT_FALSE(mUpgrades.IsDependenceMet(id)) << id;
        // The price is 1 against 1000 in hand, so money is not the reason.
        EXPECT_EQ(mUpgrades.CheckBuy(id, 0), BuyResult::kDependenceMissing) << id;
    }
    mUpgrades.AddPreview("x", true);  // follows the cycle round once
    // A previewed flag counts here even though IsOwned has just refused the same upgrade.
    EXPECT_TRUE(mUpgrades.IsFlagSet("y"));
    EXPECT_EQ(log.Size(), 0u) << log.Text();
}

TEST_F(UpgradeManagerTest, BuyingIsRefusedForEachReasonAndAllowedOtherwise) {
    Record("l0", 3, 1000, 1, {"b"});  // b's flag without a: not owned
    Record("l1", 3, 0, 1, {"a"});     // not a check level: says nothing
    LoadLevel(R"(<root><level><check_upgrade_levels level_name="l0"/>
      <upgrades upgrade_id="a"/><upgrades upgrade_id="b"/><upgrades upgrade_id="orphan"/>
      <upgrades upgrade_id="dear"/><upgrades upgrade_id="nope"/></level></root>)");
    // The flag of b does not make it owned, so its cost of 50 is not taken off: 1000 and not 950.
    EXPECT_EQ(mUpgrades.GetAvailableMoney(), 1000);
    // The cases share one state and must stay in this order. Buying a turns the second try at a
    // into kAlreadyOwned and the second try at b into a purchase.
    const struct {
        const char* id;
        BuyResult result;
    } cases[] = {
        {"nope", BuyResult::kUnknown},        {"unoffered", BuyResult::kNotToBuy},
        {"b", BuyResult::kDependenceMissing}, {"orphan", BuyResult::kDependenceMissing},
        {"dear", BuyResult::kNotEnoughMoney}, {"a", BuyResult::kBought},
        {"a", BuyResult::kAlreadyOwned},      {"b", BuyResult::kBought},  // its dependence bought
    };
    // The second argument is the board's money. It is 0 here and a is still bought, so a career
    // level pays from the available money.
    for (const auto& c : cases) EXPECT_EQ(mUpgrades.Buy(c.id, 0), c.result) << c.id;
    // 1000 - 100 for a - 50 for b.
    EXPECT_EQ(mUpgrades.GetAvailableMoney(), 850);
    EXPECT_EQ(mUpgrades.CountOwnedUpgrades(), 2);
}

TEST_F(UpgradeManagerTest, OwnershipFollowsTheLastCheckLevelAndTheDependences) {
    const struct {
        const char* name;
        std::vector<std::string> flags;
        std::vector<std::string> owned;
    } cases[] = {
        {"nothing", {}, {}},
        {"the first of the chain", {"a"}, {"a"}},
        {"the chain's end without its middle", {"a", "c"}, {"a"}},
        {"the whole chain", {"a", "b", "c"}, {"a", "b", "c"}},
    };
    // Both records are written anew for each case, so no flags carry over from the case before.
    for (const auto& c : cases) {
        // l0 holds no upgrades, so whatever is owned below must come from l9, the last check level
        // named.
        Record("l0", 3, 0, 1, {});
        Record("l9", 3, 0, 1, c.flags);
        LoadLevel(
            R"(<root><level><check_upgrade_levels level_name="l0"/><check_upgrade_levels level_name="l9"/>
          <upgrades upgrade_id="a"/><upgrades upgrade_id="b"/><upgrades upgrade_id="c"/></level></root>)");
        std::vector<std::string> owned(mUpgrades.GetOwned().begin(), mUpgrades.GetOwned().end());
        EXPECT_EQ(owned, c.owned) << c.name;
        for (const std::string& id : c.owned) EXPECT_TRUE(mUpgrades.IsFlagSet(id)) << c.name;
        // The three offered upgrades split into owned and still to buy. In the third case c is
        // flagged but not owned, so it stays in the shop with b: 3 - 1 = 2.
        EXPECT_EQ(mUpgrades.GetUpgradesToBuy().size(), 3 - c.owned.size()) << c.name;
    }
}

TEST_F(UpgradeManagerTest, EndlessAndUncheckedLevelsOwnNothing) {
    Record("l0", 3, 500, 1, {"a"});
    const struct {
        const char* name;
        const char* level;
        int32_t money;
    } cases[] = {
        {"endless", R"(<root><level endless="1"><check_upgrade_levels level_name="l0"/>
           <upgrades upgrade_id="a"/><upgrades upgrade_id="b"/></level></root>)",
         0},
        {"career without check levels", R"(<root><level><upgrades upgrade_id="a"/><upgrades upgrade_id="b"/>
           </level></root>)",
         0},
    };
    for (const auto& c : cases) {
        LoadLevel(c.level);
        EXPECT_TRUE(mUpgrades.GetOwned().empty()) << c.name;
        // b is listed although a, which it needs, is not owned: this list does not look at
        // dependences.
        EXPECT_EQ(mUpgrades.GetUpgradesToBuy(), (std::vector<std::string>{"a", "b"})) << c.name;
        // The 500 points of l0 count in neither case. The endless level names l0 as a check level
        // and ignores it, and the career level names none.
        EXPECT_EQ(mUpgrades.GetAvailableMoney(), c.money) << c.name;
    }
    // The endless shop spends the board's money against the endless cost.
    LoadLevel(cases[0].level);
    // The endless cost of a is 10, the default of Upgrade(), so 9 is one short. Its career cost of
    // 100 plays no part.
    EXPECT_EQ(mUpgrades.CheckBuy("a", 9), BuyResult::kNotEnoughMoney);
    EXPECT_EQ(mUpgrades.Buy("a", 10), BuyResult::kBought);
    // b enters the buyable list because a has just been bought.
    EXPECT_EQ(mUpgrades.GetBuyableUpgrades(), (std::vector<std::string>{"b"}));
}

TEST_F(UpgradeManagerTest, AvailableMoneyNeitherWrapsNorGoesNegative) {
    // The sums are kMax + kMax, held at kMax; 0 + 30 - 100 = -70, held at 0; and 200 + 30 - 100 =
    // 130. "plain" has to stay last, since the checks after the loop work with its 130.
    const struct {
        const char* name;
        std::vector<int32_t> scores;  // of the check levels l0, l9
        std::vector<std::string> owned;
        int32_t money;
    } cases[] = {
        {"two records near the top", {kMax, kMax}, {}, kMax},
        {"owned upgrades dearer than the scores", {0, 30}, {"a"}, 0},
        {"plain", {200, 30}, {"a"}, 130},
    };
    for (const auto& c : cases) {
        Record("l0", 3, c.scores[0], 1);
        // The owned upgrades go into l9 because ownership is taken from the last check level,
        // while the scores of both levels are added.
        Record("l9", 3, c.scores[1], 1, c.owned);
        LoadLevel(
            R"(<root><level><check_upgrade_levels level_name="l0"/><check_upgrade_levels level_name="l9"/>
          <upgrades upgrade_id="a"/><upgrades upgrade_id="dear"/></level></root>)");
        EXPECT_EQ(mUpgrades.GetAvailableMoney(), c.money) << c.name;
    }
    // A price above the money is refused, and the money stays where it is.
    EXPECT_EQ(mUpgrades.Buy("dear", kMax), BuyResult::kNotEnoughMoney);
    EXPECT_EQ(mUpgrades.GetAvailableMoney(), 130);
}

TEST_F(UpgradeManagerTest, DeveloperSwitchesOverrideTheFlagsAndTheMoney) {
    LoadLevel(kAllOffered);
    EXPECT_FALSE(mUpgrades.IsFlagSet("dear"));
    EXPECT_EQ(mUpgrades.GetAvailableMoney(), 0);
    // Set after the level was loaded and seen without loading it again, so the switches are read
    // when the flag or the money is asked for.
    GetAppConfig()->SetUpgrades({"dear"});
    GetAppConfig()->SetMoneyOverride(777);
    EXPECT_TRUE(mUpgrades.IsFlagSet("dear"));
    EXPECT_EQ(mUpgrades.GetAvailableMoney(), 777);
}

TEST_F(UpgradeManagerTest, PreviewTakesTheDependencesAndOpensTheShopForTheNext) {
    LoadLevel(kAllOffered);
    EXPECT_FALSE(mUpgrades.IsDependenceMet("c"));
    // With true the preview also sets what b depends on, so a is flagged too. c needs only b, and
    // its dependence is met without anything having been bought.
    mUpgrades.AddPreview("b", true);
    EXPECT_TRUE(mUpgrades.IsFlagSet("a"));
    EXPECT_TRUE(mUpgrades.IsDependenceMet("c"));
    mUpgrades.ClearPreview();
    // With false only the named upgrade is previewed, and its dependence a stays unset.
    mUpgrades.AddPreview("b", false);
    EXPECT_FALSE(mUpgrades.IsFlagSet("a"));
}

TEST_F(UpgradeManagerTest, ANewProfileTakesTheFirst256IdsInIdOrder) {
    std::string config = "<root>";
    // Four digits in each id, from u1000 to u1299, make the order of the strings the same as the
    // order of the numbers.
    for (int i = 0; i < 300; ++i) config += Upgrade("u" + std::to_string(1000 + i), "", 1);
    mUpgrades.LoadCatalogue(mXml.Root(config + "</root>"));
    auto profile = std::make_unique<ProfileImage>();
    // Set beforehand so that finding u1255 there shows the last entry was really overwritten.
    profile->upgradeIds.back() = "kept";
    mUpgrades.WriteUpgradeNames(*profile);
    EXPECT_EQ(profile->upgradeIds[0], "u1000");
    EXPECT_EQ(profile->upgradeIds[255], "u1255");
    mUpgrades.LoadCatalogue(mXml.Root("<root>" + Upgrade("z", "", 1) + "</root>"));
    mUpgrades.WriteUpgradeNames(*profile);
    EXPECT_EQ(profile->upgradeIds[0], "z");
    EXPECT_EQ(profile->upgradeIds[1], "u1001");  // entries after the last written stay
}

// The rules of a career result, each case from a profile holding only the record given.
TEST_F(UpgradeManagerTest, CareerResultsFollowTheRulesOfPassingAndOpening) {
    // As the cases use them, state 0 is a level not yet opened, 1 is open, 2 is failed and 3 is
    // passed.
    struct Prior {
        int32_t state, score, stars;
    };
    const struct {
        const char* name;
        const char* level;
        std::vector<Prior> prior;  // none or one
        int32_t money, stars;
        // Score and stars each keep their own best: 120 with 2 stars followed by 80 with 3 stars
        // gives 120 with 3. What opens follows the merged state and not the latest try, so a
        // failure after a pass still opens l2 and leaves the side level closed.
        int32_t state, score, bestStars;
        int32_t nextState, sideState;  // of l2 (or l3) and of the side level
    } cases[] = {
        {"failure, first time", "l1", {}, 20, 0, 2, 20, 0, 0, 1},
        {"victory, first time", "l1", {}, 70, 2, 3, 70, 2, 1, 0},
        {"expert victory, first time", "l1", {}, 120, 3, 3, 120, 3, 1, 0},
        {"a better pass", "l1", {{3, 70, 1}}, 120, 3, 3, 120, 3, 1, 0},
        {"a worse pass keeps the score and raises the stars", "l1", {{3, 120, 2}}, 80, 3, 3, 120, 3, 1, 0},
        {"a worse pass with fewer stars", "l1", {{3, 120, 3}}, 80, 1, 3, 120, 3, 1, 0},
        {"a failure after a pass keeps the pass", "l1", {{3, 120, 2}}, 20, 0, 3, 120, 2, 1, 0},
        {"a victory after a failure", "l1", {{2, 20, 0}}, 70, 2, 3, 70, 2, 1, 0},
        {"the last level opens nothing", "l3", {}, 70, 2, 3, 70, 2, 0, 0},
    };
    for (const auto& c : cases) {
        // Without this, a level opened by one case would still be open in the next. The id table
        // is then filled by hand.
        mPref->ClearProfile();
        mUpgrades.WriteUpgradeNames(mPref->GetProfile());
        if (!c.prior.empty()) Record(c.level, c.prior[0].state, c.prior[0].score, c.prior[0].stars);
        LoadLevel("<root><level/></root>");
        // Computed before storing, while the profile still holds the earlier record. The
        // comparison below then shows that computing and storing apply the same rules.
        LevelRecord computed = mUpgrades.ComputeCareerResult(c.level, c.money, c.stars);
        ASSERT_TRUE(mUpgrades.StoreCareerResult(c.level, c.money, c.stars)) << c.name;
        LevelRecord stored = RecordOf(c.level);
        EXPECT_EQ(stored, computed) << c.name;
        EXPECT_EQ(stored.state, c.state) << c.name;
        EXPECT_EQ(stored.bestScore, c.score) << c.name;
        EXPECT_EQ(stored.bestStars, c.bestStars) << c.name;
        // For l3 this yields l3 itself, and the check is skipped: its own record is already at
        // state 3, and no level follows it.
        std::string next = std::string(c.level) == "l1" ? "l2" : "l3";
        if (next != c.level) {
            EXPECT_EQ(RecordOf(next).state, c.nextState) << c.name;
        }
        EXPECT_EQ(RecordOf("side").state, c.sideState) << c.name;
    }
    EXPECT_EQ(mUpgrades.GetNextLevel("l1"), "l2");
    EXPECT_EQ(mUpgrades.GetNextLevel("l3"), "");
    EXPECT_EQ(mUpgrades.GetNextLevel("unknown"), "");
}

TEST_F(UpgradeManagerTest, OpeningKeepsALevelAlreadyOpenOrPassed) {
    Record("l2", 3, 90, 2);
    // l3 has a record at state 0, so opening must raise an existing record and not just add a
    // missing one.
    Record("l3", 0, 0, 0);
    ASSERT_TRUE(mUpgrades.StoreCareerResult("l1", 70, 1));
    // 50 is below the stored 90, so the score of l2 stays, while the result still opens l3.
    ASSERT_TRUE(mUpgrades.StoreCareerResult("l2", 50, 1));
    EXPECT_EQ(RecordOf("l2").state, 3);
    EXPECT_EQ(RecordOf("l2").bestScore, 90);
    EXPECT_EQ(RecordOf("l3").state, 1);
}

TEST_F(UpgradeManagerTest, StarResultsPassALevelWithOneStarAndItsUpgrades) {
    // "nope" is not in the catalogue and is passed over without making the call fail.
    ASSERT_TRUE(mUpgrades.StoreStarResults("l1", {"a", "nope"}));
    LevelRecord record = RecordOf("l1");
    // State 2 is also what a failed career result leaves, and the side level opened below is the
    // one l1 lists under FailUnlock.
    EXPECT_EQ(record.state, 2);
    EXPECT_EQ(record.bestStars, 1);
    EXPECT_EQ(record.upgrades[FindUpgradeIndex(mPref->GetProfile(), "a")], 1);
    EXPECT_EQ(RecordOf("side").state, 1);
}

// A won mini-game keeps the best stars ever won, is passed and opens what a pass opens; the skip
// after it leaves those stars as they are.
TEST_F(UpgradeManagerTest, WonStarsKeepTheBestAndPassTheLevel) {
    ASSERT_TRUE(mUpgrades.StoreWonStars("l1", {"a"}, 3));
    EXPECT_EQ(RecordOf("l1").state, 3);
    EXPECT_EQ(RecordOf("l1").bestStars, 3);
    EXPECT_EQ(RecordOf("l1").upgrades[FindUpgradeIndex(mPref->GetProfile(), "a")], 1);
    EXPECT_EQ(RecordOf("l2").state, 1);
    ASSERT_TRUE(mUpgrades.StoreWonStars("l1", {}, 2));
    EXPECT_EQ(RecordOf("l1").bestStars, 3);
    ASSERT_TRUE(mUpgrades.StoreStarResults("l1", {}));
    EXPECT_EQ(RecordOf("l1").bestStars, 3);
    // On a fresh level the same call leaves state 2. Here the earlier pass is kept.
    EXPECT_EQ(RecordOf("l1").state, 3);
}

// Upgrades bought in a level go into its record with what the check level owned; the file read back
// holds the same records, and written again gives the same bytes.
TEST_F(UpgradeManagerTest, AStoredResultRoundTripsThroughTheProfileFileByteForByte) {
    Record("l0", 3, 1000, 2, {"a"});
    LoadLevel(kAllOffered);
    ASSERT_EQ(mUpgrades.Buy("b", 0), BuyResult::kBought);
    ASSERT_TRUE(mUpgrades.StoreCareerResult("l1", 75, 2));
    std::vector<uint8_t> file = ProfileFile();
    // A copy, because Restart() destroys the QCPref that holds this profile.
    auto stored = std::make_unique<ProfileImage>(mPref->GetProfile());

    Restart();
    const ProfileImage& reloaded = mPref->GetProfile();
    EXPECT_EQ(reloaded.levels, stored->levels);
    EXPECT_EQ(reloaded.upgradeIds, stored->upgradeIds);
    EXPECT_EQ(WriteProfileImage(reloaded), file);
    // l1 is now the check level, so ownership is read from the record just stored: a came from l0
    // and b from the purchase.
    LoadLevel(R"(<root><level><check_upgrade_levels level_name="l1"/><upgrades upgrade_id="a"/>
      <upgrades upgrade_id="b"/><upgrades upgrade_id="c"/></level></root>)");
    EXPECT_TRUE(mUpgrades.IsOwned("a"));
    EXPECT_TRUE(mUpgrades.IsOwned("b"));
    EXPECT_EQ(mUpgrades.GetUpgradesToBuy(), (std::vector<std::string>{"c"}));
}

// An id too long for its 128-byte field is held as the field holds it, so the upgrade is found again
// after the profile is read back; a full field without its terminator and the bytes after a shorter
// id's terminator come back unchanged.
TEST_F(UpgradeManagerTest, UpgradeIdsAreComparedWithinTheirFieldAcrossASaveAndReload) {
    std::string longId(200, 'l');
    // Free, so it can be bought without any score on record.
    mUpgrades.LoadCatalogue(mXml.Root("<root>" + Upgrade(longId, "", 0) + "</root>"));
    mPref->ClearProfile();
    mUpgrades.WriteUpgradeNames(mPref->GetProfile());
    ProfileImage& profile = mPref->GetProfile();
    // Exactly as long as the field, which leaves no room for a terminator.
    profile.upgradeIds[1] = std::string(kUpgradeIdSize, 'f');
    profile.upgradeIds[2] = "short";
    mPref->Save();
    std::vector<uint8_t> file = ProfileFile();
    size_t thirdField = 116656 + 2 * kUpgradeIdSize;
    // "short" and its terminator take bytes 0 to 5 of the field, so byte 100 is one that reading
    // the id does not reach.
    file[thirdField + 100] = 0x5A;  // after "short" and its terminator
    ASSERT_TRUE(WriteSaveFile(GetProfilePath(u"Anna"), file));

    Restart();
    LoadLevel("<root><level><check_upgrade_levels level_name=\"l1\"/><upgrades upgrade_id=\"" + longId +
              "\"/></level></root>");
    ASSERT_EQ(mUpgrades.GetUpgradesToBuy().size(), 1u);
    // The id is taken from the shop's list because the manager may hold it shorter than the 200
    // characters of longId.
    std::string held = mUpgrades.GetUpgradesToBuy()[0];
    ASSERT_EQ(mUpgrades.Buy(held, 0), BuyResult::kBought);
    ASSERT_TRUE(mUpgrades.StoreCareerResult("l1", 0, 1));
    std::vector<uint8_t> after = ProfileFile();
    // Compares all three fields byte by byte, 3 * 128 = 384 bytes, so a field rebuilt from its
    // string alone would fail at the changed byte.
    for (size_t i = 116656; i < 116656 + 3 * kUpgradeIdSize; ++i) ASSERT_EQ(after[i], file[i]) << i;

    Restart();
    LoadLevel("<root><level><check_upgrade_levels level_name=\"l1\"/><upgrades upgrade_id=\"" + longId +
              "\"/></level></root>");
    EXPECT_TRUE(mUpgrades.IsOwned(held));
    EXPECT_EQ(mUpgrades.CountOwnedUpgrades(), 1);
}

// A profile file written before the game had upgrades holds an empty id table: it takes the
// catalogue's ids as a new profile would, so its player can buy, and own what was bought.
TEST_F(UpgradeManagerTest, AProfileFromBeforeUpgradesTakesTheCatalogueIds) {
    mPref->GetProfile().upgradeIds.fill("");
    // Stored without upgrades: with the id table empty, Record() would find no index for one.
    Record("l0", 3, 1000, 1);
    mPref->Save();
    Restart();
    LoadLevel(R"(<root><level><check_upgrade_levels level_name="l0"/>
      <upgrades upgrade_id="a"/><upgrades upgrade_id="b"/></level></root>)");
    EXPECT_EQ(mUpgrades.GetUpgradesToBuy(), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(mUpgrades.Buy("a", 0), BuyResult::kBought);
    ASSERT_TRUE(mUpgrades.StoreCareerResult("l1", 75, 2));

    // Restarting again shows that the ids and the flag of a reached the file and did not just live
    // in memory.
    Restart();
    LoadLevel(R"(<root><level><check_upgrade_levels level_name="l1"/>
      <upgrades upgrade_id="a"/><upgrades upgrade_id="b"/></level></root>)");
    EXPECT_TRUE(mUpgrades.IsOwned("a"));
    EXPECT_EQ(mUpgrades.GetUpgradesToBuy(), (std::vector<std::string>{"b"}));
}

}  // namespace
