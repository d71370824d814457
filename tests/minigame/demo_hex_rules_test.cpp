// The chain rules on the demo's own hexagon boards, as data.pak ships them: each board begins full of
// idle hexes with a chain to be made; chains found on it and dragged cell by cell resolve for the
// progress of their kind, and the board refills to full and idle again each time. A seeded evening of
// chains gives the same board twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"
#include "engine/helpers.h"
#include "minigame/hex_board.h"
#include "support/hex_chain.h"
#include "support/log_capture.h"

namespace {

class DemoHexRules : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        GetPakInterface()->RemoveAllPakFiles();
        ASSERT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
    }
    void TearDown() override { GetPakInterface()->RemoveAllPakFiles(); }

    bool Begin(HexBoard& board, uint32_t seed) {
        mDocument = OpenXmlDocument(std::string("levels\\") + GetParam() + ".xml");
        if (!mDocument) return false;
        XmlNode level = mDocument->child("level");
        if (!level) level = mDocument->child("root").child("level");
        if (!level) return false;
        SeedRandom(seed);
        board.LoadLevelElements(level);
        board.BeginLevel();
        return !board.GetNodes().empty();
    }
    // The resolve settled (no cell empty or destroying), then the last hexes home.
    static bool Settle(HexBoard& board) {
        int frame = 0;
        while (frame < 2000 && !board.UpdateRules(0.02f).resolved) ++frame;
        while (frame < 2000 && !HexBoardFull(board)) {
            board.UpdateRules(0.02f);
            ++frame;
        }
        return frame < 2000;
    }
    static std::string Hexes(const HexBoard& board) {
        std::string text;
        for (const QCHexagonNode* node : board.GetNodes()) text += node->GetHexName() + ' ';
        return text;
    }
    // Chains dragged and released in turn; the board after each.
    std::vector<std::string> PlayChains(uint32_t seed, int chains) {
        HexBoard board;
        std::vector<std::string> boards;
        EXPECT_TRUE(Begin(board, seed));
        for (int i = 0; i < chains; ++i) {
            std::vector<QCHexagonNode*> chain = FindHexChain(board);
            EXPECT_EQ(int(chain.size()), board.Settings().line_size) << "chain " << i;
            if (chain.empty()) break;
            const HexTemplate* kind = board.FindKind(chain.front()->GetHexName());
            EXPECT_NE(kind, nullptr) << chain.front()->GetHexName();
            if (!kind) break;
            int32_t before = kind->progress;
            for (QCHexagonNode* node : chain) board.DragOver(node);
            EXPECT_EQ(board.GetChain().size(), chain.size());
            board.ReleaseChain();
            EXPECT_TRUE(Settle(board)) << "chain " << i;
            EXPECT_TRUE(HexBoardFull(board)) << "chain " << i;
            // A kind counts until it reaches its target; one without a target gives only time.
            if (kind->target_progress > 0 && before < kind->target_progress)
                EXPECT_GT(kind->progress, before) << kind->name;
            else
                EXPECT_EQ(kind->progress, before) << kind->name;
            boards.push_back(Hexes(board));
        }
        return boards;
    }

    LogCapture mLog;
    XmlDocument mDocument;
};

TEST_P(DemoHexRules, ChainsResolveAndTheBoardRefillsToFullTheSameForOneSeed) {
    HexBoard board;
    ASSERT_TRUE(Begin(board, 5));
    EXPECT_TRUE(HexBoardFull(board)) << "the board begins full";
    EXPECT_TRUE(board.HasPossibleChain()) << "a chain can be made at once";
    std::vector<std::string> first = PlayChains(5, 12);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(first.size(), 12u);
    EXPECT_EQ(PlayChains(5, 12), first);
    EXPECT_EQ(mLog.Count("can never be refilled"), 0) << mLog.Text();
    EXPECT_EQ(mLog.Count("Direction cycle"), 0) << mLog.Text();
}

INSTANTIATE_TEST_SUITE_P(Boards, DemoHexRules, ::testing::Values("hex_01", "hex_02"));

}  // namespace
