/*
 * Reads the bike types into a map keyed by name and answers lookups from it. Load passes each bike
 * element through readBike, which replaces speeds and chances that are out of range, before the
 * entry is stored. The single-value getters turn a missing type into an empty or zero value, so a
 * caller that must tell a missing type from a real zero uses FindEntry. Load has to come before
 * the lookups; it adds to the table, and only Clear empties it.
 */
#include "game/bike_param.h"

#include <string>
#include <utility>

#include "platform/log.h"

namespace {

BikeParamEntry readBike(XmlNode bike) {
    BikeParamEntry entry;
    ReadAttributeText(bike, "name", entry.name, kIdSize);
    ReadAttributeText(bike, "skin", entry.skin, kIdSize);
    ReadAttributeFloat(bike, "docking_speed", entry.docking_speed);
    ReadAttributeFloat(bike, "undocking_speed", entry.undocking_speed);
    ReadAttributeFloat(bike, "fatigue", entry.fatigue);
    ReadAttributeFloat(bike, "happy_stamina", entry.happy_stamina);
    ReadAttributeFloat(bike, "chance_dock_break", entry.chance_dock_break);
    ReadAttributeInt(bike, "penalty_for_1_client", entry.penalty_for_1_client);
    ReadAttributeInt(bike, "penalty_for_2_clients", entry.penalty_for_2_clients);
    ReadAttributeInt(bike, "penalty_for_3_clients", entry.penalty_for_3_clients);
    // Pointers into the entry let one loop correct both speeds in place; the test also catches a
    // NaN, which is not above 0.
    for (auto [attribute, speed] : {std::pair{"docking_speed", &entry.docking_speed},
                                    std::pair{"undocking_speed", &entry.undocking_speed}}) {
        if (*speed > 0.0f) continue;
        // The bike would never dock, or never leave.
        platform::LogLine("bikes: " + std::string(attribute) + " of " + entry.name +
                          " is not above 0; 1 is used");
        *speed = 1.0f;
    }
    if (entry.chance_dock_break > 1.0f || entry.chance_dock_break < 0.0f) {
        platform::LogDetail(
            "Error in QCBikeParam::Load, attribute of <chance_dock_break> must contain value from 0 to 1");
        // Out of range means no chance at all, not the nearest limit: 1.5 becomes 0, not 1.
        entry.chance_dock_break = 0.0f;
    }
    return entry;
}

}  // namespace

QCBikeParam& GetBikeParams() {
    static QCBikeParam params;
    return params;
}

void QCBikeParam::Load(XmlNode root) {
    XmlNode bikes = root.child("bikes");
    for (XmlNode bike = bikes.child("bike"); bike; bike = bike.next_sibling("bike")) {
        BikeParamEntry entry = readBike(bike);
        // The key is copied before the entry is moved, because a pair builds its first member
        // first.
        mEntries.emplace(entry.name, std::move(entry));
    }
}

const BikeParamEntry* QCBikeParam::find(const std::string& type) const {
    auto it = mEntries.find(type);
    return it == mEntries.end() ? nullptr : &it->second;
}

// Leaves entry untouched when the type is unknown.
bool QCBikeParam::FindEntry(const std::string& type, BikeParamEntry& entry) const {
    const BikeParamEntry* found = find(type);
    if (found) entry = *found;
    return found != nullptr;
}

std::string QCBikeParam::GetSkin(const std::string& type) const {
    const BikeParamEntry* found = find(type);
    return found ? found->skin : std::string();
}

float QCBikeParam::GetFatigue(const std::string& type) const {
    const BikeParamEntry* found = find(type);
    return found ? found->fatigue : 0.0f;
}

float QCBikeParam::GetHappyStamina(const std::string& type) const {
    const BikeParamEntry* found = find(type);
    return found ? found->happy_stamina : 0.0f;
}

float QCBikeParam::GetDockBreakChance(const std::string& type) const {
    const BikeParamEntry* found = find(type);
    return found ? found->chance_dock_break : 0.0f;
}
