// Text measuring and drawing costs of the TrueType fonts: widgets measure and wrap labels when they
// build their text images, and draw lines each frame.
#include <benchmark/benchmark.h>

#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/image.h"

namespace {

const std::u16string kLine = u"Serve the table by the window before the bikers lose patience";

void BM_StringWidth(benchmark::State& state) {
    auto font = platform::CreateSystemFont("Arial", 18, false, false, false);
    for (auto _ : state) benchmark::DoNotOptimize(font->StringWidth(kLine));
}
BENCHMARK(BM_StringWidth);

void BM_WordWrappedHeight(benchmark::State& state) {
    auto font = platform::CreateSystemFont("Arial", 18, false, false, false);
    std::u16string text = kLine + u" " + kLine + u" " + kLine;
    for (auto _ : state) benchmark::DoNotOptimize(platform::GetWordWrappedHeight(*font, 300, text, -1));
}
BENCHMARK(BM_WordWrappedHeight);

// A line already rendered once, drawn again into an off-screen image.
void BM_DrawCachedLine(benchmark::State& state) {
    auto font = platform::CreateSystemFont("Arial", 18, false, false, false);
    platform::Image target(640, 40);
    platform::Graphics g(&target);
    for (auto _ : state) g.DrawString(*font, kLine, 0, 30);
}
BENCHMARK(BM_DrawCachedLine);

}  // namespace
