#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "minigame/hex_bonus.h"
#include "support/hex_board_fixture.h"

namespace {

float Degrees(float degrees) {
    return degrees / 180.0f * 3.1415927f;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

class HexBonusTest : public HexBoardTest {
  protected:
    void SetUp() override { Build(); }
    // The chain c1, c2 (blue) and the bonus at b2, released.
    void FireFromB2(const std::string& bonus = "") {
        if (!bonus.empty()) Paint("red red blue red " + bonus + " red blue blue red");
        Drag("c1 c2 b2");
        mBoard.ReleaseChain();
    }
    std::string Sorted(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return Joined(names);
    }
};

TEST_F(HexBonusTest, FiveKindsAreKnownByType) {
    for (const char* type : {"bomb", "left_petard", "right_petard", "wind", "swirlgem"})
        EXPECT_NE(FindHexBonusKind(type), nullptr) << type;
    for (const char* type : {"unknown", "", "Bomb"}) EXPECT_EQ(FindHexBonusKind(type), nullptr) << type;
}

TEST_F(HexBonusTest, BombFiresItsLinkedCellsButNotTheChainNorAnotherBomb) {
    mBoard.AddBonus({"boom", "bomb", "boom_fx", "boom_effect", 0.0f, 0.0f, {}});
    Paint("red red blue boom boom red blue blue red");  // b1 is a bomb too
    Drag("c1 c2 b2");
    mBoard.ReleaseChain();
    // b2's links a2, b1, b3 go; c2 is the chain's own.
    EXPECT_EQ(Hexes(), "red . blue . . . . . red");
    EXPECT_TRUE(Node("a2").IsHitByBonus());
    EXPECT_FALSE(Node("c2").IsHitByBonus());
    // b1 was hit by a bomb: its own links a1 and c1 stay (c1 went with the chain).
    EXPECT_EQ(Node("a1").GetState(), QCHexagonNode::kIdle);
    EXPECT_EQ(mBoard.FindKind("blue")->progress, 30);
    EXPECT_EQ(mBoard.FindKind("red")->progress, 0);
    EXPECT_FLOAT_EQ(mBoard.GetBonusTimeLeft(), 1.0f);
    QCHexagonNode* effect = Node("b2").GetLayer3();
    EXPECT_TRUE(effect->IsHexVisible());
    EXPECT_EQ(effect->GetCurrentAnim(), "boom_fx");
    EXPECT_FALSE(Node("b1").GetLayer3()->IsHexVisible());
}

TEST_F(HexBonusTest, PetardScanKeepsItsOwnAngles) {
    // From c3 (100, 100) the cells to the upper left are measured as asin + 90 degrees: a2 lies at
    // 116.57 and b1 at 153.43 by this rule, the other way round from the plain geometry. From c1 the
    // lower left is asin - 90 degrees (+ 360).
    const struct {
        const char* from;
        std::vector<HexSegment> segments;
        const char* names;
    } cases[] = {
        {"c3", {{Degrees(170), Degrees(190)}}, "a3 b3"},
        {"c3", {{Degrees(110), Degrees(120)}}, "a2"},
        {"c3", {{Degrees(150), Degrees(160)}}, "b1"},
        {"c3", {{Degrees(130), Degrees(140)}}, "a1 b2"},
        {"c3", {{Degrees(80), Degrees(100)}}, "c1 c2"},
        {"c3", {{Degrees(0), Degrees(90)}}, ""},  // 90 itself is not inside
        {"c3", {{Degrees(170), Degrees(190)}, {Degrees(170), Degrees(190)}}, "a3 b3 a3 b3"},
        {"a1", {{Degrees(300), Degrees(330)}}, "b2 c3"},
        {"a1", {{Degrees(260), Degrees(280)}}, "a2 a3"},
        {"a1", {{Degrees(0), Degrees(1)}}, "b1 c1"},
        {"c1", {{Degrees(200), Degrees(210)}}, "b3"},
        {"c1", {{Degrees(240), Degrees(250)}}, "a2"},
        {"c1", {{Degrees(220), Degrees(230)}}, "a3 b2"},
    };
    for (const auto& c : cases) {
        HexBonusDef petard{"pop", "left_petard", "", "", 0.0f, 0.0f, c.segments};
        Node(c.from).SetBonusDef(petard);
        EXPECT_EQ(Joined(mBoard.ScanSegments(Node(c.from))), c.names) << c.from << " " << c.names;
    }
}

TEST_F(HexBonusTest, PetardFiresWhatItsSegmentsFind) {
    mBoard.AddBonus({"pop",
                     "right_petard",
                     "",
                     "",
                     0.0f,
                     0.0f,
                     {{Degrees(-1), Degrees(1)}, {Degrees(350), Degrees(361)}}});
    Paint("red red blue red blue red blue blue red");
    mBoard.SetNodeHex("a2", "pop");
    Drag("a2 a1 b1");
    mBoard.ReleaseChain();
    // To the right of a2: b2 and c2.
    EXPECT_EQ(Hexes(), ". . blue . . red blue . red");
}

TEST_F(HexBonusTest, WindRotatesTheLinkedHexesOncePerPulse) {
    for (float pulses : {1.0f, 3.0f}) {
        Build();
        mBoard.AddBonus({"gust", "wind", "", "", 0.0f, pulses, {}});
        Paint("red red blue green gust yellow blue blue red");
        Node("b2").SetTimes(0.2f, 0.1f, 2.0f);  // stays destroying through the bonus clock
        FireFromB2();
        // a2 red, b1 green, b3 yellow have turned by one or two places; c2 went with the chain.
        std::string turned =
            Node("a2").GetHexName() + " " + Node("b1").GetHexName() + " " + Node("b3").GetHexName();
        EXPECT_TRUE(turned == "green yellow red" || turned == "yellow red green") << turned;
        EXPECT_EQ(Node("b2").GetPulseCount(), 1);
        const int expected[] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3};
        for (int frame = 0; frame < 20; ++frame) {
            mBoard.UpdateRules(0.05f);
            EXPECT_EQ(Node("b2").GetPulseCount(), pulses == 1.0f ? 1 : expected[frame]) << frame;
        }
    }
}

TEST_F(HexBonusTest, PulsesWhoseThresholdsOneFramePassesAllComeInThatFrame) {
    mBoard.AddBonus({"gust", "wind", "", "", 0.0f, 3.0f, {}});
    Paint("red red blue green gust yellow blue blue red");
    Node("b2").SetTimes(0.2f, 0.1f, 2.0f);
    FireFromB2();
    mBoard.UpdateRules(0.7f);  // progress 0.7: past 1/3 and 2/3
    EXPECT_EQ(Node("b2").GetPulseCount(), 3);
}

// A level asking a wind for a billion pulses would stop the game for its pulses in one frame.
TEST_F(HexBonusTest, HugePulseCountOfALevelIsHeldToAThousand) {
    std::string text = kHexFixtureBoard;
    text.insert(text.find("<available_hex"),
                R"(<available_bonus name="gust" type="wind" pulse_count="1000000000"/>)");
    Build(text.c_str());
    EXPECT_EQ(mLog.Count("Warning! Bonus <gust> asks for 1000000000 pulses, 1000 are kept."), 1)
        << mLog.Text();
    Paint("red red blue green gust yellow blue blue red");
    Node("b2").SetTimes(0.2f, 0.1f, 2.0f);
    FireFromB2();
    mBoard.UpdateRules(0.25f);
    EXPECT_EQ(Node("b2").GetPulseCount(), 251);
}

TEST_F(HexBonusTest, WindTurnsTheLastHexOfACellThatHasEmptied) {
    mBoard.AddBonus({"gust", "wind", "", "", 0.0f, 1.0f, {}});
    Paint("red red blue green gust yellow blue blue red");
    Node("a2").SetState(QCHexagonNode::kEmpty);  // its red has gone on, the name stays
    FireFromB2();
    EXPECT_EQ(Node("a2").GetState(), QCHexagonNode::kIdle);
    EXPECT_EQ(Sorted({Node("a2").GetHexName(), Node("b1").GetHexName(), Node("b3").GetHexName()}),
              "green red yellow");
}

TEST_F(HexBonusTest, SwirlgemRerollsEveryCellNotBeingDestroyed) {
    mBoard.AddBonus({"twist", "swirlgem", "", "", 0.0f, 2.0f, {}});
    Paint("paint paint paint paint twist paint blue blue paint");
    Node("b2").SetTimes(0.2f, 0.1f, 2.0f);
    FireFromB2();
    for (const char* name : {"a1", "a2", "a3", "b1", "b3", "c3"}) {
        const std::string& hex = Node(name).GetHexName();
        EXPECT_TRUE(hex == "red" || hex == "blue") << name << " " << hex;
    }
    EXPECT_EQ(Node("c1").GetState(), QCHexagonNode::kDestroying);
    Paint("paint paint paint paint - paint - - paint");
    RunFrames(9);  // progress 0.45
    EXPECT_EQ(Node("a1").GetHexName(), "paint");
    RunFrames(2);  // 0.55: the second pulse
    EXPECT_NE(Node("a1").GetHexName(), "paint");
    EXPECT_EQ(Node("b2").GetPulseCount(), 2);
}

TEST_F(HexBonusTest, UnknownBonusTurnsIntoAnotherAndFiresUnderItsNewName) {
    mBoard.AddBonus({"mystery", "unknown", "", "", 0.0f, 0.0f, {}});
    mBoard.AddBonus({"boom", "bomb", "", "", 0.0f, 0.0f, {}});
    FireFromB2("mystery");
    EXPECT_EQ(Node("b2").GetHexName(), "boom");
    EXPECT_EQ(Node("b2").GetState(), QCHexagonNode::kDestroying);
    EXPECT_EQ(Hexes(), "red . blue . . . . . red");  // the bomb's work
    EXPECT_FLOAT_EQ(mBoard.GetBonusTimeLeft(), 1.0f);
}

TEST_F(HexBonusTest, RegeneratingAmongOnlyUnknownBonusesEnds) {
    mBoard.AddBonus({"m1", "unknown", "", "", 0.0f, 0.0f, {}});
    mBoard.AddBonus({"m2", "unknown", "", "", 0.0f, 0.0f, {}});
    std::string picked = mBoard.PickRegenerateBonus();
    EXPECT_TRUE(picked == "m1" || picked == "m2") << picked;
    FireFromB2("m1");
    EXPECT_EQ(Node("b2").GetState(), QCHexagonNode::kIdle);  // still a bonus of no kind
    EXPECT_TRUE(Node("b2").IsBonus());
}

TEST_F(HexBonusTest, RegeneratingDrawsOnlyBonusesOfAKind) {
    mBoard.AddBonus({"mystery", "unknown", "", "", 0.0f, 0.0f, {}});
    mBoard.AddBonus({"boom", "bomb", "", "", 0.0f, 0.0f, {}});
    mBoard.AddBonus({"gust", "wind", "", "", 0.0f, 0.0f, {}});
    for (int i = 0; i < 50; ++i) EXPECT_NE(mBoard.PickRegenerateBonus(), "mystery");
}

// The draw is made among all the bonuses and made again while it names an "unknown" one, so a seed
// gives the same draws and what follows them the same numbers.
TEST_F(HexBonusTest, RegeneratingDrawsAgainAmongAllBonuses) {
    mBoard.AddBonus({"mystery", "unknown", "", "", 0.0f, 0.0f, {}});
    mBoard.AddBonus({"boom", "bomb", "", "", 0.0f, 0.0f, {}});
    mBoard.AddBonus({"gust", "wind", "", "", 0.0f, 0.0f, {}});
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SeedRandom(seed);
        int32_t drawn = 0;
        while ((drawn = RandomInt(0, 2)) == 0) {
        }
        int32_t after = RandomInt(0, 1000000);
        SeedRandom(seed);
        EXPECT_EQ(mBoard.PickRegenerateBonus(), drawn == 1 ? "boom" : "gust") << seed;
        EXPECT_EQ(RandomInt(0, 1000000), after) << seed;
    }
}

}  // namespace
