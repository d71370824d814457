// Where a level object's part draws its current frame on the screen, unscaled and unmirrored: for
// tests of the demo's layout. An empty rectangle when the part shows nothing, or only an empty frame.
#pragma once

#include <algorithm>

#include "graphics/item_part.h"
#include "platform/draw/graphics.h"

inline platform::Rect DrawnRect(QCItemPart& part) {
    const AnimFrame* frame = part.GetAnimation().GetCurrentFrame();
    if (!part.IsVisible() || !frame || frame->w * frame->h <= 1) return {};
    IntPoint at = part.GetPartOffset() + part.GetEffectOffset();
    if (const QIPartOwner* owner = part.GetOwner()) at = owner->LocalToScreen(at);
    return {at.x + frame->x_original, at.y + frame->y_original, frame->w, frame->h};
}

inline bool Overlap(const platform::Rect& a, const platform::Rect& b) {
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
    return std::max(a.x, b.x) < std::min(a.x + a.w, b.x + b.w) &&
           std::max(a.y, b.y) < std::min(a.y + a.h, b.y + b.h);
}
