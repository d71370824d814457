// The order lists and endless stages of a level file from any bytes: the career orders handed out
// over time, then the stages read by the board of an endless level and the orders generated from
// them, stage after stage.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "engine/services.h"
#include "engine/textures/graphics_cache.h"
#include "fuzz_support.h"
#include "game/config_tables.h"
#include "game/hud/hud_interfaces.h"
#include "game/order_queue.h"
#include "platform/draw/image.h"
#include "world/board_game.h"

namespace {

// Takes every order, and is free again a frame later.
class Icons : public QIHudIconController {
  public:
    bool CanAddIcon() override { return true; }
    void AddOrderIcon(const LevelOrder& order, float) override { mClients += order.clients.size(); }
    bool IsQueueEmpty() override { return true; }

  private:
    size_t mClients = 0;
};

// An endless board without an engine: the level loads with the flag it is given.
class Board : public QCBoard_Game {
  public:
    Board() { SetEndless(true); }
};

// One object, so that the board takes the level.
constexpr const char* kObjects = R"(<root><objects><object name="till" class="item"/></objects></root>)";

void runQueue(OrderQueue& queue) {
    queue.Restart();
    gFrameTime = 0.25f;
    for (int frame = 0; frame < 400; ++frame) {
        queue.Update();
        if (frame % 20 == 19) queue.CountGroupOrder();
    }
    queue.Stop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        fuzz::Scratch().Write("obj/fuzz.xml", reinterpret_cast<const uint8_t*>(kObjects),
                              std::strlen(kObjects));
        gFoodProducts = {"coffee", "w1_cake"};
        gToyProducts = {"ball"};
        return true;
    }();
    (void)once;
    pugi::xml_document document;
    XmlNode root = fuzz::LoadInputRoot(data, size, "levels\\fuzz.xml", document);
    XmlNode level = root.child("level");
    SeedRandom(1);
    Icons icons;
    {
        OrderQueue career;
        career.SetIconController(&icons);
        career.LoadOrders(level);
        runQueue(career);
    }
    ScopedService<GraphicsCache> graphics;
    auto board = std::make_unique<Board>();
    if (board->PlayLevel("levels\\fuzz.xml")) {
        OrderQueue endless;
        endless.SetIconController(&icons);
        endless.SetEndlessStages(board->GetStages(), "w01");
        endless.LoadStageSkins(level);
        runQueue(endless);
        endless.GetClientHate();
    }
    board.reset();
    gFrameTime = 0.0f;
    return 0;
}
