/*
 * Reads label colours, layers and frames from XML and writes word-wrapped text into an off-screen
 * image. A widget parses its "textattr" elements into a layer array, asks BeginLabelImage whether
 * its image needs rewriting, gets a rectangle from AlignedTextRect where vertical alignment
 * matters, and passes both to WriteTextLayers. The caller owns the image and its valid flag; these
 * functions keep no state of their own.
 */
#include "ui/text_layer.h"

#include <algorithm>
#include <cstdlib>

#include "engine/helpers.h"
#include "engine/text/localization_table.h"
#include "engine/textures/font.h"

bool ReadAttributeColor(XmlNode node, const char* name, platform::Color& color) {
    std::string text;
    if (!ReadAttributeString(node, name, text)) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    unsigned long long value = std::strtoull(begin, &end, 16);
    // strtoull stops at the first character it cannot use, so both an empty value and one such as
    // "12G" are refused here.
    if (end == begin || *end != '\0') {
        LogError("Error! colour <%s> of <%s> is not hexadecimal", text.c_str(), name);
        return false;
    }
    color = platform::Color::FromArgb(uint32_t(value));
    return true;
}

std::u16string LocalizedLabel(const std::string& id) {
    LocalizationTable* table = GetLocalizationTable();
    return table ? table->GetText(id) : std::u16string();
}

// False covers two cases, no image at all and an existing one kept, so a caller has to look at the
// pointer as well, as BeginLabelImage does.
bool PrepareLabelImage(std::unique_ptr<platform::Image>& image, int width, int height) {
    if (width <= 0 || height <= 0) {
        image.reset();
        return false;
    }
    if (image && image->GetWidth() == width && image->GetHeight() == height) return false;
    image = std::make_unique<platform::Image>(width, height);
    return true;
}

bool BeginLabelImage(std::unique_ptr<platform::Image>& image, bool& valid, int width, int height) {
    if (PrepareLabelImage(image, width, height)) valid = false;
    if (!image || valid) return false;
    valid = true;
    image->Clear();
    image->MarkPixelsChanged();
    return true;
}

platform::Rect AlignedTextRect(const TextLayers& layers, int width, int height, std::u16string_view text,
                               int lineSpacing, int verticalAlignment) {
    const platform::Font* font = layers[kLayerNormal].font;
    if (!font) return {0, 0, width, height};
    int textHeight = platform::GetWordWrappedHeight(*font, width, text, lineSpacing);
    // A text 30 high in a height of 40 starts at 5; one 60 high starts at -10 and overflows
    // equally above and below.
    if (verticalAlignment == 0) return {0, (height - textHeight) / 2, width, textHeight};
    if (verticalAlignment == 1) return {0, height - textHeight, width, textHeight};
    return {0, 0, width, height};
}

void WriteTextLayers(platform::Image& image, const TextLayers& layers, const platform::Rect& rect,
                     std::u16string_view text, int lineSpacing, int justify, LayerColor which) {
    image.Clear();
    image.MarkPixelsChanged();
    if (!layers[kLayerNormal].font || image.IsEmpty()) return;
    platform::Graphics g(&image);
    for (const TextLayer& layer : layers) {
        if (!layer.font) continue;
        switch (which) {
            case LayerColor::Normal:
                g.SetColor(layer.color);
                break;
            case LayerColor::Hover:
                g.SetColor(layer.hover);
                break;
            case LayerColor::Disabled:
                g.SetColor(layer.disabled);
                break;
        }
        platform::WriteWordWrapped(g, *layer.font, rect, text, lineSpacing, justify);
    }
}

uint8_t AlphaByte(float alpha) {
    // The product is cut, not rounded: 0.5 gives 127. Without the clamp, an alpha above 1 would
    // leave the byte's range.
    return uint8_t(255.0f * std::clamp(alpha, 0.0f, 1.0f));
}

TextAttr ReadTextAttr(XmlNode attr, int upperLayer) {
    TextAttr read;
    std::string_view id = attr.attribute("id").value();
    read.layer = id == "normal"   ? kLayerNormal
                 : id == "stroke" ? kLayerStroke
                 : id == "shadow" ? kLayerShadow
                 : id == "upper"  ? upperLayer
                                  : -1;
    ReadAttributeColor(attr, "color", read.color);
    // Set before the two reads below, which leave their colour untouched when the attribute is
    // absent or malformed.
    read.hover = read.disabled = read.color;
    ReadAttributeColor(attr, "hcolor", read.hover);
    ReadAttributeColor(attr, "dcolor", read.disabled);
    std::string font;
    ReadAttributeString(attr, "font", font);
    read.font = font.empty() ? nullptr : GetFont(font);
    return read;
}

void LoadNormalAndDisabledFrames(XmlNode node, SpriteFrame (&frames)[2], const platform::Rect& logical,
                                 bool onScreen) {
    const char* const ids[] = {"normal", "disabled"};
    for (int frame = 0; frame < 2; ++frame) {
        XmlNode texture = node.find_child_by_attribute("texture", "id", ids[frame]);
        if (!texture) continue;
        // The old texture gives up its hold before Load replaces it. Off screen the new one is not
        // acquired, as QCText::Activate does that later.
        frames[frame].GetTexture().Release();
        frames[frame].Load(texture, logical.w, logical.h);
        if (onScreen) frames[frame].GetTexture().Acquire();
    }
}
