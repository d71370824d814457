/*
 * Feeds an order queue frame by frame and looks at the orders it hands to a recording icon
 * controller. Career levels read their orders from XML and release them by time point, and a full
 * HUD makes them wait. Endless levels build orders from stage settings, skins and product tables
 * whenever a countdown runs out, and an order the HUD can't take is lost. Both start with a load
 * followed by a restart, and the controller has to be set before career orders are loaded. Frame
 * time, product tables and random seed are globals that the tests set so results repeat.
 */
#include "game/order_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "game/config_tables.h"
#include "game_fixture.h"
#include "support/log_capture.h"
#include "support/scoped_achievements.h"
#include "support/xml_text.h"

namespace {

class OrderQueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without a controller the queue reads no career orders, so it is set before any test
        // loads a level.
        mQueue.SetIconController(&mIcons);
        gFrameTime = 0.5f;
        gFoodProducts = {"coffee", "cake"};
        gToyProducts = {"ball"};
    }
    void TearDown() override {
        // These globals outlive the fixture and would otherwise leak into later tests.
        gFrameTime = 0.0f;
        gFoodProducts.clear();
        gToyProducts.clear();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) mQueue.Update();
    }
    XmlNode Level(const std::string& body) {
        return mXml.Root("<root><level>" + body + "</level></root>").child("level");
    }
    // An endless level "w02" of the given stages, each "min max time" with its skins.
    // A countdown of 1 s runs out on the fourth frame of 0.5 s: the order comes when it is below 0.
    void LoadEndless(const std::vector<StageSettings>& stages, const std::string& skins) {
        // Stages are set before the skins because the skin elements are matched to stages by
        // position and counted into them; an element beyond the last stage is ignored with a log
        // line.
        mQueue.SetEndlessStages(stages, "w02");
        mQueue.LoadStageSkins(Level("<stages>" + skins + "</stages>"));
        mQueue.Restart();
    }
    static StageSettings Stage(int32_t minElf, int32_t maxElf, float time, float hate = 0.0f) {
        StageSettings stage;
        stage.minElf = minElf;
        stage.maxElf = maxElf;
        // Equal minimum and maximum make the countdown exact, so a test can count frames whatever
        // the random seed.
        stage.clientTimeMin = stage.clientTimeMax = time;
        stage.clientHate = hate;
        return stage;
    }

    XmlText mXml;
    TestRules mRules;
    ServiceInstall<QILevelRules> mRulesSlot{&mRules};
    TestIcons mIcons;
    // Declared after the icon controller it points to, so the queue is destroyed first.
    OrderQueue mQueue;
};

// The later order is listed first, so the release order shows sorting by time point rather than
// file order. Attributes and elements left empty or out show the defaults.
constexpr const char* kTwoOrders = R"(<orders>
    <order time_point="3" bike_color="blue" bike_type="van">
      <elfs client_type="regular" client_color="red"><orders order="coffee" chance="0.5"/><orders/>
        <box_order order="ball"/><box_order order=""/></elfs>
      <elfs/>
    </order>
    <order time_point="1" bike_color="red" bike_type="scooter"/>
  </orders>)";

