// The hexagon screen for the board's and the HUD's tests: the layout "hexagon" with its render
// element off the corner and its HUD (clock bar, the two threshold markers, a moving marker with its
// stars, a progress widget per kind, skip and menu buttons), the pause menu, the skip question and the
// three dialogs, as the application adds them; the cells of the rules' fixture board in a level file
// on the disk; a widget manager that holds the board, and the menu screens a level leaves to.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/services.h"
#include "engine/text/text_variables.h"
#include "engine/textures/graphics_cache.h"
#include "engine/textures/texture_manager.h"
#include "game/screens/ingame/board_pause.h"
#include "game/screens/menus/board_confirm.h"
#include "graphics/effect.h"
#include "graphics/effect_runner.h"
#include "minigame/board_match3.h"
#include "minigame/hex_dialogs.h"
#include "minigame/hex_hud.h"
#include "platform/draw/draw_list.h"
#include "platform/draw/graphics.h"
#include "platform/widgets/widget_manager.h"
#include "support/anim_files.h"
#include "support/data_folder_fixture.h"
#include "support/hex_board_fixture.h"
#include "support/test_screens.h"
#include "ui/marker.h"
#include "ui/progress.h"

inline const char* const kHexScreenUi = R"(<root>
  <texture id="hex_board_a" file="board_a.png"/>
  <texture id="hex_board_b" file="board_b.png"/>
  <variables variable="hex_board" texture_id="hex_board_a"/>
  <element type="dialog" name="hexagon" x="0" y="0" width="1024" height="768">
    <element visible="true" type="render" name="render" parent_name="hexagon" x="100" y="50" width="600" height="600"
             mousevisible="false"/>
    <element type="hex_hud" name="hexogon_hud" x="0" y="0" width="1024" height="768"
             small_progress_mask="hex_progress_" normal_marker="normal_marker" gold_marker="gold_marker"
             moving_marker="moving_marker" moving_marker_offset="-5">
      <element visible="true" type="progress" name="global_timer_progress" x="200" y="700" width="400" height="20"
               width_mode="true" width_direction="-1"/>
      <element type="marker" name="normal_marker" x="200" y="680" width="400" height="20" progress_length="400">
        <element visible="true" type="dialog" name="default" x="0" y="3" width="20" height="20">
          <element visible="true" type="dialog" name="normal" x="0" y="0" width="20" height="20"/>
          <element visible="true" type="dialog" name="alarm" x="0" y="0" width="20" height="20"/>
          <element visible="true" type="dialog" name="fail" x="0" y="0" width="20" height="20"/>
        </element>
      </element>
      <element type="marker" name="gold_marker" x="200" y="660" width="400" height="20" progress_length="400">
        <element visible="true" type="dialog" name="default" x="0" y="4" width="20" height="20">
          <element visible="true" type="dialog" name="normal" x="0" y="0" width="20" height="20"/>
          <element visible="true" type="dialog" name="alarm" x="0" y="0" width="20" height="20"/>
          <element visible="true" type="dialog" name="fail" x="0" y="0" width="20" height="20"/>
        </element>
      </element>
      <element visible="true" type="dialog" name="moving_marker" x="0" y="690" width="10" height="40">
        <element visible="true" type="dialog" name="star_3" x="0" y="0" width="10" height="10" effect="star"/>
        <element visible="true" type="dialog" name="star_2" x="0" y="10" width="10" height="10" effect="star"/>
      </element>
      <element type="dialog" name="hex_progress_red" x="800" y="100" width="100" height="20">
        <element visible="true" type="progress" name="progress" x="0" y="0" width="100" height="20" width_mode="true"/>
      </element>
      <element type="dialog" name="hex_progress_blue" x="800" y="130" width="100" height="20">
        <element visible="true" type="progress" name="progress" x="0" y="0" width="100" height="20" width_mode="true"/>
      </element>
      <element type="dialog" name="hex_progress_green" x="800" y="160" width="100" height="20">
        <element visible="true" type="progress" name="progress" x="0" y="0" width="100" height="20" width_mode="true"/>
      </element>
      <element visible="true" type="button" name="skip_hex_button" x="900" y="700" width="50" height="30"/>
      <element visible="true" type="button" name="menu_hex_button" x="960" y="700" width="50" height="30"/>
    </element>
  </element>
  <element type="dialog" name="pause_menu" x="312" y="200" width="400" height="300">
    <element visible="true" type="button" name="continue_button" x="0" y="0" width="100" height="30"/>
    <element visible="true" type="button" name="restart_button" x="0" y="40" width="100" height="30"/>
  </element>
  <element type="dialog" name="confirm_restart" x="362" y="300" width="300" height="100">
    <element visible="true" type="button" name="ok_buton" x="0" y="0" width="100" height="30"/>
    <element visible="true" type="button" name="cancel_buton" x="150" y="0" width="100" height="30"/>
  </element>
  <element type="dialog" name="confirm_skip" x="362" y="300" width="300" height="100">
    <element visible="true" type="button" name="ok_buton" x="0" y="0" width="100" height="30"/>
    <element visible="true" type="button" name="cancel_buton" x="150" y="0" width="100" height="30"/>
  </element>
  <element type="dialog" name="hex_briefing" x="212" y="100" width="600" height="500">
    <element visible="true" type="button" name="continue_button" x="0" y="0" width="100" height="30"/>
  </element>
  <element type="dialog" name="hex_win_debriefing" x="212" y="100" width="600" height="500">
    <element visible="true" type="button" name="finish_button" x="0" y="0" width="100" height="30"/>
    <element visible="true" type="button" name="replay_button" x="0" y="40" width="100" height="30"/>
  </element>
  <element type="dialog" name="hex_lose_debriefing" x="212" y="100" width="600" height="500">
    <element visible="true" type="button" name="replay_button" x="0" y="40" width="100" height="30"/>
    <element visible="true" type="button" name="exit_from_debrif_button" x="0" y="80" width="100" height="30"/>
  </element>
