/*
 * Checks how an order box asks for products, takes them from the title character's hands, pays,
 * and tells its client and group. A client opens an order with NextBoxOrder, a visit with the
 * wanted product delivers it, and the end of the box's animation brings the next order or, after
 * the last, the boarding. That is why the tests play frames between two deliveries. Others reach
 * the box through its dock, the helper or an informer that shows the score.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/localization_table.h"
#include "engine/text/text_variables.h"
#include "objects/props/informer.h"
#include "visit_fixture.h"

namespace {

class BoxTest : public DockVisitTest {
  protected:
    void SetUp() override {
        DockVisitTest::SetUp();
        MakeVisit();
    }
    // Frames until the box's animations of this play have ended.
    void PlayBox(float seconds = 1.0f) { PlayBike(seconds); }
    int32_t BoxProducts() { return mGame->GetResults()[QCGame_FrostelCasual::kBoxProducts]; }

    // Installed for the whole test, as a delivery writes the amount paid into "score_added".
    ScopedService<TextVariables> mVariables;
};

TEST_F(BoxTest, OneOfTwoHeldUnitsIsDelivered) {
    TestClient* client = Client(mBox1, {"tea", "cake"});
    ASSERT_TRUE(client->NextBoxOrder());
    // Two units of the same product are held, and one order may use up only one of them.
    Hold({"tea", "tea"});
    EXPECT_TRUE(Visit(mBox1));
    EXPECT_EQ(Held(), std::vector<std::string>{"tea"});
    EXPECT_EQ(mGame->GetMoney(), 95);
    EXPECT_EQ(BoxProducts(), 1);
    EXPECT_EQ(mVariables->GetText("score_added"), u"95");
    EXPECT_EQ(mBox1->GetWantedProduct(), "");
    EXPECT_FALSE(mBox1->GetBubblePart()->IsShown());
}

TEST_F(BoxTest, BoxOrdersAreAskedOneAfterTheOtherAndTheLastFillsTheBox) {
    TestClient* client = Client(mBox1, {"a", "b"});
    ASSERT_TRUE(client->NextBoxOrder());
    EXPECT_TRUE(mBox1->IsVisible());
    EXPECT_EQ(mBox1->FindPart("box")->GetCurrentAnim(), "open");
    EXPECT_TRUE(mBox1->GetOrderPart()->IsShown());
    EXPECT_EQ(mBox1->GetOrderPart()->GetSkin(), "a");
    Hold({"a"});
    EXPECT_TRUE(Visit(mBox1));
    EXPECT_EQ(mBox1->FindPart("box")->GetCurrentAnim(), "bring_order");
    // The next order waits for the end of "bring_order", so the box wants "b" only after these
    // frames.
    PlayBox();
    EXPECT_EQ(mBox1->GetWantedProduct(), "b");
    EXPECT_EQ(mBox1->GetOrderPart()->GetSkin(), "b");
    EXPECT_TRUE(client->finished.empty());
    Hold({"b"});
    // Set before the visit: when "final_order" ends, the box boards the bike only if the group is
    // done.
    mGroup->done = true;
    EXPECT_TRUE(Visit(mBox1));
    // The client is told only the price of the last order, 20, while the game has been paid for
    // both: 10 + 20 = 30.
    EXPECT_EQ(client->finished, std::vector<int32_t>{20});
    EXPECT_EQ(mBox1->FindPart("box")->GetCurrentAnim(), "final_order");
    PlayBox();
    EXPECT_EQ(mBox1->FindPart("box")->GetCurrentAnim(), "full");
    EXPECT_TRUE(mBox1->IsVisible());
    EXPECT_EQ(mGroup->boardings, 1);
    EXPECT_EQ(mGame->GetMoney(), 30);
    EXPECT_EQ(BoxProducts(), 2);
    mBox1->Close();
    EXPECT_FALSE(mBox1->IsVisible());
}

TEST_F(BoxTest, EachAnimationOfATwoPartBoxMovesTheOrdersOnOnce) {
    // A lid that plays the box's animations too, and ends each of them a frame later.
    QCBox* box = MakeBox("twin", true);
    mBox1 = box;
    TestClient* client = Client(box, {"a", "b", "c"});
    ASSERT_TRUE(client->NextBoxOrder());
    Hold({"a"});
    ASSERT_TRUE(Visit(box));
    PlayBox();
    EXPECT_EQ(box->GetWantedProduct(), "b");
    // Only "c" is left, so "b" was taken once. If the lid's end counted too, the box would already
    // have moved on from "b" to "c".
    EXPECT_EQ(client->boxOrders, std::vector<std::string>{"c"});
    Hold({"b"});
    ASSERT_TRUE(Visit(box));
    PlayBox();
    Hold({"c"});
    mGroup->done = true;
    ASSERT_TRUE(Visit(box));
    PlayBox();
    EXPECT_EQ(mGroup->boardings, 1);
    EXPECT_EQ(box->FindPart("lid")->GetCurrentAnim(), "full");
}

// The two refusals differ in one thing each: first the right character with the wrong product,
// then the right product with another character. Neither may pay or clear the order.
TEST_F(BoxTest, OnlyTheTitleCharacterWithTheWantedProductDelivers) {
    TestClient* client = Client(mBox1, {"tea"});
    ASSERT_TRUE(client->NextBoxOrder());
    Hold({"cake"});
    EXPECT_FALSE(Visit(mBox1));
    Hold({"tea"});
    EXPECT_FALSE(Visit(mBox1, mOther));
    EXPECT_EQ(mGame->GetMoney(), 0);
    EXPECT_EQ(mBox1->GetWantedProduct(), "tea");
}

TEST_F(BoxTest, TheDockDeliversToItsFirstShownBoxThatWantsTheProduct) {
    TestClient* first = Client(mBox1, {"tea"}, "first");
    TestClient* second = Client(mBox2, {"cake"}, "second");
    Hold({"cake"});
    EXPECT_FALSE(Visit(mDock)) << "no box open";
    ASSERT_TRUE(first->NextBoxOrder());
    ASSERT_TRUE(second->NextBoxOrder());
    // The first box is open too but wants tea, so the dock passes it over and delivers the cake to
    // the second.
    EXPECT_TRUE(Visit(mDock));
    EXPECT_EQ(mBox2->GetWantedProduct(), "");
    EXPECT_EQ(mBox1->GetWantedProduct(), "tea");
    EXPECT_EQ(second->finished, std::vector<int32_t>{30});
    // A hidden box is not asked.
    Hold({"tea"});
    mBox1->HideBox();
    EXPECT_FALSE(Visit(mDock));
    std::vector<std::string> targets;
    // Hiding the box stops deliveries through the dock, but its order still stands and is still
    // named as a target.
    EXPECT_TRUE(mDock->GetHelperTargets(targets));
    EXPECT_EQ(targets, std::vector<std::string>{"tea"});
}

TEST_F(BoxTest, AnOpenBoxAnswersTheFactoryHelperForItsProduct) {
    TestClient* client = Client(mBox1, {"tea"});
    HelperEvent event{HelperEvent::kOn, 1, "factory_helper", 0, {}};
    // Before an order is open the box wants nothing, so even the product its client will ask for
    // later does not match.
    EXPECT_FALSE(mBox1->MatchHelperEvent(event, {"tea"}));
    ASSERT_TRUE(client->NextBoxOrder());
    EXPECT_TRUE(mBox1->MatchHelperEvent(event, {"tea"}));
    EXPECT_FALSE(mBox1->MatchHelperEvent(event, {"cake"}));
}

TEST_F(BoxTest, DropsOnTheDockGoToItsGroup) {
    mGroup->accepted = mOther;
    EXPECT_TRUE(mDock->CanAcceptDrop(mOther, false));
    EXPECT_FALSE(mDock->CanAcceptDrop(mBoss, false));
    mDock->AcceptDrop(mOther, true);
    EXPECT_EQ(mGroup->dropped, std::vector<QCItem*>{mOther});
    mObjects.DestroyLevelObjects();
    ClearOwned();
    MakeVisit({.group = false});
    // Without a group the dock refuses the drop, and accepting one anyway must pass without
    // effect.
    EXPECT_FALSE(mDock->CanAcceptDrop(mBike, false));
    mDock->AcceptDrop(mBike, true);
}

TEST_F(BoxTest, ADeliveryShowsItsScoreOnTheInformerPartsOfItsOrderIndex) {
    ScopedService<LocalizationTable> texts;
    texts->LoadFromRoot(Root(R"(<root><loc id="show_score" text="+%score_added%"/>
        <loc id="show_score_label" text="tips"/></root>)"));
    auto* board = Machine<QCInformer>(R"(<object class="informer" size_x="64" size_y="16">
        <part name="+score_text"/><part name="+score_value"/><part name="+score_text"/>
        <part name="+score_value"/></object>)",
                                      "board");
    // An informer that is no informer, or none, shows nothing and the box still pays.
    const struct {
        // "bike" names an object of another class and "nobody" names none. The board comes last,
        // since the first two cases expect its parts to be still empty.
        const char* informer;
        bool shown;
    } cases[] = {{"bike", false}, {"nobody", false}, {"board", true}};
    int32_t money = 0;
    for (const auto& c : cases) {
        auto* box =
            Machine<QCBox>(std::string(R"(<object class="box" bubble_part="bubble" informer=")") +
                               c.informer + R"(" order="1"><part name="box"/><part name="bubble"/></object>)",
                           std::string("box_") + c.informer);
        TestClient* client = Client(box, {"tea"});
        ASSERT_TRUE(client->NextBoxOrder());
        Hold({"tea"});
        EXPECT_TRUE(Visit(box));
        // The running total is raised inside the check, which evaluates it once per case: 95, 190,
        // 285. So each box pays, whether or not its score is shown.
        EXPECT_EQ(mGame->GetMoney(), money += 95) << c.informer;
        EXPECT_EQ(board->FindPart("+score_text", 1)->GetText(), c.shown ? u"+95" : u"") << c.informer;
        EXPECT_EQ(board->FindPart("+score_value", 1)->GetText(), c.shown ? u"tips" : u"") << c.informer;
        EXPECT_EQ(board->FindPart("+score_value", 1)->IsShown(), c.shown) << c.informer;
    }
    // order="1" selects the second part of each name, counting from 0, so the first pair must not
    // have been turned into text.
    EXPECT_FALSE(board->FindPart("+score_text", 0)->GetAnimation().IsTextMode());
    EXPECT_FALSE(board->FindPart("+score_value", 0)->GetAnimation().IsTextMode());
}

}  // namespace
