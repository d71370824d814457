/*
 * Drives the upgrade shop of a level inside a small game built from XML, pictures and texts the
 * tests make themselves. Build makes a fresh game and fetches its shop and buy panel, Level sets
 * what is offered, owned and in hand, and Open shows the shop; they go in that order, since Build
 * throws away what Level loaded into the game. A test then points at tiles, presses buttons and
 * reads back tiles, mask, panel, money and upgrade flags. Career money comes from the stored
 * record of an earlier level, endless money from the running game, so prices are checked in both
 * modes.
 */
#include "game/screens/ingame/board_upgrade.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/settings/pref.h"
#include "engine/text/localization_table.h"
#include "engine/textures/texture_manager.h"
#include "game/game.h"
#include "game/hud/hud.h"
#include "game/screens/ingame/board_buy.h"
#include "graphics/effect.h"
#include "graphics/effect_runner.h"
#include "platform/utf.h"
#include "support/data_folder_fixture.h"
#include "support/sound_recorder.h"
#include "support/test_screens.h"
#include "support/test_tutorial.h"
#include "support/user_folders.h"
#include "ui/button.h"
#include "ui/text.h"
#include "ui/upgrade_ico.h"

namespace {

// The game of the tests: the shop from the test's description, the endless flag set by the test.
class ShopGame : public QCGame_FrostelCasual {
  public:
    explicit ShopGame(XmlNode uiRoot) : QCGame_FrostelCasual(uiRoot) {}
    using QCBoard_Game::SetEndless;
};

// Both slides move a tile by 110, the distance between two tiles, in 0.2 s, so a finished slide
// stands exactly one place further. "tile" has both scroll actions, "still" has an action but
// neither of those, and "fading" keeps a closing widget visible until its blend is nearly done:
// the visible function switches it off at 0.99.
constexpr const char* kEffects = R"(<root>
  <command name="slide_left" period="0.2">
    <range type="range" from="0" to="1"><function name="offset" fromx="0" fromy="0" tox="-110" toy="0"/></range>
  </command>
  <command name="slide_right" period="0.2">
    <range type="range" from="0" to="1"><function name="offset" fromx="0" fromy="0" tox="110" toy="0"/></range>
  </command>
  <command name="fade_out" period="0.2">
    <range type="range" from="0" to="1"><function name="blend" from="1" to="0"/></range>
    <range type="point" from="0.99"><function name="visible" visible="false"/></range>
  </command>
  <effect name="fading">
    <action name="onhide" command="fade_out"/>
  </effect>
  <effect name="still">
    <action name="wave" command="slide_left"/>
  </effect>
  <effect name="tile">
    <action name="on_left_scroll" command="slide_left"/>
    <action name="on_right_scroll" command="slide_right"/>
  </effect>
</root>)";

// The upgrades of the levels, cheapest first by name: u1 40, u2 60, u3 80, u4 100, u5 500, and u6,
// which needs u1; their endless costs are twice as much. u7's prices are below zero, u8's the
// dearest there are. u0 needs u1 too, and comes before it in the shop list.
const char* const kUpgradeIds[] = {"u0", "u1", "u2", "u3", "u4", "u5", "u6", "u7", "u8"};
// This is 2147483647, the largest int32_t, so a single coin added to it would already overflow.
constexpr int32_t kDearest = std::numeric_limits<int32_t>::max();

// Writes one upgrade_flags element for each row of the table. The texture names are made from the
// id and must match those in Textures. The panel's x starts at 100 and grows by 50, so u1 opens at
// 100, u2 at 150 and u0, written last, at 500; a panel placed for the wrong upgrade is found out
// by its x.
std::string Catalogue() {
    const struct {
        const char* id;
        int32_t cost;
        const char* dependence;
        int32_t endlessCost;
    } upgrades[] = {
        {"u1", 40, "", 80},    {"u2", 60, "", 120},  {"u3", 80, "", 160},  {"u4", 100, "", 200},
        {"u5", 500, "", 1000}, {"u6", 30, "u1", 60}, {"u7", -50, "", -50}, {"u8", kDearest, "", kDearest},
        {"u0", 20, "u1", 40}};
    std::string xml;
    int x = 100;
    for (const auto& u : upgrades) {
        std::string id = u.id;
        xml += "<upgrade_flags upgrade_id=\"" + id + "\" ui_element=\"" + id + "\" ui_element_over=\"" + id +
               "_over\" dialog_ui_element=\"" + id + "_mask\" disabled_ui_element=\"" + id +
               "_off\" desc_loc_id=\"desc_" + id + "\" cost=\"" + std::to_string(u.cost) +
               "\" endless_cost=\"" + std::to_string(u.endlessCost) + "\" dialog_pos_x=\"" +
               std::to_string(x) + "\" dialog_pos_y=\"420\" dependence=\"" + u.dependence + "\"/>";
        x += 50;
    }
    return xml;
}

