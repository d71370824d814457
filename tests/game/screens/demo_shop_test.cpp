// The demo data's upgrade shop as cfg\ui.xml describes it, with the effects of its row and the
// pictures of every upgrade of the catalogue.
#include <gtest/gtest.h>

#include <string>

#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"
#include "engine/textures/texture_manager.h"
#include "game/screens/ingame/board_buy.h"
#include "game/screens/ingame/board_upgrade.h"
#include "game/upgrade_manager.h"
#include "support/log_capture.h"
#include "ui/button.h"
#include "ui/text.h"
#include "ui/upgrade_ico.h"

namespace {

// Mounts the built data archive and checks that its documents agree with each other and with the
// classes that read them. The fixture opens the interface and configuration documents once per
// test. From their nodes the tests build a shop, follow each tile's scroll effect to its command,
// and look up each catalogue upgrade's textures. The sizes 96 and 136 and the 1024 by 768 screen
// recur across the tests, so a layout change has to keep them in step.
class DemoShop : public ::testing::Test {
  protected:
    // The archive must be mounted before the documents are opened. A fatal failure here keeps the
    // test body from running, so the tests use both documents without checking them again.
    void SetUp() override {
        GetPakInterface()->RemoveAllPakFiles();
        ASSERT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
        mUi = OpenXmlDocument("cfg\\ui.xml");
        mConfig = OpenXmlDocument("cfg\\cfg.xml");
        ASSERT_TRUE(mUi && mConfig);
    }
    // Runs even when SetUp failed, so the shared pak interface does not carry this archive into
    // the next test.
    void TearDown() override { GetPakInterface()->RemoveAllPakFiles(); }

