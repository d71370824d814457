/*
 * Checks how fonts are built from XML descriptions and how atlas images are cached. A System font
 * is made from a face and size, while an Image font reads a description file and its atlas, and a
 * TrueType font takes its place when that fails. Such a replacement is logged, so the tests count
 * the log line to tell a real image font from a substitute. The cache tests cover a missing file
 * and several threads asking for the same image.
 */
#include "engine/textures/font.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/textures/graphics_cache.h"
#include "support/data_folder_fixture.h"
#include "support/terminal_text.h"

namespace {

class FontManagerTest : public DataFolderTest {};

TEST_F(FontManagerTest, SecondFontOfANameReplacesTheFirst) {
    // GetFont looks in the installed service, so this test needs ScopedService; the others ask
    // their own BCFont through Find.
    ScopedService<BCFont> fonts;
    fonts->Load(Root(R"(<root>
        <font name="main" type="System" face="Arial" size="10"/>
        <font name="main" type="System" face="Arial" size="30" bold="true"/>
        <font name="odd" type="Bitmap" face="Arial" size="10"/>
    </root>)"));
    ASSERT_NE(GetFont("main"), nullptr);
    // Only the second element, of size 30, can give such a height; the first has size 10.
    EXPECT_GT(GetFont("main")->GetHeight(), 30);
    // An unknown type registers no font at all, not even a substitute.
    EXPECT_EQ(GetFont("odd"), nullptr);
    EXPECT_EQ(GetFont("never"), nullptr);
}

TEST_F(FontManagerTest, ImageFontReadsItsDescriptionAndAtlas) {
    // The description names atlas.png without a folder, and it is found beside the description in
    // fonts.
    WritePng("fonts/atlas.png", 16, 8, [](int, int) { return 0xFFFFFFFFu; });
    WriteText("fonts/f.xml", R"(<imagefont atlas="atlas.png" height="8" ascent="6">
        <glyph char="65" x="0" y="0" w="4" h="8" offset_y="-6" advance="5"/></imagefont>)");
    BCFont fonts;
    fonts.Load(Root(R"(<root><font name="pix" type="Image" face="fonts\f.xml" scale="2"/></root>)"));
    platform::Font* font = fonts.Find("pix");
    ASSERT_NE(font, nullptr);
    // Scale 2 doubles the height of 8 to 16. The width comes from the advance, not the glyph's 4
    // pixels: two letters of 5, doubled, make 20.
    EXPECT_EQ(font->GetHeight(), 16);
    EXPECT_EQ(font->StringWidth(u"AA"), 20);
    EXPECT_EQ(LogCount("stands in"), 0);
}

TEST_F(FontManagerTest, UnreadableImageFontGetsATrueTypeStandInOfTheSameHeight) {
    // The file exists but is not an XML description, so this covers a failed read, while gone
    // covers a missing file. Both must end in a usable font.
    WriteText("fonts/old.txt", "Define LineSpacing 20\nDefine Height 18\n");
    BCFont fonts;
    fonts.Load(Root(R"(<root>
        <font name="old" type="Image" face="fonts\old.txt" size="18"/>
        <font name="gone" type="Image" face="fonts\nothing.xml"/>
    </root>)"));
    ASSERT_NE(fonts.Find("old"), nullptr);
    ASSERT_NE(fonts.Find("gone"), nullptr);
    EXPECT_GT(fonts.Find("old")->StringWidth(u"Hello"), 0);
    EXPECT_NEAR(fonts.Find("old")->GetHeight(), 18, 1);
    EXPECT_NEAR(fonts.Find("gone")->GetHeight(), 16, 1);  // no size given
    EXPECT_EQ(LogCount("stands in"), 2);
}

// A font file that cannot be used is the program's own line about a file: shown without the log switch.
TEST_F(FontManagerTest, AnImageFontThatCannotBeUsedIsToldOnTheTerminal) {
    BCFont fonts;
    std::string shown = TerminalText([&] {
        fonts.Load(Root(R"(<root><font name="gone" type="Image" face="fonts\nothing.xml"/></root>)"));
    });
    EXPECT_NE(shown.find("fonts\\nothing.xml cannot be used"), std::string::npos) << shown;
}

TEST_F(FontManagerTest, StandInOfASizeBeyondTrueTypeGetsTheNearestOne) {
    BCFont fonts;
    // The size times the scale of 64 does not fit in 32 bits, and the smallest 32-bit integer has
    // no positive counterpart, so the size must be limited without overflowing. The height then
    // ends near 512 or near 1.
    fonts.Load(Root(R"(<root>
        <font name="huge" type="Image" face="fonts\nothing.xml" size="2147483647" scale="64"/>
        <font name="negative" type="Image" face="fonts\nothing.xml" size="-2147483648"/>
    </root>)"));
    const struct {
        const char* name;
        int lowest, highest;
    } cases[] = {{"huge", 400, 512}, {"negative", 1, 4}};
    for (const auto& c : cases) {
        ASSERT_NE(fonts.Find(c.name), nullptr) << c.name;
        EXPECT_GE(fonts.Find(c.name)->GetHeight(), c.lowest) << c.name;
        EXPECT_LE(fonts.Find(c.name)->GetHeight(), c.highest) << c.name;
    }
}

class GraphicsCacheTest : public DataFolderTest {};

TEST_F(GraphicsCacheTest, MissingAtlasIsTriedOnce) {
    GraphicsCache cache;
    EXPECT_EQ(cache.GetImage("anm\\missing.png"), nullptr);
    // The failure is remembered, so the second request gives null again without a second log line.
    EXPECT_EQ(cache.GetImage("anm\\missing.png"), nullptr);
    EXPECT_EQ(LogCount("Внимание! Графический ресурс <anm\\missing.png> не найден!"), 1);
}

TEST_F(GraphicsCacheTest, ThreadsAskingAtOnceShareOneImage) {
    WritePng("anm/a.png", 8, 8, [](int, int) { return 0xFF112233u; });
    GraphicsCache cache;
    platform::Image* seen[4] = {};
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, so the array needs no lock, and joining makes the
    // results visible here.
    for (int i = 0; i < 4; ++i) threads.emplace_back([&, i] { seen[i] = cache.GetImage("anm\\a.png"); });
    for (std::thread& t : threads) t.join();
    ASSERT_NE(seen[0], nullptr);
    // Comparing addresses shows that the file was not turned into several images.
    for (platform::Image* image : seen) EXPECT_EQ(image, seen[0]);
    EXPECT_EQ(seen[0]->GetPixel(3, 3), 0xFF112233u);
}

}  // namespace