// Declares four pictures for each upgrade (plain, _over, _off and _mask) besides the blank one and
// the shop's plain mask. SetUp writes the files, so a name added here needs its file there.
std::string Textures() {
    std::string xml = R"(<texture id="blank" file="blank.png"/><texture id="upgrade_mask" file="mask.png"/>)";
    for (const char* id : kUpgradeIds)
        for (const char* suffix : {"", "_over", "_off", "_mask"}) {
            std::string name = std::string(id) + suffix;
            xml += "<texture id=\"" + name + "\" file=\"" + name + ".png\"/>";
        }
    return xml;
}

std::string Button(const std::string& name, const char* rect, const char* extra = "") {
    return "<element type=\"button\" name=\"" + name + "\" " + rect + " visible=\"true\" " + extra +
           "><texture id=\"normal\" texture=\"blank\"/><texture id=\"over\" texture=\"blank\"/>"
           "<texture id=\"down\" texture=\"blank\"/><texture id=\"disabled\" texture=\"blank\"/></element>";
}

// The shop with a row of that many tiles, 110 apart, each with the effect named, and its buy panel.
std::string Layout(int tiles, const std::string& tileEffect = "tile", const std::string& shopEffect = "") {
    // The textures stand in the same document as the widgets, so that one text serves both the
    // texture manager and the game.
    std::string xml =
        "<root>" + Textures() +
        R"(<element type="dialog" name="hud" x="0" y="0" width="1024" height="768">)" +
        Button("endless_upgrade", R"(x="700" y="10" width="100" height="40")") + "</element>" +
        R"(<element type="dialog" name="hud_upgrade" x="0" y="0" width="1024" height="768" effect=")" +
        shopEffect + R"(">
    <element type="dialog" name="mask" x="0" y="0" width="1024" height="768" visible="true"/>
    <element type="text" name="current_money_procces" x="800" y="80" width="200" height="30" visible="true"/>
    <element type="dialog" name="hint" x="10" y="10" width="20" height="20"/>)" +
        Button("upgrade_next_button", R"(x="800" y="150" width="100" height="40")") +
        Button("scrol_upgrade_left", R"(x="40" y="100" width="40" height="40")") +
        Button("scrol_upgrade_right", R"(x="700" y="100" width="40" height="40")") +
        Button("tutorial_button", R"(x="900" y="10" width="40" height="40")");
    // Tiles are 100 wide with a gap of 10: tile 0 stands at 10, tile 1 at 120, tile 4 at 450. An
    // empty tileEffect leaves the attribute out altogether, which is a case of its own next to an
    // effect without scroll actions.
    for (int i = 0; i < tiles; ++i)
        xml +=
            "<element type=\"upgrade_ico\" name=\"tile_" + std::to_string(i) + "\" x=\"" +
            std::to_string(10 + 110 * i) + "\" y=\"80\" width=\"100\" height=\"120\" visible=\"true\"" +
            (tileEffect.empty() ? std::string() : " effect=\"" + tileEffect + "\"") + ">" +
            Button("ico_product", R"(x="2" y="0" width="96" height="96")") +
            R"(<element type="text" name="current_cost" x="0" y="96" width="100" height="24" visible="true"/>
               </element>)";
    xml += R"(</element>
  <element type="dialog" name="buy_dialog" x="0" y="0" width="300" height="160">
    <element type="dialog" name="upgrade_ico" x="10" y="10" width="40" height="40" visible="true"/>
    <element type="text" name="about_upgrade_label" x="60" y="10" width="230" height="60" visible="true"/>
    <element type="text" name="upgrade_cost_money_label" x="60" y="80" width="100" height="24" visible="true"/>)" +
           Button("confirm_ok_btn", R"(x="20" y="110" width="100" height="40")") +
           Button("cancel_btn", R"(x="180" y="110" width="100" height="40")") + "</element></root>";
    return xml;
}