TEST_F(OrderQueueTest, CareerOrdersComeOutByTimePointWithTheirClients) {
    mQueue.LoadOrders(Level(kTwoOrders));
    ASSERT_EQ(mQueue.GetTotal(), 2u);
    mQueue.Restart();
    // One frame brings the clock to 0.5, the second to 1.0, where the scooter is due; four more
    // reach 3.0 for the van. An order is due as soon as the clock equals its time point.
    Frames(1);
    EXPECT_TRUE(mIcons.taken.empty());
    Frames(1);
    ASSERT_EQ(mIcons.taken.size(), 1u);
    EXPECT_EQ(mIcons.taken[0].bikeType, "scooter");
    EXPECT_EQ(mIcons.taken[0].bikeColor, 0xFFFF0000u);
    Frames(4);
    ASSERT_EQ(mIcons.taken.size(), 2u);
    const LevelOrder& van = mIcons.taken[1];
    EXPECT_EQ(van.bikeColor, 0xFF0000FFu);
    ASSERT_EQ(van.clients.size(), 2u);
    EXPECT_EQ(van.clients[0].clientType, "regular");
    EXPECT_EQ(van.clients[0].color, 0xFFFF0000u);
    // The bare orders element is kept as an empty name with chance 1, while the empty box order is
    // dropped, leaving just the ball.
    ASSERT_EQ(van.clients[0].wanted.size(), 2u);
    EXPECT_EQ(van.clients[0].wanted[0], std::make_pair(std::string("coffee"), 0.5f));
    EXPECT_EQ(van.clients[0].wanted[1], std::make_pair(std::string(), 1.0f));
    EXPECT_EQ(van.clients[0].boxOrders, std::vector<std::string>{"ball"});
    EXPECT_EQ(van.clients[1].clientType, "");
    // The client without attributes comes out blue, the same colour as its bike.
    EXPECT_EQ(van.clients[1].color, 0xFF0000FFu);
    EXPECT_FLOAT_EQ(mQueue.GetProgress(), 1.0f);
    // The total counts the orders loaded, not those left, so it stays 2 after both have gone out.
    EXPECT_EQ(mQueue.GetTotal(), 2u);
}

TEST_F(OrderQueueTest, AnInvalidOrderIsDroppedWithItsTimePoint) {
    const struct {
        const char* order;
        const char* line;
    } cases[] = {
        {R"(<order time_point="2.5" bike_color="red"/>)", "Order not valid. Timepoint: 2.5"},
        {R"(<order time_point="4" bike_type="van" bike_color=""/>)", "Order not valid. Timepoint: 4.0"},
        {R"(<order bike_type="van" bike_color="red"/>)", "Order not valid. Timepoint: 0.0"},
    };
    // Each case adds one broken order to a good one, so the total must be 1; it would grow from
    // case to case if a load did not replace the orders of the previous one. A missing bike type,
    // an empty colour and a missing time point each make an order invalid. The missing time point
    // is logged as 0.0, though a written time point of 0 is valid.
    for (const auto& c : cases) {
        LogCapture log;
        mQueue.LoadOrders(
            Level(std::string("<orders><order time_point=\"1\" bike_color=\"red\" bike_type=\"van\"/>") +
                  c.order + "</orders>"));
        EXPECT_EQ(mQueue.GetTotal(), 1u) << c.order;
        EXPECT_EQ(log.Count(c.line), 1) << log.Text();
        EXPECT_EQ(log.Count("Bike Type:"), 2) << log.Text();
    }
}

TEST_F(OrderQueueTest, WithoutAControllerNothingIsReadOrHandedOut) {
    OrderQueue queue;
    queue.LoadOrders(Level(kTwoOrders));
    queue.Restart();
    // Twenty frames are 10 seconds, well past both time points.
    for (int i = 0; i < 20; ++i) queue.Update();
    EXPECT_EQ(queue.GetTotal(), 0u);
    EXPECT_TRUE(mIcons.taken.empty());
}

