/*
 * Runs toy machines through their work cycles on a level fixture and checks animations, products,
 * sounds and log messages. In the three-part line a visit to the order starts its factory, the
 * factory works its set time and fills its charger, and a visit to the charger puts the product in
 * hand. The self factory does the same in one object, passing through production, delay, work and
 * ready, and it can break and be repaired. Tests move time on with Play, naming the machines to
 * step, and then look at the state reached.
 */
#include <gtest/gtest.h>

#include <map>

#include "graphics/item_helper_manager.h"
#include "line_fixture.h"
#include "objects/lines/animal_line.h"
#include "support/sound_recorder.h"

namespace {

class AnimalLineTest : public LineTest {
  protected:
    void SetUp() override {
        LineTest::SetUp();
        // The clips carry the names of the states, so GetCurrentAnim tells the tests which state a
        // self factory is in.
        WriteAnim("nest", {"idle", "production", "delay", "work", "ready"}, 2, 4);
    }
    // Takes the whole attribute text, such as time="2", or an empty string to leave the attribute
    // out. The parts find each other by name, so they are made from the tray back to the order,
    // each naming one that exists already; the first call gives tray1, factory1 and order1.
    void Build(const std::string& time) {
        std::string n = std::to_string(++mLines);
        mTray = Machine<QCAnimalCharger>(R"(<object class="animal_charger"><part name="bear"/></object>)",
                                         "tray" + n);
        mFactory =
            Machine<QCAnimalFactory>(R"(<object class="animal_factory" factory_part="works" charger="tray)" +
                                         n + R"(" )" + time + R"(><part name="works"/></object>)",
                                     "factory" + n);
        mOrder = Machine<QCAnimalOrder>(
            R"(<object class="animal_order" factory="factory)" + n + R"(" product="teddy"/>)", "order" + n);
    }
    QCAnimalSelfFactory* Nest(const std::string& attributes) {
        return Machine<QCAnimalSelfFactory>(R"(<object class="animal_self_factory" product="teddy" )" +
                                                attributes + R"(><part name="nest"/></object>)",
                                            "nest" + std::to_string(++mLines));
    }
    // Counts for Build and Nest together, so names stay unique when a test makes several lines in
    // a loop. The pointers below follow the newest line only.
    int mLines = 0;
    QCAnimalCharger* mTray = nullptr;
    QCAnimalFactory* mFactory = nullptr;
    QCAnimalOrder* mOrder = nullptr;
};

TEST_F(AnimalLineTest, AVisitWorksAtTheCookMultiplierThenReadyAndBackToIdleFillTheTray) {
    for (const CookCase& c : kCookCases) {
        SCOPED_TRACE(c.cook);
        mTimes->cookTime = c.cook;
        Build(R"(time="2")");
        EXPECT_EQ(PartAnim(mFactory, "works"), "idle");
        EXPECT_TRUE(Visit(mOrder));
        EXPECT_EQ(PartAnim(mFactory, "works"), "work");
        EXPECT_FALSE(Asks(mOrder));
        // The two plays bracket the end of the work: 0.05 s before it the part still works, 0.05 s
        // after it the part is ready. A multiplier applied wrongly fails one side or the other.
        Play(c.work - 0.05f, {mFactory});
        EXPECT_EQ(PartAnim(mFactory, "works"), "work");
        Play(0.1f, {mFactory});
        EXPECT_EQ(PartAnim(mFactory, "works"), "ready");
        // The product is on the tray by the time the part plays its way back to idle, not only
        // once it is idle.
        Play(0.2f, {mFactory});
        EXPECT_TRUE(mTray->HasProduct());
        EXPECT_EQ(PartAnim(mFactory, "works"), "backtoidle");
        Play(0.2f, {mFactory});
        EXPECT_EQ(PartAnim(mFactory, "works"), "idle");
        // Its tray full, the factory stays busy until the product is taken.
        EXPECT_TRUE(mFactory->IsBusy());
        EXPECT_FALSE(Asks(mOrder));
        EXPECT_TRUE(Visit(mTray));
        EXPECT_EQ(Held(), (std::vector<std::string>{"teddy"}));
        // Taking the product frees the factory at once, with no step played in between, since it
        // holds nothing more to deliver.
        EXPECT_TRUE(Asks(mOrder));
        Hold({});
    }
}