class ShopTest : public DataFolderTest {
  protected:
    // Prepares what the game draws on before there is a game: picture files, effects, texts,
    // preferences and textures. The profile comes last, since the hook that writes its upgrade
    // names asks the upgrade manager, which has its catalogue once Build is done.
    void SetUp() override {
        DataFolderTest::SetUp();
        WritePng("blank.png", 96, 96, [](int, int) { return 0xFF808080u; });
        WritePng("mask.png", 64, 48, [](int, int) { return 0x80000000u; });
        for (const char* id : kUpgradeIds)
            for (const char* suffix : {"", "_over", "_off", "_mask"})
                WritePng(std::string(id) + suffix + ".png", 96, 96, [](int, int) { return 0xFF406080u; });
        mEffects->LoadEffectCommands(Root(kEffects));
        mEffects->LoadEffects(Root(kEffects));
        std::string texts = "<root>";
        for (const char* id : kUpgradeIds)
            texts += "<loc id=\"desc_" + std::string(id) + "\" text=\"About " + id + "\"/>";
        mTexts->LoadFromRoot(Root(texts + "</root>"));
        std::string path;
        ASSERT_TRUE(BuildSettingsPath(path));
        // The hook looks the manager up when it is called, not here, so it follows the game from
        // one Build to the next.
        PrefHooks hooks;
        hooks.writeUpgradeNames = [](ProfileImage& profile) {
            GetUpgradeManager()->WriteUpgradeNames(profile);
        };
        mScreens.pref.SetHooks(hooks);
        mScreens.pref.Load();
        mTextures->Load(Root(Layout(1)));
        Build(5);
        ASSERT_TRUE(mScreens.pref.CreateProfile(u"Anna"));
    }
    // The tutorial slot was installed over the game's own, so it is taken out first; then the game
    // goes while the services and the data folder are still there.
    void TearDown() override {
        mTutorialSlot.reset();
        mGame.reset();
        DataFolderTest::TearDown();
    }
    // A game whose shop has that many tiles, its catalogue loaded.
    void Build(int tiles, const std::string& tileEffect = "tile", const std::string& shopEffect = "") {
        // The old slot and game are gone before the new game is made. Assigning the new game
        // straight away would construct it while the old one was still alive. The shop and buy
        // pointers of the old game dangle from here until they are fetched again below.
        mTutorialSlot.reset();
        mGame.reset();
        XmlNode ui = Root(Layout(tiles, tileEffect, shopEffect));
        mGame = std::make_unique<ShopGame>(ui);
        // The test's tutorial stands in for the game's own.
        mTutorialSlot = std::make_unique<ServiceInstall<QITutorial>>(&mTutorial);
        mGame->GetUpgrades().LoadCatalogue(Root("<root>" + Catalogue() + "</root>"));
        shop = mGame->GetUpgradeShop();
        ASSERT_NE(shop, nullptr);
        buy = shop->GetBuyPanel();
        ASSERT_NE(buy, nullptr);
        mGame->ApplyVisibility(true);
    }
    // The level "here" offering the upgrades, owned as the record of "before" says, with its money.
    void Level(const std::vector<std::string>& offered, int32_t careerMoney,
               std::vector<std::string> owned = {}, bool endless = false) {
        // Career money is not set directly: it is the best score of "before" less the prices of
        // the upgrades owned there. With 100 and u1 owned, 100 - 40 = 60 is left to spend. The
        // check_upgrade_levels element below ties the level to that record.
        LevelRecord record;
        record.levelId = "before";
        record.state = 3;
        record.bestScore = careerMoney;
        for (const std::string& id : owned)
            record.upgrades[FindUpgradeIndex(mScreens.pref.GetProfile(), id)] = 1;
        ASSERT_TRUE(mScreens.pref.StoreLevelRecord("before", &record));
        std::string xml = std::string("<root><level endless=\"") + (endless ? "1" : "0") +
                          "\"><check_upgrade_levels level_name=\"before\"/>";
        for (const std::string& id : offered) xml += "<upgrades upgrade_id=\"" + id + "\"/>";
        mGame->GetUpgrades().LoadLevelUpgrades(Root(xml + "</level></root>").child("level"));
        mGame->SetEndless(endless);
    }
    void Open() {
        shop->Show();
        ASSERT_TRUE(shop->IsVisibleInTree());
    }
    // Counts the spare tiles too: tile 0 is the unseen one at the left end, so the first upgrade a
    // player sees is on tile 1.
    QCUpgradeIco* Tile(int i) { return shop->GetIcons()[size_t(i)]; }
    QCButton* Icon(int i) { return Tile(i)->GetIconButton(); }
    QCCandyWidget* Child(const std::string& name) { return shop->FindChild(name, false); }
    // What the row shows: a tile's cost, "-" for a hidden one.
    std::vector<std::string> Row() {
        // A tile counts as hidden by its visibility, not by its alpha. A spare tile that holds an
        // upgrade therefore gives its cost here, although the player sees nothing of it.
        std::vector<std::string> costs;
        for (QCUpgradeIco* tile : shop->GetIcons())
            costs.push_back(tile->IsVisible() ? platform::Utf16ToUtf8(tile->GetCostText()->GetLabel()) : "-");
        return costs;
    }
    std::string TextureOf(int tile, QCButton::State state = QCButton::kNormal) {
        const TextureEntry* entry = Icon(tile)->GetFrames(state).GetFrame(0)->GetTexture().GetEntry();
        return entry ? entry->name : "";
    }
    std::string MaskTexture() {
        SpriteFrame* frame = shop->GetMask()->GetBackground().GetFrame(0);
        const TextureEntry* entry = frame ? frame->GetTexture().GetEntry() : nullptr;
        return entry ? entry->name : "";
    }
    std::string Money() {
        return platform::Utf16ToUtf8(dynamic_cast<QCText*>(Child("current_money_procces"))->GetLabel());
    }
    std::string PanelText(const char* name) {
        return platform::Utf16ToUtf8(dynamic_cast<QCText*>(buy->FindChild(name, false))->GetLabel());
    }
    // Calls the button's listener directly, so a disabled or hidden button still delivers its
    // click. Several tests rely on this to show that the shop itself refuses. The widget must be a
    // button with a listener, as neither is checked.
    void Click(platform::Widget* button) {
        dynamic_cast<QCButton*>(button)->GetListener()->ButtonDepress(button);
    }
    // Frames of the shop and its effects, 10 ms each.
    void Frames(int count) {
        // The effects step before the shop, so the shop's Tick runs on their state of the same
        // frame. Thirty frames are 0.3 s, enough for a slide or fade of 0.2 s.
        for (int i = 0; i < count; ++i) {
            mRunner->Update(0.01f);
            shop->Tick();
        }
    }

