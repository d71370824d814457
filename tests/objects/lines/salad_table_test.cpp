/*
 * Checks a table that works through a queue of orders and hands each finished product to a line of
 * pickers. An activator's visit puts its product into the queue, the progress parts show what
 * waits, and after each work time the front order goes to the first empty picker or, with none
 * empty, pushes the line along. Build has to run before orders are placed, since Order picks the
 * activators by their place in kProducts. The tests also follow the work sound and what is left
 * after a deactivation or the end of the level.
 */
#include <gtest/gtest.h>

#include <functional>

#include "line_fixture.h"
#include "objects/lines/salad_table.h"
#include "objects/lines/signal_picker.h"
#include "platform/audio/audio_device.h"
#include "support/sound_recorder.h"

namespace {

// Four products against the three progress parts of the table, so that one order too many can be
// placed.
const char* const kProducts[] = {"greek", "caesar", "nicoise", "waldorf"};

// mPickers keeps the order in which the table lists its pickers, which is the order they are
// served in. All the pointers die with the level objects.
class SaladTableTest : public LineTest {
  protected:
    void SetUp() override {
        LineTest::SetUp();
        std::vector<std::string> states = {"idle"};
        states.insert(states.end(), std::begin(kProducts), std::end(kProducts));
        WriteAnim("salad_progress01", states, 1, 4);
        WriteAnim("bowl", states, 1, 4);
        WriteAnim("salad_worker", {"idle", "swich_work", "swich_idle", "chop", "toss"}, 2, 4);
    }
    // A table with three progress parts and the pickers named, then an activator per product.
    void Build(const std::string& attributes, int pickers) {
        std::string listeners;
        for (int i = 0; i < pickers; ++i) {
            std::string name = "picker" + std::to_string(i);
            listeners += R"(<listeners name=")" + name + R"("/>)";
            mPickers.push_back(Machine<QCSignalPicker>(
                R"(<object class="signal_picker" product_part="bowl"><part name="bowl"/></object>)", name));
        }
        // The attributes are pasted in front of the closing bracket, so a test can end the tag
        // itself and add children. The listeners "nothing" and "activator_greek" are no pickers,
        // and the table has to pass over them.
        mTable = dynamic_cast<QCSaladTable*>(Make(R"(<object class="salad_table" )" + attributes +
                                                      R"(><part name="salad_worker"/>
                 <part name="salad_progress01"/><part name="salad_progress01"/><part name="salad_progress01"/>
                 <listeners name="nothing"/><listeners name="activator_greek"/>)" +
                                                      listeners + "</object>",
                                                  "table"));
        // A failed ASSERT leaves Build alone, not the test that called it.
        ASSERT_NE(mTable, nullptr);
        mTable->BindLevel(Root("<root><object/></root>").first_child());
        Activate(mTable);
        for (const char* product : kProducts)
            mActivators.push_back(Machine<QCSaladActivator>(
                R"(<object class="salad_activator" target_salad_table="table" production=")" +
                    std::string(product) + R"("/>)",
                "activator_" + std::string(product)));
    }
    // What the progress parts show, front of the list first: the product, or "-" when hidden.
    std::vector<std::string> Progress() const {
        std::vector<std::string> shown;
        for (const QCItemPart* part : mTable->GetProgressParts())
            shown.push_back(part->IsVisible() ? part->GetCurrentAnim() : "-");
        return shown;
    }
    // What the pickers hold, "-" for an empty one.
    std::vector<std::string> Held() const {
        std::vector<std::string> held;
        for (const QCSignalPicker* picker : mPickers)
            held.push_back(picker->IsCharged() ? picker->GetThing().GetName() : "-");
        return held;
    }
    // The visitor is not the title character: an activator takes orders from others too.
    void Order(int product) { Visit(mActivators[size_t(product)], mOther); }

    QCSaladTable* mTable = nullptr;
    std::vector<QCSignalPicker*> mPickers;
    std::vector<QCSaladActivator*> mActivators;
};

