/*
 * Checks how the XML configuration becomes the global tables for idle settings, products, prices
 * and client types, and how lookups and carrying rules answer from them. Most tests parse a short
 * XML text, load it and compare the tables or the lookup results, with stress on duplicates,
 * missing attributes and limits. Client types and live clients go through a ClientRegistry, which
 * has to exist before its static lookups find anything. The last test loads the packed demo
 * configuration through the same loaders.
 */
#include "game/config_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/pak_interface.h"
#include "engine/helpers.h"
#include "support/log_capture.h"
#include "support/xml_text.h"

namespace {

// The tables are global, so what one test loads would be seen by the next. TearDown empties the
// product lists one by one besides calling ClearConfigTables, and tests that expect empty lists
// rely on it.
class ConfigTables : public ::testing::Test {
  protected:
    void TearDown() override {
        ClearConfigTables();
        gFoodProducts.clear();
        gToyProducts.clear();
        gEatAccelerators.clear();
        gTrayProducts.clear();
        gTrashmakerProducts.clear();
        gDoubleSlotProducts.clear();
        gCollectedProducts.clear();
    }
    XmlText mXml;
};

// The second "boss" with its 9s is ignored, and the entry without a name is not stored, which
// leaves a table of one.
TEST_F(ConfigTables, PersIdleKeepsTheFirstOfANameAndZeroForAMissingAttribute) {
    LoadPersIdle(mXml.Root(R"(<root><perses>
        <pers name="boss" idle_rastart_time_min="2.5" idle_anim_count="3"/>
        <pers name="boss" idle_rastart_time_min="9" idle_rastart_time_max="9" idle_anim_count="9"/>
        <pers idle_anim_count="4"/>
      </perses></root>)"));
    const PersIdle* boss = FindPersIdle("boss");
    ASSERT_NE(boss, nullptr);
    EXPECT_FLOAT_EQ(boss->restartTimeMin, 2.5f);
    EXPECT_FLOAT_EQ(boss->restartTimeMax, 0.0f);
    EXPECT_EQ(boss->idleAnimCount, 3);
    EXPECT_EQ(FindPersIdle("cook"), nullptr);
    EXPECT_EQ(gPersIdle.size(), 1u);

    // Loading replaces the old contents: a root without perses leaves an empty table, not the
    // previous one.
    LoadPersIdle(mXml.Root("<root/>"));
    EXPECT_TRUE(gPersIdle.empty());
}

// Duplicates are not handled alike. For prices the last entry wins (tea costs 12, not 10), for eat
// accelerators and collected products the first (0.5 and 3), and the food list keeps both, so tea
// stands in it twice.
TEST_F(ConfigTables, ProductionsFillEveryTable) {
    LoadProductions(mXml.Root(R"(<root><productions>
        <production name="tea" price="10" endless_cost="15"/>
        <production name="tea" price="12" endless_cost="18"/>
        <production name="cake" price="20"/>
        <food name="tea"/><food name="tea"/><food/><food name=""/>
        <toys name="ball"/>
        <eat_accelerator name="cake" time_multiplier="0.5"/>
        <eat_accelerator name="cake" time_multiplier="0.9"/>
        <tray name="plate"/><tray name=""/>
        <trashmaker name="pie"/>
        <double_slot name="tray"/>
        <collected name="cookie" max_count="3"/><collected name="cookie" max_count="7"/>
        <collected name="pin"/>
      </productions></root>)"));
    EXPECT_EQ(GetProductPrice("tea", false), 12);
    EXPECT_EQ(GetProductPrice("tea", true), 18);
    EXPECT_EQ(GetProductPrice("cake", false), 0) << "a production without endless_cost is skipped";
    EXPECT_EQ(GetProductPrice("tea"), 12) << "no game board: career prices";
    // An empty name is kept in the food list while an element without the attribute is skipped.
    // The tray set, by contrast, drops the empty name.
    EXPECT_EQ(gFoodProducts, (std::vector<std::string>{"tea", "tea", ""}));
    EXPECT_EQ(gToyProducts, (std::vector<std::string>{"ball"}));
    EXPECT_FLOAT_EQ(gEatAccelerators.at("cake"), 0.5f);
    EXPECT_EQ(gTrayProducts, (std::set<std::string>{"plate"}));
    EXPECT_EQ(gTrashmakerProducts, (std::set<std::string>{"pie"}));
    EXPECT_TRUE(IsDoubleSlotProduct(HeldThing("tray")));
    EXPECT_EQ(GetCollectedMaxCount(HeldThing("cookie")), 3);
    // A collected product without max_count gets a stack of one.
    EXPECT_EQ(GetCollectedMaxCount(HeldThing("pin")), 1);
}

// Prices outside -1000000 to 1000000 are cut to the nearer end: 2147483647 becomes 1000000.
// Negative prices within the range, such as -3, stay. The limits themselves are valid, so tea
// leaves no log line, while gold and debt leave one for their single cut price.
TEST_F(ConfigTables, PricesAreHeldWithinAMillionWithALogLine) {
    LogCapture log;
    LoadProductions(mXml.Root(R"(<root><productions>
        <production name="gold" price="2147483647" endless_cost="5"/>
        <production name="debt" price="-3" endless_cost="-2147483648"/>
        <production name="tea" price="1000000" endless_cost="-1000000"/>
      </productions></root>)"));
    EXPECT_EQ(GetProductPrice("gold", false), 1000000);
    EXPECT_EQ(GetProductPrice("gold", true), 5);
    EXPECT_EQ(GetProductPrice("debt", false), -3);
    EXPECT_EQ(GetProductPrice("debt", true), -1000000);
    EXPECT_EQ(GetProductPrice("tea", false), 1000000);
    EXPECT_EQ(GetProductPrice("tea", true), -1000000);
    EXPECT_EQ(log.Count("gold"), 1) << log.Text();
    EXPECT_EQ(log.Count("debt"), 1) << log.Text();
    EXPECT_EQ(log.Count("tea"), 0) << log.Text();
}

// Loads an empty root, so every lookup has to fall back to its default instead of failing on a
// missing entry.
TEST_F(ConfigTables, UnknownProductHasNoPriceOneUnitAndTakesOneHand) {
    LoadProductions(mXml.Root("<root/>"));
    HeldThing unknown("mystery");
    EXPECT_EQ(GetProductPrice("mystery", true), 0);
    EXPECT_EQ(GetCollectedMaxCount(unknown), 1);
    EXPECT_FALSE(IsDoubleSlotProduct(unknown));
    EXPECT_EQ(unknown.GetAnimName(), "mystery");
}

TEST_F(ConfigTables, CarryingRulesFollowTheLoadedTables) {
    LoadProductions(mXml.Root(R"(<root><productions>
        <double_slot name="tray"/><collected name="cookie" max_count="3"/>
      </productions></root>)"));
    // Builds the hands through Add, so repeated cookies become one stack and "tea" with three
    // cookies is two full hands, not four products.
    auto list = [](std::initializer_list<const char*> names) {
        HeldThingList held;
        for (const char* name : names) held.Add(HeldThing(name));
        return held;
    };
    const struct {
        const char* what;
        HeldThingList held;
        const char* added;
        bool canTake;
    } cases[] = {
        {"empty hands take a double-slot product", list({}), "tray", true},
        {"a double-slot product takes nothing more", list({"tray"}), "tea", false},
        {"one ordinary product leaves no room for a double-slot one", list({"tea"}), "tray", false},
        {"one ordinary product leaves a hand for another", list({"tea"}), "juice", true},
        {"two hands full take a third only onto a stack", list({"tea", "cookie"}), "cookie", true},
        {"two hands full refuse what does not stack", list({"tea", "juice"}), "cookie", false},
        {"a full stack of 3 takes no more", list({"tea", "cookie", "cookie", "cookie"}), "cookie", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeldThingList::CanTake(HeldThing(c.added), c.held), c.canTake) << c.what;

    // Two cookies make one entry whose animation name carries the count, "cookie02". That entry
    // fills one hand and leaves the other free, whereas a single tray takes both.
    HeldThingList stack = list({"cookie", "cookie"});
    EXPECT_EQ(stack.GetAt(0).GetAnimName(), "cookie02");
    EXPECT_TRUE(HeldThingList::HasFreeHand(stack));
    EXPECT_FALSE(HeldThingList::HasFreeHand(list({"tray"})));
}

TEST_F(ConfigTables, RandomProductComesFromItsList) {
    gFoodProducts = {"tea", "cake"};
    gToyProducts = {"ball"};
    SeedRandom(7);
    // Twenty draws make it likely that an index outside the list would show. The test does not ask
    // for both foods to turn up.
    for (int i = 0; i < 20; ++i) {
        std::string food = GetRandomFood();
        EXPECT_TRUE(food == "tea" || food == "cake") << food;
        EXPECT_EQ(GetRandomToy(), "ball");
    }
}

TEST_F(ConfigTables, EmptyProductListGivesTheEmptyTextAndOneLogLine) {
    for (auto pick : {&GetRandomFood, &GetRandomToy}) {
        // A new capture for each function, so the single log line is counted separately for food
        // and toys.
        LogCapture log;
        EXPECT_EQ(pick(), "");
        EXPECT_EQ(log.Size(), 1u);
    }
}

TEST_F(ConfigTables, ClientTypesKeepTheFirstOfANameAndEveryField) {
    // Asked before a registry exists, the lookup gives default values rather than failing.
    // Constructing the registry below is enough to make it the current one.
    EXPECT_EQ(ClientRegistry::GetElfParam("girl").name, "") << "no registry";
    ClientRegistry registry;
    EXPECT_EQ(GetClientRegistry(), &registry);
    registry.LoadClientTypes(mXml.Root(R"(<root><elfs>
        <elf name="girl" skin="girl_red" fatigue="1.5" red="0.25" fight_time="3" eat_time="4" sleep_penalty="7">
          <sit_action_seq animation="sit"/><sit_action_seq animation=""/><sit_action_seq animation="eat"/>
          <dock_action_seq animation="wave"/>
          <reaction_fatigue source="music" value="0.5"/><reaction_fatigue source="music" value="9"/>
          <reaction_fatigue source="noise"/>
          <stand_idle_sample animation="look" chance="1"/><stand_idle_sample animation="yawn" chance="3"/>
        </elf>
        <elf name="girl" fatigue="99"/>
        <elf skin="ghost"/>
      </elfs><elfs><elf name="late"/></elfs></root>)"));
    ElfParam girl = ClientRegistry::GetElfParam("girl");
    EXPECT_EQ(girl.skin, "girl_red");
    EXPECT_FLOAT_EQ(girl.fatigue, 1.5f);
    EXPECT_FLOAT_EQ(girl.red, 0.25f);
    EXPECT_FLOAT_EQ(girl.fightTime, 3.0f);
    EXPECT_FLOAT_EQ(girl.eatTime, 4.0f);
    EXPECT_FLOAT_EQ(girl.actionMinTime, 0.0f);
    EXPECT_EQ(girl.sleepPenalty, 7);
    // The sit action with an empty animation is left out, so the sequence closes up to two steps.
    EXPECT_EQ(girl.sitActionSeq, (std::vector<std::string>{"sit", "eat"}));
    EXPECT_EQ(girl.dockActionSeq, (std::vector<std::string>{"wave"}));
    // The first value for a source stays, so music is 0.5 and not 9, and the noise entry without a
    // value is not stored.
    EXPECT_EQ(girl.reactionFatigue, (std::map<std::string, float>{{"music", 0.5f}}));
    ASSERT_EQ(girl.standIdleSamples.size(), 2u);
    // Chances become lower bounds on a scale from 0 to 1: with chances 1 and 3 the total is 4, so
    // the second sample starts at 1/4 = 0.25.
    EXPECT_FLOAT_EQ(girl.standIdleSamples[1].lower, 0.25f);
    // Unlike a nameless pers, an elf without a name is stored, under the empty name.
    EXPECT_EQ(ClientRegistry::GetElfParam("").skin, "ghost");
    EXPECT_EQ(ClientRegistry::GetElfParam("late").name, "") << "only the first elfs element is read";
    EXPECT_EQ(ClientRegistry::GetElfParam("boy").skin, "");
}

// Both an item and a client, as registration takes an item and has to find the client in it.
// mActive is public so that a test can change the answer while the object is registered.
class Client : public QCItem, public QIClient {
  public:
    explicit Client(const std::string& name, bool active = true) : mActive(active) { SetName(name); }
    bool IsActive() const override { return mActive; }
    bool mActive;
};

TEST(ClientRegistryLive, KeepsTheFirstClientOfANameAndAnswersTheActiveOnes) {
    Client early("b_guest"), sameName("b_guest"), idle("a_guest", false), late("c_guest");
    QCItem notAClient;
    RegisterClient(&early, false);  // no registry: nothing happens
    ClientRegistry registry;
    for (QCItem* object : std::initializer_list<QCItem*>{&late, &early, &sameName, &idle, &notAClient})
        RegisterClient(object, false);
    // The clients come back in order of name, not of registration: late was registered first but
    // stands last. sameName loses to early, which already holds the name, and idle is registered
    // but not active.
    EXPECT_EQ(registry.GetActiveClients(), (std::vector<QIClient*>{&early, &late}));

    // Passing true removes. Removal has to compare the object as well as the name, or early would
    // be lost here.
    RegisterClient(&sameName, true);
    EXPECT_EQ(registry.GetActiveClients().size(), 2u) << "another object of the name does not remove it";
    // Activity is asked at the time of the query, so idle appears without being registered again.
    idle.mActive = true;
    RegisterClient(&early, true);
    EXPECT_EQ(registry.GetActiveClients(), (std::vector<QIClient*>{&idle, &late}));
}

TEST_F(ConfigTables, DemoConfigurationHasTheGameTables) {
    // Packs opened earlier are dropped first, so that the configuration comes from the demo pack.
    // That pack must have been built before the test runs.
    GetPakInterface()->RemoveAllPakFiles();
    ASSERT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
    XmlDocument config = OpenXmlDocument("cfg\\cfg.xml");
    ASSERT_NE(config, nullptr);
    XmlNode root = config->child("root");
    LoadPersIdle(root);
    LoadProductions(root);
    ClientRegistry registry;
    registry.LoadClientTypes(root);
    // The checks below run with the pack closed, so they read the loaded tables alone.
    GetPakInterface()->RemoveAllPakFiles();

    ASSERT_NE(FindPersIdle("boss"), nullptr);
    EXPECT_GT(FindPersIdle("boss")->idleAnimCount, 0);
    EXPECT_FALSE(gFoodProducts.empty());
    EXPECT_FALSE(gToyProducts.empty());
    // An unpriced product reports 0, so this catches a food that has no matching production entry.
    for (const std::string& food : gFoodProducts) EXPECT_GT(GetProductPrice(food, false), 0) << food;
    EXPECT_EQ(gDoubleSlotProducts.size(), 1u);
    EXPECT_EQ(GetCollectedMaxCount(HeldThing("cookie")), 3);
    // An unknown client type gives an empty skin, so a filled one shows that "regular" was really
    // loaded.
    EXPECT_FALSE(ClientRegistry::GetElfParam("regular").skin.empty());
}

}  // namespace