// The foreign product lands on the tray while the factory works. After 2 s, twice the work time,
// the tray still holds it: a finished product waits and never overwrites another. Emptying the
// tray leaves the factory busy, and the next short step delivers its own product.
TEST_F(AnimalLineTest, ATrayFilledMeanwhileKeepsTheFactoryBusyUntilItIsTaken) {
    Build(R"(time="1")");
    EXPECT_TRUE(Visit(mOrder));
    mTray->Fill("robot");
    Play(2.0f, {mFactory});
    EXPECT_EQ(mTray->GetProduct(), "robot");
    EXPECT_TRUE(Visit(mTray));
    EXPECT_TRUE(mFactory->IsBusy());
    Play(0.05f, {mFactory});
    EXPECT_EQ(mTray->GetProduct(), "teddy");
}

// Zero, negative and absent times behave alike: the visit is accepted and the work is over after
// 0.01 s.
TEST_F(AnimalLineTest, AWorkOfNoTimeIsReadyOnTheNextStep) {
    for (const char* time : {R"(time="0")", R"(time="-1")", ""}) {
        SCOPED_TRACE(time);
        Build(time);
        EXPECT_TRUE(Visit(mOrder));
        Play(0.01f, {mFactory});
        EXPECT_EQ(PartAnim(mFactory, "works"), "ready");
    }
}

TEST_F(AnimalLineTest, PartnersThatAreMissingOrOfAnotherClassAreToldOnceAndTheVisitIsRefused) {
    SoundRecorder sounds({"wrong"});
    auto* lost = Machine<QCAnimalOrder>(R"(<object class="animal_order" factory="cat"/>)", "lost");
    auto* lone =
        Machine<QCAnimalFactory>(R"(<object class="animal_factory" charger="nobody" time="0"/>)", "lone");
    Activate(lost);
    // One message for each of the two machines, as each has one bad name; activating the first
    // again adds none.
    EXPECT_EQ(mLog.Count("names no object"), 2) << mLog.Text();
    // Drops sounds recorded so far, so that the next Take shows the refusal's alone.
    sounds.Take();
    EXPECT_FALSE(Asks(lost));
    EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"wrong"}));
    // Without tray it still cycles.
    lone->Start("teddy");
    Play(0.01f, {lone});
    EXPECT_FALSE(lone->IsBusy());
}

// No time attribute is given, so the plain delay is the default of 5 s, and the owned upgrade
// replaces it with advanced_time, 1 s. The cook multiplier divides either one: 5 / 2 = 2.5 and 1 /
// 2 = 0.5.
TEST_F(AnimalLineTest, TheSelfFactoryWalksItsStatesAtTheCookMultiplierAndTheUpgradedTime) {
    const struct {
        float cook;
        bool upgraded;
        float delay;
    } cases[] = {{1.0f, false, 5.0f}, {2.0f, false, 2.5f}, {1.0f, true, 1.0f}, {2.0f, true, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cook) + (c.upgraded ? " upgraded" : ""));
        mTimes->cookTime = c.cook;
        mFlags.set.clear();
        if (c.upgraded) mFlags.set.insert("faster");
        QCAnimalSelfFactory* nest = Nest(R"(advanced_time="1" upgrade_stage_1="faster")");
        EXPECT_TRUE(Visit(nest));
        EXPECT_EQ(nest->GetCurrentAnim(), "production");
        // Steps finely through the production, for 1 s at most, so that the delay is measured from
        // its start to within 0.01 s. That keeps the 0.05 s margins below meaningful.
        for (int frame = 0; frame < 100 && !nest->IsWaiting(); ++frame) Play(0.01f, {nest});
        EXPECT_TRUE(nest->IsWaiting());
        EXPECT_EQ(nest->GetCurrentAnim(), "delay");
        Play(c.delay - 0.05f, {nest});
        EXPECT_TRUE(nest->IsWaiting());
        Play(0.1f, {nest});
        EXPECT_EQ(nest->GetCurrentAnim(), "work");
        Play(0.25f, {nest});
        EXPECT_TRUE(nest->IsReady());
        // Ready, it is only taken from.
        EXPECT_TRUE(Visit(nest));
        EXPECT_EQ(Held(), (std::vector<std::string>{"teddy"}));
        EXPECT_FALSE(nest->IsReady());
        Hold({});
    }
}

