/*
 * Drives one order icon of the HUD through its life: templates by vehicle type, the stamina gauge
 * and its warning, the client counter, and the drag from the HUD to a board that accepts or
 * refuses it. The fixture sets a frame time of half a second and calls the icon's tick and mouse
 * methods directly, so no widget manager is involved. Test doubles for the level rules and the
 * tutorial supply modes and locks and record lives and events, while the board's pick manager
 * shows which icon is held.
 */
#include "game/hud/ui_order.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "game/game_fixture.h"
#include "support/log_capture.h"
#include "support/xml_text.h"
#include "ui/widget_type_registry.h"
#include "world/board_game.h"

namespace {

// A playing board whose docks take a dropped icon when the test says so.
class DockBoard : public QCBoard_Game {
  public:
    // The answer depends on the flag alone, so a test picks between an accepted and a refused drop
    // without setting up a real dock.
    bool OnDock(QCItem* object, QIIcon* icon) override { return takes; }
    bool takes = false;
};

// Entries that must lose out sit beside good ones: a van under another template id, a second van,
// an empty avatar, and a missing back attribute. An empty back, as on the moped, is still valid,
// so absent and empty have to be told apart.
constexpr const char* kTemplates = R"(<root>
  <template id="template_other"><descriptor><types type="van" avatar_client="x" back="" ico_back="y"/></descriptor></template>
  <template id="template_order"><descriptor>
    <types type="van" avatar_client="van_avatar" back="van_back" ico_back="van_ico"/>
    <types type="van" avatar_client="second" back="" ico_back="second"/>
    <types type="moped" avatar_client="moped_avatar" back="" ico_back="moped_ico"/>
    <types type="no_avatar" avatar_client="" back="" ico_back="ico"/>
    <types type="no_back" avatar_client="a" ico_back="i"/>
  </descriptor></template>
</root>)";

class UIOrderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Templates come first because setting the client type looks them up, and the icon is
        // loaded before that call so its gauge and counter frames exist.
        QCUIOrder::LoadTemplates(mXml.Root(kTemplates));
        gFrameTime = 0.5f;
        mOrder = std::make_unique<QCUIOrder>();
        std::string gauge;
        for (int i = 0; i < 10; ++i) gauge += "<stamina_gfx frame=\"gauge" + std::to_string(i) + "\"/>";
        mOrder->Load(mXml.Root(R"(<root><element type="order" name="order_1" x="900" y="650" width="100"
            height="100" stamina_warning="30" stamina_back="gauge_back" take_offset_x="-50" take_offset_y="-40">)" +
                               gauge + R"(<counter frame="one"/><counter frame="two"/><counter frame="three"/>
            </element></root>)")
                         .child("element"));
        mOrder->SetClientType("van");
        mOrder->ApplyVisibility(true);
    }
    void TearDown() override {
        // The icon goes before the templates and while the board still lives. The frame time is a
        // global and is put back so that later tests don't inherit it.
        mOrder.reset();
        QCUIOrder::ClearTemplates();
        gFrameTime = 0.0f;
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) mOrder->Tick();
    }
    // The board plays, and the icon is pressed: it is held by the board.
    void Press() {
        // The board has to be playing before the mouse goes down, or the press would not be a fair
        // test of the pick-up.
        mBoard.ApplyVisibility(true);
        mBoard.BeginPlay();
        mOrder->MouseDown(10, 10, 1);
    }

    XmlText mXml;
    TestRules mRules;
    ServiceInstall<QILevelRules> mRulesSlot{&mRules};
    TestTutorial mTutorial;
    ServiceInstall<QITutorial> mTutorialSlot{&mTutorial};
    DockBoard mBoard;
    std::unique_ptr<QCUIOrder> mOrder;
};

TEST_F(UIOrderTest, TemplatesKeepTheFirstCompleteEntryOfATypeOfTheOrderTemplate) {
    LogCapture log;
    // The fixture has already loaded these templates; clearing and loading again brings the error
    // lines into this log.
    QCUIOrder::ClearTemplates();
    QCUIOrder::LoadTemplates(mXml.Root(kTemplates));
    const auto& templates = QCUIOrder::GetTemplates();
    ASSERT_EQ(templates.size(), 2u);
    EXPECT_EQ(templates.at("van").avatarClient, "van_avatar");
    EXPECT_EQ(templates.at("moped").back, "");
    EXPECT_EQ(log.Count("Error in UI order template: no_avatar"), 1) << log.Text();
    EXPECT_EQ(log.Count("Error in UI order template: no_back"), 1) << log.Text();
}

