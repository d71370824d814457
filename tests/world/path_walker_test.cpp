/*
 * Checks a walker that plans a way through named points and then moves along it by elapsed time
 * and speed. The tests load a document graph and a level graph, some with dynamic points as well,
 * which the walker merges. They then set the current point, call PlanPath and read either the path
 * in the merged graph or the positions that Advance returns step by step. The current point has to
 * be set before planning, because the search starts from it.
 */
#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "support/xml_text.h"
#include "world/path_walker.h"

namespace {

// The square A (0, 0), B (100, 0), C (100, 100), D (0, 100) with edges A-B, B-C, A-D, D-C.
constexpr const char* kSquare = R"(<root><graphs>
  <graph name="boss"><points>
    <point name="A" x="0" y="0"/><point name="B" x="100" y="0"/>
    <point name="C" x="100" y="100" direction="l"/><point name="D" x="0" y="100" direction="t"/>
  </points><edges>
    <edge p1="A" p2="B"/><edge p1="B" p2="C"/><edge p1="A" p2="D"/><edge p1="D" p2="C"/>
  </edges></graph>
  <graph name="assistant"><points><point name="Z" x="5" y="5"/></points></graph>
</graphs></root>)";

class PathWalkerTest : public ::testing::Test {
  protected:
    // The square as the document graph, level and dynamic graphs from the texts given.
    void Load(const char* level = "<level/>", const std::vector<PathPoint>& dynamic = {}) {
        // The level comes last, after the document and the dynamic points. The default level has
        // no graphs and leaves the square as it is.
        mWalker.LoadDocGraph(mXml.Root(kSquare));
        mWalker.LoadDynamicPoints(dynamic);
        mWalker.LoadLevelGraph(mXml.Document(level).child("level"));
    }
    std::vector<std::string> Path() const { return mWalker.GetMergedGraph().GetPath(); }
    IntPoint At(float dt, bool* walking = nullptr) {
        IntPoint position, move;
        bool on = mWalker.Advance(dt, position, move);
        if (walking) *walking = on;
        // Kept for checks after the call: the whole vector of the current segment while walking,
        // and a unit direction such as (-1, 0) on arrival.
        mMove = move;
        return position;
    }

    XmlText mXml;
    // The name selects the graphs to read: "boss" is taken from kSquare, and "assistant" with its
    // point Z is left out.
    PathWalker mWalker{"boss"};
    IntPoint mMove;
};

PathPoint Dynamic(const char* name, IntPoint position) {
    PathPoint point;
    point.name = name;
    point.position = position;
    point.dynamic = true;
    return point;
}

