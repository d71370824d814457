// Cost of decoding one frame of the demo video and converting it into an image.
#include <benchmark/benchmark.h>

#include "engine/video/theora_video.h"
#include "platform/draw/image.h"

namespace {

// Times decoding and image conversion separately, each on its own freshly opened demo video, and
// skips with an error if that cannot be opened.
const std::string kDemoVideo = std::string(BUSTLEWORK_BUILD_DIR) + "/video/demo.ogv";

void BM_DecodeFrame(benchmark::State& state) {
    TheoraVideo video;
    if (!video.Open(kDemoVideo, true)) {
        state.SkipWithError("demo video missing");
        return;
    }
    // Advancing by exactly one frame time moves the video on by one frame per pass.
    for (auto _ : state) benchmark::DoNotOptimize(video.Advance(video.GetFrameTime()));
}
BENCHMARK(BM_DecodeFrame);

void BM_ConvertFrame(benchmark::State& state) {
    TheoraVideo video;
    // Advancing by zero fetches a first picture, so that CopyFrame has something to convert.
    if (!video.Open(kDemoVideo, true) || !video.Advance(0.0f)) {
        state.SkipWithError("demo video missing");
        return;
    }
    platform::Image image(video.GetPictureWidth(), video.GetPictureHeight());
    for (auto _ : state) {
        video.CopyFrame(image);
        benchmark::DoNotOptimize(image.GetPixels());
    }
}
BENCHMARK(BM_ConvertFrame);

}  // namespace