TEST_F(OrderQueueTest, AFullHudHoldsTheClockUntilTheDueOrderIsTaken) {
    mQueue.LoadOrders(Level(R"(<orders><order time_point="1" bike_color="red" bike_type="a"/>
        <order time_point="2" bike_color="red" bike_type="b"/></orders>)"));
    mQueue.Restart();
    mIcons.canAdd = false;
    // The second frame would bring the clock to 1.0 and make the first order due. As the HUD is
    // full the clock stays at 0.5, so later orders keep their distance from the delayed one.
    Frames(10);
    EXPECT_FLOAT_EQ(mQueue.GetClock(), 0.5f);
    EXPECT_TRUE(mIcons.taken.empty());
    mIcons.canAdd = true;
    // The clock now steps to 1.0 and the first order goes out; the next needs two more frames, at
    // 1.5 and 2.0.
    Frames(1);
    ASSERT_EQ(mIcons.taken.size(), 1u);
    EXPECT_FLOAT_EQ(mQueue.GetClock(), 1.0f);
    Frames(1);
    EXPECT_EQ(mIcons.taken.size(), 1u);
    Frames(1);
    EXPECT_EQ(mIcons.taken.size(), 2u);
}

TEST_F(OrderQueueTest, ThreeOrdersDueAtOnceComeOnePerFrameAsTheHudTakesThem) {
    mQueue.LoadOrders(Level(R"(<orders><order time_point="0" bike_color="red" bike_type="a"/>
        <order time_point="0" bike_color="red" bike_type="b"/><order time_point="0" bike_color="red" bike_type="c"/>
        </orders>)"));
    mQueue.Restart();
    // All three are due on the first frame, yet one frame hands over one order. The five blocked
    // frames lose none, and two open ones bring the rest.
    Frames(1);
    EXPECT_EQ(mIcons.taken.size(), 1u);
    mIcons.canAdd = false;
    Frames(5);
    EXPECT_EQ(mIcons.taken.size(), 1u);
    mIcons.canAdd = true;
    Frames(2);
    EXPECT_EQ(mIcons.taken.size(), 3u);
    EXPECT_EQ(mQueue.GetRemaining(), 0u);
}

TEST_F(OrderQueueTest, TheTutorialLockStopsTheClock) {
    TestTutorial tutorial;
    ServiceInstall<QITutorial> tutorialSlot(&tutorial);
    tutorial.flags = {"lock_spawn"};
    mQueue.LoadOrders(Level(R"(<orders><order time_point="0.5" bike_color="red" bike_type="a"/></orders>)"));
    mQueue.Restart();
    // The flag works while the tutorial has pages; once they are gone the clock runs again
    // although the flag is still set, and the first frame reaches 0.5.
    tutorial.pages = true;
    Frames(5);
    EXPECT_TRUE(mIcons.taken.empty());
    EXPECT_FLOAT_EQ(mQueue.GetClock(), 0.0f);
    tutorial.pages = false;
    Frames(1);
    EXPECT_EQ(mIcons.taken.size(), 1u);
}

TEST_F(OrderQueueTest, ProgressIsFullForALevelWithoutOrders) {
    mQueue.LoadOrders(Level(""));
    EXPECT_EQ(mQueue.GetTotal(), 0u);
    // With no orders there is nothing to divide by, and the progress counts as full rather than
    // empty.
    EXPECT_FLOAT_EQ(mQueue.GetProgress(), 1.0f);
    mQueue.LoadOrders(Level(kTwoOrders));
    EXPECT_FLOAT_EQ(mQueue.GetProgress(), 0.0f);
    // Stopping drops what is left, so progress jumps from 0 to full without an order handed out.
    mQueue.Stop();
    EXPECT_FLOAT_EQ(mQueue.GetProgress(), 1.0f);
    EXPECT_FALSE(mQueue.IsRunning());
}

// The empty biker skin in the second stage must not be counted or chosen.
constexpr const char* kThreeStageSkins = R"(
    <stage><biker skin="moped"/><elf skin="elf_a"/><elf skin="elf_b"/></stage>
    <stage><biker skin="truck"/><biker skin=""/><elf skin="elf_c"/></stage>
    <stage><biker skin="rocket"/><elf skin="elf_d"/></stage>)";

TEST_F(OrderQueueTest, EndlessOrdersAreGeneratedFromTheStageSkinsAndProducts) {
    SeedRandom(11);
    LoadEndless({Stage(2, 2, 1.0f, 0.5f), Stage(1, 1, 1.0f), Stage(1, 1, 1.0f)}, kThreeStageSkins);
    // Biker skins of all stages lie in one list, and each stage keeps a count of its own: one for
    // the second stage, where the empty skin is left out.
    EXPECT_EQ(mQueue.GetBikerSkins(), (std::vector<std::string>{"moped", "truck", "rocket"}));
    EXPECT_EQ(mQueue.GetStages()[1].bikerSkinCount, 1);
    EXPECT_EQ(mQueue.GetStages()[0].elfSkinCount, 2);
    EXPECT_FLOAT_EQ(mQueue.GetClientHate(), 0.5f);
    // The fourth frame brings the first order. Biker and elf skins come from the first stage, and
    // its minimum and maximum of 2 fix the number of clients.
    Frames(4);
    ASSERT_EQ(mIcons.taken.size(), 1u);
    const LevelOrder& order = mIcons.taken[0];
    EXPECT_EQ(order.bikeType, "moped");
    EXPECT_TRUE(order.bikeColor == 0xFFFF0000u || order.bikeColor == 0xFF0000FFu);
    ASSERT_EQ(order.clients.size(), 2u);
    for (const ClientOrder& client : order.clients) {
        EXPECT_TRUE(client.clientType == "elf_a" || client.clientType == "elf_b") << client.clientType;
        // Level "w02" turns into the prefix "w2" on both product names, so the toy "ball" is asked
        // for as "w2ball".
        EXPECT_EQ(client.boxOrders, std::vector<std::string>{"w2ball"});
        ASSERT_EQ(client.wanted.size(), 1u);
        EXPECT_TRUE(client.wanted[0].first == "w2coffee" || client.wanted[0].first == "w2cake");
        EXPECT_EQ(client.color, 0xFFFFFFFFu);
    }
}

// A bike carries at most three riders: a stage asks for one to three clients an order, with one log
// line for the stages that asked for others, and its smaller count first.
TEST_F(OrderQueueTest, AnEndlessOrderHoldsOneToThreeClientsWhateverItsStageAsks) {
    // Both counts are brought into 1 to 3 and then put in order: 5 and 2 become 3 and 2, held as 2
    // to 3, while -5 and 0 both become 1.
    const struct {
        int32_t minElf, maxElf, heldMin, heldMax;
    } cases[] = {
        {2000000000, 2000000000, 3, 3},
        {100000, 100000, 3, 3},
        {-5, 0, 1, 1},
        {2, 3, 2, 3},
        {3, 1, 1, 3},
        {5, 2, 2, 3},
    };
    std::vector<StageSettings> stages;
    for (const auto& c : cases) stages.push_back(Stage(c.minElf, c.maxElf, 1.0f));
    SeedRandom(4);
    LogCapture log;
    LoadEndless(stages, "");
    // Several stages are out of range, but the load reports them together in one line.
    EXPECT_EQ(log.Count("clients"), 1) << log.Text();
    ASSERT_EQ(mQueue.GetStages().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(mQueue.GetStages()[i].minElf, cases[i].heldMin)
            << cases[i].minElf << " " << cases[i].maxElf;
        EXPECT_EQ(mQueue.GetStages()[i].maxElf, cases[i].heldMax)
            << cases[i].minElf << " " << cases[i].maxElf;
    }
    // The first stage is held at 3 to 3, so its order has exactly three clients instead of two
    // billion.
    Frames(4);
    ASSERT_EQ(mIcons.taken.size(), 1u);
    EXPECT_EQ(mIcons.taken[0].clients.size(), 3u);

    log.Clear();
    // A stage already within the range must not add a line.
    LoadEndless({Stage(1, 3, 1.0f)}, "");
    EXPECT_EQ(log.Count("clients"), 0) << log.Text();
}

TEST_F(OrderQueueTest, AnEndlessOrderTheHudCannotTakeIsLostAndTheNextCountdownStarts) {
    SeedRandom(3);
    LoadEndless({Stage(1, 1, 1.0f)}, "<stage><biker skin=\"moped\"/><elf skin=\"elf_a\"/></stage>");
    mIcons.canAdd = false;
    // The order falls due on the fourth frame and is lost, and the countdown is back at 1 at once.
    // Unlike a career order it does not wait, so four more frames bring just one.
    Frames(4);
    EXPECT_TRUE(mIcons.taken.empty());
    EXPECT_FLOAT_EQ(mQueue.GetCountdown(), 1.0f);
    mIcons.canAdd = true;
    Frames(4);
    EXPECT_EQ(mIcons.taken.size(), 1u);
}

TEST_F(OrderQueueTest, TheStageAdvancesAtTheNextOrderAfterTenGroupsAndHoldsAtTheLast) {
    ScopedAchievements achievements;
    SeedRandom(5);
    LoadEndless({Stage(1, 1, 1.0f, 0.1f), Stage(1, 1, 1.0f, 0.2f), Stage(1, 1, 1.0f, 0.3f)},
                kThreeStageSkins);
    const struct {
        int groups;
        size_t stage;
        const char* biker;
    } steps[] = {{9, 0, "moped"}, {1, 1, "moped"}, {0, 1, "truck"}, {10, 2, "truck"}, {10, 2, "rocket"}};
    // Ten counted groups make the stage due to change, but the change comes with the next order,
    // which still carries the old stage's biker. After 9 + 1 groups the order is a moped and the
    // index is 1; the truck appears one order later. Ten more groups lead to stage 2 in the same
    // way, and a further ten leave the index there.
    for (const auto& step : steps) {
        for (int i = 0; i < step.groups; ++i) mQueue.CountGroupOrder();
        // Cleared so that the first entry is the order of this step.
        mIcons.taken.clear();
        Frames(4);
        ASSERT_EQ(mIcons.taken.size(), 1u);
        EXPECT_EQ(mIcons.taken[0].bikeType, step.biker);
        EXPECT_EQ(mQueue.GetStageIndex(), step.stage);
    }
    EXPECT_FLOAT_EQ(mQueue.GetClientHate(), 0.3f);
    // The third set of ten groups counts as an advance too, although the stage stays at the last
    // one.
    EXPECT_EQ(gAchievementState->GetStageAdvances(), 3);
}

TEST_F(OrderQueueTest, AnEndlessLevelWithoutStagesMakesNoOrdersWithOneLogLine) {
    LogCapture log;
    LoadEndless({}, "");
    // Fifty frames would show a message repeated per frame; the line must come once.
    Frames(50);
    EXPECT_TRUE(mIcons.taken.empty());
    EXPECT_EQ(log.Count("no stages"), 1) << log.Text();
    EXPECT_FLOAT_EQ(mQueue.GetClientHate(), 0.0f);
}

TEST_F(OrderQueueTest, AStageWithoutSkinsGivesTheEmptySkinAndExtraStageElementsAreIgnored) {
    SeedRandom(9);
    LogCapture log;
    LoadEndless({Stage(1, 1, 1.0f), Stage(1, 1, 1.0f)}, R"(<stage/>
        <stage><biker skin="truck"/><elf skin="elf_c"/></stage><stage><biker skin="extra"/></stage>)");
    // Elements count from 0, so with two stages the third element is number 2; its skin must not
    // enter the list either.
    EXPECT_EQ(log.Count("stage element 2"), 1) << log.Text();
    EXPECT_EQ(mQueue.GetBikerSkins(), std::vector<std::string>{"truck"});
    Frames(4);
    ASSERT_EQ(mIcons.taken.size(), 1u);
    // The first stage has no skins, and its order must not borrow the truck of the second.
    EXPECT_EQ(mIcons.taken[0].bikeType, "");
    ASSERT_EQ(mIcons.taken[0].clients.size(), 1u);
    EXPECT_EQ(mIcons.taken[0].clients[0].clientType, "");
}

TEST_F(OrderQueueTest, AnEmptyFoodOrToyTableMakesNoOrderAndTheCountdownGoesOn) {
    for (auto* table : {&gFoodProducts, &gToyProducts}) {
        // Refills both tables, so that in each pass exactly one is empty and the other can't be
        // the cause.
        SetUp();
        table->clear();
        LoadEndless({Stage(1, 1, 1.0f)}, "<stage><biker skin=\"moped\"/><elf skin=\"elf_a\"/></stage>");
        mIcons.taken.clear();
        Frames(4);
        EXPECT_TRUE(mIcons.taken.empty());
        // A countdown back at 1 shows that the queue tried, made nothing and went on instead of
        // sticking at zero.
        EXPECT_FLOAT_EQ(mQueue.GetCountdown(), 1.0f);
    }
}

}  // namespace
