// Drawing with a widget's tree alpha: images colourised white with the alpha product of the widget
// and its ancestors.
#pragma once

#include "platform/draw/graphics.h"
#include "ui/candy_widget.h"
#include "ui/text_layer.h"

inline void SetTreeAlphaColor(platform::Graphics& g, const QCCandyWidget& widget) {
    g.SetColorizeImages(true);
    g.SetColor({255, 255, 255, AlphaByte(widget.GetTreeAlpha())});
}