TEST_F(UIOrderTest, AVehicleTypeWithoutATemplateIsLogged) {
    LogCapture log;
    mOrder->SetClientType("rocket");
    EXPECT_EQ(log.Count("Error in QCUIOrder::SetClientType: <rocket>"), 1);
    // A known type adds no line, so the log still holds just the one for the rocket.
    mOrder->SetClientType("moped");
    EXPECT_EQ(log.Size(), 1u);
}

TEST_F(UIOrderTest, TheGaugeFrameFollowsTheStaminaWithinItsFrames) {
    const struct {
        float stamina;
        size_t frame;
    } cases[] = {{100.0f, 0}, {55.0f, 4}, {0.5f, 9}, {130.0f, 0}, {0.0f, 9}, {-20.0f, 9}};
    // Ten frames share the range from 100 down to 0, ten points each, so 55 falls in frame 4.
    // Values beyond either end hold the first or last frame, but the stamina itself is not
    // clamped: 130 and -20 are read back as set.
    for (const auto& c : cases) {
        mOrder->SetStamina(c.stamina);
        EXPECT_EQ(mOrder->GetStaminaGfx().GetCurrentFrame(), c.frame) << c.stamina;
        EXPECT_FLOAT_EQ(mOrder->GetStamina(), c.stamina);
    }
    // An icon without gauge frames must accept a stamina value without choosing a frame from an
    // empty list.
    QCUIOrder empty;
    empty.SetStamina(40.0f);
    EXPECT_EQ(empty.GetStaminaGfx().GetFrameCount(), 0u);
}

TEST_F(UIOrderTest, TheWarningComesOncePerOrder) {
    mOrder->SetStamina(50.0f);
    EXPECT_FALSE(mOrder->IsWarningShown());
    // The layout sets the warning at 30, so 50 leaves it off and 29 turns it on. Setting the
    // client type starts a new order and clears it.
    mOrder->SetStamina(29.0f);
    EXPECT_TRUE(mOrder->IsWarningShown());
    mOrder->SetClientType("van");
    EXPECT_FALSE(mOrder->IsWarningShown());
}

TEST_F(UIOrderTest, TheCounterShowsTheClientCount) {
    const struct {
        int32_t clients;
        size_t frame;
    } cases[] = {{2, 1}, {3, 2}, {5, 2}, {0, 2}, {1, 0}};
    // Frames count from 0, so one client shows frame 0 and three show frame 2; five clients, and
    // also none, show the last frame.
    for (const auto& c : cases) {
        mOrder->SetClientCount(c.clients);
        EXPECT_EQ(mOrder->GetCounter().GetCurrentFrame(), c.frame) << c.clients;
    }
}

TEST_F(UIOrderTest, StaminaRunsDownByFatigueAndMultiplierAndTheIconGoesAtZero) {
    mOrder->SetStaminaMultiplier(2.0f);
    // Multiplier 2 costs 10 points a tick: four ticks take 100 to 60 and six more reach 0. Outside
    // endless mode the lost icon leaves the lives at 3.
    Ticks(4);
    EXPECT_FLOAT_EQ(mOrder->GetStamina(), 60.0f);
    Ticks(6);
    EXPECT_FALSE(mOrder->IsVisible());
    EXPECT_EQ(mRules.lives, 3);
}

TEST_F(UIOrderTest, EndlessStaminaRegainsAndALostIconCostsALife) {
    mRules.endless = true;
    mRules.hate = 15.0f;
    mRules.upgrades = 50;
    // These rules give back 5 points a tick, so stamina climbs past 100 to 120 while the gauge
    // stays on its first frame. With both values back at 0 the icon loses 5 a tick, and 24 ticks
    // use up exactly 120.
    Ticks(4);
    EXPECT_FLOAT_EQ(mOrder->GetStamina(), 120.0f);
    EXPECT_EQ(mOrder->GetStaminaGfx().GetCurrentFrame(), 0u);
    mRules.hate = 0.0f;
    mRules.upgrades = 0;
    mRules.lives = 1;
    Ticks(24);
    EXPECT_FALSE(mOrder->IsVisible());
    EXPECT_EQ(mRules.lives, 0);
    // Losing a second icon with no lives left must not push the count below 0.
    mOrder->ApplyVisibility(true);
    mOrder->SetStamina(1.0f);
    Ticks(1);
    EXPECT_EQ(mRules.lives, 0);
}

TEST_F(UIOrderTest, UnderTheStaminaLockTheIconNeverGoes) {
    mTutorial.pages = true;
    mTutorial.flags = {"lock_stamina"};
    // At 5 points a tick this would drain 500; the lock stops the fall at 1, so the icon stays.
    Ticks(100);
    EXPECT_TRUE(mOrder->IsVisible());
    EXPECT_FLOAT_EQ(mOrder->GetStamina(), 1.0f);
}