// The parts fill from the back of their list: the first order, greek, shows in the last part and
// the third, nicoise, in the first one. The queue itself runs the other way, oldest in front.
TEST_F(SaladTableTest, TheQueueHoldsWhatItsProgressPartsShowFromTheEndOfTheList) {
    Build(R"(work_time="1")", 1);
    EXPECT_EQ(Progress(), (std::vector<std::string>{"-", "-", "-"}));
    Order(0);
    EXPECT_EQ(Progress(), (std::vector<std::string>{"-", "-", "greek"}));
    Order(1);
    Order(2);
    Order(3);  // no part left to show it: dropped
    EXPECT_EQ(mTable->GetQueue(), (std::deque<std::string>{"greek", "caesar", "nicoise"}));
    EXPECT_EQ(Progress(), (std::vector<std::string>{"nicoise", "caesar", "greek"}));
    // The dropped fourth order is still told to the tutorial, hence 4 events for 3 queued
    // products.
    EXPECT_EQ(mTutorial.Count(20), 4);
}

TEST_F(SaladTableTest, EachWorkTimeAtTheCookMultiplierFinishesOneOrder) {
    for (const CookCase& c : kCookCases) {
        SCOPED_TRACE(c.cook);
        // The next round uses the same names, so the old objects go first, and the lists are
        // emptied because their pointers no longer lead anywhere.
        mObjects.DestroyLevelObjects();
        mPickers.clear();
        mActivators.clear();
        mTimes->cookTime = c.cook;
        Build(R"(work_time="2")", 3);
        Order(0);
        Order(1);
        Play(0.01f, {mTable});  // the frame that starts the work
        EXPECT_TRUE(mTable->IsWorking());
        EXPECT_EQ(mTable->GetCurrentAnim(), "swich_work");
        // The time of the work is divided by the multiplier: 2 s at 0.5 take 4 s. With the
        // starting frame 3.99 s have then passed and nothing may be delivered; the next 0.04 s
        // cross the end.
        Play(c.work - 0.02f, {mTable});
        EXPECT_EQ(Held(), (std::vector<std::string>{"-", "-", "-"}));
        Play(0.04f, {mTable});
        EXPECT_EQ(Held(), (std::vector<std::string>{"greek", "-", "-"}));
        Play(c.work, {mTable});
        EXPECT_EQ(Held(), (std::vector<std::string>{"greek", "caesar", "-"}));
        EXPECT_FALSE(mTable->IsWorking());
        EXPECT_EQ(mTable->GetCurrentAnim(), "swich_idle");
    }
}

TEST_F(SaladTableTest, OneFinishedOrderIsOneDeliveryInOrderAndAFullLineMovesDown) {
    SoundRecorder sounds({"ding", "wrong"});
    // Each product takes 100 frames of 10 ms.
    Build(R"(work_time="0.995" sound_complete="ding")", 2);
    for (int product = 0; product < 3; ++product) Order(product);
    const struct {
        std::vector<std::string> held;
        std::vector<std::string> heard;
    } steps[] = {
        {{"greek", "-"}, {"ding"}},
        {{"greek", "caesar"}, {"ding"}},
        // Both full: the first takes the new product, the second the first's; the second's is lost.
        {{"nicoise", "greek"}, {}},
    };
    Play(0.01f, {mTable});
    // Drops what was heard while the orders were placed and the work began.
    sounds.Take();
    size_t left = 3;
    for (const auto& step : steps) {
        // Cleared in each step, so the count after the loop covers the last delivery alone.
        mTutorial.events.clear();
        // 99 frames make 0.99 s, short of 0.995 s, and the hundredth passes it, so each step sees
        // one delivery whatever the rounding of the sum.
        Play(1.0f, {mTable});
        EXPECT_EQ(Held(), step.held);
        // The delivery to a full line is expected to stay silent, unlike the two before it.
        EXPECT_EQ(sounds.Take(), step.heard);
        EXPECT_EQ(mTable->GetQueue().size(), --left);
    }
    // A full line of two charges both again; until then each order charged one.
    EXPECT_EQ(mTutorial.Count(22), 2);
}

TEST_F(SaladTableTest, AnEmptyPickerAfterAFullOneTakesTheProduct) {
    Build(R"(work_time="1")", 2);
    // Filled by hand, so the table meets a full picker in front of an empty one. It must use the
    // empty one and leave the waldorf where it is.
    mPickers[0]->Charge("waldorf");
    Order(0);
    Play(1.02f, {mTable});
    EXPECT_EQ(Held(), (std::vector<std::string>{"waldorf", "greek"}));
    // Taken, the first is the free one again.
    EXPECT_TRUE(Visit(mPickers[0]));
    Order(1);
    Play(1.02f, {mTable});
    EXPECT_EQ(Held(), (std::vector<std::string>{"caesar", "greek"}));
}

