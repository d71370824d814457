/*
 * Checks what a pair of hands can hold: up to two entries, one double-slot product alone, or
 * stacks of a product up to its listed maximum. The rules come from two global tables, which the
 * fixture fills before each test and empties afterwards. Lists are built through Add, which
 * refuses or trims without a report, so the tests compare the resulting contents written as text.
 * The remaining tests cover taking things out, looking them up, animation names and the copy an
 * owner hands over.
 */
#include "world/held_thing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "tray" takes both hands; "cookie" stacks up to 5, "pin" is listed with 1; "tea" is plain.
class HeldThingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gDoubleSlotProducts = {"tray"};
        gCollectedProducts = {{"cookie", 5}, {"pin", 1}};
    }
    // The tables are global, so entries left here would change the rules for later tests in the
    // same program.
    void TearDown() override {
        gDoubleSlotProducts.clear();
        gCollectedProducts.clear();
    }
    // A count of 1 is also what a new thing has by default.
    static HeldThing Thing(const std::string& name, int count = 1) {
        HeldThing thing(name);
        thing.SetCount(count);
        return thing;
    }
    // "name×count" of each entry.
    static std::vector<std::string> Held(const HeldThingList& list) {
        // Written with a plain letter x, so a tea with count 1 reads "teax1".
        std::vector<std::string> held;
        for (const HeldThing& thing : list)
            held.push_back(thing.GetName() + "x" + std::to_string(thing.GetCount()));
        return held;
    }
    // Goes through Add, so the hand rules hold here too: a third product in the braces would be
    // missing from the list.
    static HeldThingList List(std::initializer_list<HeldThing> things) {
        HeldThingList list;
        for (const HeldThing& thing : things) list.Add(thing);
        return list;
    }
};

// Two of the cookie rows differ in a subtle way. With 4 held and 3 added the stack has room, so it
// grows to 5 and the other 2 are lost, although a hand is free. With 5 held the stack has no room,
// so the new cookie opens a second entry in the free hand.
TEST_F(HeldThingTest, AddFollowsTheHandsAndStackingRules) {
    using V = std::vector<std::string>;
    const struct {
        const char* what;
        std::vector<HeldThing> before;
        HeldThing added;
        V after;
    } cases[] = {
        {"an empty list takes a double-slot product", {}, Thing("tray"), {"trayx1"}},
        {"a double-slot product refuses everything", {Thing("tray")}, Thing("tea"), {"trayx1"}},
        {"a second double-slot product is refused", {Thing("tray")}, Thing("tray"), {"trayx1"}},
        {"a double-slot product needs both hands free", {Thing("tea")}, Thing("tray"), {"teax1"}},
        {"two different products fill the hands", {Thing("tea")}, Thing("coffee"), {"teax1", "coffeex1"}},
        {"a third product is refused",
         {Thing("tea"), Thing("coffee")},
         Thing("juice"),
         {"teax1", "coffeex1"}},
        {"a stack grows to its maximum and the rest is dropped",
         {Thing("cookie", 4)},
         Thing("cookie", 3),
         {"cookiex5"}},
        {"a stack with room takes all", {Thing("cookie", 2)}, Thing("cookie", 2), {"cookiex4"}},
        {"a full stack leaves the thing to the free hand",
         {Thing("cookie", 5)},
         Thing("cookie"),
         {"cookiex5", "cookiex1"}},
        {"a unit merges into its stack even with both hands used",
         {Thing("tea"), Thing("cookie", 1)},
         Thing("cookie"),
         {"teax1", "cookiex2"}},
        {"a plain product never stacks", {Thing("tea")}, Thing("tea"), {"teax1", "teax1"}},
        {"a product listed with 1 does not stack", {Thing("pin")}, Thing("pin"), {"pinx1", "pinx1"}},
    };
    for (const auto& c : cases) {
        HeldThingList list;
        // The starting contents pass through the same Add, so each row's "before" must itself be
        // allowed by the rules.
        for (const HeldThing& thing : c.before) list.Add(thing);
        list.Add(c.added);
        EXPECT_EQ(Held(list), c.after) << c.what;
    }
}

