// The demo data's HUD, pause menu and order icons as cfg\ui.xml describes them, and the demo levels'
// orders and stages against the order templates.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"
#include "game/game_fixture.h"
#include "game/hud/hud.h"
#include "game/hud/tutorial_dialogs.h"
#include "game/hud/ui_order.h"
#include "game/order_queue.h"
#include "game/screens/ingame/board_pause.h"
#include "game/screens/menus/board_confirm.h"
#include "support/log_capture.h"

namespace {

// SetUp leaves data.pak as the one mounted pak file and opens the layout from it. Pak files and
// order templates are global state, so TearDown drops both; otherwise they would carry over into
// the next test.
class DemoHud : public ::testing::Test {
  protected:
    void SetUp() override {
        GetPakInterface()->RemoveAllPakFiles();
        ASSERT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
        // The widget types are registered before a test builds a QCHud, because the layout creates
        // its children from their type names.
        QCUIOrder::RegisterWidgetType();
        QCTutorialDialog::RegisterWidgetTypes();
        mUi = OpenXmlDocument("cfg\\ui.xml");
        ASSERT_NE(mUi, nullptr);
        QCUIOrder::LoadTemplates(mUi->child("root"));
    }
    void TearDown() override {
        QCUIOrder::ClearTemplates();
        GetPakInterface()->RemoveAllPakFiles();
    }

    // The capture is a member, so it exists before SetUp runs: a message logged while the layout
    // or the templates load also breaks a test that expects an empty log.
    LogCapture mLog;
    XmlDocument mUi;
};

TEST_F(DemoHud, TheHudHasEveryNamedChildAndSixOrderIcons) {
    QCHud hud(mUi->child("root"));
    EXPECT_EQ(mLog.Size(), 0u) << mLog.Text();
    for (const char* name :
         {"level_label", "level_label_field", "pause_button", "good_splash", "exsellent_splash",
          "victory_splash", "fail_splash", "endless_upgrade", "fill_goal", "fill_expert", "endless_life_1",
          "endless_life_2", "endless_life_3", "carrer_progress_current_value",
          "carrer_progress_expert_current_value", "carrer_progress_master_current_value",
          "carrer_target_goal", "carrer_target_expert", "current_score_field"})
        EXPECT_NE(hud.FindChild(name, false), nullptr) << name;
    // The size is asserted before the loop, which would check nothing on an empty pool.
    ASSERT_EQ(hud.GetIconPool().size(), 6u);
    for (const QCUIOrder* icon : hud.GetIconPool()) {
        EXPECT_EQ(icon->GetStaminaGfx().GetFrameCount(), 5u);
        EXPECT_EQ(icon->GetCounter().GetFrameCount(), 3u);
    }
    BBoard_Pause* pause = hud.GetPauseMenu();
    ASSERT_NE(pause, nullptr);
    for (const char* name : {"continue_button", "restart_button", "exit_button"})
        EXPECT_NE(pause->FindChild(name, false), nullptr) << name;
    ASSERT_NE(pause->GetRestartConfirm(), nullptr);
    EXPECT_NE(pause->GetRestartConfirm()->FindChild("ok_buton", false), nullptr);
    EXPECT_NE(pause->GetRestartConfirm()->FindChild("cancel_buton", false), nullptr);
}

TEST_F(DemoHud, TheIconEffectsAreThere) {
    XmlDocument effects = OpenXmlDocument("cfg\\effect.xml");
    ASSERT_NE(effects, nullptr);
    for (const char* action : {"generate_order", "warning_order"}) {
        // The path is relative to the root element. For the first action it reads
        // effect[@name='order_icon']/action[@name='generate_order'], and a query that matches
        // nothing yields a false result.
        std::string query = std::string("effect[@name='order_icon']/action[@name='") + action + "']";
        EXPECT_TRUE(effects->child("root").select_node(query.c_str())) << action;
    }
}

TEST_F(DemoHud, EveryBikeOfTheDemoLevelsHasAnOrderTemplate) {
    TestIcons icons;
    for (const char* file : {"levels\\w01_l01.xml", "levels\\w01.xml"}) {
        XmlDocument level = OpenXmlDocument(file);
        ASSERT_NE(level, nullptr) << file;
        XmlNode node = level->child("root").child("level");
        // A level without an orders element gives an empty range, so it passes here without a
        // check; the skins checked further down cover the endless level.
        for (XmlNode order : node.child("orders").children("order")) {
            std::string type = order.attribute("bike_type").value();
            EXPECT_TRUE(QCUIOrder::GetTemplates().count(type)) << file << " " << type;
        }
    }
    XmlDocument endless = OpenXmlDocument("levels\\w01.xml");
    XmlNode level = endless->child("root").child("level");
    OrderQueue queue;
    queue.SetIconController(&icons);
    // The queue gets three stages before the skins are read, since the loop below expects biker
    // and elf skins in each of them.
    queue.SetEndlessStages(std::vector<StageSettings>(3), "w01");
    // Clearing here limits the next check to messages from LoadStageSkins.
    mLog.Clear();
    queue.LoadStageSkins(level);
    EXPECT_EQ(mLog.Size(), 0u) << mLog.Text();
    for (const StageSettings& stage : queue.GetStages()) {
        EXPECT_GT(stage.bikerSkinCount, 0);
        EXPECT_GT(stage.elfSkinCount, 0);
    }
    // A skin name is used as a template key, just like the bike_type of an order above.
    for (const std::string& skin : queue.GetBikerSkins())
        EXPECT_TRUE(QCUIOrder::GetTemplates().count(skin)) << skin;
}

}  // namespace
