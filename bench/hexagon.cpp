// The hexagon rules on a full board of 9 x 9 cells, each linked to its neighbours and fed from the
// cell above, the top row generating, three kinds: the refill pass of a frame with every cell
// empty, the whole refill from an empty board until it has settled, and a chain through every cell
// dragged and released.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/helpers.h"
#include "minigame/hex_board.h"

namespace {

constexpr int kSide = 9;

std::string Cell(int x, int y) {
    return "n" + std::to_string(x) + "_" + std::to_string(y);
}

std::string BoardText() {
    std::string text = R"(<level setting="hexogon_color" line_size="3" moving_time="0.2" work_time="0.1"
        bonus_work_time="1" low_prioriry="1" hi_prioriry="3" bonus_chance="0">
        <available_hex name="red"/><available_hex name="blue"/><available_hex name="green"/>)";
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            text += "<nodes name=\"" + Cell(x, y) + "\" pos_x=\"" + std::to_string(x * 50) + "\" pos_y=\"" +
                    std::to_string(y * 50 + (x % 2) * 25) + "\"" + (y == 0 ? " ganarator=\"true\">" : ">");
            if (x + 1 < kSide) text += "<directions link=\"" + Cell(x + 1, y) + "\"/>";
            if (y + 1 < kSide) {
                text += "<directions link=\"" + Cell(x, y + 1) + "\" neighbor=\"" + Cell(x, y + 1) +
                        "\" priority=\"1\"/>";
                if (x + 1 < kSide)
                    text += "<directions link=\"" + Cell(x + 1, y + 1) + "\" neighbor=\"" +
                            Cell(x + 1, y + 1) + "\" priority=\"2\"/>";
            }
            text += "</nodes>";
        }
    }
    return text + "</level>";
}

struct Board {
    Board() {
        SeedRandom(3);
        document.load_string(BoardText().c_str());
        rules.LoadLevelElements(document.child("level"));
        rules.BeginLevel();
    }
    void EmptyAll() {
        for (QCHexagonNode* node : rules.GetNodes()) node->SetState(QCHexagonNode::kEmpty);
    }

    pugi::xml_document document;
    HexBoard rules;
};

void BM_RefillPassOfAnEmptyBoard(benchmark::State& state) {
    Board board;
    for (auto _ : state) {
        state.PauseTiming();
        board.EmptyAll();
        state.ResumeTiming();
        benchmark::DoNotOptimize(board.rules.UpdateRules(0.01f));
    }
}
BENCHMARK(BM_RefillPassOfAnEmptyBoard)->Unit(benchmark::kMicrosecond);

void BM_RefillOfAnEmptyBoardUntilSettled(benchmark::State& state) {
    Board board;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        board.EmptyAll();
        state.ResumeTiming();
        frames = 0;
        while (!board.rules.UpdateRules(0.05f).settled && ++frames < 10000) {
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_RefillOfAnEmptyBoardUntilSettled)->Unit(benchmark::kMicrosecond);

void BM_ChainThroughEveryCell(benchmark::State& state) {
    Board board;
    size_t length = 0;
    for (auto _ : state) {
        state.PauseTiming();
        board.rules.ClearLevel();
        board.rules.LoadLevelElements(board.document.child("level"));
        board.rules.BeginLevel();
        for (QCHexagonNode* node : board.rules.GetNodes()) board.rules.SetNodeHex(node->GetName(), "red");
        state.ResumeTiming();
        // Down the first column, up the next, and so on.
        for (int x = 0; x < kSide; ++x)
            for (int i = 0; i < kSide; ++i)
                board.rules.DragOver(board.rules.FindNode(Cell(x, x % 2 == 0 ? i : kSide - 1 - i)));
        length = board.rules.GetChain().size();
        board.rules.ReleaseChain();
    }
    state.counters["chain"] = double(length);
}
BENCHMARK(BM_ChainThroughEveryCell)->Unit(benchmark::kMicrosecond);

}  // namespace
