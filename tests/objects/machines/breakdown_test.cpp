/*
 * Tests the breakdown helper and its satellites through two small classes that pass their own
 * events on to them. Uses are counted down to a breakdown, a visit to the broken machine or to one
 * of its satellites starts the repair, and the machine's updates carry the repair to its end,
 * which mends the satellites too. The fixture registers both classes under names the level's
 * registry knows, so that they are made from XML like other objects. Satellites have to be in play
 * before the machine that lists them.
 */
#include <gtest/gtest.h>

#include <set>

#include "objects/machine_fixture.h"
#include "objects/machines/breakdown_helper.h"

namespace {

// A machine that counts its uses by hand, and a satellite that starts its repair when visited.
class TestMachine : public QCPickItem, public QCBreakdownHelper {
  public:
    // Each override below calls the item's own version first and then hands the same event to the
    // helper, which has no other way here to learn of loading, activation, frames or ended
    // animations.
    TestMachine() : QCBreakdownHelper(this) {}
    void Load(XmlNode node) override {
        QCPickItem::Load(node);
        QCBreakdownHelper::Load(node);
    }
    void BindLevel(XmlNode placement) override {
        QCPickItem::BindLevel(placement);
        LoadPlacement(placement);
    }
    void SetActive(bool on) override {
        QCPickItem::SetActive(on);
        Init(on);
    }
    void Update() override {
        QCPickItem::Update();
        UpdateRepair();
    }
    // An unbroken machine refuses each visit, so a visit that succeeds in these tests is the start
    // of a repair.
    bool Interact(QCItem* other, bool testOnly, int& result) override {
        return IsBroken() ? InteractBroken(testOnly) : false;
    }
    // The helper needs the name of the ended animation: a breakdown begun with Use("stamp") waits
    // for it before the broken parts are shown.
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override {
        QCPickItem::OnAnimEnd(part, anim);
        OnOwnerAnimEnd(anim);
    }
};

class TestSatellite : public QCPickItem, public QCBreackdownSatellite {
  public:
    TestSatellite() : QCBreackdownSatellite(this) {}
    void Load(XmlNode node) override {
        QCPickItem::Load(node);
        QCBreackdownSatellite::Load(node);
    }
    void SetActive(bool on) override {
        QCPickItem::SetActive(on);
        Init(on);
    }
    bool Interact(QCItem* other, bool testOnly, int& result) override { return InteractRepair(testOnly); }
    // The base version still has to run after the count. OnBroken below counts without calling its
    // base, and the bell's part turns to "broken" all the same, so showing broken parts does not
    // hang on that hook.
    void OnRepaired() override {
        ++repaired;
        QCBreackdownSatellite::OnRepaired();
    }
    void OnBroken() override { ++broken; }
    int repaired = 0, broken = 0;
};

class BreakdownTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        // Filled after the base SetUp, which runs FillObjectTypes, so that these two entries are
        // the last word for their names. TearDown empties them again before the base is taken
        // down.
        GetObjectTypes().Fill("music_charger", MakeType<QCItem, TestSatellite>);
        GetObjectTypes().Fill("music_factory", MakeType<QCItem, TestMachine>);
        WriteAnim("press", {"idle", "stamp"}, 2, 4);
        WriteAnim("lid", {"idle", "broken"}, 1, 4);
        WriteAnim("wrench", {"idle", "repair"}, 1, 4);
        WriteAnim("bell", {"idle", "broken"}, 1, 4);
    }
    void TearDown() override {
        GetObjectTypes().Fill("music_charger", nullptr);
        GetObjectTypes().Fill("music_factory", nullptr);
        MachineTest::TearDown();
    }
    // The element mixes good entries with bad ones on purpose: an empty repair part, a satellite
    // name that nobody has, and "cat", which is a plain item and no satellite. A press must work
    // in spite of them.
    TestMachine* Press(const std::string& attributes) {
        return Machine<TestMachine>(R"(<object class="music_factory" )" + attributes + R"(>
            <part name="press"/><part name="lid"/><part name="wrench"/>
            <repair_parts part="wrench"/><repair_parts part=""/><broken_parts part="lid"/>
            <broken_satellites object="bell1"/><broken_satellites object="bell2"/>
            <broken_satellites object="nobody"/><broken_satellites object="cat"/></object>)",
                                    "press");
    }
    TestSatellite* Bell(const std::string& name) {
        return Machine<TestSatellite>(R"(<object class="music_charger"><part name="bell"/>
            <broken_parts part="bell"/></object>)",
                                      name);
    }
};

TEST(BreakdownDraw, UsesBetweenBreakdownsComeFromTheTwoBounds) {
    // A lower bound of zero or less gives -1 whatever the upper one is, and an upper bound below
    // the lower one gives the lower: {5, 3} draws 5. Otherwise both ends are included, as {2, 4}
    // draws 2, 3 and 4.
    const struct {
        int useMin, useMax;
        std::set<int> drawn;
    } cases[] = {{0, 5, {-1}}, {-2, 0, {-1}}, {3, 3, {3}}, {5, 3, {5}}, {3, 0, {3}}, {2, 4, {2, 3, 4}}};
    SeedRandom(11);
    for (const auto& c : cases) {
        std::set<int> drawn;
        // Two hundred draws make it practically certain that each of the three values of the
        // widest range turns up.
        for (int i = 0; i < 200; ++i) drawn.insert(QCBreakdownHelper::DrawUses(c.useMin, c.useMax));
        EXPECT_EQ(drawn, c.drawn) << c.useMin << ".." << c.useMax;
    }
}

