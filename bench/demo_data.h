// The demo data mounted from build/data.pak for one benchmark, with a graphics cache of its own and
// every object class of the game filled in, as the application does at start-up.
#pragma once

#include "engine/files/pak_interface.h"
#include "engine/services.h"
#include "engine/textures/graphics_cache.h"
#include "game/game_object_types.h"
#include "objects/object_types.h"

struct DemoData {
    DemoData() {
        GetPakInterface()->RemoveAllPakFiles();
        (void)GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak");
        FillObjectTypes();
        FillGameObjectTypes();
    }
    ~DemoData() { GetPakInterface()->RemoveAllPakFiles(); }
    DemoData(const DemoData&) = delete;
    DemoData& operator=(const DemoData&) = delete;

    ScopedService<GraphicsCache> graphics;
};
