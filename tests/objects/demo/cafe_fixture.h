// The first demo level played on the game class from data.pak, with every object class of the game,
// the demo configuration and a canvas for the frames the player would see.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/files/pak_interface.h"
#include "engine/helpers.h"
#include "engine/textures/graphics_cache.h"
#include "game/game.h"
#include "game/game_object_types.h"
#include "objects/object_types.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "support/log_capture.h"
#include "world/item.h"
#include "world/object_type_registry.h"

template <class Game = QCGame_FrostelCasual>
class CafeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GetPakInterface()->RemoveAllPakFiles();
        ASSERT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
        FillObjectTypes();
        FillGameObjectTypes();
    }
    void TearDown() override {
        mGame.reset();
        GetObjectTypes().Fill("boss", nullptr);
        GetPakInterface()->RemoveAllPakFiles();
    }
    // The level from its start, with the title character at the door; null when it does not play.
    Game* Start(uint32_t seed = 3) {
        mGame.reset();  // the board's services go before the next board installs its own
        SeedRandom(seed);
        mGame = std::make_unique<Game>();
        mGame->LoadConfigFile();
        if (!mGame->PlayLevel("levels\\w01_l01.xml")) return nullptr;
        return mGame.get();
    }
    // One frame as the program runs it: draw (the pick pass), then the play step.
    void Frame() {
        platform::Graphics g(&mCanvas);
        mGame->Paint(g);
        mGame->UpdatePlay();
    }
    void Click(int x, int y) {
        mGame->MouseMove(x, y);
        Frame();
        mGame->MouseDown(x, y, 1);
        mGame->MouseUp(x, y, 1);
    }
    template <class T>
    static T* Find(const std::string& name) {
        T* found = dynamic_cast<T*>(FindItem(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    LogCapture mLog;
    ScopedService<GraphicsCache> mGraphics;
    std::unique_ptr<Game> mGame;
    platform::Image mCanvas{1024, 768};
};
