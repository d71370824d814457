// Fonts that draw the game's texts: TrueType faces through SDL2_ttf and image fonts of our own
// format (docs/image-font.md), behind one interface that the widgets use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/draw/graphics.h"

namespace platform {

class Image;

class Font {
  public:
    virtual ~Font() = default;

    virtual int GetHeight() const = 0;
    virtual int GetAscent() const = 0;
    virtual int GetLineSpacing() const = 0;
    // In 64 bits: a long enough text of wide glyphs passes the int range.
    virtual int64_t StringWidth(std::u16string_view text) const = 0;
    virtual int CharWidth(char16_t ch) const = 0;
    // Draws in the graphics' current colour with the baseline at y; main thread only.
    virtual void DrawString(Graphics& g, int x, int y, std::u16string_view text) = 0;
};

// The shipped file for a face name of the data; names that are not mapped get DejaVu Sans.
std::string SystemFontFile(const std::string& face, bool bold, bool italic);
// Null (and a log line) when the face cannot be opened. Safe on the loading thread.
[[nodiscard]] std::unique_ptr<Font> CreateSystemFont(const std::string& face, int size, bool bold,
                                                     bool italic, bool underline);

struct ImageFontGlyph {
    Rect src;         // in the atlas
    int offsetX = 0;  // from the pen position
    int offsetY = 0;  // from the baseline; negative is up
    int advance = 0;
};

struct ImageFontDescription {
    std::string atlas;  // image file, relative to the description's folder
    int height = 0;
    int ascent = 0;
    int lineSpacing = 0;
    std::map<char16_t, ImageFontGlyph> glyphs;
};

// Reads the XML description (UTF-8 or UTF-16 with a byte-order mark); false with a reason when the
// bytes are not one.
[[nodiscard]] bool ParseImageFontDescription(const uint8_t* bytes, size_t size,
                                             ImageFontDescription& description, std::string& error);
// Glyphs whose rectangle leaves the atlas are dropped. Null without an atlas.
[[nodiscard]] std::unique_ptr<Font> CreateImageFont(ImageFontDescription description,
                                                    std::unique_ptr<Image> atlas, float scale);

// Word-wrapped text in a rectangle: lines break at spaces (a word wider than the rectangle stands on
// its own line) and at line feeds; each word is measured once. A line spacing of -1 or below takes the
// font's. Justification -1 left, 0 centred, 1 right. The first baseline is at rect.y plus the ascent. Both
// return the text's height.
int GetWordWrappedHeight(const Font& font, int width, std::u16string_view text, int lineSpacing);
int WriteWordWrapped(Graphics& g, Font& font, const Rect& rect, std::u16string_view text, int lineSpacing,
                     int justification);

}  // namespace platform
