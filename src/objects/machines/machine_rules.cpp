/*
 * Lookups shared by the machines. Times and flags come from an installed service if there is one,
 * then from the game or engine, and end in a neutral value. The other helpers narrow a visitor to
 * its hands and an event to the names still open.
 */
#include "objects/machines/machine_rules.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/flag_interface.h"
#include "game/game.h"
#include "graphics/item_helper_manager.h"
#include "world/held_thing.h"
#include "world/item.h"

namespace {

const char* const kBossClass = "boss";

}  // namespace

float CookTimeMultiplier() {
    if (const MachineTimes* times = ServiceSlot<MachineTimes>::Get()) return times->cookTime;
    const QCGame_FrostelCasual* game = GetGame();
    return game ? game->GetMultipliers().cookTime : 1.0f;
}

float RepairTimeMultiplier() {
    if (const MachineTimes* times = ServiceSlot<MachineTimes>::Get()) return times->repairTime;
    const QCGame_FrostelCasual* game = GetGame();
    return game ? game->GetMultipliers().repairTime : 1.0f;
}

QCFlagInterface* MachineFlags() {
    if (QCFlagInterface* installed = ServiceSlot<QCFlagInterface>::Get()) return installed;
    return GetEngine() ? GetEngine()->GetFlagInterface() : nullptr;
}

bool IsUpgradeSet(QCFlagInterface* flags, const std::string& flag) {
    return flags && !flag.empty() && flags->IsFlagSet(flag);
}

HeldThingList* BossHands(QCItem* other) {
    // The class name and the cast must both agree, so another item that holds things gets null
    // too.
    if (!other || other->GetClassName() != kBossClass) return nullptr;
    auto* owner = dynamic_cast<QBossThingOwner*>(other);
    return owner ? &owner->GetHeldThings() : nullptr;
}

// Each taken entry removes one match only, so duplicates count separately: names a, a, b with a
// taken once leave a, b.
std::vector<std::string> HelperNamesLeft(const HelperEvent& event, const std::vector<std::string>& names) {
    std::vector<std::string> left = names;
    for (const std::string& taken : event.taken) {
        auto found = std::find(left.begin(), left.end(), taken);
        if (found != left.end()) left.erase(found);
    }
    return left;
}