    // The order of the members matters: mHost takes the address of mScreens, and mTutorial has to
    // outlive the slot that points at it. In reverse order the game is destroyed before the
    // services declared above it.
    ScopedUserFolders mFolders;
    ScopedService<TextureManager> mTextures;
    ScopedService<LocalizationTable> mTexts;
    ScopedService<EffectLibrary> mEffects;
    ScopedService<WidgetEffectRunner> mRunner;
    TestScreens mScreens;
    ServiceInstall<QIScreenHost> mHost{&mScreens};
    TestTutorial mTutorial;
    std::unique_ptr<ShopGame> mGame;
    std::unique_ptr<ServiceInstall<QITutorial>> mTutorialSlot;
    BBoard_Upgrade* shop = nullptr;
    QCBoard_Buy* buy = nullptr;
};

TEST_F(ShopTest, TheRowShowsTheShopListAndScrollsBetweenItsEnds) {
    // A row of five shows three upgrades, with a spare tile at either end. Counting upgrades from
    // 0, tile i holds upgrade first + i - 1: at first 0, tile 4 already has u4 at 100, and at
    // first 2 the tiles hold 60, 80, 100, 500 and nothing. Five upgrades on three places can
    // scroll by 5 - 3 = 2, the lastFirst of the last case.
    const struct {
        const char* name;
        int tiles;
        std::vector<std::string> offered;
        std::vector<std::string> row;  // after opening
        bool leftOff, rightOff;
        int lastFirst;  // after scrolling right as far as it goes
    } cases[] = {
        {"fewer upgrades than tiles", 5, {"u1", "u2"}, {"-", "40", "60", "-", "-"}, true, true, 0},
        {"as many as the tiles show", 5, {"u1", "u2", "u3"}, {"-", "40", "60", "80", "-"}, true, true, 0},
        {"six tiles for three", 6, {"u1", "u2", "u3"}, {"-", "40", "60", "80", "-", "-"}, true, true, 0},
        {"more upgrades than tiles",
         5,
         {"u1", "u2", "u3", "u4", "u5"},
         {"-", "40", "60", "80", "100"},
         true,
         false,
         2},
    };
    for (const auto& c : cases) {
        Build(c.tiles);
        Level(c.offered, 100);
        Open();
        EXPECT_EQ(Row(), c.row) << c.name;
        EXPECT_EQ(Child("scrol_upgrade_left")->IsDisabled(), c.leftOff) << c.name;
        EXPECT_EQ(Child("scrol_upgrade_right")->IsDisabled(), c.rightOff) << c.name;
        // The spare tiles at both ends are there for the slide, unseen.
        EXPECT_EQ(Tile(0)->GetAlpha(), 0.0f) << c.name;
        EXPECT_EQ(Tile(c.tiles - 1)->GetAlpha(), 0.0f) << c.name;
        EXPECT_EQ(Tile(1)->GetAlpha(), 1.0f) << c.name;

        // Four rounds are more than the two steps there are, so the later ones press against the
        // end. The second click comes during the slide: were it queued behind the first, the row
        // would need 0.4 s and still be scrolling after these 0.3 s.
        for (int i = 0; i < 4; ++i) {
            Click(Child("scrol_upgrade_right"));
            Click(Child("scrol_upgrade_right"));  // while the row slides: nothing more
            Frames(30);
            EXPECT_FALSE(shop->IsScrolling()) << c.name;
        }
        EXPECT_EQ(shop->GetFirst(), c.lastFirst) << c.name;
        EXPECT_TRUE(Child("scrol_upgrade_right")->IsDisabled()) << c.name;
        if (c.lastFirst > 0) {
            EXPECT_EQ(Row(), (std::vector<std::string>{"60", "80", "100", "500", "-"})) << c.name;
            EXPECT_FALSE(Child("scrol_upgrade_left")->IsDisabled()) << c.name;
            // The slide's offset is undone once the tiles have taken over their neighbours'
            // upgrades; left in place, it would show the row 110 to the side.
            EXPECT_EQ(Tile(1)->GetOffset(), (IntPoint{0, 0})) << c.name;
        }
        for (int i = 0; i < 4; ++i) {
            Click(Child("scrol_upgrade_left"));
            Frames(30);
        }
        EXPECT_EQ(shop->GetFirst(), 0) << c.name;
        EXPECT_EQ(Row(), c.row) << c.name;
        EXPECT_TRUE(Child("scrol_upgrade_left")->IsDisabled()) << c.name;
    }
}

