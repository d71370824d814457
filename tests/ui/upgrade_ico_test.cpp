/*
 * Checks a shop tile that wraps an icon button and a cost text: which children it accepts, how new
 * icon textures reach the button's frames, and how events travel up to the dialog around it. The
 * fixture builds a recording shop from an inline layout with one proper tile and one whose
 * children have swapped classes. Texture use counts show when frames really hold a texture, which
 * depends on the shop being visible. Events start at the icon button or the tile, and the shop
 * stores them with their sender.
 */
#include "ui/upgrade_ico.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/textures/texture_manager.h"
#include "graphics/effect_runner.h"
#include "platform/widgets/widget_manager.h"
#include "support/data_folder_fixture.h"
#include "ui/button.h"
#include "ui/text.h"
#include "ui/ui_fixture.h"

namespace {

// The shop around the tiles: what they pass up to it.
class Shop : public QCDialog {
  public:
    using QCDialog::QCDialog;
    // The overrides only record and do not call the base class, so the lists hold exactly what the
    // tile passed up, in order.
    void OnButtonClick(platform::Widget* sender) override { clicks.push_back(sender); }
    void ButtonMouseEnter(platform::Widget* sender) override { calls.push_back({"enter", sender}); }
    void ButtonMouseLeave(platform::Widget* sender) override { calls.push_back({"leave", sender}); }
    void OnEffectFinished(const std::string& command, QEffectItem* item) override {
        finished.push_back({command, item});
    }

    std::vector<platform::Widget*> clicks;
    std::vector<std::pair<std::string, platform::Widget*>> calls;
    std::vector<std::pair<std::string, QEffectItem*>> finished;
};

// A shop of two tiles: "tile" with its icon button and cost text, and "odd", whose children have the
// right names but the wrong types.
constexpr const char* kLayout = R"(<root>
  <texture id="blank" file="blank.png"/>
  <texture id="griddle" file="griddle.png"/>
  <texture id="griddle_over" file="griddle_over.png"/>
  <element type="dialog" name="shop" x="0" y="0" width="400" height="300" visible="true">
    <element type="upgrade_ico" name="tile" x="10" y="10" width="120" height="140" visible="true" effect="slide">
      <element type="button" name="ico_product" x="12" y="6" width="96" height="96" visible="true">
        <texture id="normal" texture="blank" width="96" height="96"/>
        <texture id="over" texture="blank" width="96" height="96"/>
        <texture id="down" texture="blank" width="96" height="96"/>
        <texture id="disabled" texture="blank" width="96" height="96"/>
        <texture id="disabled" texture="blank" width="48" height="48"/>
      </element>
      <element type="text" name="current_cost" x="0" y="110" width="120" height="24" visible="true"/>
    </element>
    <element type="upgrade_ico" name="odd" x="150" y="10" width="120" height="140" visible="true">
      <element type="text" name="ico_product" x="0" y="0" width="96" height="96" visible="true"/>
      <element type="button" name="current_cost" x="0" y="110" width="120" height="24" visible="true"/>
    </element>
  </element>
</root>)";

class UpgradeIcoTest : public DataFolderTest, protected UiEffects {
  protected:
    // Files come first, then the textures, then the shop whose frames refer to those textures by
    // name. The tiles are looked up last, once loading has made them.
    void SetUp() override {
        DataFolderTest::SetUp();
        for (const char* file : {"blank.png", "griddle.png", "griddle_over.png"})
            WritePng(file, 96, 96, [](int, int) { return 0xFF808080u; });
        XmlNode root = Root(kLayout);
        mTextures->Load(root);
        mShop.LoadByName(root, "shop");
        mManager.AddWidget(&mShop);
        tile = dynamic_cast<QCUpgradeIco*>(mShop.FindChild("tile", false));
        odd = dynamic_cast<QCUpgradeIco*>(mShop.FindChild("odd", false));
        // A fatal failure in SetUp skips the test body, so the tests can use both pointers without
        // checking them again.
        ASSERT_TRUE(tile && odd);
    }
    void TearDown() override {
        mManager.RemoveWidget(&mShop);
        DataFolderTest::TearDown();
    }
    // The texture each frame of a state of the tile's icon button shows, with its size.
    std::vector<std::string> Textures(QCButton::State state) {
        std::vector<std::string> names;
        // A button keeps a separate frame sequence for each state. The strings read like "griddle
        // 48x48", with "-" for a frame that has no texture.
        FrameSequence& frames = tile->GetIconButton()->GetFrames(state);
        for (size_t i = 0; i < frames.GetFrameCount(); ++i) {
            const TextureEntry* entry = frames.GetFrame(i)->GetTexture().GetEntry();
            names.push_back((entry ? entry->name : std::string("-")) + " " +
                            std::to_string(frames.GetFrameWidth(i)) + "x" +
                            std::to_string(frames.GetFrameHeight(i)));
        }
        return names;
    }

