// A level file and its object document from any bytes, split at the first NUL byte: loaded on the game
// class with every object class and the demo tables (objects, parts, events, picks, graphs,
// templates, correctors), bound, and played a few seconds headless with the mouse pressing and
// dragging; a level with stages plays as an endless one.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "engine/services.h"
#include "engine/textures/graphics_cache.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "game/game_object_types.h"
#include "game/hud/hud_interfaces.h"
#include "objects/object_types.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "ui/candy_widget.h"

namespace {

// Takes every order as an icon at once.
class Hud : public QCCandyWidget, public QIHudIconController {
  public:
    Hud() : QCCandyWidget(nullptr) {}
    bool CanAddIcon() override { return true; }
    void AddOrderIcon(const LevelOrder&, float) override {}
    bool IsQueueEmpty() override { return true; }
};

// Without an engine the level loads as endless or not as the harness says.
class Game : public QCGame_FrostelCasual {
  public:
    using QCGame_FrostelCasual::SetEndless;
};

// Where the mouse goes, one step a frame: over the room, pressing and dragging.
const IntPoint kMouse[] = {{150, 300}, {330, 300}, {510, 300}, {670, 300}, {560, 560}, {986, 450},
                           {870, 470}, {240, 540}, {360, 640}, {300, 560}, {0, 0},     {1023, 767}};

// The game of the whole run, on the demo tables, read once as the program does.
Game& game() {
    static Game* made = [] {
        fuzz::Scratch();
        FillObjectTypes();
        FillGameObjectTypes();
        auto* g = new Game();
        pugi::xml_document config;
        config.load_file(BUSTLEWORK_FUZZ_ASSETS "/../../data/cfg/cfg.xml");
        g->LoadConfig(config.child("root"));
        g->SetHud(std::make_unique<Hud>());
        return g;
    }();
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScopedService<GraphicsCache> graphics;
    Game& g = game();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    std::string_view level = input.substr(0, split);
    std::string_view objects = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    fuzz::Scratch().Write("levels/fuzz.xml", reinterpret_cast<const uint8_t*>(level.data()), level.size());
    fuzz::Scratch().Write("obj/fuzz.xml", reinterpret_cast<const uint8_t*>(objects.data()), objects.size());

    SeedRandom(1);
    g.SetEndless(level.find("<stages") != std::string_view::npos);
    if (g.PlayLevel("levels\\fuzz.xml")) {
        platform::Image canvas(256, 192);
        for (int frame = 0; frame < 240 && (g.IsPlaying() || g.IsPaused()); ++frame) {
            IntPoint mouse = kMouse[(frame / 8) % std::size(kMouse)];
            g.MouseMove(mouse.x + frame % 8, mouse.y);
            if (frame % 8 == 1) g.MouseDown(mouse.x, mouse.y, 1);
            if (frame % 8 == 6) g.MouseUp(mouse.x + 7, mouse.y, 1);
            platform::Graphics canvasGraphics(&canvas);
            g.Paint(canvasGraphics);
            g.UpdatePlay();
        }
    }
    g.UnloadLevel();
    gFrameTime = 0.0f;
    return 0;
}
