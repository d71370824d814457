// What a button's label costs: the rebuild of its off-screen image in four layers (a hover does
// one at once), and drawing a screen of buttons whose labels are already built.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/draw/font.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "ui/button.h"

namespace {

std::unique_ptr<QCButton> MakeButton(platform::Font* font) {
    auto button = std::make_unique<QCButton>();
    button->SetRect(0, 0, 200, 48);
    button->SetLabel(u"Serve the table by the window");
    for (int layer = 0; layer < kTextLayers; ++layer)
        button->SetTextAttr(layer, font, {255, 255, 255, 255}, {255, 255, 0, 255}, {128, 128, 128, 255});
    return button;
}

void BM_LabelRebuild(benchmark::State& state) {
    auto font = platform::CreateSystemFont("Tahoma", 18, true, false, false);
    std::unique_ptr<QCButton> button = MakeButton(font.get());
    platform::Image screen(200, 48);
    platform::Graphics g(&screen);
    bool hovered = false;
    for (auto _ : state) {
        hovered = !hovered;
        if (hovered) {
            button->MouseEnter();
        } else {
            button->MouseLeave();
        }
        button->Paint(g);
    }
}
BENCHMARK(BM_LabelRebuild);

// Forty buttons of a menu, labels built, drawn once each.
void BM_DrawBuiltLabels(benchmark::State& state) {
    auto font = platform::CreateSystemFont("Tahoma", 18, true, false, false);
    std::vector<std::unique_ptr<QCButton>> buttons;
    for (int i = 0; i < 40; ++i) buttons.push_back(MakeButton(font.get()));
    platform::Image screen(200, 48);
    platform::Graphics g(&screen);
    for (auto& button : buttons) button->Paint(g);
    for (auto _ : state)
        for (auto& button : buttons) button->Paint(g);
}
BENCHMARK(BM_DrawBuiltLabels);

}  // namespace