// A price below zero in the data is free, never money in hand; the dearest price is paid to the
// last coin without wrapping, and one coin short it is not paid.
TEST_F(ShopTest, PricesNeverGoBelowZeroNorWrap) {
    // The shown price stands on tile and panel, and after is the money left. A price of -50 shows
    // 0 and leaves 100 at 100; taken as it stands, it would raise the money to 150. With
    // 2147483646 in hand the dearest price is one coin too much, and the money stays.
    const struct {
        const char* name;
        bool endless;
        const char* id;
        int32_t money;
        std::string shown;
        bool affordable;
        int32_t after;
    } cases[] = {
        {"a price below zero", false, "u7", 100, "0", true, 100},
        {"an endless price below zero", true, "u7", 100, "0", true, 100},
        {"the dearest price", false, "u8", kDearest, std::to_string(kDearest), true, 0},
        {"the dearest endless price", true, "u8", kDearest, std::to_string(kDearest), true, 0},
        {"one coin short", true, "u8", kDearest - 1, std::to_string(kDearest), false, kDearest - 1},
    };
    for (const auto& c : cases) {
        Build(5);
        Level({c.id}, c.endless ? 0 : c.money, {}, c.endless);
        // The money is brought to zero before the amount is added, since the largest int32_t on
        // top of anything above zero would overflow. In career mode the game's own money stays at
        // zero, and the shop has to use the record.
        mGame->AddMoney(-mGame->GetMoney());
        if (c.endless) mGame->AddMoney(c.money);
        Open();
        EXPECT_EQ(Row()[1], c.shown) << c.name;
        Icon(1)->MouseEnter();
        EXPECT_EQ(PanelText("upgrade_cost_money_label"), c.shown) << c.name;
        Click(Icon(1));
        EXPECT_EQ(buy->GetOkButton()->IsDisabled(), !c.affordable) << c.name;
        // OK is pressed whether or not it is enabled, so the code behind it has to refuse a
        // purchase the money does not cover.
        Click(buy->GetOkButton());
        EXPECT_EQ(mGame->GetUpgrades().GetBought().count(c.id), c.affordable ? 1u : 0u) << c.name;
        EXPECT_EQ(shop->GetMoney(), c.after) << c.name;
        EXPECT_EQ(Money(), std::to_string(c.after)) << c.name;
    }
}

// Pictures the textures do not have: the tile of an upgrade without its icon is left out, and an
// upgrade without its preview keeps the plain mask, each with one line; the rest of the shop works.
TEST_F(ShopTest, AMissingPictureLeavesItsTileOrItsPreviewOutWithOneLine) {
    // Both new upgrades share these good pictures, so that each lacks just one: a_ghost its icon,
    // b_dark its preview.
    std::string pictures = R"(ui_element_over="u1_over" disabled_ui_element="u1_off" desc_loc_id="desc_u1")";
    mGame->GetUpgrades().LoadCatalogue(
        Root("<root>" + Catalogue() + R"(<upgrade_flags upgrade_id="a_ghost" ui_element="ghost_icon" )" +
             pictures +
             R"( dialog_ui_element="u1_mask" cost="10" endless_cost="10"/>
        <upgrade_flags upgrade_id="b_dark" ui_element="u1" dialog_ui_element="dark_mask" )" +
             pictures + R"( cost="20" endless_cost="20"/></root>)"));
    // The profile was made with the first catalogue, so the two new names are written into it
    // before Level uses it.
    mGame->GetUpgrades().WriteUpgradeNames(mScreens.pref.GetProfile());
    Level({"a_ghost", "b_dark", "u1"}, 100);
    mLog.Clear();
    Open();
    // a_ghost keeps its place in the list: tile 1 stays hidden, and b_dark and u1 follow on tiles
    // 2 and 3 rather than moving up.
    EXPECT_EQ(Row(), (std::vector<std::string>{"-", "-", "20", "40", "-"}));
    shop->RefreshIcons();
    EXPECT_EQ(mLog.Count("ghost_icon"), 1) << mLog.Text();

    for (int i = 0; i < 2; ++i) {
        Icon(2)->MouseEnter();
        EXPECT_TRUE(buy->IsVisible());
        EXPECT_EQ(buy->GetRecord().id, "b_dark");
        EXPECT_EQ(MaskTexture(), "upgrade_mask");
        EXPECT_TRUE(shop->GetMask()->IsVisible());
        Icon(2)->MouseLeave();
    }
    EXPECT_EQ(mLog.Count("dark_mask"), 1) << mLog.Text();

    // b_dark costs 20 of the 100, so 80 is left. u1 then moves to tile 2, where its own preview
    // replaces the plain mask.
    Icon(2)->MouseEnter();
    Click(Icon(2));
    Click(buy->GetOkButton());
    EXPECT_EQ(mGame->GetUpgrades().GetBought().count("b_dark"), 1u);
    EXPECT_EQ(Money(), "80");
    EXPECT_EQ(Row(), (std::vector<std::string>{"-", "-", "40", "-", "-"}));
    Icon(2)->MouseEnter();
    EXPECT_EQ(MaskTexture(), "u1_mask");
    EXPECT_EQ(mLog.Size(), 2u) << mLog.Text();
}