TEST_F(SaladTableTest, WithoutPickersTheProductIsMadeAndDiscarded) {
    Build(R"(work_time="1")", 0);
    Order(0);
    Play(1.02f, {mTable});
    EXPECT_TRUE(mTable->GetQueue().empty());
    EXPECT_FALSE(mTable->IsWorking());
}

TEST_F(SaladTableTest, TheWorkSoundStopsWhenTheWorkEndsAndOnDeactivation) {
    SoundRecorder sounds({"knife", "wrong"});
    // This text closes the table's tag and adds two work_anims; the last one lacks its bracket
    // because Build supplies it. The second has no anim_id, and the worker is still expected to
    // play "chop".
    Build(R"(work_time="0.995")"
          "><work_anims anim_id=\"chop\" sound=\"knife\"/><work_anims sound=\"none\"/",
          1);
    QCItemPart* worker = mTable->FindPart("salad_worker");
    const struct {
        const char* event;
        std::function<void()> end;
    } cases[] = {
        {"the queue runs empty", [&] { Play(1.0f, {mTable}); }},
        {"deactivation", [&] { mTable->SetActive(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        Activate(mTable);
        Order(0);
        Play(0.01f, {mTable});
        // The end of the switching animation is reported by hand, so the test need not wait for
        // it. It is what starts "chop" and the knife sound.
        mTable->OnAnimEnd(worker, "swich_work");
        EXPECT_EQ(worker->GetCurrentAnim(), "chop");
        EXPECT_TRUE(mTable->HasWorkChannel());
        EXPECT_EQ(GetAudioDevice()->LiveChannels(), 1);
        c.end();
        EXPECT_FALSE(mTable->IsWorking());
        EXPECT_FALSE(mTable->HasWorkChannel());
        EXPECT_EQ(GetAudioDevice()->LiveChannels(), 0);
    }
    // A table that goes with its level in the middle of a work sound silences it.
    Activate(mTable);
    Order(0);
    Play(0.01f, {mTable});
    mTable->OnAnimEnd(worker, "swich_work");
    ASSERT_EQ(GetAudioDevice()->LiveChannels(), 1);
    // No deactivation comes first: destroying the table has to free the sound channel as well.
    mObjects.DestroyLevelObjects();
    EXPECT_EQ(GetAudioDevice()->LiveChannels(), 0);
}

TEST_F(SaladTableTest, DeactivationDuringTheWorkEmptiesTheQueue) {
    Build(R"(work_time="1")", 1);
    Order(0);
    Order(1);
    Play(0.5f, {mTable});
    mTable->SetActive(false);
    Activate(mTable);
    EXPECT_TRUE(mTable->GetQueue().empty());
    EXPECT_EQ(Progress(), (std::vector<std::string>{"-", "-", "-"}));
    // Twice the work time, so an order that survived the switch would have reached the picker by
    // now.
    Play(2.0f, {mTable});
    EXPECT_EQ(Held(), (std::vector<std::string>{"-"}));
}

TEST_F(SaladTableTest, AnActivatorWithoutItsTableStillAgreesAndDoesNothing) {
    Build(R"(work_time="1")", 1);
    // One name leads to no object, the other to an object of another class. Either way the visit
    // is agreed to, but no order reaches the tutorial or the queue.
    for (const char* target : {"nothing", "picker0"}) {
        SCOPED_TRACE(target);
        auto* lost = Machine<QCSaladActivator>(R"(<object class="salad_activator" target_salad_table=")" +
                                                   std::string(target) + R"(" production="greek"/>)",
                                               std::string("lost_") + target);
        EXPECT_FALSE(lost->HasTable());
        mTutorial.events.clear();
        EXPECT_TRUE(Visit(lost, mOther));
        EXPECT_TRUE(mTutorial.events.empty());
    }
    EXPECT_TRUE(mTable->GetQueue().empty());
}

}  // namespace