// With break_use_min at 1 the first work uses up the machine. It is then broken and ready
// together: the first visit starts the repair, and the product survives it to be taken by the next
// visit.
TEST_F(AnimalLineTest, TheSelfFactoryBreaksAtTheEndOfAWorkAndIsReadyAfterTheRepair) {
    QCAnimalSelfFactory* nest = Nest(R"(time="0" break_use_min="1" repair_time="1")");
    EXPECT_TRUE(Visit(nest));
    Play(0.5f, {nest});
    EXPECT_TRUE(nest->IsBroken());
    EXPECT_TRUE(nest->IsReady());
    HelperEvent event;
    event.mode = 1;
    event.name = "bike_help";
    EXPECT_FALSE(nest->MatchHelperEvent(event, {"teddy"}));
    EXPECT_TRUE(Visit(nest));
    Play(1.05f, {nest});
    EXPECT_FALSE(nest->IsBroken());
    EXPECT_TRUE(nest->MatchHelperEvent(event, {"teddy"}));
    // The same hint matches once; repeated on a machine that has already answered it, it does not
    // match again.
    EXPECT_FALSE(nest->MatchHelperEvent(event, {"teddy"}));
    EXPECT_TRUE(Visit(nest));
    EXPECT_EQ(Held(), (std::vector<std::string>{"teddy"}));
}

// A line that cannot deliver says so at the visit: a factory without a tray, or no product.
TEST_F(AnimalLineTest, ALineWithoutATrayOrAProductRefusesTheVisitWithWrong) {
    SoundRecorder sounds({"wrong"});
    Machine<QCAnimalFactory>(R"(<object class="animal_factory" charger="cat" time="1"/>)", "bare");
    Build(R"(time="1")");
    auto* toBare =
        Machine<QCAnimalOrder>(R"(<object class="animal_order" factory="bare" product="teddy"/>)", "to_bare");
    // The name factory1 relies on the Build above being the first use of the counter in this test.
    auto* empty = Machine<QCAnimalOrder>(R"(<object class="animal_order" factory="factory1"/>)", "empty");
    EXPECT_EQ(mLog.Count("\"bare\""), 1) << mLog.Text();
    EXPECT_EQ(mLog.Count("\"empty\""), 1) << mLog.Text();
    sounds.Take();
    for (QCAnimalOrder* order : {toBare, empty}) {
        SCOPED_TRACE(order->GetName());
        EXPECT_FALSE(Asks(order));
        EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"wrong"}));
    }
    // The order without a product names this working factory, so the refusal must come before the
    // factory is started.
    EXPECT_FALSE(mFactory->IsBusy());
}