TEST_F(BreakdownTest, BreaksOnEveryThirdUseAndDrawsAgainAfterEachBreakdown) {
    TestMachine* press = Press(R"(break_use_min="3" break_use_max="3")");
    std::vector<bool> broke;
    for (int i = 0; i < 6; ++i) {
        broke.push_back(press->Use());
        // Mended at once, so that the next use counts towards a new breakdown: uses 1 and 2 pass,
        // 3 breaks, 4 and 5 pass, 6 breaks.
        if (press->IsBroken()) press->FinishRepair();
    }
    EXPECT_EQ(broke, (std::vector<bool>{false, false, true, false, false, true}));
    // An upper bound alone is not enough: without a lower one the machine does not break.
    TestMachine* never = Press(R"(break_use_max="3")");
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(never->Use());
}

TEST_F(BreakdownTest, ThePlacementMakesOneMachineBreakOnEveryUse) {
    // Made with Make and not Machine, because the placement must be bound before the object is
    // activated. Its bound of 1 takes the place of the element's 5.
    auto* press =
        dynamic_cast<TestMachine*>(Make(R"(<object class="music_factory" break_use_min="5"/>)", "press"));
    press->BindLevel(Root(R"(<root><object break_use_min="1"/></root>)").first_child());
    Activate(press);
    EXPECT_TRUE(press->Use());
    press->FinishRepair();
    EXPECT_TRUE(press->Use());
}

TEST_F(BreakdownTest, ARepairOfNoTimeEndsOnTheFirstFrameThatRunsNotWhilePaused) {
    TestMachine* press = Press(R"(break_use_min="1")");
    press->Break();
    EXPECT_TRUE(Visit(press));
    EXPECT_TRUE(press->IsRepairing());
    gFrameTime = 0.0f;
    // Without a repair time the repair is due at once, yet frames of zero length must not end it.
    for (int i = 0; i < 10; ++i) press->Update();
    EXPECT_TRUE(press->IsBroken());
    Play(0.01f, {press});
    EXPECT_FALSE(press->IsBroken());
}

TEST_F(BreakdownTest, ABreakWithAnAnimationShowsTheBrokenPartsWhenItEnds) {
    // The repair time of 1 s matters in the second half: the repair is still running after the
    // 0.25 s played there, so an idle lid cannot be put down to a finished repair.
    TestMachine* press = Press(R"(break_use_min="1" repair_time="1")");
    QCItemPart* lid = press->FindPart("lid");
    press->PlayAnim("stamp", false, false);
    EXPECT_TRUE(press->Use("stamp"));
    EXPECT_NE(lid->GetCurrentAnim(), "broken");
    Play(0.25f, {press});
    EXPECT_EQ(lid->GetCurrentAnim(), "broken");

    // The repair starts before the animation ends: this breakdown never shows its broken parts.
    press->FinishRepair();
    press->PlayAnim("stamp", false, false);
    press->Use("stamp");
    int result = 0;
    press->Interact(mBoss, false, result);
    ASSERT_TRUE(press->IsRepairing());
    Play(0.25f, {press});
    EXPECT_EQ(lid->GetCurrentAnim(), "idle");
}

TEST_F(BreakdownTest, SatellitesBreakWithTheMachineStartItsRepairAndAreMendedWithIt) {
    // The bells come first because the press has its list of satellites as soon as it is made.
    TestSatellite* bell1 = Bell("bell1");
    TestSatellite* bell2 = Bell("bell2");
    TestMachine* press = Press(R"(break_use_min="1" repair_time="2")");
    ASSERT_EQ(press->GetSatellites().size(), 2u);  // unknown names and other objects are skipped
    EXPECT_EQ(bell1->GetMachine(), press);
    EXPECT_FALSE(Asks(bell1));
    press->Break();
    EXPECT_EQ(bell1->broken + bell2->broken, 2);
    EXPECT_EQ(bell2->FindPart("bell")->GetCurrentAnim(), "broken");
    EXPECT_TRUE(Visit(bell2));
    EXPECT_TRUE(press->IsRepairing());
    EXPECT_EQ(press->FindPart("wrench")->GetCurrentAnim(), "repair");
    // One repair is enough: while it runs, the other satellite refuses a visit too.
    EXPECT_FALSE(Asks(bell1));
    // The bells get no updates of their own, so their mending has to come from the press.
    Play(2.05f, {press});
    EXPECT_FALSE(press->IsBroken());
    EXPECT_EQ(bell1->repaired + bell2->repaired, 2);
    EXPECT_EQ(bell1->FindPart("bell")->GetCurrentAnim(), "idle");
    // Out of play the satellites keep no link to the machine.
    press->SetActive(false);
    EXPECT_EQ(bell1->GetMachine(), nullptr);
    EXPECT_FALSE(Asks(bell1));
}

TEST_F(BreakdownTest, PartsTheMachineLacksAreSkippedWithAWarning) {
    // The element has no parts at all, so each of the two lists names one that cannot be found and
    // gives its own warning.
    Machine<TestMachine>(
        R"(<object class="music_factory"><repair_parts part="gone"/><broken_parts part="lid"/></object>)",
        "bare");
    EXPECT_EQ(LogCount("found not all item parts declared in <repair_parts>"), 1);
    EXPECT_EQ(LogCount("found not all item parts declared in <broken_parts>"), 1);
}

}  // namespace
