/*
 * Runs stoves built from one XML template through whole batches: an input goes in, time is
 * stepped, and the state, product, portions, parts and sounds are compared with expected values. A
 * fixture writes the animations, builds stoves of either converter class and loads them; the tests
 * then advance time with Play and act through Visit, Asks or a direct Interact. Most waits stop a
 * little before or after a limit taken from the template, so changing a time there moves the
 * numbers in the tests. The last fixture adds a running sound system and counts the live channels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_system.h"
#include "objects/machine_fixture.h"
#include "objects/machines/item_converter.h"
#include "objects/machines/item_converter_ex.h"
#include "platform/audio/audio_device.h"
#include "support/audio_fixture.h"

namespace {

// A stove that cooks beans into soup (burnt when left) and grain into rice (never spoils); with
// "more" it gives three portions and takes turbo; with "fast" it cooks in the advanced time.
constexpr const char* kStove = R"(<object class="CLASS" upgrade_stage_1="fast" upgrade_stage_2="more"
    advanced_chunks="3" repair_time="6" advanced_repair_time="2" advanced_repair_flag="quickfix" EXTRA>
  <part name="stove"/><part name="cooking_progress_back"/>
  <part name="cooking_progress" custom_controller="true"/><part name="cooking_regress" custom_controller="true"/>
  <part name="cooking_product"/><part name="chunk1"/><part name="chunk2"/><part name="chunk3"/>
  <part name="turbo" custom_controller="true"/><part name="lid"/><part name="wrench"/>
  <chunks chunk_part="chunk1"/><chunks chunk_part="chunk2"/><chunks chunk_part="chunk3"/>
  <turbo_parts part="turbo"/><repair_parts part="wrench"/><broken_parts part="lid"/>
  <trans_anim trans_state="cooking->ready" anim="TRANSITION"/>
  <convert_pair from="beans" to="soup" spoil="burnt" time="10" advanced_time="6" turbo_time="4"
                hold_time="5" spoil_time="3"/>
  <convert_pair from="grain" to="rice" time="2" advanced_time="1" hold_time="0"/>
  <convert_pair from="grain" to="porridge" time="1" advanced_time="1" hold_time="0"/>
  <convert_pair from="ice" to="cream" time="0" advanced_time="0" hold_time="0"/>
  <convert_pair from="milk" to="cheese" time="4" advanced_time="4" hold_time="1" spoil_time="2"/>
  <convert_pair from="dough" to="cake" time="1" advanced_time="1" hold_time="0"/>
  <convert_pair from="salt" time="1" advanced_time="1" hold_time="0"/>
  <convert_pair from="pepper" to="hot" spoil="ash" time="1" advanced_time="1" hold_time="0"/>
</object>)";

// The search goes on behind the inserted text, so a replacement that contains the searched word is
// not replaced again and the loop ends. The searched word must not be empty: an empty string is
// found at every position and the loop would go on for good.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Shared ground for both converter classes. Upgrades, time multipliers and tutorial locks are not
// arguments of the helpers; a test sets them in the fixture's members, usually before it builds or
// loads the stove they should affect.
class ConverterTest : public MachineTest {
  protected:
    // The animations must be on disk before a stove is built from parts of the same names. The
    // third argument is the number of frames, which the frame checks rely on: the turbo part has
    // 4, so its last index is 3.
    void SetUp() override {
        MachineTest::SetUp();
        WriteAnim("stove", {"idle", "work", "ready", "open"}, 2, 4);
        WriteAnim("cooking_progress_back", {"idle"}, 1, 4);
        WriteAnim("cooking_progress", {"work", "ready"}, 10, 4);
        WriteAnim("cooking_regress", {"work", "broken"}, 10, 4);
        WriteAnim("cooking_product", {"null", "soup", "rice", "burnt", "beans", "grain"}, 1, 4);
        for (const char* chunk : {"chunk1", "chunk2", "chunk3"}) WriteAnim(chunk, {"idle"}, 1, 4);
        WriteAnim("turbo", {"idle"}, 4, 4);
        WriteAnim("lid", {"idle", "broken"}, 1, 4);
        WriteAnim("wrench", {"idle", "repair"}, 1, 4);
        // Both tables are globals that the hands are judged by. Two grains share one hand and read
        // as "grainx2", while a cake needs both hands.
        gCollectedProducts = {{"beans", 3}, {"grain", 3}};
        gDoubleSlotProducts = {"cake"};
    }
    // The product tables outlive the fixture, so they are emptied here; otherwise the stacking and
    // two-hand rules would leak into whichever test runs next in the same process.
    void TearDown() override {
        gCollectedProducts.clear();
        gDoubleSlotProducts.clear();
        MachineTest::TearDown();
    }
    // Builds and activates a stove whose XML class follows from T, so the pointer type and the
    // created object agree. The extra text lands inside the opening tag and has to be a list of
    // attributes. The transition is the animation played from cooking to ready; the default "none"
    // is not among the animations written in SetUp.
    template <class T = QCItemConverter>
    T* Stove(const std::string& extra = "", const std::string& transition = "none") {
        std::string cls = std::is_same_v<T, QCItemConverterEx> ? "item_converter_ex" : "item_converter";
        std::string xml = replaceAll(replaceAll(replaceAll(kStove, "CLASS", cls), "EXTRA", extra),
                                     "TRANSITION", transition);
        // The counter gives every stove of a test its own name, "stove1", "stove2" and so on, so
        // several can stand in the level together.
        return Machine<T>(xml, "stove" + std::to_string(++mCount));
    }
    // The boss puts one input in.
    void Load(QCConverterBase* stove, const char* input) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test body
        // still runs on after a failed load. The stove must be able to take the input now; the
        // state is checked before any time passes, which is why even an input with a cook time of
        // 0 is still cooking here.
        Hold({input});
        ASSERT_TRUE(Visit(stove));
        ASSERT_EQ(stove->GetState(), QCConverterBase::kCooking);
    }
    // Visibility in the order of the chunks elements, so {true, true, false} means that the third
    // chunk is the hidden one.
    static std::vector<bool> ShownChunks(QCConverterBase* stove) {
        std::vector<bool> shown;
        for (QCItemPart* part : stove->GetChunkParts()) shown.push_back(part->IsVisible());
        return shown;
    }
    int mCount = 0;
};

// The multiplier divides the pair's time: beans take 10 seconds, or 6 with "fast", so at 2.0 they
// take 5 and 3.
TEST_F(ConverterTest, CooksForThePairsTimeScaledByUpgradeAndDifficulty) {
    const struct {
        bool fast;
        float multiplier, seconds;
    } cases[] = {{false, 1.0f, 10.0f}, {false, 2.0f, 5.0f}, {true, 2.0f, 3.0f}, {true, 1.0f, 6.0f}};
    for (const auto& c : cases) {
        mFlags.set = c.fast ? std::set<std::string>{"fast"} : std::set<std::string>{};
        mTimes->cookTime = c.multiplier;
        QCItemConverter* stove = Stove();
        Load(stove, "beans");
        EXPECT_TRUE(mBoss->Hands().empty());
        // Each duration is bracketed by 0.05 seconds on both sides. For the 5 second case the
        // stove must still cook at 4.95 and be ready at 5.05.
        Play(c.seconds - 0.05f, {stove});
        EXPECT_EQ(stove->GetState(), QCConverterBase::kCooking) << c.seconds;
        Play(0.1f, {stove});
        EXPECT_EQ(stove->GetState(), QCConverterBase::kReady) << c.seconds;
        EXPECT_EQ(stove->GetThing().GetName(), "soup");
    }
}

// Turbo keeps the share of the batch that is done and not the seconds. After 5 of 10 seconds half
// is left, and half of the turbo time of 4 is 2 seconds.
TEST_F(ConverterTest, TurboMidCookKeepsTheShareDoneAndEndsWithTheBatch) {
    QCItemConverter* plain = Stove();
    Load(plain, "beans");
    plain->OnMessage("turbo");
    EXPECT_FALSE(plain->IsTurbo());  // without upgrade_stage_2

    mFlags.set = {"more"};
    QCItemConverter* stove = Stove();
    Load(stove, "beans");
    Play(5.0f, {stove});
    stove->OnMessage("turbo");
    EXPECT_TRUE(stove->IsTurbo());
    EXPECT_NEAR(stove->GetStateTimer(), 2.0f, 0.01f);
    EXPECT_TRUE(stove->GetTurboParts()[0]->IsVisible());
    // A repeated message must change nothing; the rest stays at 2 seconds and is not scaled a
    // second time.
    stove->OnMessage("turbo");
    EXPECT_NEAR(stove->GetStateTimer(), 2.0f, 0.01f);
    Play(1.1f, {stove});
    EXPECT_EQ(stove->GetTurboParts()[0]->GetAnimation().GetFrameIndex(), 3);  // 4 frames × 3.1/4
    // 1.1 and 0.85 make 1.95 of the 2 seconds left, so the batch still cooks; the next 0.1 carries
    // it over the end, and turbo and its part go off with it.
    Play(0.85f, {stove});
    EXPECT_EQ(stove->GetState(), QCConverterBase::kCooking);
    Play(0.1f, {stove});
    EXPECT_EQ(stove->GetState(), QCConverterBase::kReady);
    EXPECT_FALSE(stove->IsTurbo());
    EXPECT_FALSE(stove->GetTurboParts()[0]->IsVisible());
}

// Walks one batch of beans through every state. Counted from loading, it is ready at 10 seconds,
// starts to go bad at 15 after a hold of 5, and is spoiled at 18 after 3 more. The checks stand at
// 14.95, 15.05, 17.95 and 18.05.
TEST_F(ConverterTest, AResultGoesBadAfterItsHoldTimeAndEndsSpoiled) {
    QCItemConverter* stove = Stove();
    Load(stove, "beans");
    Play(10.05f, {stove});
    ASSERT_EQ(stove->GetState(), QCConverterBase::kReady);
    Play(4.9f, {stove});
    EXPECT_EQ(stove->GetState(), QCConverterBase::kReady);
    Play(0.1f, {stove});
    EXPECT_EQ(stove->GetState(), QCConverterBase::kCorruption);
    Play(2.9f, {stove});
    EXPECT_EQ(stove->GetState(), QCConverterBase::kCorruption);
    Play(0.1f, {stove});
    EXPECT_EQ(stove->GetState(), QCConverterBase::kSpoiled);
    EXPECT_EQ(stove->GetThing().GetName(), "burnt");
    EXPECT_EQ(stove->GetPortionsLeft(), 1);
    // The spoiled product is taken like any other portion, and taking this single one frees the
    // stove for a new input.
    EXPECT_TRUE(Visit(stove));
    EXPECT_EQ(Held(), (std::vector<std::string>{"burnt"}));
    EXPECT_EQ(stove->GetState(), QCConverterBase::kIdle);
}

// The grain pair has a hold time of 0 and no spoil time, which means that it keeps, not that it
// spoils at once. The beans would be burnt after 18 seconds, so 100 seconds show that the lock
// really holds them.
TEST_F(ConverterTest, ThePairWithoutSpoilTimeStaysReadyAndTheTutorialLockHoldsTheOther) {
    QCItemConverter* rice = Stove();
    Load(rice, "grain");
    mTutorial.pages = true;
    mTutorial.flags = {"lock_broke_product"};
    QCItemConverter* soup = Stove();
    Load(soup, "beans");
    Play(100.0f, {rice, soup});
    EXPECT_EQ(rice->GetState(), QCConverterBase::kReady);
    EXPECT_EQ(soup->GetState(), QCConverterBase::kReady);
    // The flag stays set and only the pages go away, so the lock needs both. The hold time of 5
    // seconds has long run out by then, and the very next step moves the soup on.
    mTutorial.pages = false;
    Play(0.01f, {soup});
    EXPECT_EQ(soup->GetState(), QCConverterBase::kCorruption);
}

// With "more" a batch gives three portions, one for each chunk. Chunks disappear from the last to
// the first, and the product is cleared only with the third take.
TEST_F(ConverterTest, EachTakeHidesOneChunkAndTheLastReturnsToIdle) {
    mFlags.set = {"more"};
    QCItemConverter* stove = Stove();
    EXPECT_EQ(ShownChunks(stove), (std::vector<bool>{false, false, false}));
    Load(stove, "grain");
    Play(2.05f, {stove});
    ASSERT_EQ(stove->GetState(), QCConverterBase::kReady);
    EXPECT_EQ(ShownChunks(stove), (std::vector<bool>{true, true, true}));
    const std::vector<std::vector<bool>> after = {
        {true, true, false}, {true, false, false}, {false, false, false}};
    for (const auto& shown : after) {
        // The hands are emptied before each take, so that a refusal could come only from the stove
        // and never from full hands.
        Hold({});
        EXPECT_TRUE(Visit(stove));
        EXPECT_EQ(Held(), (std::vector<std::string>{"rice"}));
        EXPECT_EQ(ShownChunks(stove), shown);
    }
    EXPECT_EQ(stove->GetState(), QCConverterBase::kIdle);
    EXPECT_TRUE(stove->GetThing().IsEmpty());
}

// Both hands are full, but putting the beans in frees the hand that the rice then fills, so input
// and last portion trade places in one visit. The milk stays although the stove has a pair for it
// too: the beans are the input that goes in.
TEST_F(ConverterTest, TheLastPortionIsSwappedForAnInputEvenWithFullHands) {
    QCItemConverter* stove = Stove();
    Load(stove, "grain");
    Play(2.05f, {stove});
    Hold({"milk", "beans"});
    EXPECT_TRUE(Visit(stove));
    EXPECT_EQ(Held(), (std::vector<std::string>{"milk", "rice"}));
    EXPECT_EQ(stove->GetState(), QCConverterBase::kCooking);
    EXPECT_EQ(stove->GetCurrentPair().from, "beans");
}

// A swap happens completely or not at all. If the input went in before the result was known to
// fit, the boss would lose the grain and the rice would have no hand to go to.
TEST_F(ConverterTest, ASwapWhoseResultWouldNotFitTakesNothing) {
    const struct {
        const char* input;
        std::vector<const char*> held;
        std::vector<std::string> kept;
    } cases[] = {
        // One of a stack of two: the hand stays taken and the other hand is full.
        {"grain", {"grain", "grain", "cup"}, {"grainx2", "cup"}},
        // The result needs both hands; the other one holds milk.
        {"dough", {"milk", "grain"}, {"milk", "grain"}},
    };
    for (const auto& c : cases) {
        QCItemConverter* stove = Stove();
        Load(stove, c.input);
        // Long enough for both inputs: grain takes 2 seconds and dough 1. Both pairs have a hold
        // time of 0, so the result is still there unchanged when the hands are filled.
        Play(2.05f, {stove});
        ASSERT_EQ(stove->GetState(), QCConverterBase::kReady);
        mBoss->Hands().clear();
        for (const char* name : c.held) mBoss->Hands().Add(HeldThing(name));
        EXPECT_FALSE(Asks(stove)) << c.input;
        int result = 0;
        // Interact is called although Asks has just refused, because it has to keep the rule by
        // itself and leave hands, state and portion as they were.
        stove->Interact(mBoss, false, result);
        EXPECT_EQ(Held(), c.kept) << c.input;
        EXPECT_EQ(stove->GetState(), QCConverterBase::kReady) << c.input;
        EXPECT_EQ(stove->GetPortionsLeft(), 1) << c.input;
    }
}

// One visit moves one unit: a single grain leaves the stack of two and the beans are not touched.
// Grain has two pairs in the template, rice and then porridge, and the order of the elements
// decides between them.
TEST_F(ConverterTest, OfTwoInputsOnlyTheFirstGoesInAlsoFromAStack) {
    QCItemConverter* stove = Stove();
    Hold({"grain", "grain", "beans"});
    EXPECT_TRUE(Visit(stove));
    EXPECT_EQ(Held(), (std::vector<std::string>{"grain", "beans"}));
    EXPECT_EQ(stove->GetCurrentPair().to, "rice");  // the first pair of an input wins
    EXPECT_FALSE(Asks(stove));                      // cooking takes nothing more
}

// The other walker gets a yes from an empty stove, yet the visit starts no batch. Once something
// cooks or waits inside, the answer is no, and the portion stays for the boss.
TEST_F(ConverterTest, AnotherWalkerIsAnsweredOnlyWhileTheMachineIsEmptyAndChangesNothing) {
    QCItemConverter* stove = Stove();
    EXPECT_TRUE(Visit(stove, mOther));
    EXPECT_EQ(stove->GetState(), QCConverterBase::kIdle);
    Load(stove, "grain");
    EXPECT_FALSE(Asks(stove, mOther));
    Play(2.05f, {stove});
    EXPECT_FALSE(Asks(stove, mOther));
    EXPECT_EQ(stove->GetPortionsLeft(), 1);
}

// While the beans cook, the current pair already belongs to the new batch, but the portions left
// over must stay rice. They count down from 3 to 2 with the first take, to 1 with the visit that
// brings the beans, and to 0 with the one after it.
TEST_F(ConverterTest, ANewInputBesideLeftPortionsKeepsThemWhatTheyWere) {
    mFlags.set = {"more"};
    QCItemConverter* stove = Stove();
    Load(stove, "grain");
    Play(2.05f, {stove});
    Hold({});
    ASSERT_TRUE(Visit(stove));  // one of three portions of rice
    Hold({"beans"});
    ASSERT_TRUE(Visit(stove));  // beans go in, and a portion of rice comes out
    EXPECT_EQ(stove->GetState(), QCConverterBase::kCooking);
    EXPECT_EQ(Held(), (std::vector<std::string>{"rice"}));
    EXPECT_TRUE(Visit(stove));
    EXPECT_EQ(Held(), (std::vector<std::string>{"rice", "rice"}));
    EXPECT_EQ(stove->GetPortionsLeft(), 0);
    // With empty hands and no portion left, a cooking stove has nothing to give and nothing to
    // accept, so it refuses.
    Hold({});
    EXPECT_FALSE(Asks(stove));
    Play(10.05f, {stove});
    EXPECT_EQ(stove->GetThing().GetName(), "soup");
    EXPECT_EQ(stove->GetPortionsLeft(), 3);
}

// The swap of the last portion belongs to a ready stove. Here the same visit happens while beans
// cook, so the rice goes to the free hand, the milk is kept, and the running batch must not be
// replaced by a batch of milk.
TEST_F(ConverterTest, TheLastLeftPortionIsNotSwappedWhileANewBatchCooks) {
    mFlags.set = {"more"};
    QCItemConverter* stove = Stove();
    Load(stove, "grain");
    Play(2.05f, {stove});
    Hold({});
    ASSERT_TRUE(Visit(stove));
    Hold({"beans"});
    ASSERT_TRUE(Visit(stove));  // beans go in beside two portions of rice, one comes out
    ASSERT_EQ(stove->GetPortionsLeft(), 1);
    Hold({"milk"});
    EXPECT_TRUE(Visit(stove));
    EXPECT_EQ(Held(), (std::vector<std::string>{"milk", "rice"}));
    EXPECT_EQ(stove->GetState(), QCConverterBase::kCooking);
    EXPECT_EQ(stove->GetCurrentPair().from, "beans");
    Play(10.05f, {stove});
    EXPECT_EQ(stove->GetThing().GetName(), "soup");
}

// The share left of a batch with no length would be 0 divided by 0, which is NaN in floating
// point, and a NaN timer compares false with every limit. Turbo on such a batch must therefore
// leave a real number, and the next step ends it.
TEST_F(ConverterTest, ACookTimeOfZeroEndsTheBatchOnTheNextStep) {
    mFlags.set = {"more"};
    QCItemConverter* ice = Stove();
    Load(ice, "ice");
    ice->OnMessage("turbo");
    EXPECT_FALSE(std::isnan(ice->GetStateTimer()));
    Play(0.01f, {ice});
    EXPECT_EQ(ice->GetState(), QCConverterBase::kReady);

    // Turbo without turbo_time finishes at once; the turbo part asks for no frame past its last.
    QCItemConverter* milk = Stove();
    // Milk has no turbo_time, so after 1 of 4 seconds turbo leaves 0 seconds and the share done is
    // 1. Over 4 frames that would give index 4, one past the last, so the part has to stop at 3.
    Load(milk, "milk");
    Play(1.0f, {milk});
    milk->OnMessage("turbo");
    EXPECT_EQ(milk->GetStateTimer(), 0.0f);
    Play(0.01f, {milk});
    EXPECT_EQ(milk->GetState(), QCConverterBase::kReady);
    EXPECT_EQ(milk->GetTurboParts()[0]->GetAnimation().GetFrameIndex(), 3);
}

// The pairs are looked up by input. Salt and pepper are in the template, but a pair that is
// incomplete in these ways is dropped when it is read, so neither can be cooked.
TEST_F(ConverterTest, SpoilingWithoutASpoilProductEmptiesTheMachine) {
    QCItemConverter* stove = Stove();
    ASSERT_EQ(stove->GetPairs().count("salt"), 0u);    // no result
    ASSERT_EQ(stove->GetPairs().count("pepper"), 0u);  // spoil without spoil_time
    // Cheese can go bad but has nothing to turn into. Cooking, holding and spoiling take 1 second
    // each, so at 3.05 the machine is idle and empty instead of spoiled. It also declares no
    // parts, so the whole cycle has to work without them.
    QCItemConverter* bare = Machine<QCItemConverter>(R"(<object class="item_converter">
        <convert_pair from="milk" to="cheese" time="1" advanced_time="1" hold_time="1" spoil_time="1"/>
        </object>)");
    Load(bare, "milk");
    Play(3.05f, {bare});
    EXPECT_EQ(bare->GetState(), QCConverterBase::kIdle);
    EXPECT_TRUE(bare->GetThing().IsEmpty());
    Hold({});
    int result = 0;
    // After the product has vanished, a visit with empty hands must not hand out an empty thing.
    bare->Interact(mBoss, false, result);
    EXPECT_TRUE(mBoss->Hands().empty());
}

// The state is ready at once at 2 seconds, while the picture follows later: "open" plays first,
// and the loop named after the state starts when it ends.
TEST_F(ConverterTest, AStateChangeRunsTheTransitionThenItsLoop) {
    QCItemConverter* stove = Stove("", "open");
    EXPECT_EQ(stove->GetTransition(QCConverterBase::kCooking, QCConverterBase::kReady), "open");
    Load(stove, "grain");
    Play(2.05f, {stove});
    EXPECT_EQ(stove->GetCurrentAnim(), "open");
    Play(0.25f, {stove});
    EXPECT_EQ(stove->GetCurrentAnim(), "ready");
}

// Of two elements for the same change the later one wins, hence "b". The one without an arrow and
// the one with an unknown state must neither stop the reading nor overwrite that entry.
TEST_F(ConverterTest, TransitionElementsOfUnknownStatesAreSkipped) {
    QCItemConverter* stove = Machine<QCItemConverter>(R"(<object class="item_converter">
        <trans_anim trans_state="idle->cooking" anim="a"/><trans_anim trans_state="idle->cooking" anim="b"/>
        <trans_anim trans_state="idle-cooking" anim="c"/><trans_anim trans_state="idle->baking" anim="d"/>
        <trans_anim trans_state="ready->idle" anim=""/></object>)");
    EXPECT_EQ(stove->GetTransition(QCConverterBase::kIdle, QCConverterBase::kCooking), "b");
    EXPECT_EQ(stove->GetTransition(QCConverterBase::kReady, QCConverterBase::kIdle), "");
}

// The lists fix the order as well as the numbers. Both classes begin with 28 on loading and end
// with 30 on taking; in between, the plain converter raises 29 where the other one raises 9 and
// 10.
TEST_F(ConverterTest, TutorialEventsOfEachConverter) {
    QCItemConverter* plain = Stove();
    Load(plain, "grain");
    Play(2.05f, {plain});
    Hold({});
    Visit(plain);
    EXPECT_EQ(mTutorial.events, (std::vector<int>{28, 29, 30}));
    mTutorial.events.clear();
    auto* ex = Stove<QCItemConverterEx>();
    Load(ex, "grain");
    Play(2.05f, {ex});
    Hold({});
    Visit(ex);
    EXPECT_EQ(mTutorial.events, (std::vector<int>{28, 9, 10, 30}));
}

// With break_use_min at 1 the first finished batch breaks the stove. The broken flag is set
// together with the ready state, but the lid shows it only after the "open" transition has ended.
TEST_F(ConverterTest, ABreakableStoveBreaksOnReadyAfterItsTransitionAndHoldsItsResult) {
    auto* stove = Stove<QCItemConverterEx>(R"(break_use_min="1")", "open");
    QCItemPart* lid = stove->FindPart("lid");
    Load(stove, "beans");
    Play(10.05f, {stove});
    ASSERT_EQ(stove->GetState(), QCConverterBase::kReady);
    EXPECT_TRUE(stove->IsBroken());
    EXPECT_NE(lid->GetCurrentAnim(), "broken");
    Play(0.25f, {stove});
    EXPECT_EQ(lid->GetCurrentAnim(), "broken");
    Hold({});
    // Soup left alone would be burnt 8 seconds after it is ready. 20 seconds without a change show
    // that its time stands still while the stove is broken.
    Play(20.0f, {stove});
    EXPECT_EQ(stove->GetState(), QCConverterBase::kReady);  // does not go bad while broken
    // The hands are empty and soup is waiting, yet the repair comes first and nothing is handed
    // out. Until the 6 seconds have passed further visits are refused; after that the same soup
    // can be taken.
    EXPECT_TRUE(Visit(stove));                              // starts the repair
    EXPECT_TRUE(mBoss->Hands().empty());
    EXPECT_TRUE(stove->IsRepairing());
    EXPECT_FALSE(Asks(stove));
    EXPECT_EQ(stove->FindPart("wrench")->GetCurrentAnim(), "repair");
    Play(6.05f, {stove});
    EXPECT_FALSE(stove->IsBroken());
    EXPECT_EQ(lid->GetCurrentAnim(), "idle");
    EXPECT_TRUE(Visit(stove));
    EXPECT_EQ(Held(), (std::vector<std::string>{"soup"}));
}

// The upgrade replaces 6 seconds by 2 and the multiplier then divides: 6 / 2 = 3 and 2 / 2 = 1.
// The cooking multiplier is a separate value and stays untouched, so the batch before the
// breakdown still needs its 2 seconds.
TEST_F(ConverterTest, RepairTimeIsScaledByDifficultyAndShortenedByTheUpgrade) {
    const struct {
        bool quick;
        float multiplier, seconds;
    } cases[] = {{false, 1.0f, 6.0f}, {false, 2.0f, 3.0f}, {true, 1.0f, 2.0f}, {true, 2.0f, 1.0f}};
    for (const auto& c : cases) {
        mFlags.set = c.quick ? std::set<std::string>{"quickfix"} : std::set<std::string>{};
        mTimes->repairTime = c.multiplier;
        auto* stove = Stove<QCItemConverterEx>(R"(break_use_min="1")");
        Load(stove, "grain");
        Play(2.05f, {stove});
        ASSERT_TRUE(stove->IsBroken());
        ASSERT_TRUE(Visit(stove));
        Play(c.seconds - 0.05f, {stove});
        EXPECT_TRUE(stove->IsRepairing()) << c.seconds;
        Play(0.1f, {stove});
        EXPECT_FALSE(stove->IsBroken()) << c.seconds;
    }
}

// The stove is put together by hand, because the level's element has to be bound after making and
// before activation. The object says 4 uses and the placement says 1; one use left after
// activation shows that the placement counts.
TEST_F(ConverterTest, ThePlacementOverridesTheUsesBetweenBreakdowns) {
    auto* stove = dynamic_cast<QCItemConverterEx*>(Make(replaceAll(
        replaceAll(replaceAll(kStove, "CLASS", "item_converter_ex"), "EXTRA", R"(break_use_min="4")"),
        "TRANSITION", "none")));
    ASSERT_NE(stove, nullptr);
    stove->BindLevel(Root(R"(<root><object break_use_min="1"/></root>)").first_child());
    Activate(stove);
    EXPECT_EQ(stove->GetUsesLeft(), 1);
    Load(stove, "grain");
    Play(2.05f, {stove});
    EXPECT_TRUE(stove->IsBroken());
}

// One event object is passed from stove to stove and collects their answers. The idle stove cannot
// show rice, so it declines but adds a follow-up for grain, the input of its rice pair; tea has no
// pair and adds nothing.
TEST_F(ConverterTest, ABikesHintLightsTheCookingStoveOrSendsItOnToTheInputsSource) {
    auto* idle = Stove<QCItemConverterEx>();
    auto* cooking = Stove<QCItemConverterEx>();
    Load(cooking, "grain");
    HelperEvent event{HelperEvent::kOn, 1, "bike_help", 0, {}};
    EXPECT_FALSE(idle->MatchHelperEvent(event, {"tea", "rice"}));
    ASSERT_EQ(event.followUps.size(), 1u);
    EXPECT_EQ(event.followUps[0].name, "bike_help_redirected");
    EXPECT_EQ(event.followUps[0].params, (std::vector<std::string>{"grain"}));
    // The stove that already cooks rice takes the hint and drops the one sent on for its input.
    EXPECT_TRUE(cooking->MatchHelperEvent(event, {"tea", "rice"}));
    EXPECT_TRUE(event.followUps.empty());
    // An off event needs no product names and an idle stove accepts it, whereas a broken stove
    // declines it.
    HelperEvent off{HelperEvent::kOff, 1, "bike_help", 0, {}};
    EXPECT_TRUE(idle->MatchHelperEvent(off, {}));
    cooking->Break();
    EXPECT_FALSE(cooking->MatchHelperEvent(off, {}));
    std::vector<std::string> targets;
    EXPECT_FALSE(idle->GetHelperTargets(targets));
}

// Both stoves are asked with the same event, so the second answer depends on what the first has
// already claimed. One wanted rice is used up by the first stove; a list that names rice twice
// leaves one for the second.
TEST_F(ConverterTest, OneWantedProductLightsOneOfTwoStovesCookingIt) {
    const struct {
        std::vector<std::string> wanted;
        bool second;
    } cases[] = {{{"rice"}, false}, {{"rice", "tea", "rice"}, true}};
    for (const auto& c : cases) {
        auto* first = Stove<QCItemConverterEx>();
        auto* second = Stove<QCItemConverterEx>();
        Load(first, "grain");
        Load(second, "grain");
        HelperEvent event{HelperEvent::kOn, 1, "bike_help", 0, {}};
        EXPECT_TRUE(first->MatchHelperEvent(event, c.wanted)) << c.wanted.size();
        EXPECT_EQ(second->MatchHelperEvent(event, c.wanted), c.second) << c.wanted.size();
    }
}

// The stove is switched off in the middle of a turbo batch. State, turbo and portions have to be
// reset together, or the next activation would begin with the rest of the old batch.
TEST_F(ConverterTest, DeactivationAndIdleReturnToIdleWithoutTurboOrPortions) {
    mFlags.set = {"more"};
    QCItemConverter* stove = Stove();
    Load(stove, "beans");
    stove->OnMessage("turbo");
    stove->SetActive(false);
    EXPECT_EQ(stove->GetState(), QCConverterBase::kIdle);
    EXPECT_FALSE(stove->IsTurbo());
    EXPECT_EQ(stove->GetPortionsLeft(), 0);
}

// The stove's cooking and turbo sounds on the loopback output.
class ConverterSoundTest : public ConverterTest {
  protected:
    // The sound system has to run before the manager is built on it, and the tone file must exist
    // before the manager loads the list that names it. Both sounds loop, so a channel that goes
    // away was stopped and did not simply play to its end.
    void SetUp() override {
        ConverterTest::SetUp();
        SoundSystemOptions options;
        options.loopback = true;
        options.opener = platform::OpenDiskAudioFile;
        ASSERT_TRUE(StartSoundSystem(options));
        std::string tone = (mFolder.Path() / "tone.wav").string();
        WriteToneFile(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 2000, 16384);
        mSounds.emplace();
        (*mSounds)->Load(Root("<root><sounds><sound name='hum' path='" + tone +
                              "' loop='1'/><sound name='whirr' path='" + tone +
                              "' loop='1'/></sounds></root>"));
    }
    // The level goes first, while the sound services still exist. The manager is then released
    // before the system it was built on is stopped.
    void TearDown() override {
        ConverterTest::TearDown();
        mSounds.reset();
        StopSoundSystem();
    }
    // Optional, so that the manager can be created after the system has started and destroyed
    // before it stops, instead of living exactly as long as the fixture.
    std::optional<ScopedService<SoundManager>> mSounds;
};

// Deactivation has to give back both channels, the cooking one and the turbo one, and the device's
// own count shows that none is left playing without an owner.
TEST_F(ConverterSoundTest, TheCookingAndTurboSoundsStopOnIdleDeactivationAndDestruction) {
    mFlags.set = {"more"};
    const std::string sounds = R"(cooking_sound="hum" turbo_sound="whirr")";
    QCItemConverter* stove = Stove(sounds);
    Load(stove, "beans");
    stove->OnMessage("turbo");
    EXPECT_TRUE(stove->HasCookingChannel());
    EXPECT_TRUE(stove->HasTurboChannel());
    EXPECT_EQ(GetAudioDevice()->LiveChannels(), 2);
    stove->SetActive(false);
    EXPECT_FALSE(stove->HasCookingChannel());
    EXPECT_FALSE(stove->HasTurboChannel());
    EXPECT_EQ(GetAudioDevice()->LiveChannels(), 0);

    Activate(stove);
    Load(stove, "beans");
    ASSERT_EQ(GetAudioDevice()->LiveChannels(), 1);
    // The stove is destroyed in the middle of a batch and its pointer is dead from here on, so
    // only the device can be asked. No turbo was sent this time, so a single channel was open.
    mObjects.DestroyLevelObjects();
    EXPECT_EQ(GetAudioDevice()->LiveChannels(), 0);
}

}  // namespace
