// One entry of the levels list of cfg\cfg.xml, the level table keyed by level id, and the difficulty
// modifier table that the game class reads at level start.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/files/xml.h"

struct LevelInfo {
    std::string level_id;
    std::string type;  // "standart" for the game board, "match3" for the hexagon board
    std::string level_source;
    std::string next_level;
    std::string level_caption;
    std::string level_music_id;
    int32_t fail_stars = 0;
    int32_t passed_stars = 0;
    int32_t master_stars = 0;
    std::vector<std::string> CompleteUnlock;
    std::vector<std::string> FailUnlock;
    bool infinity = false;
    std::string status;
};

using LevelTable = std::map<std::string, LevelInfo>;

// Factors on the level-object timers for one difficulty.
struct DifficultyModifier {
    float cook_time = 1.0f;
    float order_time = 1.0f;
    float stamina_time = 1.0f;
    float repair_time = 1.0f;
};

// Key 1 "easy", 2 "normal", 3 "hard"; a key without an entry means 1.0 for every factor.
using DifficultyTable = std::map<int32_t, DifficultyModifier>;

// Adds every "levels" child of the cfg.xml root; records without id, type or source are dropped and
// the first of two records with the same id stays.
void ReadLevelTable(XmlNode root, LevelTable& table);

// The table a new application object starts with: entries 0 and 2 at 1.0.
DifficultyTable MakeDefaultDifficultyTable();
// Sets the entry of each "difficult" child whose modifier_id is "easy", "normal" or "hard" and that
// has all four factors; other elements change nothing.
void ReadDifficultyTable(XmlNode root, DifficultyTable& table);