// Both ways round the square are 200 long, so length cannot decide. The edges through B stand
// before those through D in kSquare, and B is taken in both directions.
TEST_F(PathWalkerTest, SquareTakesTheFirstWayTheSearchFinds) {
    Load();
    ASSERT_TRUE(mWalker.SetCurrentPoint("A"));
    ASSERT_TRUE(mWalker.PlanPath("C", 100.0f, {}));
    EXPECT_EQ(Path(), (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_TRUE(mWalker.SetCurrentPoint("C"));
    ASSERT_TRUE(mWalker.PlanPath("A", 100.0f, {}));
    EXPECT_EQ(Path(), (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(PathWalkerTest, WalksSegmentsAtItsSpeedAndFacesTheEndDirectionOnArrival) {
    Load();
    mWalker.SetCurrentPoint("A");
    ASSERT_TRUE(mWalker.PlanPath("C", 100.0f, {}));
    // At speed 100 the steps cover 25, then 75 to reach B exactly, still reported with the first
    // segment's vector. The next 50 lead halfway down B-C. The last step would cover 75 with 50
    // left, so it stops at C, and the move becomes C's direction "l", which is (-1, 0).
    const struct {
        float dt;
        IntPoint position, move;
        bool walking;
    } steps[] = {
        {0.25f, {25, 0}, {100, 0}, true},
        {0.75f, {100, 0}, {100, 0}, true},
        {0.5f, {100, 50}, {0, 100}, true},
        {0.75f, {100, 100}, {-1, 0}, false},
    };
    for (const auto& step : steps) {
        bool walking = false;
        EXPECT_EQ(At(step.dt, &walking), step.position) << step.dt;
        EXPECT_EQ(mMove, step.move);
        EXPECT_EQ(walking, step.walking);
    }
}

// The document wins over the level: A stays at (0, 0) instead of (999, 999), and B-A counts as the
// existing edge A-B. Just B-E is new, so 4 edges become 5.
TEST_F(PathWalkerTest, LevelGraphAddsOnlyWhatTheDocumentLacks) {
    Load(R"(<level><graphs><graph name="boss">
      <points><point name="A" x="999" y="999"/><point name="E" x="200" y="0"/></points>
      <edges><edge p1="B" p2="A"/><edge p1="B" p2="E"/></edges>
    </graph></graphs></level>)");
    const PathGraph& merged = mWalker.GetMergedGraph();
    IntPoint a;
    ASSERT_TRUE(mWalker.GetPointPosition("A", a));
    EXPECT_EQ(a, IntPoint(0, 0));
    EXPECT_TRUE(merged.HasPoint("E"));
    EXPECT_EQ(merged.GetEdges().size(), 5u);
    // The edge given as B-E is walked E to B.
    mWalker.SetCurrentPoint("E");
    ASSERT_TRUE(mWalker.PlanPath("A", 10.0f, {}));
    EXPECT_EQ(Path(), (std::vector<std::string>{"E", "B", "A"}));
}

TEST_F(PathWalkerTest, LastGraphOfTheNameWinsAndOtherWalkersAreLeftOut) {
    mWalker.LoadDocGraph(mXml.Root(R"(<root><graphs>
      <graph name="boss"><points><point name="old"/></points></graph>
      <graph name="boss"><points><point name="new"/><point name="new" x="7"/></points></graph>
      <graph name="assistant"><points><point name="other"/></points></graph>
    </graphs></root>)"));
    mWalker.LoadLevelGraph({});
    // Starts away from zero, so that (0, 0) below proves the position was written. It also shows
    // that the first of two points with one name is kept, not the one with x="7".
    IntPoint position{1, 1};
    EXPECT_TRUE(mWalker.GetPointPosition("new", position));
    EXPECT_EQ(position, IntPoint(0, 0));
    EXPECT_FALSE(mWalker.SetCurrentPoint("old"));
    EXPECT_FALSE(mWalker.SetCurrentPoint("other"));
}

// A failed plan must leave both the path and the speed of the earlier one untouched, whether the
// target has no edges or does not exist.
TEST_F(PathWalkerTest, UnreachableTargetGivesNoPathAndKeepsThePlannedOne) {
    Load(R"(<level><graphs><graph name="boss">
      <points><point name="island" x="500" y="500"/></points>
    </graph></graphs></level>)");
    mWalker.SetCurrentPoint("A");
    ASSERT_TRUE(mWalker.PlanPath("B", 100.0f, {}));
    EXPECT_FALSE(mWalker.PlanPath("island", 50.0f, {}));
    EXPECT_FALSE(mWalker.PlanPath("nowhere", 50.0f, {}));
    EXPECT_EQ(Path(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(mWalker.GetSpeed(), 100.0f);
}

// A and B are joined directly, yet planning fails: one edge that names an undefined point is
// enough, even when the way does not need it.
TEST_F(PathWalkerTest, EdgeToAnUndefinedPointStopsEverySearch) {
    LogCapture log;
    Load(R"(<level><graphs><graph name="boss">
      <edges><edge p1="B" p2="ghost"/></edges>
    </graph></graphs></level>)");
    mWalker.SetCurrentPoint("A");
    EXPECT_FALSE(mWalker.PlanPath("B", 100.0f, {}));
    EXPECT_EQ(log.Count("edge refer to undefine point: B->(!)ghost"), 1);
}

// The path is one segment of length zero from D to D. It has to end at speed 0 too, and the move
// is then D's direction "t", which is (0, -1).
TEST_F(PathWalkerTest, PlanningToTheCurrentPointArrivesAtOnceEvenStandingStill) {
    Load();
    mWalker.SetCurrentPoint("D");
    ASSERT_TRUE(mWalker.PlanPath("D", 0.0f, {}));
    ASSERT_EQ(mWalker.GetMergedGraph().GetSegments().size(), 1u);
    bool walking = true;
    EXPECT_EQ(At(0.01f, &walking), IntPoint(0, 100));
    EXPECT_FALSE(walking);
    EXPECT_EQ(mMove, IntPoint(0, -1));
}

// A2 and A share a position, so the first segment takes no distance and is passed even at speed 0.
// The walker then stands at the start of A-B, and the move (100, 0) shows that it is the segment's
// vector, not a velocity.
TEST_F(PathWalkerTest, ZeroLengthSegmentIsPassedAtSpeedZero) {
    Load(R"(<level><graphs><graph name="boss">
      <points><point name="A2" x="0" y="0"/></points><edges><edge p1="A2" p2="A"/></edges>
    </graph></graphs></level>)");
    mWalker.SetCurrentPoint("A2");
    ASSERT_TRUE(mWalker.PlanPath("B", 0.0f, {}));
    bool walking = false;
    EXPECT_EQ(At(1.0f, &walking), IntPoint(0, 0));
    EXPECT_TRUE(walking);
    EXPECT_EQ(mMove, IntPoint(100, 0));
}

TEST_F(PathWalkerTest, DynamicPointsAreOnlyEndsAndFollowTheirObjects) {
    // "cart" joins B and D but as a dynamic point it is no way through.
    Load(R"(<level><graphs><graph name="boss"><edges>
      <edge p1="B" p2="cart"/><edge p1="cart" p2="D"/>
    </edges></graph></graphs></level>)",
         {Dynamic("cart", {50, 50})});
    mWalker.SetCurrentPoint("B");
    ASSERT_TRUE(mWalker.PlanPath("D", 100.0f, {}));
    EXPECT_EQ(Path(), (std::vector<std::string>{"B", "A", "D"}));

    ASSERT_TRUE(mWalker.PlanPath("cart", 100.0f, {}));
    EXPECT_EQ(Path(), (std::vector<std::string>{"B", "cart"}));
    // Moving the target changes the planned segment: from (100, 0) it now runs 50 straight down to
    // (100, 50). 0.25 s covers 25 of it, and 0.3 s more would make 55, so the walk ends at the
    // target.
    mWalker.SetPoint("cart", {100, 50});
    bool walking = true;
    EXPECT_EQ(At(0.25f, &walking), IntPoint(100, 25));
    EXPECT_EQ(At(0.3f, &walking), IntPoint(100, 50));
    EXPECT_FALSE(walking);
}

// The third argument of PlanPath replaces the position of a dynamic start point. From (30, 40) to
// A the length is 50, whereas from the cart's own (50, 50) it would be about 70.7.
TEST_F(PathWalkerTest, StandingOnADynamicPointStartsFromTheActualPosition) {
    Load(
        R"(<level><graphs><graph name="boss"><edges><edge p1="cart" p2="A"/></edges></graph></graphs></level>)",
        {Dynamic("cart", {50, 50})});
    ASSERT_TRUE(mWalker.SetCurrentPoint("cart"));
    ASSERT_TRUE(mWalker.PlanPath("A", 10.0f, {30, 40}));
    const PathSegment& first = mWalker.GetMergedGraph().GetSegments().front();
    EXPECT_EQ(first.start, IntPoint(30, 40));
    EXPECT_FLOAT_EQ(first.length, 50.0f);
}

TEST_F(PathWalkerTest, ClearingAnyGraphEmptiesTheMergeAndTheCurrentPoint) {
    Load();
    ASSERT_TRUE(mWalker.SetCurrentPoint("A"));
    mWalker.ClearLevelGraph();
    EXPECT_EQ(mWalker.GetCurrentPoint(), "");
    EXPECT_FALSE(mWalker.SetCurrentPoint("A"));
    EXPECT_FALSE(mWalker.PlanPath("A", 1.0f, {}));
    // Nothing is expected afterwards: the call with a name that the emptied graph no longer holds
    // just has to return.
    mWalker.SetPoint("A", {1, 1});
}

}  // namespace