</root>)";

// The stars' actions leave their state in the star's scale: normal 1, alarm 0.5, fail 0.25.
inline const char* const kHexScreenEffects = R"(<root>
  <command name="star_normal" period="0.02"><range type="point" from="0"><function name="scale" from="1" to="1"/></range></command>
  <command name="star_alarm" period="0.02"><range type="point" from="0"><function name="scale" from="0.5" to="0.5"/></range></command>
  <command name="star_fail" period="0.02"><range type="point" from="0"><function name="scale" from="0.25" to="0.25"/></range></command>
  <effect name="star">
    <action name="normal" command="star_normal"/>
    <action name="alarm" command="star_alarm"/>
    <action name="fail" command="star_fail"/>
  </effect>
</root>)";

// The kinds of the test level: a chain of three reds reaches red's target of 30; blue has no target.
inline const char* const kHexScreenKinds = R"(
  <available_hex name="red" target_progress_element="hex_progress_red" progress_base="10" progress_bonus="0"
      target_progress="30" time_base="0" time_bonus="0"/>
  <available_hex name="blue" target_progress_element="hex_progress_blue" progress_base="10" progress_bonus="0"
      target_progress="0" time_base="0" time_bonus="0"/>)";

inline const char* const kHexScreenClock =
    R"(game_time="100" gold_time="40" alarm_gold_time="60" normal_time="15" alarm_normal_time="30")"
    R"( briefing_text="brief" debriefing_complete_text="won" debriefing_fail_text="lost")";

// The rules' fixture board with the level's clock attributes, kinds and further elements.
inline std::string HexLevelText(const std::string& attributes = kHexScreenClock,
                                const std::string& kinds = kHexScreenKinds, const std::string& extra = "") {
    std::string board = kHexFixtureBoard;
    size_t head = board.find('>');
    size_t cells = board.find("<nodes");
    return board.substr(0, head) + " " + attributes + ">" + kinds + extra + "\n  " + board.substr(cells);
}

// Everything of the screen but the services, which the engine brings when there is one.
class HexScreenBase : public DataFolderTest {
  protected:
    static constexpr const char* kLevel = "levels\\hex_test.xml";

