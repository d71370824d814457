// Stand-ins for what the order queue, the HUD and the order icons ask of the game: level rules with
// settable answers, a tutorial with settable pages and flags that records its events, and an icon
// controller that records the orders it takes.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/services.h"
#include "game/hud_interfaces.h"
#include "game/order_queue.h"
#include "game/tutorial.h"

struct TestRules : QILevelRules {
    bool IsEndless() const override { return endless; }
    float GetOrderTimeMultiplier() const override { return orderTime; }
    float GetStaminaTimeMultiplier() const override { return staminaTime; }
    uint32_t GetColor(const std::string& alias) const override {
        auto found = colors.find(alias);
        return found == colors.end() ? 0 : found->second;
    }
    const std::map<std::string, uint32_t>& GetColorTable() const override { return colors; }
    float GetClientHate() const override { return hate; }
    int32_t GetLives() const override { return lives; }
    void SetLives(int32_t value) override { lives = value; }
    int32_t GetGoalScore() const override { return goal; }
    int32_t GetExpertScore() const override { return expert; }
    float GetBikeFatigue(const std::string& type) const override { return fatigue; }
    float GetBikeHappyStamina(const std::string& type) const override { return 50.0f; }
    int32_t CountOwnedUpgrades() const override { return upgrades; }
    int32_t GetDifficulty() const override { return difficulty; }
    float GetOrderProgress() const override { return queue ? queue->GetProgress() : 1.0f; }

    bool endless = false;
    float orderTime = 1.0f, staminaTime = 1.0f, hate = 0.0f, fatigue = 10.0f;
    int32_t lives = 3, goal = 100, expert = 200, upgrades = 0, difficulty = 2;
    std::map<std::string, uint32_t> colors{{"red", 0xFFFF0000u}, {"blue", 0xFF0000FFu}};
    const OrderQueue* queue = nullptr;
};

struct TestTutorial : QITutorial {
    bool HasActivePages() const override { return pages; }
    bool IsFlagSet(const std::string& flag) const override { return flags.count(flag) > 0; }
    bool IsObjectAllowed(const std::string& objectName) const override { return true; }
    void HandleEvent(int code) override { events.push_back(code); }
    void BeginLevel(const std::string& levelId) override {}
    void EndLevel() override {}
    void Update() override {}
    int Count(int code) const {
        int count = 0;
        for (int event : events) count += event == code;
        return count;
    }

    bool pages = false;
    std::set<std::string> flags;
    std::vector<int> events;
};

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
