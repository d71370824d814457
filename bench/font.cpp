// Text measuring and drawing costs of the fonts: widgets measure and wrap labels when they build their
// text images, and draw lines each frame.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/draw/font.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"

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

// An image font whose glyphs do not advance: no line ever fills, so every word of the text is
// measured on one line. The text's length in characters is the argument.
void BM_WordWrapWithoutAdvance(benchmark::State& state) {
    const char* xml = R"(<imagefont atlas="flat.png" height="10" ascent="8">
        <glyph char="97" x="0" y="0" w="4" h="10" advance="0"/>
        <glyph char="32" x="0" y="0" w="0" h="0" advance="0"/>
    </imagefont>)";
    platform::ImageFontDescription description;
    std::string error;
    if (!platform::ParseImageFontDescription(reinterpret_cast<const uint8_t*>(xml), std::strlen(xml),
                                             description, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto font =
        platform::CreateImageFont(std::move(description), std::make_unique<platform::Image>(4, 10), 1.0f);
    std::u16string text;
    while (text.size() < size_t(state.range(0))) text += u"aaa ";
    for (auto _ : state) benchmark::DoNotOptimize(platform::GetWordWrappedHeight(*font, 300, text, -1));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WordWrapWithoutAdvance)->RangeMultiplier(4)->Range(1500, 24000)->Complexity();

// A line already rendered once, drawn again into an off-screen image.
void BM_DrawCachedLine(benchmark::State& state) {
    auto font = platform::CreateSystemFont("Arial", 18, false, false, false);
    platform::Image target(640, 40);
    platform::Graphics g(&target);
    for (auto _ : state) g.DrawString(*font, kLine, 0, 30);
}
BENCHMARK(BM_DrawCachedLine);

}  // namespace
