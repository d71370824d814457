// The title character of the demo café: one update and one draw with a product in each hand.
#include <benchmark/benchmark.h>

#include "demo_data.h"

#include "engine/files/xml.h"
#include "game/boss.h"
#include "game/config_tables.h"
#include "game/game_object_types.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "world/board_game.h"

namespace {

void BM_BossUpdateAndDrawCarryingTwo(benchmark::State& state) {
    DemoData data;
    FillGameObjectTypes();
    XmlDocument config = OpenXmlDocument("cfg\\cfg.xml");
    // The tables are filled before the level is played, so the title character is created with
    // them in place.
    if (config) {
        LoadPersParams(config->child("root"));
        LoadPersIdle(config->child("root"));
        LoadProductions(config->child("root"));
    }
    QCBoard_Game board;
    // The board is declared before this plain pointer and stays alive throughout the loop. The
    // pointer is null both when the level does not play and when it has no title character.
    QCBoss* boss = board.PlayLevel("levels\\w01_l01.xml") ? GetBoss() : nullptr;
    if (!boss) {
        state.SkipWithError("the demo level has no title character");
        return;
    }
    boss->GetHeldThings().Add(HeldThing("coffee"));
    boss->GetHeldThings().Add(HeldThing("cake"));
    boss->OnNotify(1);
    platform::Image canvas(1024, 768);
    platform::Graphics g(&canvas);
    // One full paint before the loop keeps the work of a first draw out of the timing.
    board.Paint(g);
    for (auto _ : state) {
        boss->Update();
        // Only the character's own parts are drawn here, not the rest of the board.
        for (const auto& part : boss->GetParts()) part->Draw(g);
    }
    // These tables are global and would otherwise stay filled for later benchmarks.
    ClearPersParams();
    ClearConfigTables();
}
BENCHMARK(BM_BossUpdateAndDrawCarryingTwo)->Unit(benchmark::kMicrosecond);

}  // namespace
