// The HUD's frame with six order icons queued and its score update, and one endless order generated.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "engine/services.h"
#include "engine/text/text_variables.h"
#include "game/config_tables.h"
#include "game/hud/hud.h"
#include "game/hud/ui_order.h"
#include "game/order_queue.h"
#include "world/board_game.h"

namespace {

// Times two parts of the order handling with no real level behind them. BenchRules answers the
// level rule queries with constants and is installed as the QILevelRules service inside each
// benchmark. The HUD benchmark queues its icons by hand and then ticks the HUD, while the order
// benchmark gives an OrderQueue stages, skins and product lists and draws orders from it. Frame
// time and product lists are globals, so each benchmark sets them before its loop and resets them
// afterwards for whatever runs next in the process.
struct BenchRules : QILevelRules {
    bool IsEndless() const override { return false; }
    float GetOrderTimeMultiplier() const override { return 1.0f; }
    float GetStaminaTimeMultiplier() const override { return 1.0f; }
    uint32_t GetColor(const std::string& alias) const override { return 0xFFFFFFFFu; }
    // The table is returned by reference, so it has to live in a member; a map built inside the
    // call would be gone before the caller could read it.
    const std::map<std::string, uint32_t>& GetColorTable() const override { return colors; }
    float GetClientHate() const override { return 0.0f; }
    int32_t GetLives() const override { return 3; }
    void SetLives(int32_t lives) override {}
    int32_t GetGoalScore() const override { return 100; }
    int32_t GetExpertScore() const override { return 200; }
    float GetBikeFatigue(const std::string& type) const override { return 0.0f; }
    float GetBikeHappyStamina(const std::string& type) const override { return 0.0f; }
    int32_t CountOwnedUpgrades() const override { return 0; }
    int32_t GetDifficulty() const override { return 2; }
    float GetOrderProgress() const override { return 0.0f; }
    std::map<std::string, uint32_t> colors{{"red", 0xFFFF0000u}, {"blue", 0xFF0000FFu}};
};

struct NoIcons : QIHudIconController {
    bool CanAddIcon() override { return false; }
    void AddOrderIcon(const LevelOrder& order, float staminaMultiplier) override {}
    bool IsQueueEmpty() override { return true; }
};

constexpr const char* kHud = R"(<root><element type="dialog" name="hud" x="0" y="0" width="1024" height="768">
  <element type="order" name="o1" width="100" height="100"/><element type="order" name="o2" width="100" height="100"/>
  <element type="order" name="o3" width="100" height="100"/><element type="order" name="o4" width="100" height="100"/>
  <element type="order" name="o5" width="100" height="100"/><element type="order" name="o6" width="100" height="100"/>
  <element type="dialog" name="fill_goal" width="200" height="20" visible="true"/>
  <element type="dialog" name="fill_expert" width="100" height="20" visible="true"/>
  <element type="dialog" name="carrer_progress_expert_current_value" visible="true"/>
  <element type="dialog" name="carrer_progress_master_current_value" visible="true"/>
</element></root>)";

void BM_HudTickWithSixIcons(benchmark::State& state) {
    // The widget type comes first because the HUD is built from XML that contains elements of type
    // "order".
    QCUIOrder::RegisterWidgetType();
    BenchRules rules;
    ServiceInstall<QILevelRules> rulesSlot(&rules);
    ScopedService<TextVariables> variables;
    QCBoard_Game board;
    pugi::xml_document document;
    document.load_string(kHud);
    QCHud hud(document.child("root"));
    hud.Show();
    hud.ResetForLevel();
    LevelOrder order;
    order.clients.resize(2);
    for (int i = 0; i < 6; ++i) {
        hud.AddOrderIcon(order, 1.0f);
        // The icon just added is the back entry of the queue, and back() needs a queue that is not
        // empty. The homes run from x = 0 to 500 in steps of one icon width, and y = 668 is 768 -
        // 100, so the row stands on the bottom edge of the dialog.
        hud.GetQueue().back().first->SetHomePosition(100.0 * i, 668.0);
    }
    gFrameTime = 0.01f;
    // The sum lies between the goal score of 100 and the expert score of 200 that BenchRules
    // returns.
    board.AddMoney(150);
    for (auto _ : state) {
        hud.Tick();
        benchmark::DoNotOptimize(hud.GetQueue().size());
    }
    gFrameTime = 0.0f;
}
BENCHMARK(BM_HudTickWithSixIcons)->Unit(benchmark::kMicrosecond);

void BM_GenerateEndlessOrder(benchmark::State& state) {
    BenchRules rules;
    ServiceInstall<QILevelRules> rulesSlot(&rules);
    // GenerateOrder takes no arguments, so the products reach it through these global lists.
    gFoodProducts = {"coffee", "cake", "cookie"};
    gToyProducts = {"ball", "kite"};
    StageSettings stage;
    stage.maxElf = 3;
    OrderQueue queue;
    // Two stages go in here to match the two stage nodes below: the first has two bikers and two
    // elves, the second one of each.
    queue.SetEndlessStages({stage, stage}, "w01");
    pugi::xml_document document;
    document.load_string(R"(<level><stages><stage><biker skin="moped"/><biker skin="van"/><elf skin="a"/>
        <elf skin="b"/></stage><stage><biker skin="truck"/><elf skin="c"/></stage></stages></level>)");
    NoIcons icons;
    queue.SetIconController(&icons);
    queue.LoadStageSkins(document.child("level"));
    // A fixed seed makes the sequence of random draws repeat from run to run, which keeps timings
    // comparable.
    SeedRandom(1);
    for (auto _ : state) benchmark::DoNotOptimize(queue.GenerateOrder());
    gFoodProducts.clear();
    gToyProducts.clear();
}
BENCHMARK(BM_GenerateEndlessOrder)->Unit(benchmark::kMicrosecond);

}  // namespace
