// Stand-ins for what the order queue, the HUD and the order icons ask of the game: the level rules and
// the tutorial of tests/support, and an icon controller that records the orders it takes.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/services.h"
#include "game/hud/hud_interfaces.h"
#include "game/order_queue.h"
#include "support/test_level_rules.h"
#include "support/test_tutorial.h"

struct TestIcons : QIHudIconController {
    bool CanAddIcon() override { return canAdd; }
    void AddOrderIcon(const LevelOrder& order, float staminaMultiplier) override {
        taken.push_back(order);
        multipliers.push_back(staminaMultiplier);
    }
    bool IsQueueEmpty() override { return taken.empty(); }

    bool canAdd = true;
    std::vector<LevelOrder> taken;
    std::vector<float> multipliers;
};
