// The level game class: one play step of the first demo level, with the game's tables read from the
// demo configuration.
#include <benchmark/benchmark.h>

#include "demo_data.h"

#include "game/game.h"
#include "platform/draw/image.h"

namespace {

void BM_GamePlayStepDemoLevel(benchmark::State& state) {
    DemoData data;
    QCGame_FrostelCasual game;
    game.LoadConfigFile();
    if (!game.PlayLevel("levels\\w01_l01.xml") || !game.IsPlaying())
        state.SkipWithError("the level does not play");
    for (auto _ : state) game.UpdatePlay();
    state.counters["played_s"] = game.GetTotalTime();
    game.Close();
}
BENCHMARK(BM_GamePlayStepDemoLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
