// The shelf: the title character puts a permitted product down and takes it back, with both hands,
// the double-slot tray and stacks of a collected product, none of it lost or doubled on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/machine_fixture.h"
#include "objects/props/item_holder.h"
#include "support/log_capture.h"

namespace {

using Names = std::vector<std::string>;

// Two parts share the name given as product_node, so both have to show what lies on the shelf. The
// empty and the missing production add nothing to the permitted names.
constexpr const char* kShelf = R"(<object class="item_holder" product_node="product">
  <part name="shelf"/><part name="product"/><part name="product"/>
  <permitted production="cake"/><permitted production="cookie"/><permitted production="tray"/>
  <permitted production=""/><permitted/>
</object>)";

class ShelfTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        WriteAnim("shelf", {"idle"}, 1, 4);
        // A collected product has one animation for each stack size, its name followed by two
        // digits: two cookies play "cookie02". Cake and tray play their plain names.
        WriteAnim("product", {"cake", "tray", "cookie01", "cookie02", "cookie03"}, 1, 4);
        // Up to three cookies make one stack. The tray takes both hands, so it can be neither
        // taken nor given while anything else is held.
        gCollectedProducts = {{"cookie", 3}};
        gDoubleSlotProducts = {"tray"};
        mShelf = Machine<QCItemHolder>(kShelf, "shelf");
        ASSERT_NE(mShelf, nullptr);
    }
    // Both product tables are globals, so they are emptied here and do not reach tests that run
    // later.
    void TearDown() override {
        gCollectedProducts.clear();
        gDoubleSlotProducts.clear();
        MachineTest::TearDown();
    }
    // Held() of the shelf: "" when empty.
    std::string OnShelf() const {
        const HeldThing& thing = mShelf->GetThing();
        if (thing.IsEmpty()) return "";
        return thing.GetName() + (thing.GetCount() > 1 ? "x" + std::to_string(thing.GetCount()) : "");
    }
    // Units of the product in the hands and on the shelf together.
    int Units(const std::string& product) const {
        // The sum over hands and shelf must be the same before and after a visit. This catches a
        // unit lost or doubled even where each side alone looks right.
        int units = mShelf->GetThing().GetName() == product ? mShelf->GetThing().GetCount() : 0;
        for (const HeldThing& thing : mBoss->GetHeldThings())
            if (thing.GetName() == product) units += thing.GetCount();
        return units;
    }
    // The shelf takes what the hands hold first.
    void PutOnShelf(std::initializer_list<const char*> products) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on with whatever the shelf then holds.
        Hold(products);
        ASSERT_TRUE(Visit(mShelf));
        ASSERT_FALSE(OnShelf().empty());
    }

    QCItemHolder* mShelf = nullptr;
};

// Only the first held product counts: with soup before cake the visit is refused, even though cake
// is permitted. A stack goes over whole, so three cookies leave the hand empty.
TEST_F(ShelfTest, TakesTheFirstHeldProductOnlyWhenItIsPermitted) {
    const struct {
        std::initializer_list<const char*> hands;
        bool asks;
        Names handsAfter;
        const char* shelf;
    } cases[] = {
        {{}, false, {}, ""},
        {{"cake"}, true, {}, "cake"},
        {{"soup"}, false, {"soup"}, ""},
        {{"soup", "cake"}, false, {"soup", "cake"}, ""},
        {{"cake", "soup"}, true, {"soup"}, "cake"},
        {{"tray"}, true, {}, "tray"},
        {{"cookie", "cookie", "cookie"}, true, {}, "cookiex3"},
        {{"cookie", "cookie", "cake"}, true, {"cake"}, "cookiex2"},
    };
    for (const auto& c : cases) {
        // Activating again empties the shelf, so a row does not start with the product of the row
        // before.
        Activate(mShelf);
        Hold(c.hands);
        std::string trace = testing::PrintToString(Held());
        int units = Units("cookie") + Units("cake");
        EXPECT_FALSE(Asks(mShelf, mOther)) << trace;
        EXPECT_EQ(Visit(mShelf), c.asks) << trace;
        EXPECT_EQ(Held(), c.handsAfter) << trace;
        EXPECT_EQ(OnShelf(), c.shelf) << trace;
        EXPECT_EQ(Units("cookie") + Units("cake"), units) << trace;
    }
}

