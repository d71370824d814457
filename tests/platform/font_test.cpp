/*
 * Checks fonts from the parsing of their description to the pixels they draw. Most tests build an
 * image font from inline XML and a plain white atlas, so widths, line heights and lit pixels can
 * be worked out by hand from the glyph numbers. Word wrapping is tested on top of these fonts, and
 * system fonts by file name and by the area their text covers. Drawing goes to a small black image
 * that is read back pixel by pixel.
 */
#include "platform/draw/font.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/draw/image.h"

namespace platform {
namespace {

constexpr uint32_t kBlack = 0xFF000000;

// An image font of the description on a white 30x10 atlas.
std::unique_ptr<Font> FontFrom(const char* xml, float scale = 1.0f) {
    // The parser reports through its result and the error text; both the description and the atlas
    // are then moved into the font.
    ImageFontDescription description;
    std::string error;
    EXPECT_TRUE(
        ParseImageFontDescription(reinterpret_cast<const uint8_t*>(xml), strlen(xml), description, error))
        << error;
    auto atlas = std::make_unique<Image>(30, 10);
    // The atlas is 30 * 10 = 300 pixels, all opaque white, so a drawn glyph takes the current
    // colour unchanged.
    for (int i = 0; i < 300; ++i) atlas->GetPixels()[i] = 0xFFFFFFFF;
    return CreateImageFont(std::move(description), std::move(atlas), scale);
}

// Glyphs are white boxes: 'a' and 'b' 5 wide, 10 high, 8 above the baseline, advancing 6; space 4.
std::unique_ptr<Font> BoxFont() {
    return FontFrom(R"(<imagefont atlas="box.png" height="10" ascent="8" line_spacing="12">
        <glyph char="97" x="0" y="0" w="5" h="10" offset_y="-8" advance="6"/>
        <glyph char="98" x="10" y="0" w="5" h="10" offset_y="-8" advance="6"/>
        <glyph char="32" x="0" y="0" w="0" h="0" advance="4"/>
        <glyph char="99" x="100" y="0" w="5" h="10" advance="6"/>
    </imagefont>)");
}

// 'a' advances as far as a glyph may; space does not advance at all.
constexpr const char* kWideFont = R"(<imagefont atlas="wide.png" height="10" ascent="8">
        <glyph char="97" x="0" y="0" w="5" h="10" offset_y="-8" advance="16384"/>
        <glyph char="32" x="0" y="0" w="0" h="0" advance="0"/>
    </imagefont>)";

std::unique_ptr<Image> Black(int w, int h) {
    auto image = std::make_unique<Image>(w, h);
    for (int i = 0; i < w * h; ++i) image->GetPixels()[i] = kBlack;
    return image;
}

TEST(ImageFont, MeasuresByAdvancesAndDropsGlyphsOutsideTheAtlas) {
    auto font = BoxFont();
    // 6 + 6 + 4 + 6 = 22: the width is the sum of the advances, not of the 5-pixel boxes.
    EXPECT_EQ(font->StringWidth(u"ab a"), 22);
    EXPECT_EQ(font->CharWidth(u'c'), 0);  // its rectangle left the atlas
    EXPECT_EQ(font->GetAscent(), 8);
    EXPECT_EQ(font->GetLineSpacing(), 12);
}

TEST(ImageFont, DrawsGlyphsInTheCurrentColourFromTheBaseline) {
    auto font = BoxFont();
    auto target = Black(40, 20);
    Graphics g(target.get());
    g.SetColor(Color{255, 0, 0, 255});
    // With the baseline at 12 and an offset of -8, the boxes cover rows 4 to 13. 'a' fills columns
    // 2 to 6, and its advance of 6 puts 'b' at column 8, which leaves column 7 black.
    g.DrawString(*font, u"ab", 2, 12);
    EXPECT_EQ(target->GetPixel(2, 4), 0xFFFF0000u);   // top of 'a'
    EXPECT_EQ(target->GetPixel(6, 13), 0xFFFF0000u);  // below the baseline
    EXPECT_EQ(target->GetPixel(7, 8), kBlack);        // gap between the glyphs
    EXPECT_EQ(target->GetPixel(8, 8), 0xFFFF0000u);   // 'b'
    EXPECT_EQ(target->GetPixel(2, 3), kBlack);
    // Tinting the glyphs must not leave image colouring switched on for whatever is drawn next.
    EXPECT_FALSE(g.GetColorizeImages());
}

// 131,073 glyphs of the widest advance pass the 32-bit range.
TEST(ImageFont, WidthOfAStringPastTheIntRangeIsExact) {
    const std::u16string text(131073, u'a');
    // 131073 * 16384 = 2147500032, just above the largest 32-bit int, 2147483647, so a sum kept in
    // an int would overflow.
    EXPECT_EQ(FontFrom(kWideFont)->StringWidth(text), int64_t{131073} * 16384);
    EXPECT_EQ(FontFrom(kWideFont, 0.5f)->StringWidth(text), int64_t{131073} * 8192);

    auto target = Black(20, 20);
    Graphics g(target.get());
    // The second glyph already starts at 2 + 16384, far outside the 20-pixel target, so positions
    // must be clipped without wrapping back into view.
    FontFrom(kWideFont)->DrawString(g, 2, 12, text);
    EXPECT_EQ(target->GetPixel(2, 4), 0xFFFFFFFFu);  // the first glyph; the rest lie far to the right
    EXPECT_EQ(target->GetPixel(8, 4), kBlack);
    EXPECT_EQ(GetWordWrappedHeight(*FontFrom(kWideFont), 100, text, -1), 10);  // one word, one line
}

TEST(WordWrap, BreaksAtSpacesAndJustifies) {
    auto font = BoxFont();
    // Heights are 10 for the last line plus 12 for each line before it: 22 for two lines, 34 for
    // three. "aa bb" is 12 + 4 + 12 = 28 wide and fits in 30, while " aa bb" needs 32 and breaks.
    // In the last case neither the spaces past the edge nor the carriage return adds a line.
    const struct {
        const char16_t* text;
        int width;
        int height;
    } cases[] = {
        {u"aa bb aa", 30, 22},  // "aa bb" / "aa"
        {u"aa bb aa", 10, 34},  // each word alone, even though wider than the rectangle
        {u"aa\nbb", 100, 22},
        {u"aa\n\nbb", 100, 34},  // an empty line keeps its place
        {u"", 100, 0},
        {u" aa bb", 30, 22},   // " aa" / "bb"
        {u"aa   bb", 20, 22},  // "aa  " fits in 20, "bb" goes on
        {u"aa bb ", 28, 10},   // the trailing space fits
        {u"aa bb  \r\nbb", 28, 22},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetWordWrappedHeight(*font, c.width, c.text, -1), c.height) << c.width;
    // A spacing of 20 replaces the font's own 12, so two lines take 20 + 10; -1 above asks for the
    // font's value.
    EXPECT_EQ(GetWordWrappedHeight(*font, 30, u"aa bb aa", 20), 30);

    auto target = Black(40, 40);
    Graphics g(target.get());
    EXPECT_EQ(WriteWordWrapped(g, *font, Rect{0, 0, 30, 40}, u"aa bb aa", -1, 1), 22);
    // Right-justified in 30: "aa bb" (28 wide) from x 2, then "aa" (12 wide) from x 18 on baseline 20.
    EXPECT_EQ(target->GetPixel(0, 15), kBlack);
    // Column 19 falls in the first 'a' of the second line, which covers 18 to 22. Left-justified
    // text would light column 0 instead.
    EXPECT_EQ(target->GetPixel(19, 15), 0xFFFFFFFFu);
    EXPECT_EQ(target->GetPixel(1, 3), kBlack);
    EXPECT_EQ(target->GetPixel(2, 3), 0xFFFFFFFFu);
}

TEST(WordWrap, TextOfGlyphsThatDoNotAdvanceStaysOnOneLine) {
    auto font = FontFrom(R"(<imagefont atlas="flat.png" height="10" ascent="8">
        <glyph char="97" x="0" y="0" w="5" h="10" advance="0"/>
        <glyph char="32" x="0" y="0" w="0" h="0" advance="0"/>
    </imagefont>)");
    std::u16string text;
    // 24000 characters with a total width of 0 fit even in a width of 1. The wrapping has to get
    // through them without relying on the width to grow.
    for (int i = 0; i < 6000; ++i) text += u"aaa ";
    EXPECT_EQ(GetWordWrappedHeight(*font, 1, text, -1), 10);
}

TEST(SystemFont, FaceNamesMapToShippedFiles) {
    // Names match whatever their case, as "courier new" shows, and an unknown face falls back to
    // the sans font. Only the file name is compared, so the fonts may lie in any folder.
    const struct {
        const char* face;
        bool bold, italic;
        const char* file;
    } cases[] = {
        {"Arial", false, false, "DejaVuSans.ttf"},
        {"Tahoma", true, false, "DejaVuSans-Bold.ttf"},
        {"Times New Roman", true, true, "DejaVuSerif-BoldItalic.ttf"},
        {"courier new", false, true, "DejaVuSansMono-Oblique.ttf"},
        {"Unheard Of", false, false, "DejaVuSans.ttf"},
    };
    for (const auto& c : cases) {
        std::string file = SystemFontFile(c.face, c.bold, c.italic);
        EXPECT_EQ(std::filesystem::path(file).filename(), c.file) << c.face;
    }
}

TEST(SystemFont, DrawsALineOfTextInsideItsBox) {
    auto font = CreateSystemFont("Arial", 20, false, false, false);
    ASSERT_NE(font, nullptr);
    int width = font->StringWidth(u"Hello");
    EXPECT_GT(width, 30);
    // Unequal widths show that a proportional face was loaded.
    EXPECT_GT(font->CharWidth(u'W'), font->CharWidth(u'i'));
    auto target = Black(120, 40);
    Graphics g(target.get());
    g.SetColor(Color{0, 255, 0, 255});
    g.DrawString(*font, u"Hello", 10, 28);
    int lit = 0, outside = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            uint32_t p = target->GetPixel(x, y);
            // The shift binds before the mask, so this is the green byte. The threshold leaves out
            // the faint pixels that smoothing puts at glyph edges.
            bool on = (p >> 8 & 255) > 128;
            EXPECT_EQ(p & 0xFF00FF, 0u);  // only the green channel is drawn
            // The box runs from the pen position for the measured width, and from the ascent above
            // the baseline for the font height. Text drawn outside it would mean that measuring
            // and drawing disagree.
            bool inBox = x >= 10 && x < 10 + width && y >= 28 - font->GetAscent() &&
                         y < 28 - font->GetAscent() + font->GetHeight();
            lit += on && inBox;
            outside += on && !inBox;
        }
    }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(outside, 0);
}