// Tiles without the scroll effects (no effect at all, one without them, one the library lacks) shift
// the row at once instead of waiting for effect ends that never come.
TEST_F(ShopTest, TilesWithoutScrollEffectsShiftTheRowAtOnce) {
    for (const char* effect : {"", "still", "nowhere"}) {
        Build(5, effect);
        Level({"u1", "u2", "u3", "u4", "u5"}, 100);
        Open();
        Click(Child("scrol_upgrade_right"));
        // No frame passes between the click and this check: the row must have moved within the
        // click itself.
        EXPECT_FALSE(shop->IsScrolling()) << effect;
        EXPECT_EQ(shop->GetFirst(), 1) << effect;
        Click(Child("scrol_upgrade_right"));
        Frames(1);
        EXPECT_EQ(shop->GetFirst(), 2) << effect;
        EXPECT_EQ(Row(), (std::vector<std::string>{"60", "80", "100", "500", "-"})) << effect;
        Click(Child("scrol_upgrade_left"));
        EXPECT_EQ(shop->GetFirst(), 1) << effect;
        // The shop still answers: a purchase after the scrolls.
        Icon(1)->MouseEnter();
        // With first at 1, tile 1 holds u2, whose price of 60 is covered by the money of 100.
        Click(Icon(1));
        Click(buy->GetOkButton());
        EXPECT_EQ(mGame->GetUpgrades().GetBought().count("u2"), 1u) << effect;
    }
}

// Each case points at the first upgrade shown, clicks it and confirms.
TEST_F(ShopTest, PointingShowsThePanelAndTheQuestionBuysOnlyWhatTheMoneyPays) {
    // In "already owned", u6 at 30 is paid from the 60 that u1 left of 100, so 30 remains. Buying
    // u1 also brings up what depends on it: u6 in one case, u0 ahead of u2 in another. The endless
    // cases use the doubled prices, so u1 takes 80 of 100.
    const struct {
        const char* name;
        std::vector<std::string> offered, owned;
        int32_t money;
        bool endless;
        std::string pointed;  // the upgrade of tile 1
        std::string cost;
        bool affordable;
        std::string moneyAfter;
        std::vector<std::string> rowAfter;
    } cases[] = {
        {"enough money", {"u1", "u2"}, {}, 100, false, "u1", "40", true, "60", {"-", "60", "-", "-", "-"}},
        {"just enough", {"u2"}, {}, 60, false, "u2", "60", true, "0", {"-", "-", "-", "-", "-"}},
        {"not enough", {"u5"}, {}, 100, false, "u5", "500", false, "100", {"-", "500", "-", "-", "-"}},
        // An owned upgrade is not for sale; u6 follows its dependence.
        {"already owned",
         {"u1", "u6"},
         {"u1"},
         100,
         false,
         "u6",
         "30",
         true,
         "30",
         {"-", "-", "-", "-", "-"}},
        // A dependence not owned keeps u6 away until it is bought here.
        {"dependence not owned",
         {"u6", "u1"},
         {},
         100,
         false,
         "u1",
         "40",
         true,
         "60",
         {"-", "30", "-", "-", "-"}},
        // Pointed at, u1 meets u0's dependence for the preview; the click still asks about u1.
        {"a follower before it in the list",
         {"u0", "u1", "u2"},
         {},
         100,
         false,
         "u1",
         "40",
         true,
         "60",
         {"-", "20", "60", "-", "-"}},
        {"endless", {"u1", "u2"}, {}, 0, true, "u1", "80", true, "20", {"-", "120", "-", "-", "-"}},
        {"endless, not enough", {"u2"}, {}, 0, true, "u2", "120", false, "100", {"-", "120", "-", "-", "-"}},
    };
    for (const auto& c : cases) {
        Build(5);
        Level(c.offered, c.money, c.owned, c.endless);
        // An endless game gets 100 in hand, whatever it had. A career game gets nothing, so a shop
        // that looked at the game's money instead of the record would find none.
        mGame->AddMoney(c.endless ? 100 - mGame->GetMoney() : -mGame->GetMoney());
        Open();
        // An upgrade too dear has its _off picture for the pointed state too, so it does not light
        // up under the mouse.
        EXPECT_EQ(TextureOf(1), c.affordable ? c.pointed : c.pointed + "_off") << c.name;
        EXPECT_EQ(TextureOf(1, QCButton::kOver), c.affordable ? c.pointed + "_over" : c.pointed + "_off")
            << c.name;
        EXPECT_FALSE(buy->IsVisible()) << c.name;
        EXPECT_EQ(MaskTexture(), "upgrade_mask") << c.name;

        Icon(1)->MouseEnter();
        ASSERT_TRUE(buy->IsVisible()) << c.name;
        UpgradeDesc desc;
        ASSERT_TRUE(mGame->GetUpgrades().FindUpgrade(c.pointed, desc));
        EXPECT_EQ(buy->GetLogicalRect().x, desc.dialog_pos_x) << c.name;
        EXPECT_EQ(buy->GetLogicalRect().y, 420) << c.name;
        EXPECT_EQ(PanelText("upgrade_cost_money_label"), c.cost) << c.name;
        EXPECT_EQ(PanelText("about_upgrade_label"), "About " + c.pointed) << c.name;
        EXPECT_FALSE(buy->GetOkButton()->IsVisible()) << c.name;
        EXPECT_EQ(MaskTexture(), c.pointed + "_mask") << c.name;
        EXPECT_TRUE(mGame->GetUpgrades().IsFlagSet(c.pointed)) << c.name << ": the scene previews it";

        Click(Icon(1));
        EXPECT_TRUE(shop->IsBuying()) << c.name;
        EXPECT_EQ(buy->GetRecord().id, c.pointed) << c.name;
        EXPECT_TRUE(buy->GetOkButton()->IsVisible()) << c.name;
        EXPECT_TRUE(buy->GetCancelButton()->IsVisible()) << c.name;
        EXPECT_EQ(buy->GetOkButton()->IsDisabled(), !c.affordable) << c.name;
        Icon(1)->MouseLeave();  // on the way to the question's buttons
        EXPECT_TRUE(buy->IsVisible()) << c.name;

        // Even a click that reached the disabled OK would not buy on credit.
        Click(buy->GetOkButton());
        EXPECT_FALSE(buy->IsVisible()) << c.name;
        EXPECT_FALSE(shop->IsBuying()) << c.name;
        EXPECT_EQ(mGame->GetUpgrades().GetBought().count(c.pointed), c.affordable ? 1u : 0u) << c.name;
        EXPECT_EQ(Money(), c.moneyAfter) << c.name;
        // The label is also checked against its source: the game's money in endless mode, the
        // upgrade manager's available money in career mode.
        EXPECT_EQ(c.endless ? std::to_string(mGame->GetMoney())
                            : std::to_string(mGame->GetUpgrades().GetAvailableMoney()),
                  c.moneyAfter)
            << c.name;
        EXPECT_EQ(Row(), c.rowAfter) << c.name;
        EXPECT_EQ(MaskTexture(), "upgrade_mask") << c.name;
        // Pointing had set the flag as a preview, so it must be cleared again when nothing was
        // bought and stay on when the purchase went through.
        EXPECT_EQ(mGame->GetUpgrades().IsFlagSet(c.pointed), c.affordable) << c.name;
    }
}

