// The demo data's frame animations as a board loads them from data.pak.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/files/pak_interface.h"
#include "engine/textures/graphics_cache.h"
#include "graphics/frame_animation.h"
#include "platform/draw/image.h"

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

// What the performers and the musician play: each performer part in its bought look.
TEST_F(DemoAnimations, ThePerformersAndTheMusicianHaveEveryStateTheyPlay) {
    const struct {
        const char* part;
        const char* skin;
        std::vector<std::string> states;
    } parts[] = {
        {"staff_singer", "bought", {"go_front", "work01", "work02", "work03", "go_back"}},
        {"staff_dancer", "bought", {"go_front", "work01", "work02", "work03", "go_back"}},
        {"staff_guitar_left", "bought", {"go_front", "work01", "work02", "work03", "go_back"}},
        {"staff_guitar_right", "bought", {"go_front", "work01", "work02", "work03", "go_back"}},
        {"staff_sign", "", {"idle", "sign_in", "sign_out"}},
        {"staff_sign", "bought", {"idle", "sign_in", "sign_out"}},
        {"musician",
         "",
         {"idle", "idle_action", "action", "action_idle", "idle_sleep", "sleep", "sleep_idle"}},
    };
    AnimationCache cache;
    for (const auto& part : parts) {
        FrameAnimation* animation = cache.GetAnimation(part.part);
        animation->LoadAllImages();
        for (const std::string& state : part.states) {
            std::string key = part.part + std::string(part.skin) + state;
            auto found = animation->GetSet().states.find(key);
            ASSERT_NE(found, animation->GetSet().states.end()) << key;
            EXPECT_GE(found->second.frames.size(), 2u) << key;
            for (const AnimFrame& frame : found->second.frames) EXPECT_NE(frame.image, nullptr) << key;
        }
    }
}

// The harbour café's art: its room skin, the stage, the elf helpers and the tea cart they work at,
// each part in each of its looks ("" for none).
TEST_F(DemoAnimations, TheHarbourCafeHasEveryStateItPlays) {
    const struct {
        const char* part;
        std::vector<std::string> skins;
        std::vector<std::string> states;
    } parts[] = {
        {"floor", {"", "w2", "w3"}, {"idle"}},
        {"stage", {""}, {"idle"}},
        {"staff_elf", {"elf_a", "elf_b"}, {"idle", "yawn", "drag"}},
        {"tea_cart", {""}, {"idle", "drop", "work", "work_stir"}},
        {"tea_cart_elf_a", {""}, {"idle", "drop", "work", "work_stir"}},
        {"tea_cart_elf_b", {""}, {"idle", "drop", "work", "work_stir"}},
    };
    AnimationCache cache;
    for (const auto& part : parts) {
        FrameAnimation* animation = cache.GetAnimation(part.part);
        animation->LoadAllImages();
        for (const std::string& skin : part.skins) {
            for (const std::string& state : part.states) {
                std::string key = part.part + skin + state;
                auto found = animation->GetSet().states.find(key);
                ASSERT_NE(found, animation->GetSet().states.end()) << key;
                EXPECT_GE(found->second.frames.size(), 2u) << key;
                for (const AnimFrame& frame : found->second.frames) {
                    EXPECT_GT(frame.duration, 0.0f) << key;
                    ASSERT_NE(frame.image, nullptr) << key << " " << frame.file;
                    EXPECT_LE(frame.x + frame.w, frame.image->GetWidth()) << key;
                    EXPECT_LE(frame.y + frame.h, frame.image->GetHeight()) << key;
                }
            }
        }
    }
}

// The elf at the tea cart is a part of its own played with the cart's part: each state keeps the
// cart's frames and times, so the two stay in step.
TEST_F(DemoAnimations, TheTeaCartElvesKeepTimeWithTheCart) {
    AnimationCache cache;
    const AnimSet& cart = cache.GetAnimation("tea_cart")->GetSet();
    for (const std::string elf : {"tea_cart_elf_a", "tea_cart_elf_b"}) {
        const AnimSet& worker = cache.GetAnimation(elf)->GetSet();
        for (const std::string state : {"idle", "drop", "work", "work_stir"}) {
            auto cartState = cart.states.find("tea_cart" + state);
            auto elfState = worker.states.find(elf + state);
            ASSERT_NE(cartState, cart.states.end()) << state;
            ASSERT_NE(elfState, worker.states.end()) << elf << state;
            ASSERT_EQ(elfState->second.frames.size(), cartState->second.frames.size()) << elf << state;
            for (size_t i = 0; i < cartState->second.frames.size(); ++i)
                EXPECT_EQ(elfState->second.frames[i].duration, cartState->second.frames[i].duration)
                    << elf << state << " " << i;
        }
    }
}

