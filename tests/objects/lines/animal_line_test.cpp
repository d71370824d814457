#include <gtest/gtest.h>

#include "graphics/item_helper_manager.h"
#include "line_fixture.h"
#include "objects/lines/animal_line.h"
#include "support/sound_recorder.h"

namespace {

class AnimalLineTest : public LineTest {
  protected:
    void SetUp() override {
        LineTest::SetUp();
        WriteAnim("nest", {"idle", "production", "delay", "work", "ready"}, 2, 4);
    }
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
    int mLines = 0;
    QCAnimalCharger* mTray = nullptr;
    QCAnimalFactory* mFactory = nullptr;
    QCAnimalOrder* mOrder = nullptr;
};

TEST_F(AnimalLineTest, AVisitWorksAtTheCookMultiplierThenReadyAndBackToIdleFillTheTray) {
    const struct {
        float cook;
        float work;
    } cases[] = {{1.0f, 2.0f}, {2.0f, 1.0f}, {0.5f, 4.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cook);
        mTimes->cookTime = c.cook;
        Build(R"(time="2")");
        EXPECT_EQ(PartAnim(mFactory, "works"), "idle");
        EXPECT_TRUE(Visit(mOrder));
        EXPECT_EQ(PartAnim(mFactory, "works"), "work");
        EXPECT_FALSE(Asks(mOrder));
        Play(c.work - 0.05f, {mFactory});
        EXPECT_EQ(PartAnim(mFactory, "works"), "work");
        Play(0.1f, {mFactory});
        EXPECT_EQ(PartAnim(mFactory, "works"), "ready");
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
        EXPECT_TRUE(Asks(mOrder));
        Hold({});
    }
}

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
    EXPECT_EQ(mLog.Count("names no object"), 2) << mLog.Text();
    sounds.Take();
    EXPECT_FALSE(Asks(lost));
    EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"wrong"}));
    // Without tray it still cycles.
    lone->Start("teddy");
    Play(0.01f, {lone});
    EXPECT_FALSE(lone->IsBusy());
}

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
    EXPECT_FALSE(nest->MatchHelperEvent(event, {"teddy"}));
    EXPECT_TRUE(Visit(nest));
    EXPECT_EQ(Held(), (std::vector<std::string>{"teddy"}));
}

}  // namespace
