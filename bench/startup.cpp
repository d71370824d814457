// Start-up of the real application on the demo data, headless: construction, Init, the loading
// thread and LoadingCompleted. The close and the destruction are not timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/engine_bw.h"
#include "platform/test_driver.h"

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

}  // namespace
