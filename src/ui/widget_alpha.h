// Drawing with a widget's tree alpha: images colourised white with the alpha product of the widget
// and its ancestors.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/graphics.h"
#include "ui/candy_widget.h"

inline void SetTreeAlphaColor(platform::Graphics& g, const QCCandyWidget& widget) {
    float alpha = std::clamp(widget.GetTreeAlpha(), 0.0f, 1.0f);
    g.SetColorizeImages(true);
    g.SetColor({255, 255, 255, uint8_t(255.0f * alpha)});
}