// With four upgrades for three places and 1000 in hand, scrolling and buying would both be
// possible; what stops them is the open question. Cancel then takes the preview flag back and
// leaves nothing bought, and the shop answers again, down to a purchase of u2 and the closing
// button.
TEST_F(ShopTest, WhileAPurchaseIsAskedOnlyItsButtonsWork) {
    Level({"u1", "u2", "u3", "u4"}, 1000);
    Open();
    Icon(1)->MouseEnter();
    Click(Icon(1));
    ASSERT_TRUE(shop->IsBuying());
    Icon(2)->MouseEnter();
    Click(Icon(2));
    Click(Child("upgrade_next_button"));
    Click(Child("scrol_upgrade_right"));
    EXPECT_EQ(buy->GetRecord().id, "u1");
    EXPECT_TRUE(shop->IsVisible());
    EXPECT_FALSE(shop->IsScrolling());
    EXPECT_EQ(MaskTexture(), "u1_mask");

    Click(buy->GetCancelButton());
    EXPECT_FALSE(buy->IsVisible());
    EXPECT_FALSE(shop->IsBuying());
    EXPECT_TRUE(mGame->GetUpgrades().GetBought().empty());
    EXPECT_FALSE(mGame->GetUpgrades().IsFlagSet("u1"));

    // The pointer on another upgrade and a click on it ask about that one.
    Icon(2)->MouseEnter();
    Click(Icon(2));
    EXPECT_EQ(buy->GetRecord().id, "u2");
    Click(buy->GetOkButton());
    EXPECT_EQ(mGame->GetUpgrades().GetBought().count("u2"), 1u);
    Click(Child("upgrade_next_button"));
    EXPECT_FALSE(shop->IsVisible());
}

TEST_F(ShopTest, TheTutorialLocksTheShopButItsButtonStillSpeaks) {
    Level({"u1", "u2", "u3", "u4"}, 1000);
    Open();
    EXPECT_EQ(mTutorial.helper, static_cast<QCTutorialHelper*>(shop));
    Frames(3);
    EXPECT_EQ(mTutorial.updates, 3);
    shop->ShowTutorialDialog("hint", true);
    EXPECT_TRUE(Child("hint")->IsVisible());
    shop->ShowTutorialDialog("hint", false);
    EXPECT_FALSE(Child("hint")->IsVisible());

    // The lock needs both the flag and a shown page. Under it the purchase, the scroll and the
    // closing button do nothing, while the tutorial button gets through and is counted as one
    // event.
    mTutorial.pages = true;
    mTutorial.flags = {"lock_upgrade"};
    Icon(1)->MouseEnter();
    Click(Icon(1));
    Click(Child("scrol_upgrade_right"));
    Click(Child("upgrade_next_button"));
    Click(Child("tutorial_button"));
    EXPECT_FALSE(shop->IsBuying());
    EXPECT_FALSE(shop->IsScrolling());
    EXPECT_TRUE(shop->IsVisible());
    EXPECT_EQ(mTutorial.Count(kEventTutorialButton), 1);

    mTutorial.pages = false;  // the flag holds only while pages are shown
    Click(Child("upgrade_next_button"));
    EXPECT_FALSE(shop->IsVisible());
    EXPECT_EQ(mTutorial.helper, dynamic_cast<QCTutorialHelper*>(mGame->GetHud()));
    // Without this check, a HUD that is no tutorial helper would give null from the cast above and
    // match a null helper.
    EXPECT_NE(mTutorial.helper, nullptr);
}

