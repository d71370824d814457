// The layered labels of buttons, texts and lists: up to four layers (shadow, stroke, normal, upper)
// written one over the other, each in its own font and colours, into an off-screen label image.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/files/xml.h"
#include "engine/textures/sprite_frame.h"
#include "platform/draw/font.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"

enum TextLayerIndex {
    kLayerShadow = 0,
    kLayerStroke = 1,
    kLayerNormal = 2,
    kLayerUpper = 3,
    kTextLayers = 4
};

struct TextLayer {
    platform::Font* font = nullptr;  // none: the layer writes nothing
    platform::Color color{0, 0, 0, 255};
    platform::Color hover{0, 0, 0, 255};
    platform::Color disabled{0, 0, 0, 255};
};
using TextLayers = std::array<TextLayer, kTextLayers>;

enum class LayerColor { Normal, Hover, Disabled };

// A colour of cfg\ui.xml: hexadecimal AARRGGBB, so one written with six digits is transparent.
// Unchanged when absent; a value that is not hexadecimal is logged and leaves it unchanged.
bool ReadAttributeColor(XmlNode node, const char* name, platform::Color& color);

// One "textattr" element: the layer its id names ("upper" gives upperLayer: buttons have a fourth
// layer, texts write "upper" as their normal one, lists and edit boxes take none: -1), "color",
// "hcolor" and "dcolor" (each "color" when absent) and the font; layer -1 for any other id.
struct TextAttr {
    int layer = -1;
    platform::Color color{0, 0, 0, 255};
    platform::Color hover{0, 0, 0, 255};
    platform::Color disabled{0, 0, 0, 255};
    platform::Font* font = nullptr;
};
TextAttr ReadTextAttr(XmlNode attr, int upperLayer);

// The first "texture" child with id "normal" and the first with id "disabled" into the two frames,
// the widget's size as their default; their textures acquired again when the widget is on screen.
void LoadNormalAndDisabledFrames(XmlNode node, SpriteFrame (&frames)[2], const platform::Rect& logical,
                                 bool onScreen);

// The text of a label id, empty for a missing id or without a table.
std::u16string LocalizedLabel(const std::string& id);

// An image of that size, made anew when missing or of another size (then true); none for an empty
// size.
bool PrepareLabelImage(std::unique_ptr<platform::Image>& image, int width, int height);

// PrepareLabelImage, then: true when the image is there and out of date; it is then cleared, marked
// changed and taken as valid, for the caller to write.
bool BeginLabelImage(std::unique_ptr<platform::Image>& image, bool& valid, int width, int height);

// Where a label of that height stands in an image of the given height: vertical alignment 0
// centres it, 1 puts it at the bottom.
platform::Rect AlignedTextRect(const TextLayers& layers, int width, int height, std::u16string_view text,
                               int lineSpacing, int verticalAlignment);

// Clears the image and writes the text word-wrapped into rect in every layer that has a font, in
// layer order; nothing is written when the normal layer has no font.
void WriteTextLayers(platform::Image& image, const TextLayers& layers, const platform::Rect& rect,
                     std::u16string_view text, int lineSpacing, int justify, LayerColor which);

// The alpha byte of a widget's tree alpha; effects may leave it outside 0..1.
uint8_t AlphaByte(float alpha);
