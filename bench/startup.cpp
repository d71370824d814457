// Start-up of the real application on the demo data, headless: construction, Init, the loading
// thread and LoadingCompleted. The close and the destruction are not timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/engine_bw.h"
#include "platform/test_driver.h"
#include "ui/candy_widget.h"

namespace {

void BM_StartUpToLoadingCompleted(benchmark::State& state) {
    setenv("BUSTLEWORK_HEADLESS", "1", 1);
    for (auto _ : state) {
        auto engine = std::make_unique<QCEngine_BW>();
        auto driver = std::make_unique<platform::TestDriver>(*engine);
        if (!driver->Init() || !driver->WaitForLoading()) {
            state.SkipWithError("the application did not load");
            break;
        }
        benchmark::DoNotOptimize(engine->GetLevelTable().size());
        state.PauseTiming();
        driver->Close();
        driver->Step(2);
        driver.reset();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToLoadingCompleted)->Unit(benchmark::kMillisecond);

// Start-up to the first drawn frame with the main menu on it: the splash is skipped by a click after
// its first second (game time, which the fake clock runs as fast as the frames go).
void BM_StartUpToTheMainMenu(benchmark::State& state) {
    setenv("BUSTLEWORK_HEADLESS", "1", 1);
    for (auto _ : state) {
        auto engine = std::make_unique<QCEngine_BW>();
        auto driver = std::make_unique<platform::TestDriver>(*engine);
        if (!driver->Init() || !driver->WaitForLoading()) {
            state.SkipWithError("the application did not load");
            break;
        }
        driver->Step(110);
        driver->Click(512, 384);
        QCCandyWidget* menu = engine->GetScreen(QCEngine_BW::kMainMenu);
        int frames = 0;
        while (menu && !menu->IsVisible() && frames++ < 200) driver->Step(1);
        driver->Step(1);
        if (!menu || !menu->IsVisible()) {
            state.SkipWithError("the main menu did not show");
            break;
        }
        state.PauseTiming();
        driver->Close();
        driver->Step(2);
        driver.reset();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToTheMainMenu)->Unit(benchmark::kMillisecond);

}  // namespace
