/*
 * Runs a walker on a small way graph inside a real game board and checks how it queues targets,
 * walks to them and settles each visit. Targets are queued directly, then the board is updated
 * frame by frame; at 100 pixels a second the walker covers one pixel per frame, so frame counts in
 * the tests are also distances. On arrival the target and the walker are each asked in a test
 * round, and in an act round if both agree. Walker and targets write these calls into one shared
 * static list, which shows their order.
 */
#include "world/move_item.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "pick_fixture.h"
#include "world/board_game.h"
#include "world/object_type_registry.h"

namespace {

// A walker that writes down each Interact it is asked, and agrees as the test says.
class TestWalker : public QCMoveItem {
  public:
    // Static because the board makes the walker itself and the targets write here too; SetUp must
    // clear both statics for each test.
    static std::vector<std::string> calls;
    static bool agree;
    bool Interact(QCItem* other, bool testOnly, int& result) override {
        calls.push_back(std::string(testOnly ? "walker test " : "walker act ") + other->GetName());
        return agree;
    }
};
std::vector<std::string> TestWalker::calls;
bool TestWalker::agree = true;

class TestTarget : public QCPickItem {
  public:
    bool agree = true;
    // Runs during the act call only, so a test can change the queue in the middle of a visit.
    std::function<void()> onAct;
    bool Interact(QCItem* other, bool testOnly, int& result) override {
        TestWalker::calls.push_back(std::string(testOnly ? "target test " : "target act ") + GetName());
        if (!testOnly && onAct) onAct();
        return agree;
    }
};

// The square of way points A (0, 0), B (100, 0), C (100, 100), D (0, 100); the boss starts at A
// and walks at 100 pixels a second; "bench" and "till" stand at C and B.
constexpr const char* kObjects = R"(<root><objects>
  <object name="boss" class="boss" start_point="A"><part name="body"/></object>
  <object name="bench" class="test_target"><point owner="boss" offs_x="100" offs_y="100" direction="l"/>
    <part name="checkmark"/><part name="checkmark"/><part name="checkmark_number"/><part name="checkmark_number"/></object>
  <object name="till" class="test_target"><point owner="boss" offs_x="100" offs_y="0" direction="t"/></object>
  <object name="poster" class="test_target"/>
</objects>
<graphs><graph name="boss"><points>
  <point name="A" x="0" y="0"/><point name="D" x="0" y="100"/>
</points><edges>
  <edge p1="A" p2="till"/><edge p1="till" p2="bench"/><edge p1="A" p2="D"/><edge p1="D" p2="bench"/>
</edges></graph></graphs>
<perses><pers name="boss" move_speed="100" advanced_move_speed="200"/><pers name="boss" move_speed="1"/></perses>
</root>)";

constexpr const char* kLevel = R"(<root><level doc="obj\walk.xml"><objects>
  <object name="boss"/><object name="bench"/><object name="till"/><object name="poster"/>
</objects></level></root>)";

class MoveItemTest : public PickTest {
  protected:
    void SetUp() override {
        PickTest::SetUp();
        TestWalker::calls.clear();
        TestWalker::agree = true;
        GetObjectTypes().Fill("boss", MakeType<QCItem, TestWalker>);
        GetObjectTypes().Fill("informer", MakeType<QCItem, TestTarget>);
        WriteText("obj/walk.xml",
                  std::regex_replace(std::string(kObjects), std::regex("test_target"), "informer"));
        WriteText("levels/walk.xml", kLevel);
        pugi::xml_document config;
        config.load_string(kObjects);
        // The speeds are loaded before the level is played, from the same text as the objects.
        LoadPersParams(config.child("root"));
        mBoard = std::make_unique<QCBoard_Game>();
        ASSERT_TRUE(mBoard->PlayLevel("levels\\walk.xml"));
        mBoss = dynamic_cast<TestWalker*>(FindItem("boss"));
        mBench = dynamic_cast<TestTarget*>(FindItem("bench"));
        mTill = dynamic_cast<TestTarget*>(FindItem("till"));
        ASSERT_TRUE(mBoss && mBench && mTill);
    }
    void TearDown() override {
        // The board goes first, so its objects are gone before the parameters and the type rows
        // they were made with.
        mBoard.reset();
        ClearPersParams();
        GetObjectTypes().Fill("boss", nullptr);
        GetObjectTypes().Fill("informer", nullptr);
        PickTest::TearDown();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) mBoard->UpdatePlay();
    }
    // Pairs checkmark i with number i and reports the frame of the number, counted from 0, for
    // visible checkmarks only.
    std::vector<int> ShownNumbers(QCPickItem* target) const {
        std::vector<int> numbers;
        for (size_t i = 0; i < target->GetCheckmarks().size(); ++i)
            if (target->GetCheckmarks()[i]->IsVisible())
                numbers.push_back(target->GetCheckmarkNumbers()[i]->GetAnimation().GetFrameIndex());
        return numbers;
    }

    std::unique_ptr<QCBoard_Game> mBoard;
    TestWalker* mBoss = nullptr;
    TestTarget *mBench = nullptr, *mTill = nullptr;
};

