// A screen-sized widget tree of the size the game's screens reach: the per-step update walk and the
// hover search of a mouse move.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/widget.h"
#include "platform/widget_manager.h"

namespace {

// 8 screens of 8 panels of 8 buttons: 584 widgets.
struct Tree {
    platform::WidgetManager manager{1024, 768};
    std::vector<std::unique_ptr<platform::Widget>> widgets;

    Tree() {
        for (int s = 0; s < 8; ++s) {
            platform::Widget* screen = Make(nullptr, 0, 0, 1024, 768);
            for (int p = 0; p < 8; ++p) {
                platform::Widget* panel = Make(screen, (p % 4) * 256, (p / 4) * 384, 256, 384);
                for (int b = 0; b < 8; ++b) Make(panel, 8 + (b % 2) * 120, 8 + (b / 2) * 90, 110, 80);
            }
        }
    }
    platform::Widget* Make(platform::Widget* parent, int x, int y, int w, int h) {
        widgets.push_back(std::make_unique<platform::Widget>());
        platform::Widget* widget = widgets.back().get();
        widget->Resize(x, y, w, h);
        if (parent) {
            parent->AddWidget(widget);
        } else {
            manager.AddWidget(widget);
        }
        return widget;
    }
};

void BM_UpdateFrame(benchmark::State& state) {
    Tree tree;
    tree.manager.MouseMove(500, 300);
    for (auto _ : state) tree.manager.UpdateFrame();
    state.SetItemsProcessed(state.iterations() * int64_t(tree.widgets.size()));
}
BENCHMARK(BM_UpdateFrame);

void BM_MouseMove(benchmark::State& state) {
    Tree tree;
    int i = 0;
    for (auto _ : state) {
        tree.manager.MouseMove(i % 1024, (i * 7) % 768);
        ++i;
    }
}
BENCHMARK(BM_MouseMove);

}  // namespace
