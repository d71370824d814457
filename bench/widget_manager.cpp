// A screen-sized widget tree of the size the game's screens reach: the per-step update walk and the
// hover search of a mouse move.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/widgets/widget.h"
#include "platform/widgets/widget_manager.h"

namespace {

// 8 screens of 8 panels of 8 buttons: 584 widgets. The screens are held here, the rest by their
// parents.
struct Tree {
    platform::WidgetManager manager{1024, 768};
    std::vector<std::unique_ptr<platform::Widget>> screens;
    int count = 0;

    Tree() {
        for (int s = 0; s < 8; ++s) {
            screens.push_back(Make(0, 0, 1024, 768));
            manager.AddWidget(screens.back().get());
            for (int p = 0; p < 8; ++p) {
                platform::Widget* panel =
                    screens.back()->AddWidget(Make((p % 4) * 256, (p / 4) * 384, 256, 384));
                for (int b = 0; b < 8; ++b)
                    panel->AddWidget(Make(8 + (b % 2) * 120, 8 + (b / 2) * 90, 110, 80));
            }
        }
    }
    std::unique_ptr<platform::Widget> Make(int x, int y, int w, int h) {
        auto widget = std::make_unique<platform::Widget>();
        widget->Resize(x, y, w, h);
        ++count;
        return widget;
    }
};

void BM_UpdateFrame(benchmark::State& state) {
    Tree tree;
    tree.manager.MouseMove(500, 300);
    for (auto _ : state) tree.manager.UpdateFrame();
    state.SetItemsProcessed(state.iterations() * int64_t(tree.count));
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
