// The game board: loading the demo level (files read on the worker, objects, graphs and events made
// after the join), and one play step of a level of 200 objects with 10 walkers on their ways.
#include <benchmark/benchmark.h>

#include "demo_data.h"

#include <memory>
#include <string>

#include "engine/files/pak_interface.h"
#include "engine/textures/graphics_cache.h"
#include "platform/draw/image.h"
#include "world/board_game.h"

namespace {

// The board and the mounted data outlive the passes, so from the second pass on the level is
// played on a board that has already played it, and replacing the old level is measured too.
void BM_LoadDemoLevel(benchmark::State& state) {
    DemoData data;
    QCBoard_Game board;
    for (auto _ : state) benchmark::DoNotOptimize(board.PlayLevel("levels\\w01_l01.xml"));
}
BENCHMARK(BM_LoadDemoLevel)->Unit(benchmark::kMillisecond);

// 200 plain objects with a part each, and a 20-point ring that the board's walkers go round.
std::string bigLevel() {
    std::string objects, placements, points, edges;
    for (int i = 0; i < 200; ++i) {
        std::string name = "o" + std::to_string(i);
        // The x positions go from -500 to 495 in steps of 5, while the y positions are scattered
        // between -300 and 299. For i = 20, 740 % 600 - 300 gives -160.
        objects += "<object name=\"" + name + "\" class=\"item\" pos_x=\"" + std::to_string(i * 5 - 500) +
                   "\" pos_y=\"" + std::to_string((i * 37) % 600 - 300) + "\"><part name=\"p\"/></object>";
        // Each object is described once under the root and named again in the level section, the
        // part handed to BindLevelObjects.
        placements += "<object name=\"" + name + "\"/>";
    }
    for (int i = 0; i < 20; ++i) {
        points += "<point name=\"r" + std::to_string(i) + "\" x=\"" + std::to_string(100 + i * 40) +
                  "\" y=\"" + std::to_string(300 + (i % 2) * 50) + "\"/>";
        // The remainder closes the ring: the last edge joins r19 to r0.
        edges += "<edge p1=\"r" + std::to_string(i) + "\" p2=\"r" + std::to_string((i + 1) % 20) + "\"/>";
    }
    return "<root><objects>" + objects + "</objects><graphs><graph name=\"boss\"><points>" + points +
           "</points><edges>" + edges + "</edges></graph></graphs><level><objects>" + placements +
           "</objects></level></root>";
}

void BM_PlayStep200Objects10Walkers(benchmark::State& state) {
    DemoData data;
    QCBoard_Game board;
    XmlDocument document = std::make_unique<pugi::xml_document>();
    document->load_string(bigLevel().c_str());
    // The order is that of a level being started: the objects are loaded from the root, bound to
    // the level section, and only then is the board shown and play begun.
    board.GetLevelObjects().LoadLevelObjects(document->child("root"));
    board.GetLevelObjects().BindLevelObjects(document->child("root").child("level"));
    std::vector<std::unique_ptr<PathWalker>> walkers;
    for (int i = 0; i < 10; ++i) {
        // The name must match the graph in the level text. The level section holds no graphs of
        // its own, so the walker gets an empty node for it.
        walkers.push_back(std::make_unique<PathWalker>("boss"));
        walkers.back()->LoadDocGraph(document->child("root"));
        walkers.back()->LoadLevelGraph({});
    }
    board.ApplyVisibility(true);
    board.BeginPlay();
    // After an error is reported the benchmark loop makes no passes, so no timing of a level that
    // is not playing is recorded.
    if (!board.IsPlaying() || gItemList.size() != 200) state.SkipWithError("the level does not play");
    IntPoint position, move;
    int frame = 0;
    for (auto _ : state) {
        board.UpdatePlay();
        for (size_t i = 0; i < walkers.size(); ++i) {
            // The route is planned on frame 0, before the first Advance, and again every 500
            // frames, so the walkers do not stand at their goals for the rest of a long run.
            // Walker 3 is put back at r3 and sent to r13, half the ring away, so both ways round
            // are equally many edges.
            if (frame % 500 == 0) {
                walkers[i]->SetCurrentPoint("r" + std::to_string(i));
                walkers[i]->PlanPath("r" + std::to_string((i + 10) % 20), 120.0f, {});
            }
            benchmark::DoNotOptimize(walkers[i]->Advance(0.01f, position, move));
        }
        ++frame;
    }
}
BENCHMARK(BM_PlayStep200Objects10Walkers)->Unit(benchmark::kMicrosecond);

}  // namespace