// A walker bound but kept out of the level, by "stop" or by a start flag that is not set, leaves
// the registry of moving objects with its level.
TEST_F(MoveItemTest, AWalkerOutOfTheLevelLeavesTheRegistryWithTheLevel) {
    const struct {
        const char* name;
        const char* templateChild;
        const char* placement;
    } cases[] = {
        {"stopped", "", R"(stop="1")"},
        {"start flag not set", R"(<nominal_start flag="never_bought"/>)", ""},
    };
    for (const auto& c : cases) {
        std::string objects =
            std::regex_replace(std::string(kObjects), std::regex("test_target"), "informer");
        objects = std::regex_replace(objects, std::regex("<part name=\"body\"/>"),
                                     std::string("<part name=\"body\"/>") + c.templateChild);
        WriteText("obj/out.xml", objects);
        WriteText("levels/out.xml",
                  std::string(R"(<root><level doc="obj\out.xml"><objects><object name="boss" )") +
                      c.placement + "/></objects></level></root>");
        ASSERT_TRUE(mBoard->PlayLevel("levels\\out.xml")) << c.name;
        // Looked up again because mBoss belongs to the level played in SetUp, which this one has
        // replaced.
        QCItem* boss = FindItem("boss");
        ASSERT_NE(boss, nullptr) << c.name;
        // The walker has to be bound, or the registry check after unloading would prove nothing.
        EXPECT_TRUE(boss->IsBound()) << c.name;
        EXPECT_FALSE(boss->IsInLevel()) << c.name;
        mBoard->UnloadLevel();
        EXPECT_FALSE(gMoveItemsByName.contains("boss")) << c.name;
    }
}

TEST_F(MoveItemTest, FacesOneOfFourWaysByTheMoveVector) {
    // The longer side decides and a tie goes sideways: (1, -1) gives "r" but (1, -3) gives "t".
    // Positive y points down. The rows run on one walker in order, and the move (0, 0) expects the
    // same facing as the row before it.
    const struct {
        IntPoint move;
        const char* facing;
    } cases[] = {{{1, -1}, "r"}, {{1, -3}, "t"}, {{0, 5}, "b"}, {{0, 0}, "b"},   {{-1, 3}, "b"},
                 {{-3, 1}, "l"}, {{0, -2}, "t"}, {{4, 0}, "r"}, {{-1, -1}, "l"}, {{-1, -3}, "t"}};
    mBoss->FaceDirection({0, 1});
    for (const auto& c : cases) {
        mBoss->FaceDirection(c.move);
        EXPECT_EQ(mBoss->GetFacing(), c.facing) << c.move.x << "," << c.move.y;
    }
}

