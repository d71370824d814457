// Image fonts: glyph rectangles of one atlas image, described by an XML file of our own format.
#include <pugixml.hpp>

#include <cmath>
#include <cstring>

#include "platform/draw/font.h"
#include "platform/draw/image.h"

namespace platform {

namespace {

// Bounds both signs, so a sum such as x + w in CreateImageFont stays at 32768 or below and cannot
// overflow an int.
constexpr int kMaxMetric = 16384;
constexpr size_t kMaxGlyphs = 65536;

// An absent attribute leaves value as it was and succeeds only when it is optional, so the caller
// sets the default beforehand.
bool ReadInt(pugi::xml_node node, const char* name, int& value, bool required, int limit = kMaxMetric) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return !required;
    char* end = nullptr;
    long parsed = std::strtol(attribute.value(), &end, 10);
    if (end == attribute.value() || parsed < -limit || parsed > limit) return false;
    value = int(parsed);
    return true;
}

// Widths and pen positions are added up in unscaled atlas pixels and scaled afterwards, so
// rounding does not pile up along a line. At scale 1.5, three advances of 5 give 15 * 1.5 = 22.5,
// rounded to 23; scaling each one first would give 8 + 8 + 8 = 24.
class ImageFont : public Font {
  public:
    ImageFont(ImageFontDescription description, std::unique_ptr<Image> atlas, float scale)
        : mDescription(std::move(description)), mAtlas(std::move(atlas)), mScale(scale) {}

    int GetHeight() const override { return int(Scaled(mDescription.height)); }
    int GetAscent() const override { return int(Scaled(mDescription.ascent)); }
    int GetLineSpacing() const override { return int(Scaled(mDescription.lineSpacing)); }

    int64_t StringWidth(std::u16string_view text) const override {
        int64_t width = 0;
        for (char16_t ch : text) width += Advance(ch);
        return Scaled(width);
    }
    int CharWidth(char16_t ch) const override { return int(Scaled(Advance(ch))); }

    // Offsets count from the x and y passed in; the ascent is not applied here.
    void DrawString(Graphics& g, int x, int y, std::u16string_view text) override {
        bool colorize = g.GetColorizeImages();
        g.SetColorizeImages(true);
        int64_t pen = 0;
        for (char16_t ch : text) {
            const ImageFontGlyph* glyph = Find(ch);
            if (!glyph) continue;
            int64_t left = x + Scaled(pen + glyph->offsetX);
            // The pen moves before the empty and clip tests, so a space with a 0x0 rectangle or a
            // glyph left of the clip still pushes the next one along.
            pen += glyph->advance;
            if (glyph->src.w <= 0 || glyph->src.h <= 0) continue;
            int64_t top = y + Scaled(glyph->offsetY);
            int64_t w = Scaled(glyph->src.w), h = Scaled(glyph->src.h);
            // Glyphs outside the clip are not drawn, which also keeps the positions in the int range.
            if (!InClip(g, left, top, w, h)) continue;
            g.DrawImage(mAtlas.get(), Rect{int(left), int(top), int(w), int(h)}, glyph->src);
        }
        g.SetColorizeImages(colorize);
    }

  private:
    int64_t Scaled(int64_t value) const { return std::llround(double(value) * mScale); }

    // The clip is compared after the translation is added, and touching edges do not count as
    // overlap. With a clip of x 10 and w 100, a glyph at left 110 is out and one at 109 is in.
    static bool InClip(const Graphics& g, int64_t left, int64_t top, int64_t w, int64_t h) {
        Rect clip = g.GetClipRect();
        left += g.GetTransX();
        top += g.GetTransY();
        return left < int64_t(clip.x) + clip.w && left + w > clip.x && top < int64_t(clip.y) + clip.h &&
               top + h > clip.y;
    }

    // A character without a glyph takes the question mark's, or nothing.
    const ImageFontGlyph* Find(char16_t ch) const {
        auto it = mDescription.glyphs.find(ch);
        if (it == mDescription.glyphs.end()) it = mDescription.glyphs.find(u'?');
        return it == mDescription.glyphs.end() ? nullptr : &it->second;
    }
    int Advance(char16_t ch) const {
        const ImageFontGlyph* glyph = Find(ch);
        return glyph ? glyph->advance : 0;
    }

    ImageFontDescription mDescription;
    std::unique_ptr<Image> mAtlas;
    float mScale;
};

}  // namespace

// Everything is read into a local description that is moved out at the end, so on failure the
// caller's description is untouched and only error is set.
bool ParseImageFontDescription(const uint8_t* bytes, size_t size, ImageFontDescription& description,
                               std::string& error) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(bytes, size);
    if (!parsed) {
        error = std::string("not XML: ") + parsed.description();
        return false;
    }
    pugi::xml_node root = document.child("imagefont");
    if (!root) {
        error = "no \"imagefont\" element";
        return false;
    }
    ImageFontDescription out;
    out.atlas = root.attribute("atlas").value();
    if (out.atlas.empty() || !ReadInt(root, "height", out.height, true) ||
        !ReadInt(root, "ascent", out.ascent, true) || out.height <= 0) {
        error = "the atlas, height or ascent is missing";
        return false;
    }
    // Set before the optional attribute is read, so a missing line_spacing means the height.
    out.lineSpacing = out.height;
    if (!ReadInt(root, "line_spacing", out.lineSpacing, false)) {
        error = "bad line_spacing";
        return false;
    }
    for (pugi::xml_node node : root.children("glyph")) {
        int code = -1;
        ImageFontGlyph glyph;
        bool ok = ReadInt(node, "char", code, true, 0xFFFF) && ReadInt(node, "x", glyph.src.x, true) &&
                  ReadInt(node, "y", glyph.src.y, true) && ReadInt(node, "w", glyph.src.w, true) &&
                  ReadInt(node, "h", glyph.src.h, true) && ReadInt(node, "offset_x", glyph.offsetX, false) &&
                  ReadInt(node, "offset_y", glyph.offsetY, false) &&
                  ReadInt(node, "advance", glyph.advance, true);
        // ReadInt lets negative numbers through, so the code and the size are tested here; the
        // 0xFFFF limit makes the cast to char16_t lossless. x and y are checked later, against the
        // atlas, in CreateImageFont.
        if (!ok || code < 0 || glyph.src.w < 0 || glyph.src.h < 0 || out.glyphs.size() >= kMaxGlyphs) {
            error = "a glyph is incomplete or out of range";
            return false;
        }
        out.glyphs.emplace(char16_t(code), glyph);
    }
    description = std::move(out);
    return true;
}

std::unique_ptr<Font> CreateImageFont(ImageFontDescription description, std::unique_ptr<Image> atlas,
                                      float scale) {
    if (!atlas || atlas->IsEmpty()) return nullptr;
    // Written as a negation so that a NaN scale also becomes 1.
    if (!(scale > 0.0f) || scale > 64.0f) scale = 1.0f;
    // Drops glyphs whose rectangle leaves the atlas: with a width of 256, x 248 and w 8 end at 256
    // and stay, x 250 and w 8 end at 258 and go. Their characters then fall back to the question
    // mark through Find.
    for (auto it = description.glyphs.begin(); it != description.glyphs.end();) {
        const Rect& r = it->second.src;
        bool inside =
            r.x >= 0 && r.y >= 0 && r.x + r.w <= atlas->GetWidth() && r.y + r.h <= atlas->GetHeight();
        it = inside ? std::next(it) : description.glyphs.erase(it);
    }
    return std::make_unique<ImageFont>(std::move(description), std::move(atlas), scale);
}

}  // namespace platform
