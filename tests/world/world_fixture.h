// Level objects read from documents written in the test, with the board's services the objects use
// and a "lamp" animation on the disk: states on, off, blink and redon, each two 8x8 frames of 100 ms.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/game_timer.h"
#include "engine/textures/graphics_cache.h"
#include "graphics/anm_file.h"
#include "graphics/item_helper_manager.h"
#include "graphics/item_part.h"
#include "graphics/z_order_manager.h"
#include "support/data_folder_fixture.h"
#include "world/item.h"
#include "world/level_objects.h"

class WorldTest : public DataFolderTest {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        AnmFile file;
        file.frames.push_back({"a", 0, 0, 0, 8, 8, 0, 0});
        file.frames.push_back({"b", 0, 8, 0, 8, 8, 0, 0});
        for (const char* state : {"on", "off", "blink", "redon"})
            file.states.push_back({state, false, {{"a", 100}, {"b", 100}}});
        std::vector<uint8_t> bytes = WriteAnmBinary(file);
        std::filesystem::create_directories(mFolder.Path() / "anm");
        std::ofstream(mFolder.Path() / "anm" / "lamp.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        WritePng("gfx/game/lamp0.png", 16, 8, [](int, int) { return 0xFF808080u; });
        gFrameTime = 0.0f;
    }
    void TearDown() override {
        mObjects.DestroyLevelObjects();
        gFrameTime = 0.0f;
        DataFolderTest::TearDown();
    }
    // An object made from one element written in the test, as a level document would hold it.
    QCItem* Make(const std::string& element, const std::string& name = "obj") {
        return mObjects.CreateLevelObject(Root("<root>" + element + "</root>").first_child(), name);
    }

    ScopedService<GraphicsCache> mGraphics;
    ScopedService<AnimationCache> mAnimations;
    ScopedService<ItemEffectRunner> mRunner;
    ScopedService<ZOrderManager> mOrder;
    ItemHelperManager mHelper;  // installs itself
    LevelObjects mObjects;
};
