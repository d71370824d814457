// The demo data mounted from build/data.pak for one benchmark, with a graphics cache of its own.
#pragma once

#include "engine/files/pak_interface.h"
#include "engine/services.h"
#include "engine/textures/graphics_cache.h"

struct DemoData {
    DemoData() {
        GetPakInterface()->RemoveAllPakFiles();
        (void)GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak");
    }
    ~DemoData() { GetPakInterface()->RemoveAllPakFiles(); }
    DemoData(const DemoData&) = delete;
    DemoData& operator=(const DemoData&) = delete;

    ScopedService<GraphicsCache> graphics;
};
