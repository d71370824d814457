/*
 * Fills a global map that is not cleared first, so a second load adds new colour counts but leaves
 * the multipliers already stored.
 */
#include "game/box_color_bonuses.h"

std::map<int32_t, float> gBoxColorBonuses;

void LoadBoxColorBonuses(XmlNode root) {
    for (XmlNode row = root.child("box_colors_bonus"); row; row = row.next_sibling("box_colors_bonus")) {
        int32_t count = 0;
        float multiplier = 0.0f;
        if (ReadAttributeInt(row, "color_count", count) && ReadAttributeFloat(row, "multiplier", multiplier))
            gBoxColorBonuses.emplace(count, multiplier);
    }
}
