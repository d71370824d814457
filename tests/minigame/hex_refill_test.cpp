/*
 * Tests how emptied cells of the hexagon board get new hexes. A cell takes a hex from the cells
 * whose directions name it as neighbor, lowest priority number first, and generator cells make new
 * ones, so hexes move through the board from cell to cell. Some tests set cell states by hand and
 * run one rules step of zero seconds, which shows a single refill decision; others play a chain
 * until the board is resolved. The rest cover what is settled when a level begins: unreachable
 * cells are logged and circles of directions are cut.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/hex_board_fixture.h"

namespace {

class HexRefillTest : public HexBoardTest {};

TEST_F(HexRefillTest, EmptyCellTakesFromItsSourcesByPriority) {
    Build();
    // a2 is fed by a1 at priority 1 and by b1 at priority 2.
    const struct {
        // State given to a1, the first source of a2, before the step.
        int a1State;
        const char* a2;
    } cases[] = {
        {QCHexagonNode::kIdle, "red"},         // the first priority wins
        {QCHexagonNode::kMoving, "blue"},      // a busy source holds its priority back
        {QCHexagonNode::kDestroying, "blue"},  // the next priority goes on
    };
    for (const auto& c : cases) {
        // Hexes are listed in the order of the cell names, a1 a2 a3 b1 and so on: column a becomes
        // red and the others blue, so the colour that reaches a2 tells which source gave it.
        Paint("red red red blue blue blue blue blue blue");
        Node("a1").SetState(c.a1State);
        Node("a2").SetState(QCHexagonNode::kEmpty);
        // A step of zero seconds makes the refill decision without letting any hex move on its
        // way.
        mBoard.UpdateRules(0.0f);
        EXPECT_EQ(Node("a2").GetState(), QCHexagonNode::kMoving) << c.a1State;
        EXPECT_EQ(Node("a2").GetHexName(), c.a2) << c.a1State;
        // The source gave its hex away and, a generator, makes a new one.
        EXPECT_EQ(Node(c.a2 == std::string("red") ? "a1" : "b1").GetState(), QCHexagonNode::kGenerating);
    }
}

// The source lists y before x and gives both priority 1, so neither the list order nor the
// priority can explain why x is served first; only the order of the names can.
TEST_F(HexRefillTest, OneSourceFeedsTheFirstOfTwoEmptyCellsInNameOrder) {
    Build(R"(<level line_size="3" low_prioriry="1" hi_prioriry="2" moving_time="0.1">
        <available_hex name="red"/>
        <nodes name="s" pos_x="50" pos_y="0">
          <directions neighbor="y" priority="1"/><directions neighbor="x" priority="1"/></nodes>
        <nodes name="x" pos_x="0" pos_y="50"/><nodes name="y" pos_x="100" pos_y="50"/></level>)");
    Node("x").SetState(QCHexagonNode::kEmpty);
    Node("y").SetState(QCHexagonNode::kEmpty);
    mBoard.UpdateRules(0.0f);
    EXPECT_EQ(Node("x").GetState(), QCHexagonNode::kMoving);
    // The source had a single hex to give, and x took it.
    EXPECT_EQ(Node("y").GetState(), QCHexagonNode::kEmpty);
    // This source is no generator, so it stays empty where a1 or b1 of the fixture board would
    // start generating.
    EXPECT_EQ(Node("s").GetState(), QCHexagonNode::kEmpty);
}

// A direction without a priority attribute counts as priority 1000, and refilling tries only
// priorities from the low to the high setting, both included.
TEST_F(HexRefillTest, DirectionWithoutPriorityFeedsOnlyWhenTheRangeReaches1000) {
    // With a high setting of 999 the range stops one short of the direction and t stays empty;
    // with 1000 it is just reached.
    for (int hi : {999, 1000}) {
        std::string text = R"(<level line_size="3" low_prioriry="1" hi_prioriry=")" + std::to_string(hi) +
                           R"(" moving_time="0.1"><available_hex name="red"/>
            <nodes name="s" pos_x="0" pos_y="0"><directions neighbor="t"/></nodes>
            <nodes name="t" pos_x="0" pos_y="50"/></level>)";
        Build(text.c_str());
        Node("t").SetState(QCHexagonNode::kEmpty);
        mBoard.UpdateRules(0.0f);
        EXPECT_EQ(Node("t").GetState(), hi == 1000 ? QCHexagonNode::kMoving : QCHexagonNode::kEmpty) << hi;
    }
}

TEST_F(HexRefillTest, ColumnEmptiedAtOnceRefillsFromAboveAndFromTheGenerator) {
    Build();
    Paint("red red red blue blue blue blue blue blue");
    Drag("a3 a2 a1");
    mBoard.ReleaseChain();
    // Gives the number of frames used; a board that does not come to rest yields -1, which the
    // next check catches.
    int frames = RunUntilResolved();
    ASSERT_GT(frames, 0);
    // A falling hex already counts as settled, so the board can be resolved while hexes are still
    // on their way. These 20 frames, one second, let them arrive before positions are compared.
    RunFrames(20);
    for (QCHexagonNode* node : mBoard.GetNodes()) {
        EXPECT_EQ(node->GetState(), QCHexagonNode::kIdle) << node->GetName();
        // A hex at rest is drawn exactly on its cell, with nothing left over from the slide.
        EXPECT_EQ(node->GetDrawPosition(), node->GetPosition()) << node->GetName();
    }
    // b1's blue fell into a2 across and on down to a3.
    EXPECT_EQ(Node("a3").GetHexName(), "blue");
    EXPECT_EQ(mBoard.FindKind("red")->progress, 30);
}

TEST_F(HexRefillTest, NoRefillWhileTheBonusClockRuns) {
    Build();
    mBoard.AddBonus({"boom", "bomb", "", "", 0.0f, 0.0f, {}});
    // The fifth name falls on b2, so the drag over a1, a2 and b2 joins two reds and the bonus,
    // which makes up the three hexes a chain needs.
    Paint("red red blue red boom red blue blue red");
    Drag("a1 a2 b2");
    mBoard.ReleaseChain();
    EXPECT_FLOAT_EQ(mBoard.GetBonusTimeLeft(), 1.0f);
    RunFrames(19);  // 0.95 s: the cleared cells wait
    // The hex in a2 was gone after 0.1 seconds of work time, so it is the bonus clock of one
    // second that keeps the cell empty at 0.95.
    EXPECT_EQ(Node("a2").GetState(), QCHexagonNode::kEmpty);
    ASSERT_GT(RunUntilResolved(), 0);
    EXPECT_LE(mBoard.GetBonusTimeLeft(), 0.0f);
}

TEST_F(HexRefillTest, SeededRunGivesTheSameBoardTwice) {
    std::string boards[2];
    for (std::string& board : boards) {
        // Building with the same seed starts the random sequence over, so both passes must draw
        // the same hexes.
        Build(kHexFixtureBoard, 42);
        // Taken before the painting, so that the hexes dealt at the start of the level are
        // compared as well.
        std::string start = Hexes();
        Paint("red red red blue blue blue blue blue blue");
        Drag("a3 a2 a1");
        mBoard.ReleaseChain();
        ASSERT_GT(RunUntilResolved(), 0);
        // The middle column is made blue again because the first refill changed it; the second
        // chain needs three alike there.
        Paint("- - - blue blue blue - - -");
        Drag("b1 b2 b3");
        mBoard.ReleaseChain();
        ASSERT_GT(RunUntilResolved(), 0);
        RunFrames(20);
        board = start + " / " + Hexes();
    }
    EXPECT_EQ(boards[0], boards[1]);
}

// The three cells form one line and line_size is 3, so a chain exists only if all of them match.
// With two kinds that holds for 2 of the 8 possible fillings, so a plain random refill would leave
// a dead board about three times in four.
TEST_F(HexRefillTest, BoardWithNoChainLeftAfterARefillIsReRolled) {
    const char* column = R"(<level line_size="3" low_prioriry="1" hi_prioriry="1" moving_time="0.1"
        work_time="0.1"><available_hex name="red"/><available_hex name="blue"/>
        <nodes name="a" pos_x="0" pos_y="0" ganarator="true"><directions link="b" neighbor="b" priority="1"/></nodes>
        <nodes name="b" pos_x="0" pos_y="50"><directions link="c" neighbor="c" priority="1"/></nodes>
        <nodes name="c" pos_x="0" pos_y="100"/></level>)";
    // Eight seeds make it very unlikely that each refill happens to match by luck.
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        Build(column, seed);
        // The first deal must already offer a chain, before anything has been played.
        EXPECT_TRUE(mBoard.HasPossibleChain()) << seed;
        Paint("red red red");
        Drag("a b c");
        mBoard.ReleaseChain();
        ASSERT_GT(RunUntilResolved(), 0);
        RunFrames(40);
        EXPECT_TRUE(mBoard.HasPossibleChain()) << seed << ": " << Hexes();
    }
    // Links that allow no chain of line_size at all: the board is left as it is.
    Build(R"(<level line_size="3"><available_hex name="red"/><available_hex name="blue"/>
        <nodes name="a" pos_x="0" pos_y="0"><directions link="b"/></nodes>
        <nodes name="b" pos_x="0" pos_y="50"/></level>)");
    Paint("red blue");
    // Two cells can never give a chain of three, so rolling again cannot help; the call has to
    // give up and return with the board unchanged.
    mBoard.EnsurePossibleChain();
    EXPECT_EQ(Hexes(), "red blue");
}

}  // namespace

namespace {

// A cell counts as fed when a path of directions within the priority range leads to it from a
// generator, even through other cells: g feeds fed, and fed feeds below.
TEST_F(HexRefillTest, CellsNoGeneratorCanFeedAreLoggedWhenTheLevelBegins) {
    Build();
    EXPECT_EQ(mLog.Count("can never be refilled"), 0);
    Build(R"(<level line_size="3" low_prioriry="1" hi_prioriry="2"><available_hex name="red"/>
        <nodes name="g" pos_x="0" pos_y="0" ganarator="true">
          <directions neighbor="fed" priority="1"/><directions neighbor="far" priority="5"/></nodes>
        <nodes name="fed" pos_x="0" pos_y="50"><directions neighbor="below" priority="2"/></nodes>
        <nodes name="below" pos_x="0" pos_y="100"/>
        <nodes name="far" pos_x="50" pos_y="50"/><nodes name="lonely" pos_x="100" pos_y="50"/></level>)");
    // The two are far, whose only direction has priority 5 while the range ends at 2, and lonely,
    // which no direction names.
    EXPECT_EQ(mLog.Count("can never be refilled"), 2) << mLog.Text();
    EXPECT_TRUE(mLog.Contains("<far>"));
    EXPECT_TRUE(mLog.Contains("<lonely>"));
}

}  // namespace

namespace {

// Cells whose directions lead back to themselves would wait on each other or pass a hex back and
// forth for ever; the direction that closes the circle is dropped when the level begins.
TEST_F(HexRefillTest, DirectionsThatLeadBackToTheirCellAreDroppedAndTheBoardSettles) {
    const struct {
        const char* what;
        // Cells added behind the generator g, which feeds a. Their directions run from a through
        // the others and back to a.
        const char* cells;
        // The direction that closes the circle, as the log writes it.
        const char* dropped;
    } cases[] = {
        {"two cells",
         R"(<nodes name="a" pos_x="0" pos_y="50"><directions link="b" neighbor="b" priority="1"/></nodes>
            <nodes name="b" pos_x="50" pos_y="50"><directions neighbor="a" priority="1"/></nodes>)",
         "<b> to <a>"},
        {"three cells",
         R"(<nodes name="a" pos_x="0" pos_y="50"><directions link="b" neighbor="b" priority="1"/></nodes>
            <nodes name="b" pos_x="50" pos_y="50"><directions link="c" neighbor="c" priority="1"/></nodes>
            <nodes name="c" pos_x="100" pos_y="50"><directions neighbor="a" priority="1"/></nodes>)",
         "<c> to <a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mLog.Clear();
        // Dropping the closing direction leaves the line g to a to b, or g to a to b to c, so each
        // cell still has a source.
        std::string text = std::string(R"(<level line_size="2" moving_time="0.2" work_time="0.1"
            low_prioriry="1" hi_prioriry="3"><available_hex name="red"/>
            <nodes name="g" pos_x="0" pos_y="0" ganarator="true"><directions neighbor="a" priority="1"/></nodes>)") +
                           c.cells + "</level>";
        Build(text.c_str());
        EXPECT_EQ(mLog.Count("Error! Direction cycle"), 1) << mLog.Text();
        EXPECT_EQ(mLog.Count(c.dropped), 1) << mLog.Text();
        // Only the direction from b to a is dropped; the link between them stays, so the two reds
        // still make a chain of two.
        Drag("a b");
        mBoard.ReleaseChain();
        EXPECT_NE(RunUntilResolved(), -1);
        // The count is still one after play, so the circle is found once at the start and not
        // again at each refill.
        EXPECT_EQ(mLog.Count("Error! Direction cycle"), 1) << mLog.Text();
    }
}

}  // namespace