    LogCapture mLog;
    XmlDocument mUi, mConfig;
};

TEST_F(DemoShop, TheShopHasItsChildrenAndARowOfThreeTilesBetweenTwoSpares) {
    BBoard_Upgrade shop(mUi->child("root"));
    EXPECT_EQ(mLog.Size(), 0u) << mLog.Text();
    // The cast yields null for a missing child as well as for one of another type, so one check
    // covers both.
    for (const char* name : {"upgrade_next_button", "scrol_upgrade_left", "scrol_upgrade_right"})
        EXPECT_NE(dynamic_cast<QCButton*>(shop.FindChild(name, false)), nullptr) << name;
    EXPECT_NE(dynamic_cast<QCText*>(shop.FindChild("current_money_procces", false)), nullptr);
    ASSERT_NE(shop.GetMask(), nullptr);
    EXPECT_EQ(shop.GetMask()->GetLogicalRect(), (platform::Rect{0, 0, 1024, 768}));
    EXPECT_TRUE(shop.IsModal());
    ASSERT_EQ(shop.GetIcons().size(), 5u);
    for (size_t i = 0; i < shop.GetIcons().size(); ++i) {
        QCUpgradeIco* tile = shop.GetIcons()[i];
        ASSERT_NE(tile->GetIconButton(), nullptr) << i;
        EXPECT_NE(tile->GetCostText(), nullptr) << i;
        for (int state = 0; state < QCButton::kStates; ++state)
            EXPECT_EQ(tile->GetIconButton()->GetFrames(QCButton::State(state)).GetFrameWidth(0), 96) << i;
        // Only the tiles in view take the pointer; the spares lie under the arrows.
        bool spare = i == 0 || i + 1 == shop.GetIcons().size();
        // With five tiles, indexes 0 and 4 are the spares and 1 to 3 take clicks.
        EXPECT_EQ(tile->GetIconButton()->IsMouseVisible(), !spare) << i;
        // The first tile has no left neighbour, and i - 1 would wrap around at zero.
        if (i > 0) {
            EXPECT_EQ(tile->GetLogicalRect().x - shop.GetIcons()[i - 1]->GetLogicalRect().x, 136) << i;
        }
    }
    QCBoard_Buy* buy = shop.GetBuyPanel();
    ASSERT_NE(buy, nullptr);
    EXPECT_FALSE(buy->IsVisible());
    EXPECT_NE(buy->GetOkButton(), nullptr);
    EXPECT_NE(buy->GetCancelButton(), nullptr);
    for (const char* name : {"upgrade_ico", "about_upgrade_label", "upgrade_cost_money_label"})
        EXPECT_NE(buy->FindChild(name, false), nullptr) << name;
}

// Every tile slides both ways by the distance between two tiles.
TEST_F(DemoShop, EveryTileHasBothScrollEffects) {
    XmlDocument effects = OpenXmlDocument("cfg\\effect.xml");
    ASSERT_NE(effects, nullptr);
    XmlNode ui = mUi->child("root").select_node("element[@name='hud_upgrade']").node();
    int tiles = 0;
    for (XmlNode tile : ui.children("element")) {
        if (std::string(tile.attribute("type").value()) != "upgrade_ico") continue;
        ++tiles;
        std::string effect = tile.attribute("effect").value();
        for (const char* action : {"on_left_scroll", "on_right_scroll"}) {
            // The effect's action only names a command; the distance is found by a second query
            // for that command's offset function.
            std::string query = "effect[@name='" + effect + "']/action[@name='" + action + "']";
            XmlNode bound = effects->child("root").select_node(query.c_str()).node();
            ASSERT_TRUE(bound) << effect << " " << action;
            std::string command = "command[@name='" + std::string(bound.attribute("command").value()) +
                                  "']/range/function[@name='offset']";
            XmlNode offset = effects->child("root").select_node(command.c_str()).node();
            ASSERT_TRUE(offset) << effect << " " << action;
            // The sign gives the direction and is dropped here: -136 and 136 both pass, while a
            // missing attribute reads as 0 and fails.
            EXPECT_EQ(std::abs(offset.attribute("tox").as_int()), 136) << effect << " " << action;
        }
    }
    // Without this count the loop would pass on a layout that has no tiles at all.
    EXPECT_EQ(tiles, 5);
}

// Each upgrade has its icon, its icon under the pointer, its icon that cannot be bought and its
// preview, drawn into the archive; its card stays on the screen, below the shop's board.
TEST_F(DemoShop, EveryUpgradeHasItsPicturesAndItsCardOnTheScreen) {
    TextureManager textures;
    ASSERT_TRUE(textures.Load(mUi->child("root")));
    EXPECT_FALSE(textures.GetTexture("upgrade_mask").IsEmpty());
    QCUpgradeManager upgrades;
    upgrades.LoadCatalogue(mConfig->child("root"));
    // The café's eight, the second world's performers, the toy workshop's two and the hill hut's two.
    ASSERT_EQ(upgrades.GetCatalogue().size(), 15u);
    XmlNode card = mUi->child("root").select_node("element[@name='buy_dialog']").node();
    ASSERT_TRUE(card);
    int width = card.attribute("width").as_int(), height = card.attribute("height").as_int();
    for (const auto& [id, desc] : upgrades.GetCatalogue()) {
        for (const std::string& picture :
             {desc.ui_element, desc.ui_element_over, desc.disabled_ui_element, desc.dialog_ui_element}) {
            TextureRef texture = textures.GetTexture(picture);
            ASSERT_FALSE(texture.IsEmpty()) << id << " " << picture;
            texture.Acquire();
            std::shared_ptr<platform::Image> image = texture.GetImage();
            ASSERT_NE(image, nullptr) << picture;
            // The preview is told apart by its name, so an icon sharing that name would be held to
            // the full screen size too.
            bool preview = picture == desc.dialog_ui_element;
            EXPECT_EQ(image->GetWidth(), preview ? 1024 : 96) << picture;
            EXPECT_EQ(image->GetHeight(), preview ? 768 : 96) << picture;
        }
        EXPECT_GE(desc.dialog_pos_x, 0) << id;
        EXPECT_LE(desc.dialog_pos_x + width, 1024) << id;
        // Together with the next check this limits the card's height to 768 - 250 = 518.
        EXPECT_GE(desc.dialog_pos_y, 250) << id;
        EXPECT_LE(desc.dialog_pos_y + height, 768) << id;
    }
}

}  // namespace