// A part of the demo and the states a level plays on it; a resting state ends on a frame of time 0.
struct PartStates {
    const char* part;
    std::vector<std::string> states;
    bool rests;
};

// Each state is there with two frames or more, each of positive time (a resting state's last of time
// 0), and each frame's picture holds its rectangle.
void ExpectEveryState(std::span<const PartStates> parts) {
    AnimationCache cache;
    for (const auto& part : parts) {
        FrameAnimation* animation = cache.GetAnimation(part.part);
        animation->LoadAllImages();
        for (const std::string& state : part.states) {
            std::string key = part.part + state;
            auto found = animation->GetSet().states.find(key);
            ASSERT_NE(found, animation->GetSet().states.end()) << key;
            const std::vector<AnimFrame>& frames = found->second.frames;
            EXPECT_GE(frames.size(), 2u) << key;
            for (size_t i = 0; i < frames.size(); ++i) {
                if (part.rests && i + 1 == frames.size())
                    EXPECT_EQ(frames[i].duration, 0.0f) << key;
                else
                    EXPECT_GT(frames[i].duration, 0.0f) << key << " " << i;
                ASSERT_NE(frames[i].image, nullptr) << key << " " << frames[i].file;
                EXPECT_LE(frames[i].x + frames[i].w, frames[i].image->GetWidth()) << key;
                EXPECT_LE(frames[i].y + frames[i].h, frames[i].image->GetHeight()) << key;
            }
        }
    }
}

// The boatyard's art: the workbench with its slots, finished product and button, the wall shelf and
// its product, the trash chute, the charging station's valve, the bell and the crates of kite parts.
// A crate's "action" rests on its last frame (time 0) until the crate serves again; every other state
// runs through frames of positive time.
TEST_F(DemoAnimations, TheBoatyardHasEveryStateItPlays) {
    const std::vector<std::string> products = {"pancake",   "pie",           "candy",     "batter",
                                               "dough",     "burnt_pancake", "burnt_pie", "kite_frame",
                                               "kite_sail", "kite_tail",     "tray",      "kite"};
    const PartStates parts[] = {
        {"workbench", {"idle", "clear", "idle_work", "work", "work_idle"}, false},
        {"bench_slot", products, false},
        {"bench_product", {"tray", "kite"}, false},
        {"bench_button", {"idle", "push", "pushed", "pop"}, false},
        {"wall_shelf", {"idle"}, false},
        {"shelf_product",
         {"pancake", "pie", "candy01", "candy02", "kite_frame", "kite_sail", "kite_tail"},
         false},
        {"trash_chute", {"idle", "active"}, false},
        {"steam_valve", {"idle"}, false},
        {"ship_bell", {"idle"}, false},
        {"frame_crate", {"idle"}, false},
        {"sail_crate", {"idle"}, false},
        {"tail_crate", {"idle"}, false},
        {"frame_crate", {"action"}, true},
        {"sail_crate", {"action"}, true},
        {"tail_crate", {"action"}, true},
    };
    ExpectEveryState(parts);
}

// The toy workshop: the doll-maker's table and its sewing machine and shelf, the gizmoworks with its
// plate and hatches, the organ with its pipes, smoke, wrench, funnel, trays and their toys, and the
// teddy machine with its chute. The teddy machine plays "ready" once and rests on its last frame
// until the teddy is taken; a state that ended without resting would leave the machine undrawn.
TEST_F(DemoAnimations, TheToyWorkshopHasEveryStateItPlays) {
    const std::vector<std::string> toys = {"tin_boat", "doll", "teddy"};
    const PartStates parts[] = {
        {"sewing_table", {"idle", "work"}, false},
        {"sewing_machine", {"idle", "work"}, false},
        {"doll_tray", {"doll"}, false},
        {"gizmoworks", {"idle", "work"}, false},
        {"toy_order", {"idle"}, false},
        {"toy_charger", {"tin_boat"}, false},
        {"organ", {"idle", "work"}, false},
        {"organ_pipes", {"idle_base", "idle"}, false},
        {"organ_smoke", {"idle", "broken"}, false},
        {"organ_wrench", {"idle", "repair"}, false},
        {"organ_order", {"idle"}, false},
        {"music_charger", {"idle", "work", "broken", "birth"}, false},
        {"music_product", toys, false},
        {"music_birth", toys, false},
        {"music_hotspot", toys, false},
        {"loading_circle", {"idle"}, false},
        {"teddy_machine", {"idle", "production", "delay", "work", "broken"}, false},
        {"teddy_machine", {"ready"}, true},
        {"teddy_product", {"idle"}, false},
        {"teddy_smoke", {"idle", "broken"}, false},
        {"teddy_wrench", {"idle", "repair"}, false},
    };
    ExpectEveryState(parts);
}

