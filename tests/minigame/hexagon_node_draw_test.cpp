/*
 * Checks what a board cell draws and when its effect layers hide. The fixture writes a small test
 * animation to a data folder, loads the fixture board from it and records the draw calls of a
 * single node in a list, so no real graphics device is needed. Drawing also has a side effect on
 * the board: a node drawn under the mouse is added to its list of drawn nodes. The tests change
 * hexes, the chain or the mouse position and compare the calls or that list.
 */
#include <gtest/gtest.h>

#include "engine/textures/graphics_cache.h"
#include "minigame/hex_board.h"
#include "platform/draw/draw_list.h"
#include "support/anim_files.h"
#include "support/data_folder_fixture.h"
#include "support/hex_board_fixture.h"

namespace {

class HexagonNodeDrawTest : public DataFolderTest {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // Red, blue and the bonus effect are the only states of this animation, so a green hex has
        // nothing to show.
        ASSERT_TRUE(WriteTestAnim(mFolder.Path(), "hexogon_color", {"red", "blue", "boom_fx"}, 2, 8));
        mBoard = std::make_unique<HexBoard>();
        SeedRandom(1);
        mBoard->LoadLevelElements(mXml.Document(kHexFixtureBoard).child("level"));
        mBoard->BeginLevel();
    }
    void TearDown() override {
        // The board goes first, while the data folder and the graphics cache it may use still
        // exist.
        mBoard.reset();
        DataFolderTest::TearDown();
    }
    std::vector<platform::DrawCall> Draw(QCHexagonNode& node) {
        platform::DrawList list;
        platform::Graphics g(nullptr, &list);
        node.Draw(g, node.GetDrawPosition() + node.GetOffset());
        return list.GetCalls();
    }

    // Declared before the board so that it is created earlier and destroyed later.
    ScopedService<GraphicsCache> mGraphics;
    std::unique_ptr<HexBoard> mBoard;
};

TEST_F(HexagonNodeDrawTest, ChainedHexGlowsAndTheCellUnderTheMouseIsPicked) {
    QCHexagonNode& b2 = *mBoard->FindNode("b2");
    mBoard->SetNodeHex("b2", "red");
    // The hex is drawn 8 by 8 pixels at 50, 50, so the point 53, 52 lies inside it.
    mBoard->SetMousePosition({53, 52});
    std::vector<platform::DrawCall> calls = Draw(b2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].dest, (platform::Rect{50, 50, 8, 8}));
    ASSERT_EQ(mBoard->DrawnNodes().size(), 1u);
    EXPECT_EQ(mBoard->DrawnNodes()[0].node, &b2);

    // A chained hex is drawn twice: once as usual, then again in additive mode with white at alpha
    // 50, which gives the glow.
    mBoard->ExtendChain(b2);
    calls = Draw(b2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].mode, platform::DrawMode::Additive);
    EXPECT_EQ(calls[1].color, (platform::Color{255, 255, 255, 50}));
    mBoard->CancelChain();
    EXPECT_EQ(Draw(b2).size(), 1u);

    mBoard->SetMousePosition({0, 0});
    // The list grows with each draw, so the entries of the earlier draws must go before its
    // emptiness can mean anything.
    mBoard->DrawnNodes().clear();
    Draw(b2);
    EXPECT_TRUE(mBoard->DrawnNodes().empty());
}

TEST_F(HexagonNodeDrawTest, HexWithoutAnAnimationStateIsNotDrawn) {
    QCHexagonNode& a1 = *mBoard->FindNode("a1");
    mBoard->SetNodeHex("a1", "red");
    EXPECT_TRUE(a1.IsDrawable());
    // The cell accepts the name and keeps it; only the drawing is left out.
    mBoard->SetNodeHex("a1", "green");
    EXPECT_FALSE(a1.IsDrawable());
    EXPECT_EQ(a1.GetHexName(), "green");
}

TEST_F(HexagonNodeDrawTest, BonusEffectHidesWhenItsAnimationEnds) {
    // The third value names the animation state that the effect layer plays when the bonus goes
    // off.
    mBoard->AddBonus({"boom", "bomb", "boom_fx", "", 0.0f, 0.0f, {}});
    mBoard->SetNodeHex("c1", "blue");
    mBoard->SetNodeHex("c2", "blue");
    mBoard->SetNodeHex("b2", "boom");
    // Two blues followed by the bonus form the chain, so c1 is removed as a normal hex and b2 sets
    // off its effect.
    for (const char* name : {"c1", "c2", "b2"}) mBoard->DragOver(mBoard->FindNode(name));
    mBoard->ReleaseChain();
    QCHexagonNode* effect = mBoard->FindNode("b2")->GetLayer3();
    ASSERT_TRUE(effect->IsHexVisible());
    EXPECT_EQ(effect->GetAnimation().GetStatus(), FrameAnimation::kPlaying);
    effect->Update(0.1f, true, 0.1f);
    EXPECT_TRUE(effect->IsHexVisible());
    // The effect plays once, so reaching its end both stops the animation and hides the layer.
    effect->Update(0.1f, true, 0.2f);
    EXPECT_FALSE(effect->IsHexVisible());
    EXPECT_EQ(effect->GetAnimation().GetStatus(), FrameAnimation::kStopped);
    // The destroy layer plays the removed hex round and round; only its effect hides it again.
    QCHexagonNode* destroy = mBoard->FindNode("c1")->GetLayer2();
    EXPECT_EQ(destroy->GetCurrentAnim(), "blue");
    EXPECT_TRUE(destroy->GetAnimation().IsLooping());
}

}  // namespace
