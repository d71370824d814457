/*
 * Runs effects against a recording item and checks what reached it. One XML text supplies named
 * commands and the effect tables that map action names to them; the fixture loads both and binds
 * the item to a runner. Tests start actions, step the runner by a fixed time and compare the
 * recorded lists. An update applies a run at its present time and then moves it on, and a run that
 * has filled its period is reported in the following update, so the update counts depend on both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "graphics/effect.h"
#include "graphics/effect_functions.h"
#include "graphics/effect_item.h"
#include "graphics/effect_runner.h"
#include "support/log_capture.h"
#include "support/xml_text.h"

namespace {

// Records what the effects did to it.
class Probe : public QEffectItem {
  public:
    void SetAlpha(float alpha) override { alphas.push_back(alpha); }
    void SetScale(float scale) override { scales.push_back(scale); }
    void SetVisible(bool visible) override { visibles.push_back(visible); }
    void SetOffset(IntPoint offset) override { offsets.push_back(offset); }
    // The name is stored before the callback runs, so a callback can use finished.size() to decide
    // whether to start anything more.
    void OnEffectFinished(const std::string& command, QEffectItem* item) override {
        finished.push_back(command);
        if (onFinished) onFinished(command);
    }
    std::vector<QEffectItem*> GetEffectChildren() override { return children; }

    std::vector<float> alphas, scales;
    std::vector<bool> visibles;
    std::vector<IntPoint> offsets;
    std::vector<std::string> finished;
    std::vector<QEffectItem*> children;
    std::function<void(const std::string&)> onFinished;
};

// A range's from and to are fractions of the period, while a function's own from and to are the
// values it passes on: rise works from 0.25 to 0.75 of 2 s, that is from 0.5 to 1.5 s. The
// repeated rise command, rise action and probe effect serve the loading test.
const char* const kEffects = R"(<root>
  <command name="rise" period="2">
    <range type="range" from="0.25" to="0.75"><function name="scale" from="0" to="1"/></range>
  </command>
  <command name="ping" period="1">
    <range type="point" from="0.5"><function name="visible" visible="true"/></range>
  </command>
  <command name="blink" period="0.5" loop="true" name2="x">
    <range type="range" from="0" to="1"><function name="blend" from="1" to="0"/></range>
  </command>
  <command name="timer" period="0.3"/>
  <command name="bare"/>
  <command name="flat" period="1">
    <range type="range" from="0.5" to="0.5"><function name="scale" from="0" to="2"/></range>
  </command>
  <command name="last" period="1">
    <range type="point" from="1"><function name="visible" visible="false"/></range>
  </command>
  <command name="instant" period="0">
    <range type="range" from="0" to="1"><function name="blend" from="0" to="1"/></range>
    <range type="point" from="0.5"><function name="visible" visible="true"/></range>
  </command>
  <command name="slide" period="1">
    <range type="range" from="0" to="1"><function name="offset" fromx="0" fromy="0" tox="10" toy="-10"/></range>
  </command>
  <command name="pass" period="1">
    <range type="point" from="0"><function name="notice" id_message="onshow"/></range>
  </command>
  <command name="odd" period="1">
    <range from="0" to="1"><function name="scale" from="0" to="1"/></range>
    <range type="range"><function name="Scale" from="0" to="1"/><function name="create_particle" ps_name="a"/></range>
  </command>
  <command name="rise" period="9"/>
  <effect name="probe">
    <action name="rise" command="rise"/>
    <action name="ping" command="ping"/>
    <action name="blink" command="blink"/>
    <action name="timer" command="timer"/>
    <action name="bare" command="bare"/>
    <action name="flat" command="flat"/>
    <action name="last" command="last"/>
    <action name="instant" command="instant"/>
    <action name="slide" command="slide"/>
    <action name="pass" command="pass"/>
    <action name="onshow" command="ping"/>
    <action name="also_rise" command="rise"/>
    <action name="missing" command="nowhere"/>
    <action name="rise" command="ping"/>
  </effect>
  <effect name="probe"><action name="ping" command="rise"/></effect>
</root>)";

class EffectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        XmlNode root = mXml.Root(kEffects);
        mLibrary->LoadEffectCommands(root);
        mLibrary->LoadEffects(root);
        mProbe.BindEffect(FindEffect("probe"), &mRunner);
    }
    void Updates(int count, float dt) {
        for (int i = 0; i < count; ++i) mRunner.Update(dt);
    }

    // Members are destroyed from the bottom up, and the order matters: the probe goes while its
    // runner still exists, and the library holding the loaded effects outlives both.
    XmlText mXml;
    LogCapture mLog;
    ScopedService<EffectLibrary> mLibrary;
    EffectRunner mRunner;
    Probe mProbe;
};

TEST_F(EffectTest, ARangeAppliesWhileTheRunIsInsideIt) {
    ASSERT_NE(mProbe.RunAction("rise", false), nullptr);
    // Update n applies at (n - 1) * 0.125 s, so updates 5 to 13 hit the range, both ends included,
    // and the sixteenth fills the period. Multiples of 0.125 are exact in float, so rounding
    // cannot lose an end.
    Updates(16, 0.125f);  // 2 s
    // Applied at run times 0.5 .. 1.5 s: 9 updates, rising from 0 to 1.
    ASSERT_EQ(mProbe.scales.size(), 9u);
    EXPECT_NEAR(mProbe.scales.front(), 0.0f, 1e-4);
    EXPECT_NEAR(mProbe.scales.back(), 1.0f, 1e-4);
    for (size_t i = 1; i < mProbe.scales.size(); ++i) EXPECT_GT(mProbe.scales[i], mProbe.scales[i - 1]);
    EXPECT_TRUE(mProbe.finished.empty());  // reported in the next update
    Updates(1, 0.125f);
    EXPECT_EQ(mProbe.finished, std::vector<std::string>{"rise"});
    EXPECT_EQ(mRunner.GetInstanceCount(), 0u);
}

TEST_F(EffectTest, APointFiresOncePerRun) {
    mProbe.RunAction("ping", false);
    // No step lands on 0.5 s. The eighth update covers 0.49 to 0.56 s, so the point is caught by
    // the slice that holds it, not by an exact match.
    Updates(10, 0.07f);
    EXPECT_EQ(mProbe.visibles.size(), 1u);
    Updates(10, 0.07f);
    EXPECT_EQ(mProbe.visibles.size(), 1u);
    EXPECT_EQ(mProbe.finished.size(), 1u);
}

TEST_F(EffectTest, RunningAnActionAgainRestartsTheSameRunWithoutAnEnd) {
    EffectInstance* first = mProbe.RunAction("rise", false);
    Updates(8, 0.1f);
    // Both action names lead to the command rise, and a run is matched by its command, so the same
    // instance comes back with its time at 0.
    EXPECT_EQ(mProbe.RunAction("also_rise", false), first);
    EXPECT_EQ(first->GetTime(), 0.0f);
    Updates(10, 0.1f);
    EXPECT_TRUE(mProbe.finished.empty());
    EXPECT_EQ(mRunner.GetInstanceCount(), 1u);
}

TEST_F(EffectTest, ALoopNeverEndsUntilStoppedAndIsThenReportedOnce) {
    mProbe.RunAction("blink", false);
    Updates(100, 0.05f);
    EXPECT_TRUE(mProbe.finished.empty());
    // The true stops the item's running effects even though the action is unknown and null comes
    // back. The report of blink is made within this call, not in a later update.
    EXPECT_EQ(mProbe.RunAction("no_such_action", true), nullptr);
    EXPECT_EQ(mProbe.finished, std::vector<std::string>{"blink"});
    EXPECT_EQ(mRunner.GetInstanceCount(), 0u);
    Updates(5, 0.05f);
    EXPECT_EQ(mProbe.finished.size(), 1u);
}

TEST_F(EffectTest, TimersAndCommandsWithoutPeriodEnd) {
    mProbe.RunAction("timer", false);
    mProbe.RunAction("bare", false);
    // The command without a period ends in its first update and is reported in the second. The
    // timer fills its 0.3 s in the third and is reported in the fourth.
    Updates(1, 0.1f);
    EXPECT_TRUE(mProbe.finished.empty());
    Updates(1, 0.1f);
    EXPECT_EQ(mProbe.finished, std::vector<std::string>{""});  // "bare" has no name of its own
    Updates(2, 0.1f);
    EXPECT_EQ(mProbe.finished, (std::vector<std::string>{"", "timer"}));
}

TEST_F(EffectTest, NoWidthAndNoPeriodApplyTheirEndWithoutDividingByZero) {
    mProbe.RunAction("flat", false);
    // The range starts and ends at 0.5, so the position inside it would be 0 / 0; the function's
    // end value, 2, is expected instead.
    Updates(5, 0.25f);  // one update at 0.5 exactly
    EXPECT_EQ(mProbe.scales, std::vector<float>{2.0f});
    mProbe.RunAction("last", false);
    Updates(4, 0.3f);  // the last slice holds the point at 1
    EXPECT_EQ(mProbe.visibles, std::vector<bool>{false});

    mProbe.alphas.clear();
    mProbe.visibles.clear();
    // With period 0 the range is applied once at its end and the point fires once. The run of last
    // is still unreported here, which is why only the final name is checked.
    mProbe.RunAction("instant", false);
    Updates(3, 0.05f);
    EXPECT_EQ(mProbe.alphas, std::vector<float>{1.0f});
    EXPECT_EQ(mProbe.visibles, std::vector<bool>{true});
    EXPECT_EQ(mProbe.finished.back(), "instant");
}

TEST_F(EffectTest, OffsetTruncatesTowardZero) {
    mProbe.RunAction("slide", false);
    // At 0.55 of the way the offsets are 5.5 and -5.5. Rounding down instead of cutting the
    // fraction would turn y into -6.
    Updates(12, 0.05f);  // run time 0.55 s at the twelfth update
    ASSERT_GE(mProbe.offsets.size(), 12u);
    EXPECT_EQ(mProbe.offsets[11].x, 5);
    EXPECT_EQ(mProbe.offsets[11].y, -5);
}

// The distance between the ends, 4294967295, does not fit in a 32-bit int. Values outside 0 to 1
// are held at the nearer end, and NaN gives the start.
TEST(EffectOffset, EndsAcrossTheWholeIntRangeStayInRange) {
    XmlText xml;
    QEffectFuncOffset offset(xml.Root(R"(<root fromx="-2147483648" tox="2147483647"
                                                fromy="2147483647" toy="-2147483648"/>)"));
    // At 0.5 the expected pair fits a move of 2147483648 from either start: -2147483648 +
    // 2147483648 is 0, and 2147483647 - 2147483648 is -1.
    const struct {
        float value;
        IntPoint expected;
    } cases[] = {
        {0.0f, {INT32_MIN, INT32_MAX}},  {0.5f, {0, -1}},
        {1.0f, {INT32_MAX, INT32_MIN}},  {2.0f, {INT32_MAX, INT32_MIN}},
        {-1.0f, {INT32_MIN, INT32_MAX}}, {NAN, {INT32_MIN, INT32_MAX}},
    };
    for (const auto& c : cases) {
        Probe probe;
        offset.Apply(&probe, c.value);
        ASSERT_EQ(probe.offsets.size(), 1u);
        EXPECT_EQ(probe.offsets[0].x, c.expected.x) << c.value;
        EXPECT_EQ(probe.offsets[0].y, c.expected.y) << c.value;
    }
}

TEST_F(EffectTest, NoticeRunsTheActionOnEachChild) {
    Probe first, second;
    first.BindEffect(FindEffect("probe"), &mRunner);
    mProbe.children = {&first, &second};  // the second has no effect: nothing happens to it
    // The point at 0 fires in the first update and hands the action onshow to the children; the
    // first child's table leads that name to ping.
    mProbe.RunAction("pass", false);
    Updates(1, 0.1f);
    EXPECT_EQ(first.GetRunningCount(), 1u);
    EXPECT_EQ(second.GetRunningCount(), 0u);
}

TEST_F(EffectTest, AReportThatRunsActionsAgainIsSafe) {
    // Every report stops everything else and starts two more runs: instances come and go while the
    // runner and the stop loop are walking them.
    mProbe.onFinished = [this](const std::string& command) {
        // Stopping a run reports it at once, so RunAction with true can call this lambda again
        // from inside itself. The limit ends that nesting, which would otherwise feed itself.
        if (mProbe.finished.size() > 20) return;
        mProbe.RunAction("blink", true);
        mProbe.RunAction("timer", false);
    };
    mProbe.RunAction("timer", false);
    mProbe.RunAction("ping", false);
    mProbe.RunAction("blink", false);
    Updates(50, 0.1f);
    EXPECT_GT(mProbe.finished.size(), 20u);
}

TEST_F(EffectTest, ARestartInTheReportIsUpdatedInTheSamePass) {
    mProbe.onFinished = [this](const std::string& command) {
        if (mProbe.finished.size() == 1) mProbe.RunAction("ping", false);
    };
    mProbe.RunAction("ping", false);
    Updates(10, 0.1f);  // the run ends in the tenth update
    size_t fired = mProbe.visibles.size();
    Updates(1, 0.1f);  // reported, restarted and updated at once
    EXPECT_EQ(mRunner.GetInstanceCount(), 1u);
    // The restart update already covered 0 to 0.1 s, so the fifth of these begins at 0.5 s. Had
    // the new run waited for the next pass, they would only have brought it up to 0.5 s.
    Updates(5, 0.1f);  // 0.5 s into the second run: its point fires
    EXPECT_EQ(mProbe.visibles.size(), fired + 1);
}

TEST_F(EffectTest, AnItemWithoutEffectRunsNothing) {
    Probe plain;
    EXPECT_EQ(plain.RunAction("rise", true), nullptr);
    plain.LoadEffect(mXml.Root(R"(<root effect="nothing_like_this"/>)"), &mRunner);
    EXPECT_FALSE(plain.HasEffect());
    EXPECT_TRUE(plain.finished.empty());
}

TEST_F(EffectTest, ADestroyedItemLeavesNoRun) {
    {
        // The item dies with two runs going. They must vanish with it, before any update, or the
        // runner would call into a dead object.
        Probe gone;
        gone.BindEffect(FindEffect("probe"), &mRunner);
        gone.RunAction("blink", false);
        gone.RunAction("rise", false);
        EXPECT_EQ(mRunner.GetInstanceCount(), 2u);
    }
    EXPECT_EQ(mRunner.GetInstanceCount(), 0u);
    Updates(3, 0.1f);
}

TEST_F(EffectTest, LoadingKeepsTheFirstOfEachNameAndSkipsWhatItCannotUse) {
    // The later rise with period 9 is dropped. The same holds inside a table, where the second
    // rise action would lead to ping, and for the whole second probe effect, which would lead ping
    // to rise.
    EXPECT_EQ(FindEffectCommand("rise")->period, 2.0f);
    const EffectTable* table = FindEffect("probe");
    EXPECT_EQ(table->Find("rise"), FindEffectCommand("rise"));
    EXPECT_EQ(table->Find("ping"), FindEffectCommand("ping"));
    EXPECT_EQ(table->Find("missing"), nullptr);
    EXPECT_EQ(mLog.Count("Effect with name <probe> alredy exist"), 1);

    const EffectCommand* bare = FindEffectCommand("bare");
    // A missing period is stored as -1 and the name stays empty, although the command is still
    // found under bare.
    EXPECT_EQ(bare->period, -1.0f);
    EXPECT_TRUE(bare->name.empty());

    const EffectCommand* odd = FindEffectCommand("odd");
    ASSERT_EQ(odd->ranges.size(), 2u);
    EXPECT_TRUE(odd->ranges[0].functions.empty());   // no "type"
    EXPECT_EQ(odd->ranges[1].functions.size(), 1u);  // "Scale" is not a function name
    EXPECT_EQ(odd->ranges[1].from, 0.0f);
    EXPECT_EQ(odd->ranges[1].to, 1.0f);
    EXPECT_TRUE(mLog.Contains("\"Scale\""));
}

TEST_F(EffectTest, QueuedActionsRunLaterAndNotForItemsGoneMeanwhile) {
    auto gone = std::make_unique<Probe>();
    gone->BindEffect(FindEffect("probe"), &mRunner);
    std::thread loader([&] {
        mProbe.QueueAction("blink");
        gone->QueueAction("blink");
    });
    loader.join();
    EXPECT_EQ(mRunner.GetInstanceCount(), 0u);
    // The item goes while its action is still queued. The entry must go too, or the next call
    // would use freed memory.
    gone.reset();
    mRunner.RunQueuedActions();
    EXPECT_EQ(mRunner.GetInstanceCount(), 1u);
    EXPECT_EQ(mProbe.GetRunningCount(), 1u);
}

TEST_F(EffectTest, AnItemOutlivingItsRunnerIsUnbound) {
    auto runner = std::make_unique<EffectRunner>();
    Probe probe, idle;
    probe.BindEffect(FindEffect("probe"), runner.get());
    // This item is bound but has no run, so the runner must keep track of its bound items and not
    // only of those with runs.
    idle.BindEffect(FindEffect("probe"), runner.get());
    probe.RunAction("blink", false);
    probe.QueueAction("ping");
    runner.reset();
    for (const Probe* item : {&probe, &idle}) {
        EXPECT_FALSE(item->HasEffect());
        EXPECT_EQ(item->GetRunner(), nullptr);
        EXPECT_EQ(item->GetRunningCount(), 0u);
    }
    EXPECT_EQ(probe.RunAction("blink", false), nullptr);
}

// The commands are made where the heap hands out falling addresses (blocks of their size freed in
// rising order), so the later command lies lower where the allocator reuses blocks.
TEST(EffectRunnerOrder, RunsOfOneItemEndingTogetherAreReportedInLoadOrder) {
    std::vector<std::unique_ptr<EffectCommand>> spare(7);
    for (auto& block : spare) block = std::make_unique<EffectCommand>();
    std::sort(spare.begin(), spare.end());
    for (auto& block : spare) block.reset();

    XmlText xml;
    ScopedService<EffectLibrary> library;
    XmlNode root = xml.Root(R"(<root>
      <command name="first" period="0.5"/>
      <command name="second" period="0.5"/>
      <effect name="pair"><action name="a" command="first"/><action name="b" command="second"/></effect>
    </root>)");
    library->LoadEffectCommands(root);
    library->LoadEffects(root);
    const EffectCommand* first = FindEffectCommand("first");
    const EffectCommand* second = FindEffectCommand("second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->loadIndex, 0u);
    EXPECT_EQ(second->loadIndex, 1u);

    EffectRunner runner;
    Probe probe;
    probe.BindEffect(FindEffect("pair"), &runner);
    // Starting b first means that start order would give the wrong list. Both runs fill 0.5 s in
    // the fifth update and are reported together in the sixth, by rising loadIndex.
    probe.RunAction("b", false);
    probe.RunAction("a", false);
    for (int i = 0; i < 6; ++i) runner.Update(0.1f);
    EXPECT_EQ(probe.finished.size(), 2u);
    EXPECT_EQ(probe.finished, (std::vector<std::string>{"first", "second"}));
}

// Names are compared in table order, so a row that is added, renamed or moved must be changed here
// too.
TEST(EffectFunctions, TheTableListsTheNineNames) {
    std::vector<std::string> names;
    for (const auto& row : GetEffectFunctionTypes().Rows()) names.push_back(row.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"scale", "blend", "visible", "offset", "create_particle",
                                        "delete_particle", "start_particle", "stop_particle", "notice"}));
}

}  // namespace
