// Start-up of the real application on the demo data, headless: construction, Init, the loading
// thread and LoadingCompleted, then on to the main menu. The close and the destruction are not timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "app/engine_bw.h"
#include "platform/test_driver.h"
#include "ui/candy_widget.h"

namespace {

// Starts the program for each iteration and runs `then` on it (false: stop with that error).
void StartUp(benchmark::State& state,
             const std::function<const char*(QCEngine_BW&, platform::TestDriver&)>& then) {
    setenv("BUSTLEWORK_HEADLESS", "1", 1);
    for (auto _ : state) {
        auto engine = std::make_unique<QCEngine_BW>();
        auto driver = std::make_unique<platform::TestDriver>(*engine);
        const char* error = driver->Init() && driver->WaitForLoading() ? then(*engine, *driver)
                                                                       : "the application did not load";
        if (error) {
            state.SkipWithError(error);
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

void BM_StartUpToLoadingCompleted(benchmark::State& state) {
    StartUp(state, [](QCEngine_BW& engine, platform::TestDriver&) -> const char* {
        benchmark::DoNotOptimize(engine.GetLevelTable().size());
        return nullptr;
    });
}
BENCHMARK(BM_StartUpToLoadingCompleted)->Unit(benchmark::kMillisecond);

// To the first drawn frame with the main menu on it: the splash is skipped by a click after its
// first second (game time, which the fake clock runs as fast as the frames go).
void BM_StartUpToTheMainMenu(benchmark::State& state) {
    StartUp(state, [](QCEngine_BW& engine, platform::TestDriver& driver) -> const char* {
        driver.Step(110);
        driver.Click(512, 384);
        QCCandyWidget* menu = engine.GetScreen(QCEngine_BW::kMainMenu);
        for (int frames = 0; menu && !menu->IsVisible() && frames < 200; ++frames) driver.Step(1);
        driver.Step(1);
        return menu && menu->IsVisible() ? nullptr : "the main menu did not show";
    });
}
BENCHMARK(BM_StartUpToTheMainMenu)->Unit(benchmark::kMillisecond);

}  // namespace
