// Hostile level files and layouts that lack children: the hexagon screen plays them without harm.
#include <gtest/gtest.h>

#include <string>

#include "support/hex_screen_fixture.h"

namespace {

using HexHostileTest = HexScreenTest;

// Each case writes a level file, starts the screen on it, plays one red chain and lets the frames
// run on. The case passes if the node and upgrade counts are right and nothing breaks on the way.
TEST_F(HexHostileTest, HostileLevelFilesArePlayedToTheirEnd) {
    std::string manyUpgrades;
    // Gives a thousand different ids, up0 to up999, so that none can be merged as a duplicate.
    for (int i = 0; i < 1000; ++i) manyUpgrades += "<upgrades upgrade_id=\"up" + std::to_string(i) + "\"/>";
    const struct {
        const char* name;
        // The three strings are put together by HexLevelText: attributes of the level element, its
        // kinds, and further child elements.
        std::string attributes, kinds, extra;
        // The number of upgrade ids the board must report; only the case with a thousand upgrade
        // elements expects any.
        size_t upgrades;
    } cases[] = {
        {"huge and negative clock",
         R"(game_time="99999999999" gold_time="-99999999999" alarm_gold_time="nan")"
         R"( normal_time="1e39" alarm_normal_time="-0")",
         kHexScreenKinds, "", 0},
        {"odd rules",
         R"(game_time="3" gold_time="5" line_size="-3" low_prioriry="-2147483648")"
         R"( hi_prioriry="2147483647" moving_time="-5" work_time="-1" bonus_chance="99999")",
         kHexScreenKinds, "", 0},
        {"no attributes", "", kHexScreenKinds, "", 0},
        {"aliases naming nothing, repeated and nameless cells", kHexScreenClock, kHexScreenKinds,
         R"(<ui_setting ui_variable="hex_board" ui_texture="nothing_at_all"/><ui_setting ui_texture="hex_board_b"/>
            <ui_setting/><nodes name="a1" pos_x="5" pos_y="5"/><nodes name="zz"/><nodes pos_x="1" pos_y="1"/>)",
         0},
        {"a thousand upgrades", kHexScreenClock, kHexScreenKinds, manyUpgrades, 1000},
        {"kinds without target elements", kHexScreenClock,
         R"(<available_hex name="red" target_progress="30"/><available_hex name="blue"/><available_hex/>)",
         "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLevel(HexLevelText(c.attributes, c.kinds, c.extra));
        Build();
        Start();
        // The count is nine in the case with extra cells too: the second a1, zz without a position
        // and the cell without a name must add nothing to the board.
        EXPECT_EQ(mBoard->GetNodes().size(), 9u);
        EXPECT_EQ(mBoard->GetUpgradeIds().size(), c.upgrades);
        Frames(30);
        RedChain("b1", "b2", "b3");
        mBoard->MouseUp(0, 0, 1);
        Frames(200);
        // The manager is handed a plain pointer, so the board is taken out before it is destroyed.
        mManager.RemoveWidget(mBoard.get());
        mBoard.reset();
    }
}

// Plays a win and then a loss on a screen whose dialogs have no child elements, and again on one
// that has no HUD or dialogs at all.
TEST_F(HexHostileTest, ScreensWithoutTheirChildrenArePlayed) {
    for (bool withHud : {true, false}) {
        SCOPED_TRACE(withHud ? "an empty HUD and empty dialogs" : "no HUD and no dialogs");
        XmlNode ui = Root(
            withHud ? R"(<root>
  <element type="dialog" name="hexagon" x="0" y="0" width="1024" height="768">
    <element type="hex_hud" name="hexogon_hud" x="0" y="0" width="1024" height="768" normal_marker="nm"
             gold_marker="gm" moving_marker="mm" small_progress_mask="hex_progress_"/>
  </element>
  <element type="dialog" name="hex_briefing"/>
  <element type="dialog" name="hex_win_debriefing"/>
  <element type="dialog" name="hex_lose_debriefing"/>
</root>)"
                    : R"(<root><element type="dialog" name="hexagon" width="1024" height="768"/></root>)");
        mBoard = std::make_unique<QCBoard_Match3>(ui);
        if (withHud) {
            Add("briefing", std::make_unique<QCHexBriefing>(ui));
            Add("win_debrieving", std::make_unique<QCHexDebriefingComplete>(ui));
            Add("fail_debrieving", std::make_unique<QCHexDebriefingFail>(ui));
        }
        // The manager gets the board only after the dialogs have been added, and before the level
        // is started.
        mManager.AddWidget(mBoard.get());
        SeedRandom(1);
        ASSERT_TRUE(mBoard->StartLevel(kLevel));
        EXPECT_EQ(mBoard->GetHud() != nullptr, withHud);
        // With dialogs the briefing has to be hidden before play goes on; without them GetBriefing
        // gives null and the board must be running already.
        if (QCHexBriefing* briefing = mBoard->GetBriefing()) briefing->Hide();
        EXPECT_FALSE(mBoard->IsStopped());
        Frames(20);
        RedChain("b1", "b2", "b3");
        mBoard->MouseUp(0, 0, 1);
        Frames(200);
        // The one red chain is enough to win this level, and winning stops the board even when
        // there is no dialog to show it.
        EXPECT_TRUE(mBoard->IsStopped()) << "won";
        mBoard->RestartLevel();
        // Restarting sets the board going again after the win; 1000 seconds then puts the clock
        // past its end, so the next frames must lose the level.
        mBoard->SetElapsed(1000.0f);
        Frames(5);
        EXPECT_TRUE(mBoard->IsStopped()) << "lost";
        // Leaving through the HUD is tried last, while the board is still registered with the
        // manager.
        if (QCBoard_Match3_Hud* hud = mBoard->GetHud()) hud->ExitToMenu();
        mManager.RemoveWidget(mBoard.get());
        mBoard.reset();
    }
}

}  // namespace