TEST(ImageFontDescription, RejectsMalformedFiles) {
    // Each entry breaks one rule: not XML, wrong root, no atlas, zero height, a glyph without
    // advance, a character above 65535, a negative width and an oversized one. All must fail with
    // an error text.
    const char* cases[] = {
        "not xml at all <",
        "<other/>",
        R"(<imagefont height="8" ascent="6"/>)",
        R"(<imagefont atlas="a.png" height="0" ascent="6"/>)",
        R"(<imagefont atlas="a.png" height="8" ascent="6"><glyph char="65" x="0" y="0" w="4" h="8"/></imagefont>)",
        R"(<imagefont atlas="a.png" height="8" ascent="6"><glyph char="70000" x="0" y="0" w="4" h="8" advance="5"/></imagefont>)",
        R"(<imagefont atlas="a.png" height="8" ascent="6"><glyph char="65" x="0" y="0" w="-4" h="8" advance="5"/></imagefont>)",
        R"(<imagefont atlas="a.png" height="8" ascent="6"><glyph char="65" x="0" y="0" w="99999999" h="8" advance="5"/></imagefont>)",
    };
    for (const char* text : cases) {
        ImageFontDescription description;
        std::string error;
        EXPECT_FALSE(ParseImageFontDescription(reinterpret_cast<const uint8_t*>(text), strlen(text),
                                               description, error))
            << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST(ImageFontDescription, ReadsUtf16WithAByteOrderMark) {
    std::u16string text = u"\uFEFF<imagefont atlas=\"a.png\" height=\"8\" ascent=\"6\"/>";
    ImageFontDescription description;
    std::string error;
    // The parser takes a length in bytes, two for each UTF-16 unit, and has to tell the encoding
    // from the mark at the start.
    ASSERT_TRUE(ParseImageFontDescription(reinterpret_cast<const uint8_t*>(text.data()), text.size() * 2,
                                          description, error));
    EXPECT_EQ(description.atlas, "a.png");
    // No line_spacing is given, so the height of 8 stands in for it.
    EXPECT_EQ(description.lineSpacing, 8);
}

}  // namespace
}  // namespace platform
