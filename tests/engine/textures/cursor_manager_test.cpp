/*
 * Checks how cursor modes are read from XML, chosen by name and drawn at the mouse. The fixture
 * registers one texture, loads the modes that refer to it, and switches the system cursor off so
 * that the game's own pointer is used. SetCursor picks a mode or falls back to the system pointer,
 * and Draw then needs a widget manager for the mouse position.
 */
#include "engine/textures/cursor_manager.h"

#include <gtest/gtest.h>

#include "engine/settings/app_config.h"
#include "platform/draw/graphics.h"
#include "platform/widgets/widget_manager.h"
#include "support/data_folder_fixture.h"

namespace {

constexpr uint32_t kGreen = 0xFF00FF00, kBlack = 0xFF000000;

class CursorManagerTest : public DataFolderTest {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        WritePng("arrow.png", 4, 4, [](int, int) { return kGreen; });
        // The list holds a repeated mode, a mode without a hot spot, one with an unregistered
        // texture and an element without a mode.
        XmlNode root = Root(R"(<root>
            <texture id="arrow" file="arrow.png"/>
            <cursors mode="normal" image="arrow" hot_spot_x="1" hot_spot_y="2"/>
            <cursors mode="normal" image="arrow" hot_spot_x="3" hot_spot_y="3"/>
            <cursors mode="active" image="arrow"/>
            <cursors mode="grab" image="arrow" hot_spot_x="2" hot_spot_y="2"/>
            <cursors mode="lost" image="no_such_texture"/>
            <cursors image="arrow"/>
        </root>)");
        // The textures come first because the cursors name them by id.
        mTextures->Load(root);
        mCursors.Load(root);
        GetAppConfig()->SetSystemCursor(false);
    }
    void TearDown() override {
        GetAppConfig()->SetSystemCursor(false);
        DataFolderTest::TearDown();
    }

    // Members are destroyed in reverse order, so the cursors go while the texture service they
    // hold uses of still exists.
    ScopedService<TextureManager> mTextures;
    CursorManager mCursors;
};

TEST_F(CursorManagerTest, RegistersModesWithTexturesOnceAndAcquiresTheirImages) {
    EXPECT_TRUE(mCursors.HasMode("normal"));
    EXPECT_TRUE(mCursors.HasMode("active"));
    EXPECT_FALSE(mCursors.HasMode("lost"));
    // One use each for normal, active and grab; the second normal and the element without a mode
    // take none.
    EXPECT_EQ(mTextures->GetUseCount("arrow"), 3);
}

TEST_F(CursorManagerTest, SystemPointerReturnsForUnknownModesAndTheSwitch) {
    mCursors.SetCursor("normal");
    EXPECT_EQ(mCursors.GetCurrentMode(), "normal");
    EXPECT_FALSE(mCursors.IsSystemPointerShown());

    mCursors.SetCursor("not_in_the_file");
    EXPECT_EQ(mCursors.GetCurrentMode(), "");
    EXPECT_TRUE(mCursors.IsSystemPointerShown());

    // The setting wins even over a mode that exists: grab is in the file, yet no mode becomes
    // current.
    GetAppConfig()->SetSystemCursor(true);
    mCursors.SetCursor("grab");
    EXPECT_TRUE(mCursors.IsSystemPointerShown());
    EXPECT_EQ(mCursors.GetCurrentMode(), "");
}

TEST_F(CursorManagerTest, PointerIsDrawnAtTheMouseMinusTheHotSpot) {
    platform::Image target(20, 20);
    for (int i = 0; i < 400; ++i) target.GetPixels()[i] = kBlack;
    platform::Graphics g(&target);
    platform::WidgetManager widgets(1024, 768);
    widgets.MouseMove(10, 10);
    mCursors.SetWidgetManager(&widgets);
    mCursors.SetCursor("normal");  // hot spot 1, 2 from the first element
    mCursors.Disable();
    mCursors.Draw(g);
    EXPECT_EQ(target.GetPixel(9, 8), kBlack);
    mCursors.Enable();
    mCursors.Draw(g);
    // The mouse at 10,10 minus the hot spot 1,2 puts the corner at 9,8, so the 4 by 4 image covers
    // x 9 to 12 and y 8 to 11. The points 8,8 and 13,12 lie just outside.
    EXPECT_EQ(target.GetPixel(9, 8), kGreen);
    EXPECT_EQ(target.GetPixel(12, 11), kGreen);
    EXPECT_EQ(target.GetPixel(8, 8), kBlack);
    EXPECT_EQ(target.GetPixel(13, 12), kBlack);
}

}  // namespace
