#include <gtest/gtest.h>

#include "support/hex_board_fixture.h"

namespace {

// a1 a2 a3 b1 b2 b3 c1 c2 c3, that is:  a1 red   b1 red   c1 blue
//                                        a2 red   b2 blue  c2 blue
//                                        a3 blue  b3 red   c3 red
const char* const kMixed = "red red blue red blue red blue blue red";

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

class HexChainTest : public HexBoardTest {
  protected:
    void SetUp() override {
        Build();
        mBoard.AddBonus({"boom", "bomb", "boom_fx", "boom_effect", 0.0f, 0.0f, {}});
    }
};

TEST_F(HexChainTest, DragBuildsChainsOfLinkedHexesOfOneKind) {
    const struct {
        const char* paint;
        const char* path;
        const char* chain;
        bool blocked;
    } cases[] = {
        {kMixed, "a1", "a1", false},
        {kMixed, "a1 a2", "a1 a2", false},
        {kMixed, "a2 a1 b1", "a2 a1 b1", false},
        {kMixed, "a1 a1 a2 a2", "a1 a2", false},  // staying on a hex changes nothing
        {kMixed, "c1 c2 b2", "c1 c2 b2", false},
        {kMixed, "a1 a2 a3", "", true},        // another kind
        {kMixed, "a2 b1", "", true},           // not linked
        {kMixed, "a1 a2 a1", "", true},        // stepping back
        {kMixed, "a2 a1 b1 a1", "", true},     // onto any hex of the chain
        {kMixed, "a1 a2 a3 a2 a1", "", true},  // dropped until the release
        // A bonus hex joins any chain; a chain of bonuses only takes any kind, then keeps it.
        {"red red blue red boom red blue blue red", "a2 b2 c2", "", true},
        {"red red blue red boom red blue blue red", "b2 c2 c1", "b2 c2 c1", false},
        {"red red blue red boom red blue blue red", "b2 b1 a1", "b2 b1 a1", false},
        {"red red blue red boom red blue blue red", "a2 b2 b3", "a2 b2 b3", false},
    };
    for (const auto& c : cases) {
        Paint(c.paint);
        Drag(c.path);
        EXPECT_EQ(Joined(mBoard.GetChain()), c.chain) << c.path;
        EXPECT_EQ(mBoard.IsChainBlocked(), c.blocked) << c.path;
        for (QCHexagonNode* node : mBoard.GetNodes())
            EXPECT_EQ(node->IsInChainMark(), mBoard.IsInChain(*node)) << c.path << " " << node->GetName();
        mBoard.ReleaseChain();
        RunUntilResolved();
    }
}

TEST_F(HexChainTest, ReleaseResolvesOnlyLongEnoughChains) {
    const struct {
        const char* paint;
        const char* path;
        int progress;   // of red, from 0
        float elapsed;  // from 10
        const char* after;
    } cases[] = {
        // line_size - 1 hexes: the chain only ends.
        {kMixed, "a1 a2", 0, 10.0f, "red red blue red blue red blue blue red"},
        // line_size hexes: 3 x time_base back, 3 x progress_base.
        {kMixed, "a2 a1 b1", 30, 7.0f, ". . blue . blue red blue blue red"},
        // one more: + time_bonus and progress_bonus for it.
        {"red red red red blue blue blue blue blue", "a3 a2 a1 b1", 45, 4.0f,
         ". . . . blue blue blue blue blue"},
        // ending on a bonus hex: the plain hexes' kind is credited, the bonus counts in the length.
        {"red red blue red boom blue blue blue blue", "a1 a2 b2", 30, 7.0f,
         ". . blue red . blue blue blue blue"},
        // bonus hexes only: removed, nothing credited.
        {"red boom blue red boom red blue boom red", "a2 b2 c2", 0, 10.0f, "red . blue red . red blue . red"},
    };
    for (const auto& c : cases) {
        Build();
        mBoard.AddBonus({"boom", "dud", "", "", 0.0f, 0.0f, {}});  // a type of no bonus kind
        mBoard.SetElapsed(10.0f);
        Paint(c.paint);
        Drag(c.path);
        mBoard.ReleaseChain();
        EXPECT_TRUE(mBoard.GetChain().empty());
        EXPECT_FALSE(mBoard.IsChainBlocked());
        EXPECT_EQ(mBoard.FindKind("red")->progress, c.progress) << c.path;
        EXPECT_FLOAT_EQ(mBoard.GetElapsed(), c.elapsed) << c.path;
        EXPECT_EQ(Hexes(), c.after) << c.path;
    }
}

TEST_F(HexChainTest, TimeGivenBackStopsAtZeroAndReachedTargetsGiveNothing) {
    std::string text = kHexFixtureBoard;
    text.replace(text.find("target_progress=\"100\""), 21, "target_progress=\"40\"");
    Build(text.c_str());
    const struct {
        float elapsedBefore;
        int progress;
        float elapsedAfter;
    } chains[] = {
        {2.0f, 30, 0.0f},  // 3 s back from 2 s: 0, not below
        {5.0f, 40, 2.0f},  // the progress stops at the target
        {5.0f, 40, 5.0f},  // target reached: the chain is removed, nothing given
    };
    for (const auto& c : chains) {
        mBoard.SetElapsed(c.elapsedBefore);
        Paint(kMixed);
        Drag("a2 a1 b1");
        mBoard.ReleaseChain();
        EXPECT_EQ(mBoard.FindKind("red")->progress, c.progress);
        EXPECT_FLOAT_EQ(mBoard.GetElapsed(), c.elapsedAfter);
        EXPECT_EQ(Node("a1").GetState(), QCHexagonNode::kDestroying);
        ASSERT_GT(RunUntilResolved(), 0);
    }
}

}  // namespace
