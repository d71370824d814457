// The café's door played by the application on the demo data: an order icon dragged from the HUD onto
// the dock sends the bike, which backs in and lets its riders down to the standing clients at their
// boxes; nobody serves them, so the bike leaves cross when its patience is gone and litters its
// parking place, and a click on the dock sweeps it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine_bw.h"
#include "engine/helpers.h"
#include "game/game.h"
#include "game/hud/hud.h"
#include "game/hud/ui_order.h"
#include "objects/clients/bike.h"
#include "objects/clients/box.h"
#include "objects/clients/client_stand.h"
#include "objects/clients/parking_place.h"
#include "platform/test_driver.h"
#include "support/briefing_driver.h"
#include "support/user_folders.h"
#include "world/item.h"

namespace {

// The application without its splash pages.
class DockEngine : public QCEngine_BW {
  protected:
    void BuildScreens(XmlNode uiRoot) override {
        QCEngine_BW::BuildScreens(uiRoot);
        InstallScreen(kSplash, nullptr);
    }
};

class DemoDock : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(driver.Init());
        ASSERT_TRUE(driver.WaitForLoading());
        ASSERT_TRUE(driver.Step(2));
        game = GetGame();
        ASSERT_NE(game, nullptr);
        hud = dynamic_cast<QCHud*>(game->GetHud());
        ASSERT_NE(hud, nullptr);
        engine.GetScreen(QCEngine_BW::kMenuBackground)->ApplyVisibility(false);
        SeedRandom(3);
        engine.StartLevel("door");
        ASSERT_TRUE(CloseBriefing(engine, driver));
        ASSERT_TRUE(game->IsPlaying());
        bike = dynamic_cast<QCBike*>(FindItem("bike_1"));
        parking = dynamic_cast<QCParkingPlace*>(FindItem("parking_1"));
        group = dynamic_cast<QCClientStandGroup*>(FindItem("group_1"));
        ASSERT_NE(bike, nullptr);
        ASSERT_NE(parking, nullptr);
        ASSERT_NE(group, nullptr);
    }
    // Frames of 10 ms, noting each state the bike enters, until it is in state or the frames are up.
    void StepUntil(int state, int frames) {
        for (int i = 0; i < frames && bike->GetState() != state; ++i) {
            ASSERT_TRUE(driver.Step(1));
            Note();
        }
    }
    void Note() {
        if (trail.empty() || trail.back() != bike->GetState()) trail.push_back(bike->GetState());
    }

    ScopedUserFolders folders;
    DockEngine engine;
    platform::TestDriver driver{engine};
    QCGame_FrostelCasual* game = nullptr;
    QCHud* hud = nullptr;
    QCBike* bike = nullptr;
    QCParkingPlace* parking = nullptr;
    QCClientStandGroup* group = nullptr;
    std::vector<int> trail;
};

TEST_F(DemoDock, ADroppedOrderBringsTheBikeWhichLeavesCrossAndLittersAndAClickSweepsThePlace) {
    Note();
    EXPECT_FALSE(parking->IsDirty());
    // The order is due after 2 s and is on the screen a few seconds later.
    ASSERT_TRUE(driver.Step(600));
    ASSERT_EQ(hud->GetQueue().size(), 1u);
    QCUIOrder* icon = hud->GetQueue()[0].first;
    int x = icon->GetAbsX() + icon->GetWidth() / 2, y = icon->GetAbsY() + icon->GetHeight() / 2;
    driver.MouseMove(x, y);
    ASSERT_TRUE(driver.Step(1));
    driver.MouseDown(x, y);
    ASSERT_TRUE(driver.Step(1));
    ASSERT_TRUE(icon->IsDragging());
    // Over the dock the bike previews the order.
    driver.MouseMove(986, 450);
    ASSERT_TRUE(driver.Step(3));
    Note();
    EXPECT_EQ(bike->GetState(), QCBike::kOffered);
    driver.MouseUp(986, 450);
    ASSERT_TRUE(driver.Step(1));
    Note();
    EXPECT_EQ(bike->GetOrder().bikeType, "rattletrap");
    EXPECT_TRUE(hud->IsQueueEmpty());

    // It backs in, brakes, lets its riders down and waits with the clients at their boxes.
    StepUntil(QCBike::kWaiting, 500);
    ASSERT_EQ(bike->GetState(), QCBike::kWaiting);
    ASSERT_TRUE(driver.Step(60));
    ASSERT_EQ(group->GetMembers().size(), 3u);
    EXPECT_EQ(group->GetMembers()[0]->GetState(), QCClientStand::kAtDock);
    EXPECT_EQ(group->GetMembers()[1]->GetState(), QCClientStand::kAtDock);
    EXPECT_EQ(group->GetMembers()[2]->GetState(), QCClientStand::kAway);
    auto* box = dynamic_cast<QCBox*>(FindItem("box_1a"));
    ASSERT_NE(box, nullptr);
    // The café's clients open their box orders once seated (persSitOpenBox).
    EXPECT_FALSE(box->IsVisible());

    // Nobody serves them: after 10 s of patience the bike leaves cross and comes back to idle.
    StepUntil(QCBike::kIdle, 1500);
    EXPECT_EQ(trail, (std::vector<int>{0, 9, 1, 2, 3, 6, 4, 5, 0}));
    EXPECT_EQ(bike->GetPatience(), 0.0f);
    EXPECT_TRUE(game->IsClientLost());
    EXPECT_EQ(group->GetMembers()[0]->GetState(), QCClientStand::kAway);
    EXPECT_FALSE(box->IsVisible());
    EXPECT_TRUE(parking->IsDirty());
    EXPECT_EQ(parking->FindPart("parking_place")->GetCurrentAnim(), "close");

    // A click on the dock of the idle bike sweeps the place in its repair time of 2 s.
    driver.MouseMove(986, 450);
    ASSERT_TRUE(driver.Step(1));
    driver.Click(986, 450);
    ASSERT_TRUE(driver.Step(2));
    EXPECT_TRUE(parking->IsCleaning());
    ASSERT_TRUE(driver.Step(210));
    EXPECT_FALSE(parking->IsCleaning());
    EXPECT_FALSE(parking->IsDirty());
    EXPECT_EQ(parking->FindPart("parking_place")->GetCurrentAnim(), "idle");
}

}  // namespace