// While the shop fades out after its close, the pointer and clicks on its tiles neither preview nor
// buy: a preview left on would act in play as if bought.
TEST_F(ShopTest, AClosingShopNeitherPreviewsNorBuys) {
    // The "fading" effect runs on hide, so the closed shop stays visible for about 0.2 s more. The
    // pointer and the clicks below fall into that span, as no frame passes before them.
    Build(5, "tile", "fading");
    Level({"u1", "u2"}, 100);
    Open();
    Click(Child("upgrade_next_button"));
    ASSERT_TRUE(shop->IsHidePending());
    Icon(1)->MouseEnter();
    EXPECT_FALSE(buy->IsVisible());
    EXPECT_FALSE(mGame->GetUpgrades().IsFlagSet("u1"));
    Click(Icon(1));
    Click(buy->GetOkButton());
    Frames(30);
    EXPECT_FALSE(shop->IsVisible());
    EXPECT_FALSE(mGame->GetUpgrades().IsFlagSet("u1"));
    EXPECT_TRUE(mGame->GetUpgrades().GetBought().empty());
    EXPECT_FALSE(mGame->IsPaused());
}

// A career level with upgrades to buy opens the shop after its briefing; its close lets the evening
// begin. A level with nothing to buy goes straight on.
TEST_F(ShopTest, TheBriefingOfALevelWithUpgradesToBuyOpensTheShop) {
    const struct {
        const char* name;
        std::vector<std::string> offered, owned;
        bool shopShown;
    } cases[] = {
        {"upgrades to buy", {"u1", "u2"}, {}, true},
        {"everything owned", {"u1"}, {"u1"}, false},
        {"nothing offered", {}, {}, false},
    };
    for (const auto& c : cases) {
        Build(5);
        Level(c.offered, 100, c.owned);
        // Cleared after Build and Level, so that begun counts what the end of the briefing sets
        // off. With the shop open the evening waits and the count stays 0 until the shop is
        // closed; with nothing to buy it is 1 at once.
        mTutorial.begun.clear();
        mGame->OnBriefingClosed();
        EXPECT_EQ(shop->IsVisible(), c.shopShown) << c.name;
        EXPECT_EQ(mTutorial.begun.size(), c.shopShown ? 0u : 1u) << c.name;
        if (!c.shopShown) continue;
        Click(Child("upgrade_next_button"));
        EXPECT_FALSE(shop->IsVisible()) << c.name;
        EXPECT_EQ(mTutorial.begun.size(), 1u) << c.name;
        EXPECT_FALSE(mGame->IsPaused()) << c.name;
    }
}

// The endless HUD's button: enabled while an upgrade still to buy costs no more than the money,
// with a sound when it becomes so; it opens the shop over the paused level.
TEST_F(ShopTest, TheEndlessHudButtonOpensTheShopWhenAnUpgradeIsAffordable) {
    SoundRecorder sounds({"upgrade_ready", "buy"});
    Level({"u1", "u2"}, 0, {}, true);
    auto* hud = dynamic_cast<QCHud*>(mGame->GetHud());
    ASSERT_NE(hud, nullptr);
    QCCandyWidget* button = hud->FindChild("endless_upgrade", false);
    ASSERT_NE(button, nullptr);
    hud->ResetForLevel();
    EXPECT_TRUE(button->IsVisible());
    // Sets the money by its difference to the present amount, then calls UpdateScore so that the
    // HUD looks again at what can be paid.
    auto setMoney = [&](int32_t money) {
        mGame->AddMoney(money - mGame->GetMoney());
        hud->UpdateScore();
    };
    // The cheapest endless price is u1's 80: 79 is not enough, 80 is. At 200 the button is already
    // enabled, so the sound, which marks the change, is not played again.
    ExpectSoundSteps(sounds, {
                                 {"no money", [&] { setMoney(0); }, {}},
                                 {"short of the cheapest", [&] { setMoney(79); }, {}},
                                 {"the cheapest paid", [&] { setMoney(80); }, {"upgrade_ready"}},
                                 {"more money", [&] { setMoney(200); }, {}},
                             });
    EXPECT_FALSE(button->IsDisabled());

    hud->OnButtonClick(button);
    EXPECT_TRUE(mGame->IsPaused());
    EXPECT_TRUE(shop->IsVisible());
    EXPECT_EQ(Money(), "200");
    Icon(1)->MouseEnter();
    Click(Icon(1));
    Click(buy->GetOkButton());
    EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"buy"}));
    // u1 took 80 of the 200. The 120 left would just pay for u2, so the money is lowered to 100 to
    // see the button go off again.
    EXPECT_EQ(mGame->GetMoney(), 120);
    setMoney(100);  // u2 costs 120
    EXPECT_TRUE(button->IsDisabled());

    // A career level's HUD has no use for it.
    mGame->SetEndless(false);
    Click(Child("upgrade_next_button"));
    // The click reaches the HUD although the level is no longer endless, so the HUD itself has to
    // turn it down.
    hud->OnButtonClick(button);
    EXPECT_FALSE(shop->IsVisible());
}

}  // namespace
