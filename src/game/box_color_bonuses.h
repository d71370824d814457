// The box_colors_bonus table of cfg\cfg.xml: a multiplier by the number of colours in a row.
#pragma once

#include <cstdint>
#include <map>

#include "engine/files/xml.h"

extern std::map<int32_t, float> gBoxColorBonuses;

// Every box_colors_bonus element with both color_count and multiplier; the first of a count wins.
void LoadBoxColorBonuses(XmlNode root);
