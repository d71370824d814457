// Reading the game's rule tables of the demo cfg\cfg.xml: persons, products and client types.
#include <benchmark/benchmark.h>

#include "demo_data.h"

#include "engine/files/xml.h"
#include "game/config_tables.h"
#include "platform/draw/image.h"

namespace {

void BM_ReadDemoConfigTables(benchmark::State& state) {
    DemoData data;
    XmlDocument config = OpenXmlDocument("cfg\\cfg.xml");
    if (!config) {
        state.SkipWithError("cfg\\cfg.xml did not open");
        return;
    }
    XmlNode root = config->child("root");
    for (auto _ : state) {
        LoadPersIdle(root);
        // The food and toy lists append; empty them so each pass reads the same.
        gFoodProducts.clear();
        gToyProducts.clear();
        LoadProductions(root);
        ClientRegistry registry;
        registry.LoadClientTypes(root);
        benchmark::DoNotOptimize(ClientRegistry::GetElfParam("regular"));
    }
}
BENCHMARK(BM_ReadDemoConfigTables)->Unit(benchmark::kMicrosecond);

}  // namespace
