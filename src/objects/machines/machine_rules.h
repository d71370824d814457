// What the machines of a level ask of the game around them: the difficulty's time multipliers, the
// upgrade flags, and whether a visitor is the title character with its hands.
#pragma once

#include <string>
#include <vector>

#include "engine/services.h"

class QCFlagInterface;
class QCItem;
class HeldThingList;
struct HelperEvent;

// The difficulty's multipliers of cooking and repair times.
struct MachineTimes {
    float cookTime = 1.0f;
    float repairTime = 1.0f;
};

// A set installed as a service (tests, tools) comes first, then the level game's; 1 without either.
float CookTimeMultiplier();
float RepairTimeMultiplier();

// An installed flag interface (tests, tools) before the application's; null when neither is there.
QCFlagInterface* MachineFlags();
// Clear for an empty name or without a flag interface.
bool IsUpgradeSet(QCFlagInterface* flags, const std::string& flag);

// The hands of the title character when other is it, else null.
HeldThingList* BossHands(QCItem* other);

// A highlight event's names without the ones machines asked before it have taken.
std::vector<std::string> HelperNamesLeft(const HelperEvent& event, const std::vector<std::string>& names);
