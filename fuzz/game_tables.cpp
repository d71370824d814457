// The game's tables of cfg\cfg.xml from any bytes (persons, products, bikes, box colour bonuses,
// client types, settings, colours, highlight helper), read by the game class and looked up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/helpers.h"
#include "fuzz_support.h"
#include "game/bike_param.h"
#include "game/box_color_bonuses.h"
#include "game/config_tables.h"
#include "game/game.h"
#include "world/held_thing.h"
#include "world/move_item.h"

namespace {

// The tables that the game keeps for the run; each input starts from none.
void clearTables() {
    gFoodProducts.clear();
    gToyProducts.clear();
    gEatAccelerators.clear();
    gTrayProducts.clear();
    gTrashmakerProducts.clear();
    gDoubleSlotProducts.clear();
    gCollectedProducts.clear();
    GetBikeParams().Clear();
    gBoxColorBonuses.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pugi::xml_document document;
    XmlNode root = fuzz::LoadInputRoot(data, size, "cfg\\cfg.xml", document);
    SeedRandom(1);
    {
        QCGame_FrostelCasual game;
        game.LoadConfig(root);
        for (const auto& [name, prices] : gProductPrices) {
            HeldThing thing(name);
            GetCollectedMaxCount(thing);
            IsDoubleSlotProduct(thing);
            thing.GetAnimName();
            GetProductPrice(name, true);
        }
        GetRandomFood();
        GetRandomToy();
        for (const char* type : {"regular", "scooter", "cargo", ""}) {
            ClientRegistry::GetElfParam(type);
            game.GetBikeSkin(type);
            game.GetBikeFatigue(type);
            game.GetBikeHappyStamina(type);
        }
        game.GetColor("red");
        for (const auto& [name, pers] : gPersParams) FindPersIdle(name);
        game.ClearConfig();
    }
    clearTables();
    return 0;
}