TEST_F(UIOrderTest, ADraggedIconFollowsTheMouseAndKeepsItsStamina) {
    mOrder->SetHomePosition(900.0, 650.0);
    Press();
    ASSERT_TRUE(mOrder->IsDragging());
    EXPECT_EQ(mTutorial.events, std::vector<int>{3});
    EXPECT_EQ(mBoard.GetPickManager().GetPendingIcon(), mOrder.get());
    // The icon's place is home plus mouse plus take offset: 900 + 20 - 50 = 870 across and 650 +
    // 30 - 40 = 620 down.
    mOrder->MouseDrag(20, 30);
    EXPECT_EQ(mOrder->GetLogicalRect().x, 900 + 20 - 50);
    EXPECT_EQ(mOrder->GetLogicalRect().y, 650 + 30 - 40);
    Ticks(10);
    EXPECT_FLOAT_EQ(mOrder->GetStamina(), 100.0f);
    // A new home given during a drag must not pull the icon from the mouse, so x stays 870.
    mOrder->SetHomePosition(800.0, 650.0);
    EXPECT_EQ(mOrder->GetLogicalRect().x, 870);
}

TEST_F(UIOrderTest, TakeOffsetsAtTheEndsOfTheRangeKeepADraggedIconInReach) {
    mOrder->Load(mXml.Root(R"(<root><element type="order" name="order_1" x="900" y="650" width="100"
        height="100" take_offset_x="2147483647" take_offset_y="-2147483648"/></root>)")
                     .child("element"));
    mOrder->SetHomePosition(900.0, 650.0);
    Press();
    ASSERT_TRUE(mOrder->IsDragging());
    // The offsets are held to the coordinate limit; added as written, 920 + 2147483647 would
    // overflow a 32-bit int.
    mOrder->MouseDrag(20, 30);
    EXPECT_EQ(mOrder->GetLogicalRect().x, 900 + 20 + kCoordinateLimit);
    EXPECT_EQ(mOrder->GetLogicalRect().y, 650 + 30 - kCoordinateLimit);
}

TEST_F(UIOrderTest, ARefusedDropGoesHomeAndAnAcceptedOneHides) {
    const struct {
        bool takes;
        bool visible;
        int event;
    } cases[] = {{false, true, 4}, {true, false, 5}};
    for (const auto& c : cases) {
        // The second pass reuses the same icon, so visibility and home are set again before each
        // press.
        mOrder->ApplyVisibility(true);
        mOrder->SetHomePosition(700.0, 650.0);
        mBoard.takes = c.takes;
        Press();
        mOrder->MouseDrag(-300, -300);
        // The press records an event of its own; clearing here leaves just the one from the
        // release.
        mTutorial.events.clear();
        mOrder->MouseUp(-300, -300, 1);
        EXPECT_FALSE(mOrder->IsDragging());
        EXPECT_EQ(mOrder->IsVisible(), c.visible);
        // An accepted icon is hidden yet still returns home, ready to be shown again.
        EXPECT_EQ(mOrder->GetLogicalRect().x, 700);
        EXPECT_EQ(mTutorial.events, std::vector<int>{c.event});
        EXPECT_EQ(mBoard.GetPickManager().GetPendingIcon(), nullptr);
    }
}

TEST_F(UIOrderTest, UnderTheCaptureLockAPressNeitherTakesNorTells) {
    mTutorial.pages = true;
    mTutorial.flags = {"lock_capture_bike"};
    Press();
    EXPECT_FALSE(mOrder->IsDragging());
    EXPECT_TRUE(mTutorial.events.empty());
    EXPECT_EQ(mBoard.GetPickManager().GetPendingIcon(), nullptr);
}

}  // namespace

namespace {

TEST_F(UIOrderTest, AnIconThatGoesWhileHeldIsForgottenByTheBoard) {
    Press();
    ASSERT_EQ(mBoard.GetPickManager().GetPendingIcon(), mOrder.get());
    // The icon is destroyed while the board holds it, so its pointer must be dropped; the drop
    // that follows then has nothing to act on.
    mOrder.reset();
    EXPECT_EQ(mBoard.GetPickManager().GetPendingIcon(), nullptr);
    mBoard.DropIcon();
}

TEST_F(UIOrderTest, TheOrderRowMakesAnOrderWidget) {
    QCUIOrder::RegisterWidgetType();
    QCDialog parent;
    std::unique_ptr<QCCandyWidget> widget = GetWidgetTypes().Make("order", nullptr, &parent);
    EXPECT_NE(dynamic_cast<QCUIOrder*>(widget.get()), nullptr);
}

}  // namespace
