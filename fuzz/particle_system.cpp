// The particle definitions of cfg\effect.xml from any bytes, then each system started, simulated
// for a few frames, stopped and drawn into an image.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/services.h"
#include "engine/textures/graphics_cache.h"
#include "fuzz_support.h"
#include "graphics/particle_system.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pugi::xml_document document;
    XmlNode root = fuzz::LoadInputRoot(data, size, "cfg\\effect.xml", document);
    ScopedService<GraphicsCache> images;
    ParticleDefs defs;
    LoadParticleSystems(root, defs);

    platform::Image canvas(64, 64);
    platform::Graphics g(&canvas);
    int built = 0;
    for (const auto& [name, def] : defs) {
        if (++built > 8) break;
        auto system = std::make_unique<ParticleSystem>(def);
        system->Start();
        for (int frame = 0; frame < 6; ++frame) {
            system->Update(frame == 3 ? 0.5f : 1.0f / 60.0f);
            if (frame == 4) system->Stop();
            system->Draw(g, 32, 32 + frame);
        }
    }
    return 0;
}