// The room in the hands sets how much comes back. With one cookie held and three on the shelf, the
// limit of 3 lets two move and one stays. With two cookies and soup, one moves and two stay. With
// three cookies and soup nothing can move, so the shelf does not ask.
TEST_F(ShelfTest, GivesItsProductBackAsFarAsTheHandsHaveRoom) {
    const struct {
        std::initializer_list<const char*> shelf, hands;
        bool asks;
        Names handsAfter;
        const char* shelfAfter;
    } cases[] = {
        {{"cake"}, {}, true, {"cake"}, ""},
        // A second product is not put down: the first comes back.
        {{"cake"}, {"cake"}, true, {"cake", "cake"}, ""},
        {{"cake"}, {"soup"}, true, {"soup", "cake"}, ""},
        {{"cake"}, {"soup", "tea"}, false, {"soup", "tea"}, "cake"},
        {{"cake"}, {"tray"}, false, {"tray"}, "cake"},
        {{"tray"}, {"soup"}, false, {"soup"}, "tray"},
        {{"tray"}, {}, true, {"tray"}, ""},
        {{"cookie", "cookie", "cookie"}, {}, true, {"cookiex3"}, ""},
        {{"cookie", "cookie"}, {"cookie"}, true, {"cookiex3"}, ""},
        // What does not fit onto the stack in the hands stays on the shelf.
        {{"cookie", "cookie", "cookie"}, {"cookie"}, true, {"cookiex3"}, "cookie"},
        {{"cookie", "cookie", "cookie"},
         {"cookie", "cookie", "soup"},
         true,
         {"cookiex3", "soup"},
         "cookiex2"},
        {{"cookie", "cookie", "cookie"},
         {"cookie", "cookie", "cookie", "soup"},
         false,
         {"cookiex3", "soup"},
         "cookiex3"},
    };
    for (const auto& c : cases) {
        Activate(mShelf);
        PutOnShelf(c.shelf);
        Hold(c.hands);
        std::string trace = OnShelf() + " to " + testing::PrintToString(Held());
        // Counted after the hands are filled, because Hold replaces their contents and would
        // change the sum.
        int units = Units("cookie") + Units("cake") + Units("tray");
        EXPECT_FALSE(Asks(mShelf, mOther)) << trace;
        EXPECT_EQ(Visit(mShelf), c.asks) << trace;
        EXPECT_EQ(Held(), c.handsAfter) << trace;
        EXPECT_EQ(OnShelf(), c.shelfAfter) << trace;
        EXPECT_EQ(Units("cookie") + Units("cake") + Units("tray"), units) << trace;
    }
}

TEST_F(ShelfTest, ItsProductPartsShowWhatLiesThere) {
    // Gives the animation of each product part, or "-" for a hidden one, so one comparison covers
    // both visibility and picture.
    auto shown = [&] {
        Names anims;
        for (QCItemPart* part : mShelf->GetProductParts())
            anims.push_back(part->IsVisible() ? part->GetCurrentAnim() : "-");
        return anims;
    };
    EXPECT_EQ(shown(), (Names{"-", "-"}));
    PutOnShelf({"cake"});
    EXPECT_EQ(shown(), (Names{"cake", "cake"}));
    Hold({});
    EXPECT_TRUE(Visit(mShelf));
    EXPECT_EQ(shown(), (Names{"-", "-"}));
    PutOnShelf({"cookie", "cookie"});
    EXPECT_EQ(shown(), (Names{"cookie02", "cookie02"}));
    // The stack in the hand has room for one cookie. The shelf keeps the other, and its parts
    // change from "cookie02" to "cookie01".
    Hold({"cookie", "cookie", "soup"});
    EXPECT_TRUE(Visit(mShelf));
    EXPECT_EQ(shown(), (Names{"cookie01", "cookie01"}));
    // Play starts with an empty shelf.
    Activate(mShelf);
    EXPECT_EQ(OnShelf(), "");
    EXPECT_EQ(shown(), (Names{"-", "-"}));
}

// A permitted product that its parts have no animation for leaves them hidden, not showing the last.
TEST_F(ShelfTest, APermittedProductWithoutItsAnimationShowsNothingRatherThanTheLastOne) {
    auto* shelf = Machine<QCItemHolder>(R"(<object class="item_holder" product_node="product">
        <part name="product"/><permitted production="cake"/><permitted production="jam"/></object>)",
                                        "pantry");
    ASSERT_NE(shelf, nullptr);
    QCItemPart* part = shelf->GetProductParts().at(0);
    // The order matters: cake goes first and leaves its animation on the part, and jam, which has
    // none, must then not bring the cake back into view.
    for (const char* product : {"cake", "jam"}) {
        Hold({product});
        ASSERT_TRUE(Visit(shelf)) << product;
        EXPECT_EQ(part->IsVisible(), std::string(product) == "cake")
            << product << " " << part->GetCurrentAnim();
        Hold({});
        ASSERT_TRUE(Visit(shelf)) << product;
        // The jam can still be taken back, so a missing animation affects only the picture.
        EXPECT_EQ(Held(), Names{product});
        EXPECT_FALSE(part->IsVisible()) << product;
    }
}

TEST_F(ShelfTest, AShelfOfIncompleteDataLogsWhatItLacks) {
    EXPECT_EQ(mShelf->GetPermitted(), (std::set<std::string>{"cake", "cookie", "tray"}));
    // Without permitted products the shelf refuses the cake. Without a matching product part it
    // still takes it and only has nothing to show it on.
    const struct {
        const char* element;
        bool takesCake;
        const char* logged;
    } cases[] = {
        {R"(<object class="item_holder" product_node="product"><part name="product"/></object>)", false,
         "has no permitted production"},
        {R"(<object class="item_holder"><part name="product"/><permitted production="cake"/></object>)", true,
         "names no part"},
        {R"(<object class="item_holder" product_node="jar"><part name="product"/>
            <permitted production="cake"/></object>)",
         true, "names no part"},
    };
    int count = 0;
    for (const auto& c : cases) {
        // A new capture for each row starts its count at zero, so the single line expected belongs
        // to this shelf.
        LogCapture log;
        auto* shelf = Machine<QCItemHolder>(c.element, "bare" + std::to_string(++count));
        ASSERT_NE(shelf, nullptr);
        EXPECT_EQ(log.Count(c.logged), 1) << c.element << log.Text();
        Hold({"cake"});
        EXPECT_EQ(Visit(shelf), c.takesCake) << c.element;
        EXPECT_EQ(shelf->GetThing().GetName(), c.takesCake ? "cake" : "") << c.element;
        // No part may have started an animation, neither on the shelf that refused the cake nor on
        // the two that hold it.
        for (const auto& part : shelf->GetParts()) EXPECT_TRUE(part->GetCurrentAnim().empty()) << c.element;
    }
}

}  // namespace
