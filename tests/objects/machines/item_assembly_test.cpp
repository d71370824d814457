/*
 * Drives an assembly bench built from XML through its cycle: products brought one per visit fill
 * the slots, a matching set starts the timed work, the result is offered and taken, and the bench
 * waits again. Each test moves time on in steps that mostly end a little past an animation or a
 * work time. A push button, found by its name, clears a bench whose products make nothing. Later
 * tests edit the same XML to take away parts, animations or times and check that the bench still
 * gets back to waiting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/machine_fixture.h"
#include "objects/machines/item_assembly.h"
#include "objects/machines/pers_button.h"

namespace {

// A bench of three slots with its push button: flour, egg and milk make a cake in 4 seconds (1 with
// "fast"), bread and butter a toast in 2, jam alone a tart in 3. Its own animations are 0.2 s long.
constexpr const char* kBench = R"(<object class="item_assembly" button_id="button" generate_aliace="out"
    upgrade_stage_1="fast" repair_time="2" EXTRA>
  <part name="bench"/><part name="lid"/>
  <part name="slot1" aliace="s1" ignore_broadcast_state="true"/>
  <part name="slot2" aliace="s2" ignore_broadcast_state="true"/>
  <part name="slot3" aliace="s3" ignore_broadcast_state="true"/>
  <part name="made" aliace="out" ignore_broadcast_state="true"/>
  <broken_parts part="lid"/>
  <receive_product_items item_part_aliace="s1"/><receive_product_items item_part_aliace="s2"/>
  <receive_product_items item_part_aliace="s3"/>
  <recipe product="cake" work_time="4" advanced_work_time="1">
    <in_products product="flour"/><in_products product="egg"/><in_products product="milk"/></recipe>
  <recipe product="toast" work_time="2" advanced_work_time="1">
    <in_products product="bread"/><in_products product="butter"/></recipe>
  <recipe product="tart" work_time="3" advanced_work_time="3"><in_products product="jam"/></recipe>
</object>)";

// Swaps the five letters of the placeholder for extra attributes, or for nothing. If kBench lost
// that word, find would give npos and replace would throw std::out_of_range.
std::string benchXml(const std::string& extra) {
    std::string xml = kBench;
    return xml.replace(xml.find("EXTRA"), 5, extra);
}

std::string noGeneratePart(std::string xml) {
    const std::string attribute = R"(generate_aliace="out")";
    return xml.replace(xml.find(attribute), attribute.size(), "");
}

// Slots and the generate part play an animation named after their product. "plum" is not among
// these names, and the test of missing animations depends on that.
const std::vector<std::string> kProducts = {"flour", "egg",  "milk",  "bread", "butter",
                                            "jam",   "cake", "toast", "tart"};

class AssemblyTest : public MachineTest {
  protected:
    // The names written for the bench follow its cycle: "idle_work" while the products go in,
    // "work" during the timed part, "work_idle" once the product is ready, "clear" after the
    // button. The lid has "broken" because the XML lists it under broken_parts.
    void SetUp() override {
        MachineTest::SetUp();
        WriteAnim("bench", {"idle", "clear", "idle_work", "work", "work_idle"}, 2, 4);
        WriteAnim("lid", {"idle", "broken"}, 1, 4);
        for (const char* part : {"slot1", "slot2", "slot3", "made"}) WriteAnim(part, kProducts, 1, 4);
        WriteAnim("button", {"idle", "push", "pushed", "pop"}, 2, 4);
    }
    QCItemAssembly* Bench(const std::string& extra = "") {
        return Machine<QCItemAssembly>(benchXml(extra), "bench" + std::to_string(++mCount));
    }
    // The name has to stay "button", the value of button_id in kBench, for the bench to find it.
    // Tests that need the link make the button before the bench.
    QCPersButton* Button() {
        return Machine<QCPersButton>(R"(<object class="pers_button"><part name="button"/></object>)",
                                     "button");
    }
    // The character brings each product on a visit of its own; false when one was refused.
    bool Bring(QCItem* bench, std::initializer_list<const char*> products) {
        // Each Hold replaces what the hands held before. A refusal ends the loop, and the products
        // accepted until then stay in their slots.
        for (const char* product : products) {
            Hold({product});
            if (!Visit(bench)) return false;
        }
        return true;
    }
    static std::vector<std::string> Slots(const QCItemAssembly* bench) {
        std::vector<std::string> products;
        for (const ReceiveSlot& slot : bench->GetSlots()) products.push_back(slot.product);
        return products;
    }
    // A slot whose alias matched no part has a null part; it counts as not shown.
    static std::vector<bool> SlotsShown(const QCItemAssembly* bench) {
        std::vector<bool> shown;
        for (const ReceiveSlot& slot : bench->GetSlots()) shown.push_back(slot.part && slot.part->IsShown());
        return shown;
    }
    int mCount = 0;
};

// The products are compared as a set of names, so order and repeats do not matter. Bread, bread,
// butter gives {bread, butter} and makes toast only at the third visit; flour three times gives
// {flour}, which no recipe has.
TEST_F(AssemblyTest, ARecipeMatchesTheSetOfProductsInTheSlotsWhateverTheirOrder) {
    const struct {
        std::vector<const char*> brought;
        const char* product;  // empty: the combination makes nothing
        std::vector<std::string> slots;
    } cases[] = {
        {{"flour", "egg", "milk"}, "cake", {"flour", "egg", "milk"}},
        {{"milk", "flour", "egg"}, "cake", {"milk", "flour", "egg"}},
        {{"egg", "milk", "flour"}, "cake", {"egg", "milk", "flour"}},
        {{"butter", "bread"}, "toast", {"butter", "bread", ""}},
        {{"bread", "bread", "butter"}, "toast", {"bread", "bread", "butter"}},  // a set of two names
        {{"jam"}, "tart", {"jam", "", ""}},                                     // the second slot unused
        {{"flour", "egg", "bread"}, "", {"flour", "egg", "bread"}},
        {{"flour", "flour", "flour"}, "", {"flour", "flour", "flour"}},
    };
    for (const auto& c : cases) {
        // Each row needs a new bench, because the one before is left working or full and would
        // refuse the first product.
        QCItemAssembly* bench = Bench();
        for (const char* product : c.brought) {
            Hold({product, "jam"});
            ASSERT_TRUE(Visit(bench)) << product;
            EXPECT_EQ(Held(), (std::vector<std::string>{"jam"}));  // the first hand's product, one unit
        }
        EXPECT_EQ(Slots(bench), c.slots) << c.brought[0];
        EXPECT_EQ(bench->GetProduct(), c.product) << c.brought[0];
        // The first character of the name decides: it is zero for an empty string, so that row
        // expects no work. A match starts the work within the last visit, before any frame passes.
        EXPECT_EQ(bench->GetState(), *c.product ? QCItemAssembly::kWorking : QCItemAssembly::kWaiting);
        EXPECT_EQ(bench->FindPart("slot1")->GetCurrentAnim(), c.slots[0]);
        // Working or full, the bench takes nothing more.
        if (*c.product || c.brought.size() == 3) {
            EXPECT_FALSE(Asks(bench)) << c.brought[0];
        }
    }
}

TEST_F(AssemblyTest, TheButtonClearsACombinationThatMakesNothing) {
    QCPersButton* button = Button();
    QCItemAssembly* bench = Bench();
    EXPECT_EQ(button->GetLinkedObject(), bench);
    ASSERT_TRUE(Bring(bench, {"flour", "egg", "bread"}));
    EXPECT_FALSE(Bring(bench, {"milk"}));
    Hold({});
    EXPECT_TRUE(Visit(button));
    Play(0.25f, {button, bench});  // the push ends: the bench plays "clear"
    EXPECT_EQ(bench->GetState(), QCItemAssembly::kClearing);
    EXPECT_EQ(bench->GetCurrentAnim(), "clear");
    EXPECT_FALSE(Asks(bench));
    // The push ended at about 0.2 s and "clear" started there, so it is over at about 0.4; the two
    // steps reach 0.45.
    Play(0.2f, {button, bench});
    EXPECT_EQ(bench->GetState(), QCItemAssembly::kWaiting);
    EXPECT_EQ(Slots(bench), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(SlotsShown(bench), (std::vector<bool>{false, false, false}));
    ASSERT_TRUE(Bring(bench, {"bread", "butter"}));
    EXPECT_EQ(bench->GetProduct(), "toast");

    // Working, and done, the bench does not hear its button.
    Play(0.5f, {button, bench});
    // The half second before also let the button finish its "pop", so it accepts this visit. Its
    // message goes out when the push ends, inside the next step.
    EXPECT_TRUE(Visit(button));
    Play(0.25f, {button, bench});
    EXPECT_EQ(bench->GetState(), QCItemAssembly::kWorking);
    // The toast began 0.75 s ago. This step brings it to 2.75, past the 0.2 of "idle_work" and the
    // 2 of work.
    Play(2.0f, {button, bench});
    ASSERT_EQ(bench->GetState(), QCItemAssembly::kDone);
    EXPECT_TRUE(Visit(button));
    Play(0.25f, {button, bench});
    EXPECT_EQ(bench->GetState(), QCItemAssembly::kDone);
    EXPECT_EQ(bench->GetProduct(), "toast");
    // Out of play the bench lets go of its button.
    bench->SetActive(false);
    EXPECT_EQ(button->GetLinkedObject(), nullptr);
}

TEST_F(AssemblyTest, WorksForTheRecipesTimeOnTheGameClockOrTheAdvancedTimeWithTheUpgrade) {
    const struct {
        bool fast;
        float cookMultiplier, seconds;
    } cases[] = {{false, 1.0f, 4.0f}, {false, 2.0f, 4.0f}, {true, 1.0f, 1.0f}};
    for (const auto& c : cases) {
        mFlags.set = c.fast ? std::set<std::string>{"fast"} : std::set<std::string>{};
        mTimes->cookTime = c.cookMultiplier;  // the bench's work takes no difficulty
        QCItemAssembly* bench = Bench();
        ASSERT_TRUE(Bring(bench, {"egg", "milk", "flour"}));
        EXPECT_EQ(bench->GetCurrentAnim(), "idle_work");
        EXPECT_EQ(SlotsShown(bench), (std::vector<bool>{true, true, true}));
        Play(0.25f, {bench});  // "idle_work" ends: the slots empty and the clock starts
        EXPECT_EQ(bench->GetCurrentAnim(), "work");
        EXPECT_EQ(Slots(bench), (std::vector<std::string>{"", "", ""}));
        EXPECT_EQ(SlotsShown(bench), (std::vector<bool>{false, false, false}));
        gFrameTime = 0.0f;  // paused
        // A hundred updates of zero length must add nothing. A clock that counted frames would run
        // ahead here and fail the kWorking check below.
        for (int i = 0; i < 100; ++i) bench->Update();
        // The clock already has about 0.05 s, since the step before was 0.25 and "idle_work" takes
        // 0.2. For 4 seconds this reaches about 3.95, still working, and the next 0.1 reaches
        // 4.05, done.
        Play(c.seconds - 0.1f, {bench});
        EXPECT_EQ(bench->GetState(), QCItemAssembly::kWorking) << c.seconds;
        EXPECT_FALSE(Asks(bench));
        Play(0.1f, {bench});
        EXPECT_EQ(bench->GetState(), QCItemAssembly::kDone) << c.seconds;
    }
}

TEST_F(AssemblyTest, TheProductIsOfferedOnTheGeneratePartAndTakenByTheCharacter) {
    gCollectedProducts = {{"flour", 3}};
    QCItemAssembly* bench = Bench();
    mBoss->Hands().clear();
    mBoss->Hands().Add(HeldThing("flour"));
    mBoss->Hands().Add(HeldThing("flour"));  // a stack of two: one unit goes in
    ASSERT_TRUE(Visit(bench));
    EXPECT_EQ(Held(), (std::vector<std::string>{"flour"}));
    gCollectedProducts.clear();
    ASSERT_TRUE(Bring(bench, {"egg", "milk"}));
    // The work ends at 0.2 + 4 = 4.2 s, so "work_idle" still has about 0.15 s to run during the
    // checks that follow.
    Play(4.25f, {bench});
    ASSERT_EQ(bench->GetState(), QCItemAssembly::kDone);
    QCItemPart* made = bench->GetGeneratePart();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsShown());
    EXPECT_EQ(made->GetCurrentAnim(), "cake");

    Hold({"egg", "milk"});
    EXPECT_FALSE(Asks(bench));  // full hands: the cake stays
    EXPECT_FALSE(Asks(bench, mOther));
    Hold({"egg"});
    EXPECT_TRUE(Visit(bench));
    EXPECT_EQ(Held(), (std::vector<std::string>{"egg", "cake"}));
    // The product is gone at the take itself, while the state returns to waiting only after the
    // animation ends.
    EXPECT_EQ(bench->GetProduct(), "");
    EXPECT_FALSE(made->IsShown());
    Play(0.25f, {bench});  // "work_idle" has ended: waiting again
    EXPECT_EQ(bench->GetState(), QCItemAssembly::kWaiting);
    EXPECT_EQ(bench->GetCurrentAnim(), "idle");
    Hold({"jam"});
    EXPECT_TRUE(Visit(bench));
    EXPECT_EQ(bench->GetProduct(), "tart");
}

TEST_F(AssemblyTest, WithoutAGeneratePartTheBenchWaitsAgainOnTheFrameAfterTheTake) {
    QCItemAssembly* bench = Machine<QCItemAssembly>(noGeneratePart(benchXml("")), "bare");
    ASSERT_TRUE(Bring(bench, {"jam"}));
    Play(3.25f, {bench});
    ASSERT_EQ(bench->GetState(), QCItemAssembly::kDone);
    // Only about 0.05 s have passed since the work ended at 3.2, yet the bench is finished. With a
    // generate part it would still be playing "work_idle" at this point.
    EXPECT_TRUE(bench->IsFinished());
    Hold({});
    EXPECT_TRUE(Visit(bench));
    // The take does not change the state; the next update does, so one short frame has to pass.
    EXPECT_EQ(bench->GetState(), QCItemAssembly::kDone);
    Play(0.01f, {bench});
    EXPECT_EQ(bench->GetState(), QCItemAssembly::kWaiting);
}

TEST_F(AssemblyTest, ABreakdownDuringTheWorkHoldsItsClockUntilTheRepairEnds) {
    QCItemAssembly* bench = Bench();
    ASSERT_TRUE(Bring(bench, {"bread", "butter"}));
    Play(1.2f, {bench});  // one second of the two done
    bench->Break();
    EXPECT_EQ(bench->FindPart("lid")->GetCurrentAnim(), "broken");
    Play(5.0f, {bench});
    EXPECT_EQ(bench->GetState(), QCItemAssembly::kWorking);
    // One second of two reads 1.0 whether the timer counts up or down. The margin allows for the
    // length of a frame.
    EXPECT_NEAR(bench->GetWorkTimer(), 1.0f, 0.02f);
    Hold({"jam"});
    EXPECT_TRUE(Visit(bench, mOther));  // anyone starts the repair
    EXPECT_TRUE(bench->IsRepairing());
    EXPECT_EQ(Held(), (std::vector<std::string>{"jam"}));
    EXPECT_FALSE(Asks(bench));
    // The repair takes 2 seconds, so the work gets at most about 0.05 s of this step. The next 0.9
    // bring the clock to about 1.95, and the last 0.15 to about 2.1, past the toast's 2.
    Play(2.05f, {bench});
    EXPECT_FALSE(bench->IsBroken());
    EXPECT_EQ(bench->FindPart("lid")->GetCurrentAnim(), "idle");
    Play(0.9f, {bench});
    EXPECT_EQ(bench->GetState(), QCItemAssembly::kWorking);
    Play(0.15f, {bench});
    EXPECT_EQ(bench->GetState(), QCItemAssembly::kDone);

    // Broken while done: the toast waits for the repair.
    bench->Break();
    Hold({});
    // This visit starts the repair and gives nothing, although the hands are empty. The toast
    // needs another visit once the repair is over.
    EXPECT_TRUE(Visit(bench));
    EXPECT_TRUE(mBoss->Hands().empty());
    Play(2.05f, {bench});
    EXPECT_TRUE(Visit(bench));
    EXPECT_EQ(Held(), (std::vector<std::string>{"toast"}));
}

TEST_F(AssemblyTest, ThePlacementsBreakUsesReplaceTheTemplates) {
    auto* bench = dynamic_cast<QCItemAssembly*>(Make(benchXml(R"(break_use_min="5")"), "bench"));
    ASSERT_NE(bench, nullptr);
    // The level data is bound before play starts, and first_child steps from the root to the
    // object element that has the attribute. Its 1 must win over the template's 5.
    bench->BindLevel(Root(R"(<root><object break_use_min="1"/></root>)").first_child());
    Activate(bench);
    EXPECT_EQ(bench->GetUsesLeft(), 1);
}

TEST_F(AssemblyTest, TheProductIsTakenOnceEvenWhileItsAnimationStillPlays) {
    QCItemAssembly* bench = Bench();
    ASSERT_TRUE(Bring(bench, {"jam"}));
    // The work ends at 3.2 s, so only about 0.02 of the 0.2 s of "work_idle" have played. A step
    // longer by 0.2 would miss the moment this test needs.
    Play(3.22f, {bench});
    ASSERT_EQ(bench->GetState(), QCItemAssembly::kDone);
    ASSERT_FALSE(bench->IsFinished());  // "work_idle" plays
    Hold({});
    EXPECT_TRUE(Visit(bench));
    // The hands still have room for a second product, so the refusal comes from the bench, which
    // has nothing left to give.
    EXPECT_FALSE(Asks(bench));
    EXPECT_FALSE(Visit(bench));
    EXPECT_EQ(Held(), (std::vector<std::string>{"tart"}));
}

// A bench that lacks its clear, work and done animations, with a button that lacks push and pop.
TEST_F(AssemblyTest, WithoutItsAnimationsTheBenchAndItsButtonNeverStick) {
    WriteAnim("plain", {"idle"}, 2, 4);
    WriteAnim("stub", {"idle"}, 2, 4);
    std::string xml = benchXml("");
    // The 20 is the length of the searched element, and the 9 below is that of the closing tag. A
    // change to either text needs a new count.
    xml.replace(xml.find(R"(<part name="bench"/>)"), 20, R"(<part name="plain"/>)");
    xml.replace(xml.find("</object>"), 9,
                R"(<recipe product="toast"><in_products product="egg"/></recipe></object>)");
    auto* button =
        Machine<QCPersButton>(R"(<object class="pers_button"><part name="stub"/></object>)", "button");
    auto* bench = Machine<QCItemAssembly>(xml, "bench");
    ASSERT_TRUE(Bring(bench, {"flour", "bread", "milk"}));
    Hold({});
    // No time is played after this visit. With no "push", "pop" or "clear" to wait for, the
    // message, the clearing and the return to idle all happen within it.
    EXPECT_TRUE(Visit(button));
    EXPECT_EQ(button->GetState(), QCPersButton::kIdle);
    EXPECT_TRUE(Asks(button));
    EXPECT_EQ(bench->GetState(), QCItemAssembly::kWaiting);
    EXPECT_EQ(Slots(bench), (std::vector<std::string>{"", "", ""}));

    ASSERT_TRUE(Bring(bench, {"jam"}));
    // With no "idle_work" to wait for, the clock starts at the visit: 2.95 s is short of the
    // tart's 3, and 0.1 more passes it.
    Play(2.95f, {bench});
    EXPECT_EQ(bench->GetState(), QCItemAssembly::kWorking);
    EXPECT_EQ(Slots(bench), (std::vector<std::string>{"", "", ""}));
    Play(0.1f, {bench});
    ASSERT_EQ(bench->GetState(), QCItemAssembly::kDone);
    Hold({});
    EXPECT_TRUE(Visit(bench));
    Play(0.01f, {bench});
    EXPECT_EQ(bench->GetState(), QCItemAssembly::kWaiting);

    // A recipe of no time: offered on the next frame.
    ASSERT_TRUE(Bring(bench, {"egg"}));
    Play(0.01f, {bench});
    EXPECT_EQ(bench->GetState(), QCItemAssembly::kDone);
    Hold({});
    EXPECT_TRUE(Visit(bench));
    EXPECT_EQ(Held(), (std::vector<std::string>{"toast"}));
}

TEST_F(AssemblyTest, ARecipeOfNoTimeIsOfferedAsSoonAsTheWorkBegins) {
    std::string xml = benchXml("");
    xml.replace(xml.find("</object>"), 9,
                R"(<recipe product="toast"><in_products product="egg"/></recipe></object>)");
    // The upgrade selects the advanced time, but the added recipe states neither time, so its work
    // lasts nothing here too.
    mFlags.set = {"fast"};
    auto* bench = Machine<QCItemAssembly>(xml, "bench");
    ASSERT_TRUE(Bring(bench, {"egg"}));
    // This is still inside the 0.2 s of "idle_work". The product waits for that animation even
    // when the work itself takes no time.
    Play(0.15f, {bench});
    EXPECT_EQ(bench->GetState(), QCItemAssembly::kWorking);
    Play(0.1f, {bench});  // "idle_work" ends on this stretch, and the toast is offered with it
    EXPECT_EQ(bench->GetState(), QCItemAssembly::kDone);
    EXPECT_EQ(bench->GetProduct(), "toast");
}

TEST_F(AssemblyTest, ARecipeOfMoreProductsThanSlotsIsNeverOfferedAndTheButtonStillClears) {
    QCPersButton* button = Button();
    std::string xml = benchXml("");
    // Removes the third slot, 46 characters of XML. The cake needs three names and can no longer
    // be matched, so its recipe is dropped and toast and tart remain.
    xml.replace(xml.find(R"(<receive_product_items item_part_aliace="s3"/>)"), 46, "");
    auto* bench = Machine<QCItemAssembly>(xml, "bench");
    EXPECT_EQ(LogCount("Warning! Assembly <bench>: recipe <cake> needs 3 products, the table has 2 slots"),
              1);
    ASSERT_EQ(bench->GetRecipes().size(), 2u);
    // Both slots now hold part of the cake's recipe, a state that only the button can end.
    ASSERT_TRUE(Bring(bench, {"flour", "egg"}));
    EXPECT_EQ(bench->GetState(), QCItemAssembly::kWaiting);
    EXPECT_FALSE(Bring(bench, {"milk"}));
    Hold({});
    EXPECT_TRUE(Visit(button));
    Play(0.5f, {button, bench});
    EXPECT_EQ(Slots(bench), (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(Bring(bench, {"bread", "butter"}));
    EXPECT_EQ(bench->GetProduct(), "toast");
}

TEST_F(AssemblyTest, AButtonNameThatNamesNoButtonLinksNothingWithOneLogLine) {
    // This object exists under the name but is no push button. The third row uses it to show that
    // being found is not enough to be linked.
    Machine<QCItemAssembly>(R"(<object class="item_assembly" name="lamp"/>)", "lamp");
    const struct {
        const char* buttonId;
        const char* line;
    } cases[] = {
        {"", "has no push button"},
        {"nobody", "names no push button: <nobody>"},
        {"lamp", "names no push button: <lamp>"},
    };
    for (const auto& c : cases) {
        // The log is emptied before the bench is built, so the one line expected below covers the
        // building and both switches together.
        mLog.Clear();
        std::string xml = benchXml("");
        xml.replace(xml.find(R"(button_id="button")"), 18, std::string("button_id=\"") + c.buttonId + "\"");
        QCItemAssembly* bench = Machine<QCItemAssembly>(xml, "bench" + std::to_string(++mCount));
        // The shop's previews switch an upgrade's objects off and on again: the name is told once.
        for (int i = 0; i < 2; ++i) {
            bench->SetActive(false);
            Activate(bench);
        }
        EXPECT_EQ(LogCount(c.line), 1) << c.buttonId << "\n" << mLog.Text();
        ASSERT_TRUE(Bring(bench, {"flour", "egg", "bread"}));
        bench->OnMessage("pers_button_pushed");  // what a button would have said
        Play(0.25f, {bench});
        EXPECT_EQ(bench->GetState(), QCItemAssembly::kWaiting);
    }
    // A button that nothing links tells nobody, and says so once.
    mLog.Clear();
    QCPersButton* lone = Button();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Visit(lone));
        // Push and pop take 0.4 s together. The button springs back even with nobody to tell, and
        // the second push adds no log line.
        Play(0.45f, {lone});
        EXPECT_EQ(lone->GetState(), QCPersButton::kIdle);
    }
    EXPECT_EQ(LogCount("Warning! Push button <button> is linked to no object"), 1) << mLog.Text();
}

TEST_F(AssemblyTest, OutsideDataOfTheTemplateGivesTheStatedBehaviourOrALogLine) {
    // Nothing at all: no slots, so every product is refused.
    QCItemAssembly* bare = Machine<QCItemAssembly>(R"(<object class="item_assembly"/>)", "bare");
    EXPECT_EQ(LogCount("Warning! Assembly <bare> has no receive slots"), 1);
    Hold({"egg"});
    EXPECT_FALSE(Asks(bare));

    // Empty names, an alias of no part, recipes of no product or no products, repeated products, two
    // recipes of the same products (the later wins).
    QCItemAssembly* bench =
        Machine<QCItemAssembly>(R"(<object class="item_assembly" button_id="button" generate_aliace="nowhere">
        <part name="slot1" aliace="s1" ignore_broadcast_state="true"/>
        <receive_product_items item_part_aliace=""/><receive_product_items/>
        <receive_product_items item_part_aliace="s1"/><receive_product_items item_part_aliace="gone"/>
        <recipe product="cake"><in_products product=""/></recipe>
        <recipe><in_products product="egg"/></recipe>
        <recipe product="pie"><in_products product="egg"/><in_products product="egg"/>
          <in_products/><in_products product="jam"/></recipe>
        <recipe product="tart"><in_products product="jam"/><in_products product="egg"/></recipe>
    </object>)",
                                "bench");
    // Of the four entries, the empty and the missing alias make no slot, while "gone" makes one
    // without a part. That slot still takes products, as the jam below shows.
    ASSERT_EQ(bench->GetSlots().size(), 2u);
    EXPECT_EQ(bench->GetSlots()[1].part, nullptr);
    EXPECT_EQ(LogCount("Warning! Assembly <bench>: no part with aliace <gone>"), 1);
    EXPECT_EQ(bench->GetGeneratePart(), nullptr);
    EXPECT_EQ(LogCount("Warning! Assembly <bench>: no part with aliace <nowhere>"), 1);
    // The two are the cake, whose only product name is empty, and the recipe that names no product
    // of its own.
    EXPECT_EQ(LogCount("Warning! Assembly <bench>: a recipe without a product or products is dropped"), 2);
    ASSERT_EQ(bench->GetRecipes().size(), 2u);
    // The pie lists egg twice, a nameless entry and jam; the set keeps two names. That makes it
    // equal to the tart's set, so both recipes match the same products.
    EXPECT_EQ(bench->GetRecipes()[0].in_products, (std::set<std::string>{"egg", "jam"}));
    ASSERT_TRUE(Bring(bench, {"egg"}));
    EXPECT_EQ(Slots(bench), (std::vector<std::string>{"egg", ""}));
    EXPECT_TRUE(bench->FindPart("slot1")->IsShown());
    ASSERT_TRUE(Bring(bench, {"jam"}));
    EXPECT_EQ(bench->GetProduct(), "tart");
}

TEST_F(AssemblyTest, ASlotOrGeneratePartWithoutTheProductsAnimationShowsNothingRatherThanTheLastOne) {
    QCPersButton* button = Button();
    QCItemAssembly* bench = Bench();
    ASSERT_TRUE(Bring(bench, {"jam"}));
    // Runs past the work at 3.2 s and "work_idle" at 3.4, so the bench waits again soon after the
    // take.
    Play(3.5f, {bench});
    Hold({});
    ASSERT_TRUE(Visit(bench));
    Play(0.1f, {bench});
    ASSERT_EQ(bench->GetState(), QCItemAssembly::kWaiting);
    // No recipe uses plum and no animation is written for it, but the slot takes it all the same.
    // The slot must hide, not go on showing the jam it had before.
    ASSERT_TRUE(Bring(bench, {"plum"}));
    QCItemPart* slot1 = bench->FindPart("slot1");
    EXPECT_FALSE(slot1->IsShown()) << slot1->GetCurrentAnim();
    EXPECT_EQ(bench->GetSlots()[0].product, "plum");
    Hold({});
    Visit(button);
    Play(0.5f, {button, bench});

    // The same check for the generate part: it first shows a tart, then gets a plum it has no
    // animation for. The added recipe has no time, so 0.3 s cover "idle_work" and the work.
    std::string xml = benchXml("");
    xml.replace(xml.find("</object>"), 9,
                R"(<recipe product="plum"><in_products product="egg"/></recipe></object>)");
    QCItemAssembly* other = Machine<QCItemAssembly>(xml, "other");
    ASSERT_TRUE(Bring(other, {"jam"}));
    Play(3.5f, {other});
    Hold({});
    ASSERT_TRUE(Visit(other));
    Play(0.1f, {other});
    ASSERT_TRUE(Bring(other, {"egg"}));
    Play(0.3f, {other});
    ASSERT_EQ(other->GetState(), QCItemAssembly::kDone);
    EXPECT_FALSE(other->GetGeneratePart()->IsShown()) << other->GetGeneratePart()->GetCurrentAnim();
    // The hidden part changes only what is seen; the plum is still there to be taken.
    EXPECT_TRUE(Visit(other));
    EXPECT_EQ(Held(), (std::vector<std::string>{"plum"}));
}

}  // namespace
