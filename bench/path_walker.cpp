// Way-point searches on a graph of 500 points (a 25 x 20 grid of streets), corner to corner and
// to a random point, and one frame of walking along the found way.
#include <benchmark/benchmark.h>

#include <string>

#include <pugixml.hpp>

#include "engine/helpers.h"
#include "world/path_walker.h"

namespace {

// Times route planning and walking on a street grid generated in memory. loadGrid writes the grid
// as level XML and loads it into a PathWalker, after which a benchmark sets the current point,
// plans a path and, in the last case, advances along it. Points are addressed by name throughout,
// so pointName has to give the same text when the grid is built and when a target is chosen.
constexpr int kColumns = 25, kRows = 20;

// Column first, then row: column 3 of row 2 is "p3_2".
std::string pointName(int column, int row) {
    return "p" + std::to_string(column) + "_" + std::to_string(row);
}

// A grid whose neighbours are joined, loaded as a level graph.
void loadGrid(PathWalker& walker, pugi::xml_document& document) {
    // The graph carries the walker's own name, which ties it to the walker that loads it.
    pugi::xml_node graph = document.append_child("level").append_child("graphs").append_child("graph");
    graph.append_attribute("name") = walker.GetName().c_str();
    pugi::xml_node points = graph.append_child("points"), edges = graph.append_child("edges");
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            pugi::xml_node point = points.append_child("point");
            point.append_attribute("name") = pointName(column, row).c_str();
            // Rows are shifted by 0, 1 or 2, so the streets between rows are not quite vertical:
            // column 3 of row 2 lies at x = 122, y = 60.
            point.append_attribute("x") = column * 40 + (row % 3);
            point.append_attribute("y") = row * 30;
            // Linking only to the right and downwards lists each street once, 24 * 20 + 25 * 19 =
            // 955 edges in all. The last column and row have no such neighbour and skip it.
            for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (column + dc >= kColumns || row + dr >= kRows) continue;
                pugi::xml_node edge = edges.append_child("edge");
                edge.append_attribute("p1") = pointName(column, row).c_str();
                edge.append_attribute("p2") = pointName(column + dc, row + dr).c_str();
            }
        }
    }
    walker.LoadDocGraph({});
    walker.LoadLevelGraph(document.child("level"));
}

void BM_PathSearchCornerToCorner(benchmark::State& state) {
    pugi::xml_document document;
    PathWalker walker("boss");
    loadGrid(walker, document);
    // Setting the start once is enough, since nothing in the loop advances the walker and each
    // search begins at the same corner.
    walker.SetCurrentPoint(pointName(0, 0));
    std::string target = pointName(kColumns - 1, kRows - 1);
    for (auto _ : state) benchmark::DoNotOptimize(walker.PlanPath(target, 100.0f, {}));
}
BENCHMARK(BM_PathSearchCornerToCorner)->Unit(benchmark::kMicrosecond);

void BM_PathSearchRandomTargets(benchmark::State& state) {
    pugi::xml_document document;
    PathWalker walker("boss");
    loadGrid(walker, document);
    SeedRandom(7);
    for (auto _ : state) {
        // A new start is drawn in each pass along with the target, and the two may coincide. The
        // draws and the building of names are part of the measured time.
        walker.SetCurrentPoint(pointName(RandomInt(0, kColumns - 1), RandomInt(0, kRows - 1)));
        benchmark::DoNotOptimize(
            walker.PlanPath(pointName(RandomInt(0, kColumns - 1), RandomInt(0, kRows - 1)), 100.0f, {}));
    }
}
BENCHMARK(BM_PathSearchRandomTargets)->Unit(benchmark::kMicrosecond);

void BM_AdvanceOneFrame(benchmark::State& state) {
    pugi::xml_document document;
    PathWalker walker("boss");
    loadGrid(walker, document);
    walker.SetCurrentPoint(pointName(0, 0));
    // The path is planned before the loop, so the search does not count towards the time of a
    // step.
    walker.PlanPath(pointName(kColumns - 1, kRows - 1), 0.0f, {});
    IntPoint position, move;
    for (auto _ : state) benchmark::DoNotOptimize(walker.Advance(0.01f, position, move));
}
BENCHMARK(BM_AdvanceOneFrame);

}  // namespace