    void SetUp() override {
        DataFolderTest::SetUp();
        QCBoard_Match3_Hud::RegisterWidgetType();
        ASSERT_TRUE(WriteTestAnim(mFolder.Path(), "hexogon_color", {"red", "blue"}, 2, 60));
        // Each cell's picture is clear along its left and top 15 pixels.
        WritePng("gfx/game/hexogon_color0.png", 120, 60,
                 [](int x, int y) { return x % 60 >= 15 && y >= 15 ? 0xFFFFFFFFu : 0x00FFFFFFu; });
        WritePng("board_a.png", 4, 4, [](int, int) { return 0xFF0000FFu; });
        WritePng("board_b.png", 4, 4, [](int, int) { return 0xFF00FF00u; });
        WriteLevel();
    }
    void TearDown() override {
        if (platform::WidgetManager* manager = mBoard ? mBoard->GetManager() : nullptr)
            manager->RemoveWidget(mBoard.get());
        mBoard.reset();
        DataFolderTest::TearDown();
    }
    void WriteLevel(const std::string& text = HexLevelText()) { WriteText("levels/hex_test.xml", text); }
    // The board and its dialogs as the application builds them from mUiText, in the widget manager
    // (the test's own unless another is given).
    void Build(bool withBriefing = true, platform::WidgetManager* manager = nullptr) {
        XmlNode ui = Root(mUiText);
        if (TextureManager* textures = GetTextureManager()) textures->Load(ui);
        mBoard = MakeBoard(ui);
        if (withBriefing) Add("briefing", std::make_unique<QCHexBriefing>(ui));
        Add("win_debrieving", std::make_unique<QCHexDebriefingComplete>(ui));
        Add("fail_debrieving", std::make_unique<QCHexDebriefingFail>(ui));
        (manager ? *manager : mManager).AddWidget(mBoard.get());
        mHud = mBoard->GetHud();
        ASSERT_NE(mHud, nullptr);
    }
    virtual std::unique_ptr<QCBoard_Match3> MakeBoard(XmlNode ui) {
        return std::make_unique<QCBoard_Match3>(ui);
    }
    template <class T>
    void Add(const char* name, std::unique_ptr<T> dialog) {
        dialog->ApplyVisibility(false);
        mBoard->AddChild(name, std::move(dialog));
    }
    // Started, with the briefing read and closed when there is one.
    void Start(uint32_t seed = 1) {
        SeedRandom(seed);
        ASSERT_TRUE(mBoard->StartLevel(kLevel));
        if (QCHexBriefing* briefing = mBoard->GetBriefing()) Click(briefing, "continue_button");
    }
    void Click(QCDialog* dialog, const std::string& button) {
        QCCandyWidget* child = dialog->FindChild(button, true);
        ASSERT_NE(child, nullptr) << button;
        dialog->OnButtonClick(child);
    }
    // Frames of the whole screen: every widget's step, then a draw.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            mManager.UpdateFrame();
            if (WidgetEffectRunner* runner = GetWidgetEffectRunner()) {
                runner->RunQueuedActions();
                runner->Update(0.01f);
            }
            platform::DrawList list;
            platform::Graphics g(nullptr, &list);
            mManager.DrawScreen(g);
        }
    }
    // Frames until the board has settled (every cell idle), at most limit.
    void Settle(int limit = 500) {
        for (int i = 0; i < limit; ++i) {
            bool idle = true;
            for (QCHexagonNode* node : mBoard->GetNodes())
                idle = idle && node->GetState() == QCHexagonNode::kIdle;
            if (idle && !mBoard->IsResolving()) return;
            Frames(1);
        }
        ADD_FAILURE() << "the board did not settle";
    }
    // The cells of the chain made red, and the chain dragged through them.
    void RedChain(const char* first, const char* second, const char* third) {
        for (const char* name : {first, second, third}) {
            mBoard->SetNodeHex(name, "red");
            mBoard->DragOver(mBoard->FindNode(name));
        }
    }
    bool Shown(QCCandyWidget* widget) const {
        return widget && widget->IsVisible() && !widget->IsHidePending();
    }

    std::string mUiText = kHexScreenUi;
    platform::WidgetManager mManager{1024, 768};
    std::unique_ptr<QCBoard_Match3> mBoard;
    QCBoard_Match3_Hud* mHud = nullptr;
};

// The screen without an engine: its services and the menus are the test's own; a start loads at once.
class HexScreenTest : public HexScreenBase {
  protected:
    void SetUp() override {
        XmlNode effects = Root(kHexScreenEffects);
        mEffects->LoadEffectCommands(effects);
        mEffects->LoadEffects(effects);
        for (QCCandyWidget* screen : {&mMenu, &mMainMenu, &mCareer}) screen->ApplyVisibility(false);
        mScreens.screens = {{QIScreenHost::kMenuBackground, &mMenu},
                            {QIScreenHost::kMainMenu, &mMainMenu},
                            {QIScreenHost::kCareer, &mCareer}};
        HexScreenBase::SetUp();
    }

    ScopedService<EffectLibrary> mEffects;
    ScopedService<WidgetEffectRunner> mRunner;
    ScopedService<GraphicsCache> mGraphics;
    ScopedService<TextureManager> mTextures;
    ScopedService<TextVariables> mVariables;
    TestScreens mScreens;
    ServiceInstall<QIScreenHost> mHost{&mScreens};
    QCDialog mMenu, mMainMenu, mCareer;
};
