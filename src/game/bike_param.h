// The bike types of cfg\cfg.xml (bikes/bike): skin, docking speeds, patience drain and threshold,
// litter chance and penalties, by type name.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/files/xml.h"

struct BikeParamEntry {
    std::string name;
    std::string skin;
    float docking_speed = 1.0f;
    float undocking_speed = 1.0f;
    float fatigue = 0.0f;
    float happy_stamina = 0.0f;
    float chance_dock_break = 0.0f;
    int32_t penalty_for_1_client = 0;
    int32_t penalty_for_2_clients = 0;
    int32_t penalty_for_3_clients = 0;
};

class QCBikeParam {
  public:
    // The bike children of the first bikes element; the first entry of a name wins.
    void Load(XmlNode root);
    void Clear() { mEntries.clear(); }
    bool FindEntry(const std::string& type, BikeParamEntry& entry) const;
    // Empty or 0 for a type not in the table.
    std::string GetSkin(const std::string& type) const;
    float GetFatigue(const std::string& type) const;
    float GetHappyStamina(const std::string& type) const;
    float GetDockBreakChance(const std::string& type) const;
    size_t GetCount() const { return mEntries.size(); }

  private:
    const BikeParamEntry* find(const std::string& type) const;

    std::map<std::string, BikeParamEntry> mEntries;
};

// The one table of the run.
QCBikeParam& GetBikeParams();