// Switched off and on at any moment of its cycle, the line starts empty and works again.
TEST_F(AnimalLineTest, ALineSwitchedOffAndOnMidWorkStartsEmptyAndWorksAgain) {
    // With a work of 1 s these moments fall in the work, just after it, on the way back and at
    // rest. By the last two the tray is already full, so both a pending and a delivered product
    // are covered.
    const struct {
        float played;
        const char* anim;
    } cases[] = {{0.5f, "work"}, {1.05f, "ready"}, {1.25f, "backtoidle"}, {1.5f, "idle"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anim);
        Build(R"(time="1")");
        EXPECT_TRUE(Visit(mOrder));
        Play(c.played, {mFactory});
        EXPECT_EQ(PartAnim(mFactory, "works"), c.anim);
        // All three go off before any comes back on, so no part restarts beside a partner still in
        // its old state.
        for (QCItem* object : std::initializer_list<QCItem*>{mTray, mFactory, mOrder})
            object->SetActive(false);
        for (QCItem* object : std::initializer_list<QCItem*>{mTray, mFactory, mOrder})
            object->SetActive(true);
        EXPECT_FALSE(mFactory->IsBusy());
        EXPECT_FALSE(mTray->HasProduct());
        EXPECT_EQ(PartAnim(mFactory, "works"), "idle");
        // Twice the work time passes without a visit, which would show any product left over from
        // the interrupted cycle.
        Play(2.0f, {mFactory});
        EXPECT_FALSE(mTray->HasProduct());
        EXPECT_TRUE(Visit(mOrder));
        Play(1.5f, {mFactory});
        EXPECT_TRUE(mTray->HasProduct());
    }
}

// The self factory without a product makes nothing; with hands full, its ready product waits and
// no new work starts; a work of no time is ready after the production.
TEST_F(AnimalLineTest, TheSelfFactoryRefusesWithoutAProductAndKeepsItsFullTray) {
    auto* empty = Machine<QCAnimalSelfFactory>(
        R"(<object class="animal_self_factory" product="" time="0"><part name="nest"/></object>)", "empty");
    EXPECT_EQ(mLog.Count(empty->GetName()), 1) << mLog.Text();
    EXPECT_FALSE(Asks(empty));
    for (const char* time : {R"(time="0")", R"(time="-2")"}) {
        SCOPED_TRACE(time);
        QCAnimalSelfFactory* nest = Nest(time);
        EXPECT_TRUE(Visit(nest));
        Play(0.6f, {nest});
        EXPECT_TRUE(nest->IsReady());
        // Two products fill the hands, so the ready one cannot be taken. The refusal must neither
        // lose it nor start a new work.
        Hold({"cup", "tea"});
        EXPECT_FALSE(Asks(nest));
        EXPECT_TRUE(nest->IsReady());
        EXPECT_FALSE(nest->IsWorking());
        Hold({});
        EXPECT_TRUE(Visit(nest));
        EXPECT_EQ(Held(), (std::vector<std::string>{"teddy"}));
        Hold({});
    }
}

// Switched off and on at any moment, the self factory starts idle and whole and works again.
TEST_F(AnimalLineTest, TheSelfFactorySwitchedOffAndOnStartsIdleAndWorksAgain) {
    const char* moments[] = {"production", "delay", "work", "ready", "broken", "repairing"};
    for (const std::string moment : moments) {
        SCOPED_TRACE(moment);
        bool breaks = moment == "broken" || moment == "repairing";
        // A break_use_min of 0 leaves the machine whole, while 1 breaks it after its first work.
        // The repair of 5 s is longer than any play here.
        QCAnimalSelfFactory* nest =
            Nest(std::string(R"(time="1" repair_time="5" break_use_min=")") + (breaks ? "1" : "0") + "\"");
        EXPECT_TRUE(Visit(nest));
        // Production is short, so with a delay of 1 s the machine is waiting at 0.5 s and working
        // at 1.3 s. The moments not listed take 2 s, by which the work has ended in ready or
        // broken.
        const std::map<std::string, float> played = {{"production", 0.1f}, {"delay", 0.5f}, {"work", 1.3f}};
        Play(played.count(moment) ? played.at(moment) : 2.0f, {nest});
        if (moment == "repairing") {
            EXPECT_TRUE(Visit(nest));
        }
        EXPECT_EQ(nest->IsBroken(), breaks);
        if (!nest->IsBroken()) {
            EXPECT_EQ(nest->GetCurrentAnim(), moment);
        }
        nest->SetActive(false);
        nest->SetActive(true);
        EXPECT_FALSE(nest->IsBroken());
        EXPECT_FALSE(nest->IsReady());
        EXPECT_FALSE(nest->IsWorking());
        EXPECT_FALSE(nest->IsWaiting());
        EXPECT_EQ(nest->GetCurrentAnim(), "idle");
        EXPECT_TRUE(Visit(nest));
        Play(2.0f, {nest});
        // This holds for the breaking cases too, since a machine broken at the end of its work is
        // also ready.
        EXPECT_TRUE(nest->IsReady());
    }
}