// The two answers are separate questions. HasFreeHand looks at the hands alone: with one tea it
// says yes, though a tray needs both hands and cannot be taken. CanTake also counts room in a
// stack: with tea and 3 cookies no hand is free, yet another cookie fits.
TEST_F(HeldThingTest, CanTakeAndFreeHandAgreeWithAdd) {
    const struct {
        const char* what;
        std::vector<HeldThing> held;
        HeldThing thing;
        bool canTake, freeHand;
    } cases[] = {
        {"empty hands", {}, Thing("tray"), true, true},
        {"holding a double-slot product", {Thing("tray")}, Thing("tea"), false, false},
        {"one hand used, double-slot offered", {Thing("tea")}, Thing("tray"), false, true},
        {"one hand used", {Thing("tea")}, Thing("coffee"), true, true},
        {"both hands used", {Thing("tea"), Thing("coffee")}, Thing("juice"), false, false},
        {"both hands used, a stack with room",
         {Thing("tea"), Thing("cookie", 3)},
         Thing("cookie"),
         true,
         false},
        {"both hands used, the stack full",
         {Thing("tea"), Thing("cookie", 5)},
         Thing("cookie"),
         false,
         false},
    };
    for (const auto& c : cases) {
        HeldThingList list;
        for (const HeldThing& thing : c.held) list.Add(thing);
        EXPECT_EQ(HeldThingList::CanTake(c.thing, list), c.canTake) << c.what;
        EXPECT_EQ(HeldThingList::HasFreeHand(list), c.freeHand) << c.what;
        size_t before = Held(list).size();
        // Copied before Add, because the check is that the contents change exactly when CanTake
        // said yes. The entry count alone would miss a stack that only grew.
        std::vector<std::string> was = Held(list);
        list.Add(c.thing);
        EXPECT_EQ(Held(list) != was, c.canTake) << c.what << " (" << before << " entries before)";
    }
}

// The cookies go from 3 to 2 and keep their entry; the tea has one unit, so its entry goes at
// once. A name that is not held changes nothing. Two more removals take the cookies from 2 to 1 to
// no entry.
TEST_F(HeldThingTest, RemoveOneTakesUnitsThenTheEntry) {
    HeldThingList list = List({Thing("tea"), Thing("cookie", 3)});
    list.RemoveOne("cookie");
    EXPECT_EQ(Held(list), (std::vector<std::string>{"teax1", "cookiex2"}));
    list.RemoveOne("tea");
    EXPECT_EQ(Held(list), (std::vector<std::string>{"cookiex2"}));
    list.RemoveOne("juice");
    EXPECT_EQ(Held(list), (std::vector<std::string>{"cookiex2"}));
    list.RemoveOne("cookie");
    list.RemoveOne("cookie");
    EXPECT_TRUE(list.empty());
}

TEST_F(HeldThingTest, GetAtCopiesOrGivesAnEmptyThing) {
    HeldThingList list = List({Thing("tea"), Thing("cookie", 3)});
    EXPECT_EQ(list.GetAt(1).GetName(), "cookie");
    EXPECT_EQ(list.GetAt(1).GetCount(), 3);
    // With two entries, 2 is the first index past the end, 5 is far past it and -1 is below the
    // start.
    for (int index : {2, 5, -1}) {
        HeldThing none = list.GetAt(index);
        EXPECT_TRUE(none.GetName().empty()) << index;
        // The empty thing still counts 1, so only its empty name tells it from a real one.
        EXPECT_EQ(none.GetCount(), 1) << index;
    }
}

TEST_F(HeldThingTest, FindAndEraseKeepTheListEnd) {
    HeldThingList list = List({Thing("tea"), Thing("coffee")});
    auto found = list.Find("coffee");
    ASSERT_NE(found, list.end());
    // The range stops before the coffee, so the search fails and gives back the range's end, which
    // here is not the list's end.
    EXPECT_EQ(list.Find(list.begin(), found, "coffee"), found);  // outside the range: its last
    EXPECT_EQ(list.Erase(found), list.end());
    // Erasing the end is allowed and leaves the list as it was; the next line still finds the tea.
    EXPECT_EQ(list.Erase(list.end()), list.end());
    EXPECT_EQ(Held(list), (std::vector<std::string>{"teax1"}));
    // Only a whole name matches, so the start of "tea" is not enough.
    EXPECT_EQ(list.Find("te"), list.end());
}

// A stacking product gets its count as two digits, 3 becoming "03". A product listed with a
// maximum of 1 is treated as plain and gets no number.
TEST_F(HeldThingTest, AnimNamesCountStackingProducts) {
    EXPECT_EQ(Thing("cookie", 3).GetAnimName(), "cookie03");
    EXPECT_EQ(Thing("pin").GetAnimName(), "pin");
    EXPECT_EQ(Thing("tea").GetAnimName(), "tea");
}

TEST_F(HeldThingTest, AThingOwnerHandsOverACopy) {
    QThingOwner owner;
    EXPECT_TRUE(owner.GetThing().IsEmpty());
    EXPECT_EQ(owner.GetThing().GetCount(), 1);
    owner.SetThing(Thing("cookie", 2));
    HeldThingList hands;
    hands.Add(owner.GetThing());
    // Emptying the owner's thing after the Add must not reach the entry in the list, which keeps
    // its name and its count of 2.
    owner.GetThing().SetName("");
    EXPECT_EQ(Held(hands), (std::vector<std::string>{"cookiex2"}));
}

}  // namespace
