// The demo café from data.pak with its title character: clicks send it to two machines in turn, it
// walks with its walking animation facing the way it goes, and stands idle facing the front there.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"
#include "engine/helpers.h"
#include "engine/textures/graphics_cache.h"
#include "game/boss.h"
#include "game/config_tables.h"
#include "game/game_object_types.h"
#include "objects/object_types.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "world/board_game.h"
#include "world/object_type_registry.h"
#include "world/pick_item.h"

namespace {

// The player's clicks queue the clicked object on the title character; the level never ends.
class ClickToWalkGame : public QCBoard_Game {
  public:
    void OnObjectClicked(QCItem* object) override {
        auto* target = dynamic_cast<QCPickItem*>(object);
        if (GetBoss() && target) GetBoss()->QueueTarget(target, true);
    }
    bool IsLevelFinished() override { return false; }
};

class DemoBoss : public ::testing::Test {
  protected:
    void SetUp() override {
        GetPakInterface()->RemoveAllPakFiles();
        ASSERT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
        FillObjectTypes();
        FillGameObjectTypes();
        mConfig = OpenXmlDocument("cfg\\cfg.xml");
        ASSERT_NE(mConfig, nullptr);
        LoadPersParams(mConfig->child("root"));
        LoadPersIdle(mConfig->child("root"));
        LoadProductions(mConfig->child("root"));
        SeedRandom(3);
        mBoard = std::make_unique<ClickToWalkGame>();
        ASSERT_TRUE(mBoard->PlayLevel("levels\\w01_l01.xml"));
        mBoss = GetBoss();
        ASSERT_NE(mBoss, nullptr);
    }
    void TearDown() override {
        mBoard.reset();
        ClearPersParams();
        ClearConfigTables();
        GetObjectTypes().Fill("boss", nullptr);
        GetPakInterface()->RemoveAllPakFiles();
    }
    // One frame as the program runs it: draw (the pick pass), then the play step.
    void Frame() {
        platform::Graphics g(&mCanvas);
        mBoard->Paint(g);
        mBoard->UpdatePlay();
    }
    void Click(int x, int y) {
        mBoard->MouseMove(x, y);
        Frame();
        mBoard->MouseDown(x, y, 1);
        mBoard->MouseUp(x, y, 1);
        Frame();
    }
    // Frames until the character stands at the point, noting the way it faced in its last walking
    // frame; on the way it plays its walking animation in the facing it walks.
    std::string WalkTo(IntPoint point) {
        std::string facing;
        for (int i = 0; i < 1000 && (mBoss->IsWalking() || mBoss->GetPosition() != point); ++i) {
            if (mBoss->IsWalking()) {
                facing = mBoss->GetFacing();
                EXPECT_EQ(mBoss->GetCurrentAnim(), "move");
                EXPECT_EQ(mBoss->GetOrient(), facing);
            }
            Frame();
        }
        return facing;
    }

    ScopedService<GraphicsCache> mGraphics;
    XmlDocument mConfig;
    std::unique_ptr<ClickToWalkGame> mBoard;
    QCBoss* mBoss = nullptr;
    platform::Image mCanvas{1024, 768};
};

TEST_F(DemoBoss, ClicksSendTheCharacterToTwoMachinesInTurn) {
    EXPECT_EQ(mBoss->GetPosition(), IntPoint(700, 640));
    EXPECT_EQ(mBoss->GetCurrentAnim(), "idle");
    EXPECT_EQ(mBoss->GetOrient(), "b");
    Frame();
    Click(330, 300);  // the oven
    Click(150, 300);  // the griddle
    ASSERT_EQ(mBoss->GetTargets().size(), 2u);
    EXPECT_TRUE(mBoss->IsWalking());
    EXPECT_EQ(mBoss->GetState(), QCBoss::kWalking);

    // Up the hall, then left along the machines to the oven, where it turns to the front; then on to
    // the griddle. With empty hands neither machine gives it anything.
    EXPECT_EQ(WalkTo({330, 480}), "l");
    EXPECT_EQ(mBoss->GetOrient(), "b");
    EXPECT_EQ(mBoss->GetCurrentAnim(), "idle");
    EXPECT_EQ(WalkTo({150, 480}), "l");
    EXPECT_EQ(mBoss->GetCurrentPoint(), "griddle");
    EXPECT_EQ(mBoss->GetPosition(), IntPoint(150, 480));
    EXPECT_EQ(mBoss->GetState(), QCBoss::kIdle);
    EXPECT_EQ(mBoss->GetCurrentAnim(), "idle");
    EXPECT_EQ(mBoss->GetOrient(), "b");
    EXPECT_TRUE(mBoss->GetHeldThings().empty());
}

TEST_F(DemoBoss, CarriedProductsAreDrawnWithTheCharacter) {
    mBoss->GetHeldThings().Add(HeldThing("pancake"));
    mBoss->GetHeldThings().Add(HeldThing("pie"));
    mBoss->OnNotify(1);
    Frame();
    EXPECT_EQ(mBoss->GetCurrentAnim(), "idle_lr");
    const std::vector<QCItemPart*>& drawn = ServiceSlot<ZOrderManager>::Get()->GetDrawList(false);
    int shown = 0;
    for (QCItemPart* part : drawn)
        if (part->GetOwner() == mBoss && part->IsVisible() && part->GetAnimation().GetCurrentFrame()) ++shown;
    EXPECT_EQ(shown, 3);  // the body and both hands
}

}  // namespace