TEST_F(MoveItemTest, StartsAtItsPointAndWalksToTheTargetThenSettlesBothWays) {
    EXPECT_EQ(mBoss->GetPosition(), IntPoint(0, 0));
    EXPECT_EQ(mBoss->GetCurrentPoint(), "A");
    EXPECT_EQ(mBoss->GetOrient(), "b");
    mBoss->QueueTarget(mBench, true);
    // The way goes down through D: of two ways of one length the search keeps the first it found.
    Frames(1);
    EXPECT_TRUE(mBoss->IsWalking());
    EXPECT_EQ(mBoss->GetPosition(), IntPoint(0, 1));
    EXPECT_EQ(mBoss->GetFacing(), "b");
    Frames(149);
    // After 150 frames it has gone 100 pixels down to D and 50 to the right; the tolerance of 1
    // allows for rounding along the way.
    EXPECT_NEAR(mBoss->GetPosition().x, 50, 1);
    EXPECT_EQ(mBoss->GetPosition().y, 100);
    EXPECT_EQ(mBoss->GetFacing(), "r");
    // The body part has no order points in the XML, so the walker supplies them, the first 20
    // pixels to the left of its position.
    EXPECT_EQ(mBoss->GetParts()[0]->GetOrderPoint(0), IntPoint(mBoss->GetPosition().x - 20, 100));
    EXPECT_TRUE(TestWalker::calls.empty());
    // The whole way is 200 pixels, and this makes 201 frames, one more than the walk needs.
    Frames(51);
    EXPECT_FALSE(mBoss->IsWalking());
    EXPECT_EQ(mBoss->GetPosition(), IntPoint(100, 100));
    // The facing comes from the direction of the bench's point; the last stretch was walked facing
    // "r".
    EXPECT_EQ(mBoss->GetFacing(), "l");
    EXPECT_EQ(TestWalker::calls, (std::vector<std::string>{"target test bench", "walker test bench",
                                                           "target act bench", "walker act bench"}));
    EXPECT_TRUE(mBoss->GetTargets().empty());
    EXPECT_TRUE(ShownNumbers(mBench).empty());
}

TEST_F(MoveItemTest, RefusedTestStillAsksBothAndDropsTheTarget) {
    mTill->agree = false;
    mBoss->QueueTarget(mTill, false);
    Frames(101);
    // The target has already refused, but the walker's test is still asked; neither act follows.
    EXPECT_EQ(TestWalker::calls, (std::vector<std::string>{"target test till", "walker test till"}));
    EXPECT_TRUE(mBoss->GetTargets().empty());
}

TEST_F(MoveItemTest, TargetQueuedTwiceIsNumberedAndRenumberedAfterTheFirstVisit) {
    mBoss->QueueTarget(mBench, true);
    mBoss->QueueTarget(mBench, true);
    EXPECT_EQ(ShownNumbers(mBench), (std::vector<int>{0, 1}));
    // The first visit is over, and the remaining mark must move down from 1 to 0.
    Frames(201);
    EXPECT_EQ(mBoss->GetTargets().size(), 1u);
    EXPECT_EQ(ShownNumbers(mBench), (std::vector<int>{0}));
    // The walker already stands at the bench, so the second visit takes a single frame.
    Frames(1);
    EXPECT_TRUE(mBoss->GetTargets().empty());
}

TEST_F(MoveItemTest, TargetsWithoutPointsOrWayEmptyTheQueue) {
    mBoss->QueueTarget(dynamic_cast<QCPickItem*>(FindItem("poster")), true);
    // The poster has no point for the boss, so it is not left in the queue even before a frame
    // runs.
    EXPECT_TRUE(mBoss->GetTargets().empty());
    mBoard->GetWalker("boss")->ClearLevelGraph();  // no way anywhere now
    mBoss->QueueTarget(mTill, true);
    mBoss->QueueTarget(mBench, true);
    // One frame must drop both unreachable targets, not just the first.
    Frames(1);
    EXPECT_TRUE(mBoss->GetTargets().empty());
    EXPECT_FALSE(mBoss->IsWalking());
}

TEST_F(MoveItemTest, RunningTimerHoldsTheQueueAndAnActCanQueueAgain) {
    mBench->onAct = [&] { mBoss->QueueTarget(mTill, false); };
    mBoss->QueueTarget(mBench, false);
    Frames(150);
    // Started at frame 150, the one second lasts until about frame 250. The walk still ends at
    // frame 200, but the visit may not be settled at frame 210.
    mBoss->StartTimer(1.0f, 7);
    Frames(60);
    EXPECT_EQ(mBoss->GetPosition(), IntPoint(100, 100));
    EXPECT_TRUE(TestWalker::calls.empty());
    // Frame 255 is just past the timer, so all four calls have been made.
    Frames(45);
    EXPECT_EQ(TestWalker::calls.size(), 4u);
    ASSERT_EQ(mBoss->GetTargets().size(), 1u);
    // The till was queued while the bench was still being settled; dropping the finished bench
    // must not take the new target with it. It is 100 pixels away, so the walker is still on its
    // way.
    EXPECT_EQ(mBoss->GetTargets()[0], mTill);
    EXPECT_TRUE(mBoss->IsWalking());
}

}  // namespace
