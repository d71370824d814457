// The hex kinds and bonus hexes a hexagon level offers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One kind of hex, with the progress the level asks of it.
struct HexTemplate {
    std::string name;
    float time_base = 0.0f, time_bonus = 0.0f;  // seconds
    int32_t progress_base = 0, progress_bonus = 0, target_progress = 0;
    std::string target_progress_element;  // its progress widget in the HUD
    int32_t progress = 0;
};

// An arc of the scan of a petard, in radians.
struct HexSegment {
    float first = 0.0f, second = 0.0f;
};

// One bonus hex; its type names the bonus kind.
struct HexBonusDef {
    std::string name, type, effect_anim, effect_id;
    float chance = 0.0f;  // stored; no rule reads it
    float pulse_count = 0.0f;
    std::vector<HexSegment> segments;
};