    ScopedService<TextureManager> mTextures;
    platform::WidgetManager mManager{1024, 768};
    // Declared after the textures and the manager, so it is destroyed before them. The two
    // pointers below refer to its children and own nothing.
    Shop mShop;
    QCUpgradeIco* tile = nullptr;
    QCUpgradeIco* odd = nullptr;
};

TEST_F(UpgradeIcoTest, KeepsItsIconButtonAndCostTextOnlyWhenTheyAreOfTheirClass) {
    ASSERT_NE(tile->GetIconButton(), nullptr);
    EXPECT_EQ(tile->GetIconButton(), tile->FindChild("ico_product", false));
    EXPECT_EQ(tile->GetCostText(), tile->FindChild("current_cost", false));
    EXPECT_TRUE(tile->IsIconButton(tile->GetIconButton()));
    EXPECT_FALSE(tile->IsIconButton(tile->GetCostText()));
    EXPECT_FALSE(tile->IsIconButton(nullptr));
    EXPECT_EQ(odd->GetIconButton(), nullptr);
    EXPECT_EQ(odd->GetCostText(), nullptr);
    // This tile has no icon button, so its stored pointer is null too. The answer must still be
    // no, which a bare comparison of the two pointers would get wrong.
    EXPECT_FALSE(odd->IsIconButton(nullptr));

    tile->SetCost(u"40");
    EXPECT_EQ(tile->GetCostText()->GetLabel(), u"40");
    odd->SetCost(u"40");  // nothing to show it on
    // With neither child accepted, both setters have to do nothing; the test passes if the calls
    // simply return.
    odd->SetIconTextures("griddle", "griddle_over");
}

TEST_F(UpgradeIcoTest, IconTexturesGoOnEveryFrameWithItsSizeAndTheOverTextureOnTheOverState) {
    tile->SetIconTextures("griddle", "griddle_over");
    EXPECT_EQ(Textures(QCButton::kNormal), (std::vector<std::string>{"griddle 96x96"}));
    EXPECT_EQ(Textures(QCButton::kOver), (std::vector<std::string>{"griddle_over 96x96"}));
    EXPECT_EQ(Textures(QCButton::kDown), (std::vector<std::string>{"griddle 96x96"}));
    // The second disabled frame keeps its 48x48 although the texture itself is 96x96: the size
    // belongs to the frame and survives the change of texture.
    EXPECT_EQ(Textures(QCButton::kDisabled), (std::vector<std::string>{"griddle 96x96", "griddle 48x48"}));
    // On screen the button holds its new textures, and the old ones are let go.
    EXPECT_EQ(mTextures->GetUseCount("griddle"), 4);
    EXPECT_EQ(mTextures->GetUseCount("griddle_over"), 1);
    EXPECT_EQ(mTextures->GetUseCount("blank"), 0);

    // An empty name leaves the icon as it was.
    for (const auto& names : {std::pair{"", "griddle"}, std::pair{"blank", ""}}) {
        // One empty name is enough to refuse the whole call. The over state shows it in both
        // cases: it would otherwise turn to "griddle" in the first and lose its texture in the
        // second.
        tile->SetIconTextures(names.first, names.second);
        EXPECT_EQ(Textures(QCButton::kOver), (std::vector<std::string>{"griddle_over 96x96"}));
    }

    // Off screen the new textures wait until the tile shows.
    mShop.ApplyVisibility(false);
    tile->SetIconTextures("blank", "blank");
    // The names are taken while hidden but nothing is held: hiding released the griddle textures,
    // and the blank ones are not acquired yet.
    EXPECT_EQ(mTextures->GetUseCount("blank"), 0);
    EXPECT_EQ(mTextures->GetUseCount("griddle"), 0);
    mShop.ApplyVisibility(true);
    // One normal, one over, one down and two disabled frames now each hold "blank".
    EXPECT_EQ(mTextures->GetUseCount("blank"), 5);
}

TEST_F(UpgradeIcoTest, ClicksPointerAndEffectEndsReachTheShopWithTheirSender) {
    QCButton* icon = tile->GetIconButton();
    // The events start at the button and pass through the tile, yet the sender the shop sees is
    // still the button.
    icon->MouseEnter();
    icon->MouseLeave();
    EXPECT_EQ(mShop.calls,
              (std::vector<std::pair<std::string, platform::Widget*>>{{"enter", icon}, {"leave", icon}}));
    tile->OnButtonClick(icon);
    EXPECT_EQ(mShop.clicks, (std::vector<platform::Widget*>{icon}));

    // The tile's own effect ends, reported with the tile as the item.
    ASSERT_NE(tile->RunAction("onshow", false), nullptr);
    // Sixty frames of 0.01 seconds give the effect 0.6 seconds to end, and the size check then
    // also proves that the end is reported just once.
    Frames(60);
    ASSERT_EQ(mShop.finished.size(), 1u);
    // What is reported is the effect's command, not the "onshow" action that started it.
    EXPECT_EQ(mShop.finished[0].first, "slide");
    EXPECT_EQ(mShop.finished[0].second, static_cast<QEffectItem*>(tile));
}

}  // namespace
