// The demo data's textures, cursors, fonts and texts as the game loads them from data.pak.
#include <gtest/gtest.h>

#include "engine/files/pak_image.h"
#include "engine/text/localization_table.h"
#include "engine/textures/cursor_manager.h"
#include "engine/textures/font.h"
#include "engine/textures/texture_manager.h"
#include "platform/draw/graphics.h"
#include "support/data_folder_fixture.h"

namespace {

class DemoArtTest : public DataFolderTest {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // The build folder macro is a string literal joined to the file name, so data.pak must
        // have been built before these tests run.
        ASSERT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
        mUi = OpenXmlDocument("cfg\\ui.xml");
        ASSERT_NE(mUi, nullptr);
        mRoot = mUi->child("root");
        mTextures->Load(mRoot);
    }
    void TearDown() override {
        // The pak interface outlives the fixture, so the archive must not stay open for other
        // tests.
        GetPakInterface()->RemoveAllPakFiles();
        DataFolderTest::TearDown();
    }

    // Owns the parsed document that mRoot is a node of, so it has to live at least as long as
    // mRoot is used.
    XmlDocument mUi;
    XmlNode mRoot;
    ScopedService<TextureManager> mTextures;
};

TEST_F(DemoArtTest, TitleIconAndCursorsAreThere) {
    LocalizationTable texts;
    texts.Load();
    EXPECT_EQ(texts.GetText("app_title"), u"Bustlework");
    for (int set = 1; set <= 4; ++set)
        for (int n = 1; n <= 10; ++n)
            EXPECT_FALSE(
                texts.GetText("predef_name_" + std::to_string(set) + "_" + std::to_string(n)).empty());
    auto icon = LoadPakImage("img\\icon.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetWidth(), 64);

    CursorManager cursors;
    cursors.Load(mRoot);
    for (const char* mode : {"normal", "active", "grab"}) EXPECT_TRUE(cursors.HasMode(mode)) << mode;
    EXPECT_FALSE(mTextures->GetTexture("%star%").IsEmpty());
}

TEST_F(DemoArtTest, BothFontKindsDrawTheTitle) {
    BCFont fonts;
    fonts.Load(mRoot);
    // A font that cannot be used is replaced and logged, so Find alone would not reveal it.
    EXPECT_EQ(LogCount("stands in"), 0);
    for (const char* name : {"main", "title", "caption"}) {
        platform::Font* font = fonts.Find(name);
        ASSERT_NE(font, nullptr) << name;
        platform::Image target(200, 40);
        platform::Graphics g(&target);
        g.DrawString(*font, u"Bustlework", 2, 30);
        int lit = 0;
        // Shifting by 24 leaves the alpha byte, so only pixels more than about half opaque count
        // and faint glyph edges do not.
        for (int i = 0; i < 200 * 40; ++i) lit += (target.GetPixels()[i] >> 24) > 128;
        EXPECT_GT(lit, 100) << name;
        EXPECT_GT(font->StringWidth(u"Bustlework"), 60) << name;
    }
}

}  // namespace
