// Pickable objects for the pick tests, with the pick manager and the animations they use on the disk:
// "checkmark" (idle: 3 frames), "checkmark_number" (idle: 10 frames) and "tile" (on: one 16x16 frame
// whose left half is transparent and right half opaque).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/anim_files.h"
#include "world/pick_item.h"
#include "world/pick_manager.h"
#include "world_fixture.h"

class PickTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        WriteAnim("checkmark", {"idle"}, 3, 4);
        WriteAnim("checkmark_number", {"idle"}, 10, 4);
        WriteAnim("tile", {"on", "blon"}, 1, 16);
        WritePng("gfx/game/tile0.png", 16, 16, [](int x, int) { return x < 8 ? 0u : 0xFF204060u; });
    }
    void TearDown() override {
        ClearOwned();
        WorldTest::TearDown();
    }
    // The objects of the test classes go, as between levels.
    void ClearOwned() {
        mPicks.Reset();
        for (auto& object : mOwned) {
            mHelper.UnRegister(object.get());
            object->DestroyParts();
        }
        mOwned.clear();
    }
    // Animation states of the same frames side by side, each size x size, 100 ms long.
    void WriteAnim(const std::string& name, const std::vector<std::string>& states, int frames, int size) {
        ASSERT_TRUE(WriteTestAnim(mFolder.Path(), name, states, frames, size));
    }
    // A pickable object made by the level from one element.
    QCPickItem* MakePick(const std::string& element, const std::string& name) {
        return dynamic_cast<QCPickItem*>(Make(element, name));
    }
    // An object of a test class, loaded from one element, in the level and visible.
    template <class T>
    T* Own(const std::string& element, const std::string& name) {
        auto object = std::make_unique<T>();
        object->SetName(name);
        object->Load(Root("<root>" + element + "</root>").first_child());
        object->SetInLevel(true);
        object->SetVisible(true);
        T* raw = object.get();
        mOwned.push_back(std::move(object));
        return raw;
    }
    // In the level and shown, as at the start of play.
    static void Activate(QCItem* object) {
        object->SetInLevel(true);
        object->SetActive(true);
        object->SetVisible(true);
    }

    PickManager mPicks;
    std::vector<std::unique_ptr<QCItem>> mOwned;
};