// The hill hut: the salad table with its order badges, crates, serving boards and salads, the
// conveyor and its carriers, the samovar with its steam, smoke, wrench, levers, cup stands and
// drinks, and the hanging sign and its lantern. Crates and levers are checked in each look.
TEST_F(DemoAnimations, TheHillHutHasEveryStateItPlays) {
    const std::vector<std::string> salads = {"green_salad", "fruit_salad"};
    const std::vector<std::string> drinks = {"tea", "cocoa"};
    const PartStates parts[] = {
        {"salad_worker", {"idle", "swich_work", "swich_idle", "chop", "toss"}, false},
        {"salad_progress01", salads, false},
        {"salad_crate", {"idle", "fruitidle"}, false},
        {"salad_shelf", {"idle", "green_salad", "fruit_salad"}, false},
        {"salad_bowl", salads, false},
        {"conveyor", {"idle"}, false},
        {"carrier", {"idle", "cake", "cookie"}, false},
        {"samovar", {"idle", "work"}, false},
        {"samovar_steam", {"idle_base", "idle"}, false},
        {"samovar_smoke", {"idle", "broken"}, false},
        {"samovar_wrench", {"idle", "repair"}, false},
        {"samovar_lever", {"idle", "cocoaidle"}, false},
        {"cup_tray", {"idle", "work", "broken", "birth"}, false},
        {"cup_product", drinks, false},
        {"cup_birth", drinks, false},
        {"cup_hotspot", drinks, false},
        {"sign_board", {"still", "swing"}, false},
        {"sign_lamp", {"off", "lit"}, false},
    };
    ExpectEveryState(parts);
}

// The charging station shows its charge by picking a frame of the gauge: eleven frames of one time,
// each its own picture, from empty to full.
TEST_F(DemoAnimations, TheSteamGaugeHasElevenStepsFromEmptyToFull) {
    AnimationCache cache;
    FrameAnimation* gauge = cache.GetAnimation("steam_gauge");
    gauge->LoadAllImages();
    auto found = gauge->GetSet().states.find("steam_gaugeidle");
    ASSERT_NE(found, gauge->GetSet().states.end());
    const std::vector<AnimFrame>& frames = found->second.frames;
    ASSERT_EQ(frames.size(), 11u);
    std::set<std::vector<int32_t>> pictures;
    for (const AnimFrame& frame : frames) {
        EXPECT_GT(frame.duration, 0.0f);
        EXPECT_EQ(frame.duration, frames[0].duration);
        EXPECT_NE(frame.image, nullptr) << frame.file;
        pictures.insert({frame.atlas, frame.x, frame.y, frame.w, frame.h});
    }
    EXPECT_EQ(pictures.size(), frames.size()) << "two steps of the gauge show the same picture";
}

// The boatyard's products in the title character's hands and in the orders: each skin in every state
// its part plays.
TEST_F(DemoAnimations, TheBoatyardProductsCanBeCarriedAndOrdered) {
    const std::vector<std::string> facings = {"tidle", "tmove", "ridle", "rmove",
                                              "bidle", "bmove", "lidle", "lmove"};
    const struct {
        const char* part;
        std::vector<std::string> skins;
        std::vector<std::string> states;
    } parts[] = {
        {"boss_right_product", {"kite", "kite_frame", "kite_sail", "kite_tail"}, facings},
        {"boss_left_product", {"kite", "kite_frame", "kite_sail", "kite_tail"}, facings},
        {"boss_right_product", {"green_salad", "fruit_salad", "tea", "cocoa"}, facings},
        {"boss_left_product", {"green_salad", "fruit_salad", "tea", "cocoa"}, facings},
        {"elf_order", {"green_salad", "fruit_salad", "tea", "cocoa"}, {"idle"}},
        {"box_order", {"green_salad", "fruit_salad", "tea", "cocoa"}, {"idle"}},
        {"boss_two_product", {"tray"}, facings},
        {"elf_order", {"tray"}, {"idle"}},
        {"box_order", {"tray", "kite"}, {"idle"}},
    };
    AnimationCache cache;
    for (const auto& part : parts) {
        FrameAnimation* animation = cache.GetAnimation(part.part);
        animation->LoadAllImages();
        for (const std::string& skin : part.skins) {
            for (const std::string& state : part.states) {
                std::string key = part.part + skin + state;
                auto found = animation->GetSet().states.find(key);
                ASSERT_NE(found, animation->GetSet().states.end()) << key;
                EXPECT_FALSE(found->second.frames.empty()) << key;
                for (const AnimFrame& frame : found->second.frames) {
                    EXPECT_GT(frame.duration, 0.0f) << key;
                    ASSERT_NE(frame.image, nullptr) << key << " " << frame.file;
                }
            }
        }
    }
}

}  // namespace
