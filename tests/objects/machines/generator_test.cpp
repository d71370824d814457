/*
 * Checks three kinds of product source: a generator that prepares a batch, a simple generator that
 * serves and then refills, and a station with a stack of pieces. The fixture builds each from XML,
 * with a recording subclass in place of the ordinary generator so that the order of its signals
 * can be compared. Tests visit a source, advance time and look at the hands, the parts and the
 * counters. Later ones cover idle animations, clicks and the hints that each source answers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "objects/machine_fixture.h"
#include "objects/machines/generator.h"
#include "objects/machines/self_charger.h"
#include "objects/machines/simple_generator.h"

namespace {

// Records the signals it raises, as the level's event table would see them.
class SignalGenerator : public QCGenerator {
  public:
    // The signal is noted before the base class handles it, so if handling one signal raises
    // another, the list still shows them in the order in which they were raised.
    void OnSignal(const std::string& signal) override {
        signals.push_back(signal);
        QCGenerator::OnSignal(signal);
    }
    std::vector<std::string> signals;
};

// The oven, the station and the inline taps all give "bun", so a test can compare sources by the
// same product in the hands.
class GeneratorTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The XML class "rechargable" now creates the recording subclass, which is what lets
        // Generator() ask for that type. The type table is shared beyond this test, so TearDown
        // has to restore it.
        GetObjectTypes().Fill("rechargable", MakeType<QCItem, SignalGenerator>);
        WriteAnim("oven", {"idle", "done", "action", "charge", "click"}, 2, 4);
        WriteAnim("bar", {"idle"}, 10, 4);
        WriteAnim("bun", {"idle"}, 1, 4);
        for (const char* part : {"share1", "share2", "share3", "share4", "button", "cat", "tail"})
            WriteAnim(part, {"idle", "click"}, 2, 4);
    }
    void TearDown() override {
        FillObjectTypes();  // the real row back
        MachineTest::TearDown();
    }
    // The attributes are pasted into the opening tag. Two notifyers wait for the end of "done":
    // one raises "show_product", and the other names no event and must add no signal to the list.
    SignalGenerator* Generator(const std::string& attributes) {
        return Machine<SignalGenerator>(R"(<object class="rechargable" product="bun" progress_part="bar"
            product_part="bun" finish_anim="done" upgrade_stage_1="fast" )" +
                                            attributes + R"(><part name="oven"/>
            <part name="bar" custom_controller="true"/><part name="bun"/>
            <notifyer end_anim="done" part="oven" event="show_product"/><notifyer end_anim="done" part="oven"/>
            </object>)",
                                        "oven" + std::to_string(++mCount));
    }
    // The name is fixed, so a test builds a single station. Four share parts stand for stacks of
    // one to four pieces, and the tail is the part hidden while the cat plays.
    QCSelfCharger* Station(const std::string& attributes) {
        return Machine<QCSelfCharger>(R"(<object class="self_charger" product="bun" upgrade_stage_2="big"
            prepare_time="3" )" + attributes +
                                          R"(><part name="oven"/><part name="share1"/><part name="share2"/>
            <part name="share3"/><part name="share4"/><part name="cat"/><part name="tail"/><part name="button"/>
            <share_parts part="share1"/><share_parts part="share2"/><share_parts part="share3"/>
            <share_parts part="share4"/><idle_parts part="cat" hide="tail"/></object>)",
                                      "station");
    }
    // Writes the number of each visible share part as a digit: only the second gives 2, the first
    // and third together give 13, none gives 0. A plain 2 therefore proves that exactly one part
    // is shown and that it is the right one.
    static int Shown(const QCSelfCharger* station) {
        int shown = 0;
        for (size_t i = 0; i < station->GetShareParts().size(); ++i)
            if (station->GetShareParts()[i]->IsVisible()) shown = shown * 10 + int(i) + 1;
        return shown;
    }
    int mCount = 0;
};

// With no prepare time there is no batch, so a visit gives a bun at once and the oven is never
// working. The third request fails only because two buns fill both hands.
TEST_F(GeneratorTest, WithoutPrepareTimeEveryVisitGivesTheProduct) {
    SignalGenerator* oven = Generator(R"(prepare_time="0")");
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(Visit(oven));
    EXPECT_EQ(Held(), (std::vector<std::string>{"bun", "bun"}));
    EXPECT_FALSE(Asks(oven));  // full hands
    EXPECT_FALSE(Asks(oven, mOther));
    EXPECT_EQ(mTutorial.events, (std::vector<int>{27, 27}));
    EXPECT_FALSE(oven->IsWorking());
}

// On demand the first visit only starts the batch and leaves the hands empty; the product needs a
// second one.
TEST_F(GeneratorTest, OnDemandAVisitStartsTheBatchAndALaterOneTakesIt) {
    SignalGenerator* oven = Generator(R"(prepare_time="4")");
    EXPECT_EQ(oven->signals, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(Visit(oven));
    EXPECT_TRUE(mBoss->Hands().empty());
    EXPECT_TRUE(oven->GetProgressPart()->IsVisible());
    EXPECT_FALSE(Asks(oven));
    // 2.05 of 4 seconds over 10 frames is 5.1, so frame 5. At 4.05 the batch is over and the bar
    // is hidden, but the bun appears only when the finish animation has ended.
    Play(2.05f, {oven});
    EXPECT_EQ(oven->GetProgressPart()->GetAnimation().GetFrameIndex(), 5);
    Play(2.0f, {oven});
    EXPECT_FALSE(oven->GetProgressPart()->IsVisible());
    EXPECT_EQ(oven->GetCurrentAnim(), "done");
    Play(0.25f, {oven});  // the finish animation's end shows the product
    EXPECT_TRUE(oven->GetProductPart()->IsVisible());
    EXPECT_TRUE(Visit(oven));
    EXPECT_EQ(Held(), (std::vector<std::string>{"bun"}));
    EXPECT_FALSE(oven->GetProductPart()->IsVisible());
    EXPECT_FALSE(oven->IsLoaded());
    EXPECT_EQ(oven->signals,
              (std::vector<std::string>{"start", "start_working", "generated", "show_product"}));
}

// A prepared oven begins loaded and repeats its idle instead of starting. Taking the bun starts
// the next 4 seconds by itself, so a visit after 2 is refused and one after 4.05 gets the second
// bun.
TEST_F(GeneratorTest, PreparedATakeStartsTheNextBatchAndVisitsWaitForIt) {
    SignalGenerator* oven = Generator(R"(prepare_time="4" prepared="true")");
    EXPECT_TRUE(oven->GetProductPart()->IsVisible());
    EXPECT_EQ(oven->signals, (std::vector<std::string>{"repeat_idle"}));
    EXPECT_TRUE(Visit(oven));
    EXPECT_EQ(Held(), (std::vector<std::string>{"bun"}));
    Play(2.0f, {oven});
    EXPECT_FALSE(Asks(oven));
    Play(2.05f, {oven});
    EXPECT_TRUE(oven->IsLoaded());
    EXPECT_TRUE(Visit(oven));
    EXPECT_EQ(Held(), (std::vector<std::string>{"bun", "bun"}));
}

// The batch keeps the 4 seconds it began with, although the oven's prepare time drops to 0 in the
// middle. At double speed, 1.5 seconds count as 3 of 4, which is 7.5 of 10 frames and so frame 7;
// 2.05 seconds count as 4.1 and end it.
TEST_F(GeneratorTest, AnUpgradeBoughtDuringABatchKeepsItsDurationAndFrames) {
    SignalGenerator* oven = Generator(R"(prepare_time="4")");
    mTimes->cookTime = 2.0f;
    Visit(oven);
    Play(1.0f, {oven});
    mFlags.set = {"fast"};  // advanced_prepare_time is 0
    EXPECT_EQ(oven->GetPrepareTime(), 0.0f);
    Play(0.5f, {oven});
    EXPECT_EQ(oven->GetProgressPart()->GetAnimation().GetFrameIndex(), 7);
    Play(0.55f, {oven});  // the batch's own four seconds at twice the speed
    EXPECT_FALSE(oven->IsWorking());
    EXPECT_NE(std::find(oven->signals.begin(), oven->signals.end(), "generated"), oven->signals.end());
}

// Even a batch of 0 seconds needs one step, so the visit that starts it gives nothing. The bun can
// be taken right after "generated", without waiting for the finish animation to show it.
TEST_F(GeneratorTest, ABatchOfNoTimeIsDoneOnTheNextFrame) {
    mFlags.set = {"fast"};  // advanced_prepare_time is 0
    SignalGenerator* oven = Generator(R"(prepare_time="4")");
    EXPECT_TRUE(Visit(oven));
    EXPECT_FALSE(Asks(oven));  // not generated yet
    Play(0.01f, {oven});
    EXPECT_EQ(oven->signals.back(), "generated");
    EXPECT_FALSE(oven->GetProgressPart()->IsVisible());
    EXPECT_TRUE(Visit(oven));
    EXPECT_EQ(Held(), (std::vector<std::string>{"bun"}));
}

// The tap works the other way round: it serves first and then refills for 5 seconds, during which
// it refuses. It is still busy at 4.9 and rests at 5.05.
TEST_F(GeneratorTest, TheSimpleGeneratorServesAgainWhenItsRefillHasRunOut) {
    auto* tap = Machine<QCSimpleGenerator>(R"(<object class="simple_generator" product="bun" prepare_time="5"
        anim_locator="bar"><part name="oven"/><part name="bar" custom_controller="true"/></object>)");
    EXPECT_TRUE(Visit(tap));
    EXPECT_EQ(tap->GetCurrentAnim(), "action");
    Hold({});
    Play(4.9f, {tap});
    EXPECT_FALSE(Asks(tap));
    EXPECT_EQ(tap->GetLocator()->GetAnimation().GetFrameIndex(), 8);
    Play(0.15f, {tap});
    EXPECT_TRUE(tap->IsResting());
    EXPECT_TRUE(Visit(tap));
    EXPECT_EQ(Held(), (std::vector<std::string>{"bun"}));
    EXPECT_FALSE(Asks(tap, mOther));
}

// The station starts full with 2 pieces and gives them without a pause. Each piece then takes 3
// seconds: none at 2.95, one at 3.05, two at 6.05. At the limit the timer stands at 0 and 10 more
// seconds add nothing.
TEST_F(GeneratorTest, TheStationsStackRefillsOnePiecePerPrepareTime) {
    QCSelfCharger* station = Station(R"(piecesLimit="2")");
    EXPECT_EQ(station->GetPieces(), 2);
    EXPECT_EQ(Shown(station), 2);
    EXPECT_TRUE(Visit(station));
    EXPECT_TRUE(Visit(station));
    EXPECT_EQ(Shown(station), 0);
    EXPECT_FALSE(Asks(station));
    EXPECT_EQ(mTutorial.events, (std::vector<int>{7, 7}));
    Hold({});
    Play(2.95f, {station});
    EXPECT_EQ(station->GetPieces(), 0);
    Play(0.1f, {station});
    EXPECT_EQ(station->GetPieces(), 1);
    EXPECT_EQ(Shown(station), 1);
    Play(3.0f, {station});
    EXPECT_EQ(station->GetPieces(), 2);
    EXPECT_EQ(station->GetTimeLeft(), 0.0f);
    Play(10.0f, {station});
    EXPECT_EQ(station->GetPieces(), 2);

    // The upgrade is applied to a station already in use and fills the stack to 4 at once, without
    // waiting for the refill.
    mFlags.set = {"big"};
    station->ApplyNominalFlags(false);
    EXPECT_EQ(station->GetPieces(), 4);
    EXPECT_EQ(Shown(station), 4);
}

// 3000 steps of 0.01 make 30 seconds. With 5 seconds as the longest gap that leaves room for at
// least 6 plays.
TEST_F(GeneratorTest, TheStationsIdlePartPlaysEveryFewSecondsButNotWhileClicked) {
    QCSelfCharger* station = Station("");
    QCItemPart* cat = station->GetIdleParts()[0];
    QCItemPart* tail = station->GetHidePart();
    ASSERT_NE(tail, nullptr);
    std::vector<int> gaps;  // whole seconds from one play to the next, the first from activation
    float since = 0.0f;
    for (int i = 0; i < 3000; ++i) {
        // A start is seen as a change: the cat was not playing "idle" before the step and is after
        // it.
        bool before = cat->GetCurrentAnim() == "idle";
        Play(0.01f, {station});
        since += 0.01f;
        if (!before && cat->GetCurrentAnim() == "idle") {
            gaps.push_back(int(since + 0.5f));
            since = 0.0f;
            EXPECT_FALSE(tail->IsVisible());
            Play(0.25f, {station});  // its two frames end: the hidden part comes back
            EXPECT_TRUE(tail->IsVisible());
            // Without this the animation's name would stay "idle", and the next start could not be
            // told from this one. The gap runs from start to start, so the 0.25 seconds just
            // played are counted into the next one.
            cat->StopAnim();
            since = 0.25f;
        }
    }
    ASSERT_GE(gaps.size(), 6u);
    for (int gap : gaps) EXPECT_TRUE(gap >= 3 && gap <= 5) << gap;
    // A delay is drawn for each play.
    EXPECT_GT(std::set<int>(gaps.begin(), gaps.end()).size(), 1u);
}

// Equal minimum and maximum make the idle delay exactly 1 second. It would run out at 1.05, while
// the click, which also plays on the cat, is still going. Once the click has ended the cat has no
// animation, and a full new second passes before "idle" starts.
TEST_F(GeneratorTest, WhileTheStationsClickPlaysNoIdlePartStarts) {
    QCSelfCharger* station = Station(R"(click_part0="button" idleMinTime="1" idleMaxTime="1")");
    QCItemPart* cat = station->GetIdleParts()[0];
    Play(0.9f, {station});
    EXPECT_TRUE(station->Click());
    EXPECT_TRUE(station->IsClicking());
    Play(0.15f, {station});  // the idle delay runs out while the click plays
    EXPECT_EQ(cat->GetCurrentAnim(), "click");
    Play(0.1f, {station});
    EXPECT_FALSE(station->IsClicking());
    EXPECT_EQ(cat->GetCurrentAnim(), "");
    Play(1.0f, {station});  // a new delay from the click's end
    EXPECT_EQ(cat->GetCurrentAnim(), "idle");
}

// The wanted product may stand anywhere in the list, as "bun" after "tea" shows. The oven answers
// only the redirected hint, the other two only the client's order, and not in mode 0. An off event
// is accepted by the station but not by the tap.
TEST_F(GeneratorTest, EachSourceAnswersTheHintOfItsProduct) {
    SignalGenerator* oven = Generator(R"(prepare_time="0")");
    auto* tap = Machine<QCSimpleGenerator>(R"(<object class="simple_generator" product="bun"/>)", "tap");
    QCSelfCharger* station = Station("");
    const struct {
        int kind, mode;
        const char* name;
        std::vector<std::string> names;
        bool oven, tap, station;
    } cases[] = {
        {HelperEvent::kOn, 1, "bike_help_redirected", {"tea", "bun"}, true, false, false},
        {HelperEvent::kOn, 2, "client_sit_order", {"bun"}, false, true, true},
        {HelperEvent::kOn, 0, "client_sit_order", {"bun"}, false, false, false},
        {HelperEvent::kOn, 1, "client_sit_order", {"tea"}, false, false, false},
        {HelperEvent::kOff, 1, "client_sit_order", {"bun"}, false, false, true},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh event, so nothing that one case leaves in it can change the
        // answers in the next.
        HelperEvent event{c.kind, c.mode, c.name, 0, {}};
        EXPECT_EQ(oven->MatchHelperEvent(event, c.names), c.oven) << c.name << c.mode;
        EXPECT_EQ(tap->MatchHelperEvent(event, c.names), c.tap) << c.name << c.mode;
        EXPECT_EQ(station->MatchHelperEvent(event, c.names), c.station) << c.name << c.mode;
    }
}

// The first click counts, so with the pages open and "lock_multi_pick" set a second one is
// refused. ResetClicks takes that reason away, which leaves the tutorial's list of refused names
// as the cause of the last refusal.
TEST_F(GeneratorTest, AClickOfTheTutorialsLockedOrRefusedObjectIsRefused) {
    SignalGenerator* oven = Generator(R"(prepare_time="4")");
    EXPECT_TRUE(oven->Click());
    mTutorial.pages = true;
    mTutorial.flags = {"lock_multi_pick"};
    EXPECT_FALSE(oven->Click());
    oven->ResetClicks();
    mTutorial.refused = {oven->GetName()};
    EXPECT_FALSE(oven->Click());
}

}  // namespace
