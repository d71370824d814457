// Picking in the demo café as the board draws it from data.pak: machines by their polygons, the seated
// customer in front of the first machine, the waiting guest by its pixels, the machines lit together.
#include <gtest/gtest.h>

#include <string>

#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"
#include "engine/textures/graphics_cache.h"
#include "graphics/item_helper_manager.h"
#include "graphics/item_part.h"
#include "graphics/z_order_manager.h"
#include "platform/image.h"
#include "support/log_capture.h"
#include "world/item.h"
#include "world/level_objects.h"
#include "world/move_item.h"
#include "world/object_type_registry.h"
#include "world/pick_item.h"
#include "world/pick_manager.h"

namespace {

class DemoPicking : public ::testing::Test {
  protected:
    void SetUp() override {
        GetPakInterface()->RemoveAllPakFiles();
        ASSERT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
        GetObjectTypes().Fill("boss", MakeType<QCItem, QCMoveItem>);
        mLevelFile = OpenXmlDocument("levels\\w01_l01.xml");
        ASSERT_NE(mLevelFile, nullptr);
        XmlNode level = mLevelFile->child("root").child("level");
        std::string docPath;
        ReadAttributeString(level, "doc", docPath);
        mObjectFile = OpenXmlDocument(docPath);
        ASSERT_NE(mObjectFile, nullptr) << docPath;
        mObjects.LoadLevelObjects(mObjectFile->child("root"));
        mObjects.BindLevelObjects(level);
        mObjects.SortLevelObjects(docPath);
        mObjects.ActivateLevelObjects();
    }
    void TearDown() override {
        mObjects.DestroyLevelObjects();
        GetObjectTypes().Fill("boss", nullptr);
        GetPakInterface()->RemoveAllPakFiles();
    }
    // The name of the object under the mouse after one drawn frame; empty for none.
    std::string PickAt(int x, int y) {
        mPicks.OnMouseMove(x, y);
        platform::Graphics g(&mCanvas);
        mPicks.Draw(g, mOrder->GetDrawList(false));
        mPicks.Update();
        return mPicks.GetHovered() ? mPicks.GetHovered()->GetName() : "";
    }

    LogCapture mLog;
    ScopedService<GraphicsCache> mGraphics;
    ScopedService<AnimationCache> mAnimations;
    ScopedService<ItemEffectRunner> mRunner;
    ScopedService<ZOrderManager> mOrder;
    ItemHelperManager mHelper;
    PickManager mPicks;
    LevelObjects mObjects;
    XmlDocument mLevelFile, mObjectFile;
    platform::Image mCanvas{1024, 768};
};

TEST_F(DemoPicking, PolygonsBlockersAndPixelsPickTheCafesObjects) {
    const struct {
        int x, y;
        const char* picked;
    } cases[] = {
        {200, 300, "coffee"},
        {320, 400, "coffee_customer"},  // in front of the machine where they overlap
        {380, 440, "coffee_customer"},
        {880, 300, ""},               // the second machine waits for its upgrade
        {760, 420, "waiting_guest"},  // its picture's opaque middle
        {708, 340, ""},               // a transparent corner of its picture
        {600, 200, ""},               // the floor is not pickable
    };
    for (const auto& c : cases) EXPECT_EQ(PickAt(c.x, c.y), c.picked) << c.x << "," << c.y;
    EXPECT_EQ(mLog.Size(), 0u) << mLog.Text();
}

TEST_F(DemoPicking, TheTwoMachinesLightUpTogether) {
    ASSERT_EQ(PickAt(200, 300), "coffee");
    EXPECT_TRUE(FindItem("coffee")->IsHovered());
    EXPECT_TRUE(FindItem("second_coffee")->IsHovered());
    EXPECT_EQ(mPicks.GetCursorMode(), "active");
    ASSERT_EQ(PickAt(600, 200), "");
    EXPECT_FALSE(FindItem("second_coffee")->IsHovered());
    PickPoint point;
    auto* coffee = dynamic_cast<QCPickItem*>(FindItem("coffee"));
    ASSERT_NE(coffee, nullptr);
    EXPECT_TRUE(coffee->FindPoint("boss", point));
}

}  // namespace
