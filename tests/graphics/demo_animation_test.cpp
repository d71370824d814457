// The demo data's frame animations as a board loads them from data.pak.
#include <gtest/gtest.h>

#include <set>

#include "engine/files/pak_interface.h"
#include "engine/textures/graphics_cache.h"
#include "graphics/frame_animation.h"
#include "platform/image.h"

namespace {

class DemoAnimations : public ::testing::Test {
  protected:
    void SetUp() override {
        GetPakInterface()->RemoveAllPakFiles();
        ASSERT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
    }
    void TearDown() override { GetPakInterface()->RemoveAllPakFiles(); }

    ScopedService<GraphicsCache> mGraphics;
};

TEST_F(DemoAnimations, BothFormsAreShippedAndEveryStateCanRun) {
    std::set<std::string> binary, xml;
    for (const PakFindResult& found : FindPakFiles("anm\\*.bin")) binary.insert(found.name);
    for (const PakFindResult& found : FindPakFiles("anm\\*.xml")) xml.insert(found.name);
    EXPECT_TRUE(binary.count("BOSS.BIN") || binary.count("boss.bin")) << "the title character";
    EXPECT_FALSE(binary.empty());
    EXPECT_FALSE(xml.empty());

    AnimationCache cache;
    for (const char* name : {"boss", "client", "coffee_machine"}) {
        FrameAnimation* animation = cache.GetAnimation(name);
        ASSERT_FALSE(animation->GetSet().states.empty()) << name;
        animation->LoadAllImages();
        for (const auto& [key, state] : animation->GetSet().states) {
            // Every state moves on: two frames or more, each with a positive time and its atlas.
            EXPECT_GE(state.frames.size(), 2u) << key;
            for (const AnimFrame& frame : state.frames) {
                EXPECT_GT(frame.duration, 0.0f) << key;
                ASSERT_NE(frame.image, nullptr) << key << " " << frame.file;
                EXPECT_LE(frame.x + frame.w, frame.image->GetWidth()) << key;
                EXPECT_LE(frame.y + frame.h, frame.image->GetHeight()) << key;
            }
        }
    }
    const AnimSet& boss = cache.GetAnimation("boss")->GetSet();
    for (const char* key :
         {"bossbidle", "bossrmove", "bosstmove_r", "bosslmove_lr", "bossbmove_hard", "bossbidle01"})
        EXPECT_EQ(boss.states.count(key), 1u) << key;
    const AnimSet& machine = cache.GetAnimation("coffee_machine")->GetSet();
    for (const char* key :
         {"coffee_machineidle", "coffee_machinework", "coffee_machinebroken", "coffee_machinegoldwork"})
        EXPECT_EQ(machine.states.count(key), 1u) << key;
    EXPECT_EQ(machine.states.at("coffee_machinegoldidle").frames[0].file, "gfx\\game\\coffee_machine1");
    EXPECT_EQ(cache.GetAnimation("client")->GetSet().states.count("clientbluesit"), 1u);
}

}  // namespace
