// Particle systems: one frame of 20 systems of 100 particles each, updated and drawn into an
// off-screen image, in steady emission (the pools are full, nothing is allocated).
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include "engine/helpers.h"
#include "engine/textures/graphics_cache.h"
#include "graphics/particle_system.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"

namespace {

// Times one frame of many particle systems that share a definition and a texture. The definition
// is parsed from XML, the texture is a small opaque white square, and both are declared before the
// systems so that they outlive them. The systems are started and run in before the timed loop,
// which updates all of them and then draws them on one canvas.
void BM_UpdateAndDraw20SystemsOf100(benchmark::State& state) {
    SeedRandom(1);
    pugi::xml_document document;
    document.load_string(R"(<particles ps_name="bench" emission="100" life_time="1" max_number="99"
        start_velocity="40" direction_angle="90" g_force="0,30">
        <variatinos param="direction_angle" l_param="-30" h_param="30"/>
        <over_life><size time="0" l_param="0.5" h_param="0.5"/><size time="1" l_param="1.5" h_param="1.5"/>
        <a_color time="0" param="1"/><a_color time="1" param="0"/></over_life></particles>)");
    ParticleSystemDef def;
    def.Load(document.child("particles"));
    auto dot = std::make_unique<platform::Image>(8, 8);
    for (int i = 0; i < 64; ++i) dot->GetPixels()[i] = 0xFFFFFFFFu;
    std::vector<std::unique_ptr<ParticleSystem>> systems;
    for (int i = 0; i < 20; ++i) {
        systems.push_back(std::make_unique<ParticleSystem>(def));
        systems.back()->SetTexture(dot.get());
        systems.back()->Start();
    }
    // 200 steps of 0.01 make 2 units of time, twice the life_time of 1, so the first particles
    // have already expired when timing starts.
    for (int frame = 0; frame < 200; ++frame)
        for (auto& system : systems) system->Update(0.01f);
    platform::Image canvas(1024, 768);
    platform::Graphics g(&canvas);
    for (auto _ : state) {
        for (auto& system : systems) system->Update(0.01f);
        // The systems are laid out in 5 columns and 4 rows: number 7 is in column 2, row 1, and is
        // drawn at 460, 350. The last stands at 860, 650, still on the canvas.
        for (size_t i = 0; i < systems.size(); ++i)
            systems[i]->Draw(g, 60 + int(i % 5) * 200, 200 + int(i / 5) * 150);
    }
    // The total takes the first system's count as valid for all of them.
    state.counters["particles"] = double(systems.size() * systems.front()->GetParticleCount());
}
BENCHMARK(BM_UpdateAndDraw20SystemsOf100)->Unit(benchmark::kMicrosecond);

}  // namespace
