/*
 * Tests a single cell of the hexagon board: reading it from XML, and its change of state as time
 * passes. A filled cell is idle; firing it makes it destroying and then empty, and an empty one is
 * filled by a falling hex, which is moving, or by its own generator, which is generating. The
 * tests set a state, start a refill through the board and call Update with chosen steps, so each
 * change can be checked at an exact time. The last ones cover the links and sources that the board
 * works out between cells.
 */
#include "minigame/hexagon_node.h"

#include <gtest/gtest.h>

#include "support/hex_board_fixture.h"

namespace {

TEST(HexagonNode, LoadsItsCellAndNeedsNameAndPosition) {
    XmlText xml;
    XmlNode full = xml.Root(R"(<root><nodes name="x" pos_x="10" pos_y="20" ganarator="true">
        <directions neighbor="y" drop_effect="fall"/>
        <directions neighbor="z" priority="2" link="z"/>
        <directions link="w"/></nodes></root>)")
                       .child("nodes");
    // Loading works without a board; names of other cells are only stored here and not looked up.
    QCHexagonNode node(nullptr);
    ASSERT_TRUE(node.Load(full));
    EXPECT_EQ(node.GetName(), "x");
    EXPECT_EQ(node.GetPosition(), IntPoint(10, 20));
    EXPECT_EQ(node.GetDrawPosition(), IntPoint(10, 20));
    EXPECT_TRUE(node.IsGenerator());
    // The third element has a link but no neighbor, so it adds w to the links and makes no
    // direction. One element can give both, as the second does.
    ASSERT_EQ(node.GetDirections().size(), 2u);
    EXPECT_EQ(node.GetDirections()[0].neighbor, "y");
    EXPECT_EQ(node.GetDirections()[0].priority, 1000);
    EXPECT_EQ(node.GetDirections()[0].drop_effect, "fall");
    EXPECT_EQ(node.GetDirections()[1].priority, 2);
    EXPECT_EQ(node.GetLinks(), (std::set<std::string>{"w", "z"}));

    for (const char* element :
         {R"(<root><nodes pos_x="1" pos_y="1"/></root>)", R"(<root><nodes name="x" pos_y="1"/></root>)",
          R"(<root><nodes name="x" pos_x="1"/></root>)"}) {
        // A new node for each text, so no value from an earlier load can stand in for the missing
        // one.
        QCHexagonNode partial(nullptr);
        EXPECT_FALSE(partial.Load(xml.Root(element).child("nodes"))) << element;
    }
}

class HexagonNodeTest : public HexBoardTest {};

TEST_F(HexagonNodeTest, FallingHexSlidesFromItsSourceAndSettles) {
    Build();
    mBoard.SetNodeHex("a1", "red");
    Node("a2").SetState(QCHexagonNode::kEmpty);
    // The second argument is the priority to try; a1 feeds a2 at priority 1.
    mBoard.RefillNode(Node("a2"), 1);
    QCHexagonNode& a2 = Node("a2");
    EXPECT_EQ(a2.GetState(), QCHexagonNode::kMoving);
    EXPECT_EQ(a2.GetHexName(), "red");
    EXPECT_EQ(a2.GetDrawPosition(), IntPoint(0, 0));
    EXPECT_TRUE(a2.Update(0.05f, false, 0.0f));  // a falling hex counts as settled
    // The way is 50 pixels and the moving time 0.2 seconds, so 50 * 0.05 / 0.2 is 12.5, cut to 12.
    EXPECT_EQ(a2.GetDrawPosition(), IntPoint(0, 12));
    a2.Update(0.2f, false, 0.0f);
    EXPECT_EQ(a2.GetState(), QCHexagonNode::kIdle);
    EXPECT_EQ(a2.GetDrawPosition(), IntPoint(0, 50));
    // The steps add up to 0.25 seconds, but the timer stands at the moving time and not beyond it.
    EXPECT_FLOAT_EQ(a2.GetTimer(), 0.2f);
}

// The way gone is the distance times the time taken, over the moving time, then cut to whole pixels.
TEST_F(HexagonNodeTest, FallingHexIsDrawnAtItsShareOfTheWay) {
    Build(R"(<level moving_time="0.2" line_size="3"><available_hex name="red"/>
        <nodes name="a" pos_x="0" pos_y="0" ganarator="true"><directions link="b" neighbor="b" priority="0"/></nodes>
        <nodes name="b" pos_x="0" pos_y="100"/></level>)");
    Node("b").SetState(QCHexagonNode::kEmpty);
    mBoard.RefillNode(Node("b"), 0);
    Node("b").Update(0.01f, false, 0.0f);
    // 100 * 0.01 / 0.2 is 5. As fractions are cut off, a result just below 5 would be drawn at 4,
    // which is why the order of the calculation matters.
    EXPECT_EQ(Node("b").GetDrawPosition(), IntPoint(0, 5));
}

// With a moving time of zero there is no share of the way to work out, so the hex must land
// without dividing by it.
TEST_F(HexagonNodeTest, HexThatTakesNoTimeArrivesAtOnce) {
    Build(R"(<level moving_time="0" line_size="3">
        <available_hex name="red"/>
        <nodes name="a" pos_x="0" pos_y="0" ganarator="true"><directions link="b" neighbor="b" priority="0"/></nodes>
        <nodes name="b" pos_x="0" pos_y="50"/></level>)");
    Node("b").SetState(QCHexagonNode::kEmpty);
    mBoard.RefillNode(Node("b"), 0);
    // Even then the hex is moving until the next update; the refill itself never puts it at rest.
    ASSERT_EQ(Node("b").GetState(), QCHexagonNode::kMoving);
    Node("b").Update(0.01f, false, 0.0f);
    EXPECT_EQ(Node("b").GetState(), QCHexagonNode::kIdle);
    EXPECT_EQ(Node("b").GetDrawPosition(), IntPoint(0, 50));

    Node("a").Update(0.01f, false, 0.0f);  // empty generator: a new hex appears
    EXPECT_EQ(Node("a").GetState(), QCHexagonNode::kGenerating);
    // The update before only began the new hex. A step of zero seconds is enough to finish it,
    // since no time has to pass.
    Node("a").Update(0.0f, false, 0.0f);
    EXPECT_EQ(Node("a").GetState(), QCHexagonNode::kIdle);
    EXPECT_EQ(Node("a").GetDrawPosition(), IntPoint(0, 0));
}

TEST_F(HexagonNodeTest, GeneratorCellShowsItsNewHexAfterTheMovingTime) {
    Build();
    QCHexagonNode& a1 = Node("a1");
    a1.SetState(QCHexagonNode::kEmpty);
    // False means the cell is not settled: it was empty when the update began.
    EXPECT_FALSE(a1.Update(0.05f, false, 0.0f));
    EXPECT_EQ(a1.GetState(), QCHexagonNode::kGenerating);
    EXPECT_FALSE(a1.IsHexVisible());
    // From here on the cell counts as settled although its hex is still hidden, so the board need
    // not wait for it.
    EXPECT_TRUE(a1.Update(0.1f, false, 0.0f));
    EXPECT_EQ(a1.GetState(), QCHexagonNode::kGenerating);
    // The second step of 0.1 uses up the moving time of 0.2 seconds, and the hex appears.
    a1.Update(0.1f, false, 0.0f);
    EXPECT_EQ(a1.GetState(), QCHexagonNode::kIdle);
    EXPECT_TRUE(a1.IsHexVisible());

    QCHexagonNode& a2 = Node("a2");  // not a generator: stays empty
    a2.SetState(QCHexagonNode::kEmpty);
    EXPECT_FALSE(a2.Update(0.05f, false, 0.0f));
    EXPECT_EQ(a2.GetState(), QCHexagonNode::kEmpty);
}

TEST_F(HexagonNodeTest, DestroyedHexLeavesItsCellEmptyAfterTheWorkTime) {
    Build();
    mBoard.SetNodeHex("b2", "blue");
    QCHexagonNode& b2 = Node("b2");
    EXPECT_TRUE(b2.Fire());
    EXPECT_EQ(b2.GetState(), QCHexagonNode::kDestroying);
    // The cell hides its own hex at once and the second layer shows the removed one in its place.
    EXPECT_FALSE(b2.IsHexVisible());
    EXPECT_EQ(b2.GetLayer2()->GetCurrentAnim(), "blue");
    // Half of the work time of 0.1 seconds has passed; a cell being destroyed is not settled, so
    // the board goes on waiting.
    EXPECT_FALSE(b2.Update(0.05f, false, 0.0f));
    EXPECT_EQ(b2.GetState(), QCHexagonNode::kDestroying);
    b2.Update(0.05f, false, 0.0f);
    EXPECT_EQ(b2.GetState(), QCHexagonNode::kEmpty);
    EXPECT_EQ(b2.GetHexName(), "blue");  // the hex it last held
}

TEST_F(HexagonNodeTest, LinkGivenOnOneSideWorksBothWays) {
    Build();
    EXPECT_TRUE(mBoard.AreLinked(Node("a1"), Node("b1")));
    EXPECT_TRUE(mBoard.AreLinked(Node("b1"), Node("a1")));
    EXPECT_FALSE(mBoard.AreLinked(Node("a1"), Node("b2")));
    // Links are the union of those the cell gives and those other cells give to it.
    EXPECT_EQ(Node("b2").GetLinks(), (std::set<std::string>{"a2", "b1", "b3", "c2"}));
    // Sources are the reverse of the directions: the cells that name a2 as their neighbor.
    EXPECT_EQ(Node("a2").GetSources(), (std::set<std::string>{"a1", "b1"}));
}

TEST_F(HexagonNodeTest, NamesOfNoCellOrOfTheCellItselfAreLoggedOnceAndDropped) {
    Build(R"(<level line_size="2" low_prioriry="0" hi_prioriry="5">
        <available_hex name="red"/>
        <nodes name="a" pos_x="0" pos_y="0" ganarator="true">
          <directions link="ghost"/><directions link="a"/><directions link="b" neighbor="b" priority="1"/>
          <directions neighbor="nowhere" priority="1"/><directions neighbor="a" priority="1"/></nodes>
        <nodes name="b" pos_x="0" pos_y="50"/></level>)");
    // Two bad links, ghost and a itself, and two bad neighbors, nowhere and a itself; each is
    // reported once.
    EXPECT_EQ(mLog.Count("Invalid link name"), 4) << mLog.Text();
    EXPECT_EQ(mLog.Count("<ghost> in hexnode <a>"), 1);
    EXPECT_EQ(mLog.Count("<a> in hexnode <a>"), 2);
    EXPECT_EQ(Node("a").GetLinks(), (std::set<std::string>{"b"}));
    // Only the direction to b is left, as the two bad ones are removed and not just skipped.
    ASSERT_EQ(Node("a").GetDirections().size(), 1u);
    EXPECT_EQ(Node("a").GetSources(), (std::set<std::string>{}));
    // The cells still refill and settle.
    Node("a").SetState(QCHexagonNode::kEmpty);
    Node("b").SetState(QCHexagonNode::kEmpty);
    int frames = 0;
    // The counter goes up only after an unsettled step, so reaching 100 means the board never
    // settled within ten seconds.
    while (!mBoard.UpdateRules(0.1f).settled && ++frames < 100) {
    }
    EXPECT_LT(frames, 100);
    // Settled cells may still hold falling or new hexes, so a further second is run before idle is
    // expected.
    RunFrames(20);
    EXPECT_EQ(Node("a").GetState(), QCHexagonNode::kIdle);
    EXPECT_EQ(Node("b").GetState(), QCHexagonNode::kIdle);
}

}  // namespace
