// Level rules with settable answers, for the objects, icons and HUD that ask the level game.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "game/order_queue.h"

// Each answer but one comes from a public field or a constant, so a test sets a field and the code
// under test meets it on its next call; SetLives writes the field GetLives reads. The exception is
// the order progress, passed on from a real queue when the test gives one and 1.0 otherwise.
struct TestRules : QILevelRules {
    bool IsEndless() const override { return endless; }
    float GetOrderTimeMultiplier() const override { return orderTime; }
    float GetStaminaTimeMultiplier() const override { return staminaTime; }
    uint32_t GetColor(const std::string& alias) const override {
        auto found = colors.find(alias);
        // An unknown alias is not an error: it gives 0, so its alpha byte is zero too.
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
    // Not owned: the queue must outlive the last question about order progress.
    const OrderQueue* queue = nullptr;
};