// Switching off matches whatever the mode, name and products, but a hidden machine does not match
// even that. Switching on needs mode 1 or 2, the exact hint name (bike_helper fails) and the
// machine's product among those asked for.
TEST_F(AnimalLineTest, TheSelfFactoryLightsForTheBikesHintOnlyWhenShownWholeAndAskedForItsProduct) {
    const struct {
        const char* what;
        int kind, mode;
        const char* name;
        std::vector<std::string> names;
        bool hidden, match;
    } cases[] = {
        {"asked", HelperEvent::kOn, 1, "bike_help", {"cup", "teddy"}, false, true},
        {"mode 2", HelperEvent::kOn, 2, "bike_help", {"teddy"}, false, true},
        {"switched off", HelperEvent::kOff, 0, "", {}, false, true},
        {"hidden", HelperEvent::kOff, 0, "", {}, true, false},
        {"mode 0", HelperEvent::kOn, 0, "bike_help", {"teddy"}, false, false},
        {"another hint", HelperEvent::kOn, 1, "bike_helper", {"teddy"}, false, false},
        {"another product", HelperEvent::kOn, 1, "bike_help", {"cup"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new machine for each case, because one that has matched a hint would refuse its
        // repeat.
        QCAnimalSelfFactory* nest = Nest("");
        if (c.hidden) nest->SetVisible(false);
        HelperEvent event;
        event.kind = c.kind;
        event.mode = c.mode;
        event.name = c.name;
        EXPECT_EQ(nest->MatchHelperEvent(event, c.names), c.match);
    }
}

TEST_F(AnimalLineTest, ThePlacementOverridesTheSelfFactorysUsesBetweenBreakdowns) {
    QCAnimalSelfFactory* nest = Nest(R"(time="0" break_use_min="5")");
    nest->BindLevel(Root(R"(<root><object break_use_min="1"/></root>)").first_child());
    // Activated again after the binding, so that the count of uses starts from the placement's 1
    // and not from the 5 of the object's own description.
    Activate(nest);
    EXPECT_EQ(nest->GetUsesLeft(), 1);
    EXPECT_TRUE(Visit(nest));
    Play(0.6f, {nest});
    EXPECT_TRUE(nest->IsBroken());
}

// The level goes while the tray and the self factory hold their products.
TEST_F(AnimalLineTest, ALevelUnloadedWithAProductOnTheTrayLetsGoOfItsObjects) {
    // Objects that refer to each other must come apart cleanly both ways: deactivated first, or
    // destroyed while still active and full.
    for (bool deactivated : {true, false}) {
        SCOPED_TRACE(deactivated ? "deactivated first" : "destroyed at once");
        Build(R"(time="1")");
        QCAnimalSelfFactory* nest = Nest(R"(time="0")");
        EXPECT_TRUE(Visit(nest));
        EXPECT_TRUE(Visit(mOrder));
        Play(1.5f, {mFactory, nest});
        EXPECT_TRUE(mTray->HasProduct());
        EXPECT_TRUE(nest->IsReady());
        if (deactivated) mObjects.DeactivateLevelObjects();
        // The fixture's pointers are stale from here until the next turn's Build sets them again.
        mObjects.DestroyLevelObjects();
        EXPECT_TRUE(gItemList.empty());
    }
}

}  // namespace
