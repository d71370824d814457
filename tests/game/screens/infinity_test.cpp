// The endless mode's screens on the game class with small cafés: the café choice loads a café at
// once, the debriefing shows the evening's counts, enters the money in the endless high scores and
// replays or leaves, and the main menu's hidden choice dialog reports what was chosen.
#include "game/screens/endless/board_infinity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/settings/pref.h"
#include "game/game.h"
#include "game/game_object_types.h"
#include "game/screens/endless/board_choice_infinity.h"
#include "game/screens/endless/board_infinity_debrif.h"
#include "game/screens/menus/board_main_menu.h"
#include "support/data_folder_fixture.h"
#include "support/test_screens.h"
#include "support/user_folders.h"
#include "ui/text.h"

namespace {

constexpr const char* kLayouts = R"(<root>
  <element type="dialog" name="infinity" x="0" y="0" width="1024" height="768">
    <element type="button" name="back_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="infiniti_cafe01_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="infiniti_cafe02_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="infiniti_cafe03_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="title" x="0" y="0" width="10" height="10" visible="true"/>
  </element>
  <element type="dialog" name="infinity_debrif" x="0" y="0" width="1024" height="768">
    <element type="button" name="back_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="play_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="text" name="food_score" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="text" name="toy_score" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="text" name="money_score" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="text" name="bike_score" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="text" name="stage_score" x="0" y="0" width="10" height="10" visible="true"/>
  </element>
  <element type="dialog" name="choice_unless" x="0" y="0" width="100" height="100">
    <element type="button" name="unless_game_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="unless_minigame1_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="unless_minigame2_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="exit_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="picture" x="0" y="0" width="10" height="10" visible="true"/>
  </element>
  <element type="dialog" name="main_menu" x="0" y="0" width="1024" height="768">
    <element type="button" name="career_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="unless_game_button" x="0" y="0" width="10" height="10" visible="true"/>
  </element>
</root>)";

// Each endless café a level file of its own under its id: the board reads the id as the file when
// there is no application.
std::string Cafe(const std::string& attributes) {
    return R"(<root><level doc="obj\test.xml" )" + attributes +
           R"(><objects><object name="till"/></objects><stages><stage minElf="1" maxElf="1"/></stages></level></root>)";
}

// The game with the endless flag its level would have in the levels list.
class EndlessGame : public QCGame_FrostelCasual {
  public:
    // Before the level loads, so that the board reads its stages.
    EndlessGame() { SetEndless(true); }
};

// A dialog that notes the clicks its children report.
class ClickNotes : public QCDialog {
  public:
    std::vector<platform::Widget*> clicks;
    void OnButtonClick(platform::Widget* sender) override { clicks.push_back(sender); }
};

// An application with a levels list and no window: it answers the level table, and plays nothing.
class ListedLevels : public QCEngine {
  public:
    void StartLevel(const std::string&) override {}
};

class InfinityTest : public DataFolderTest {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        FillGameObjectTypes();
        mScreens.pref.GetProfile().name = u"Anna";
        WriteText("obj/test.xml", R"(<root><objects><object name="till" class="item"/></objects></root>)");
        WriteText("w01", Cafe(""));
        WriteText("w02", Cafe(R"(lives="2")"));
        WriteText("w03", Cafe(R"(lives="1")"));
        XmlNode ui = Root(kLayouts);
        mMenu.AddChild("infinity", std::make_unique<QBoard_Infinity>(ui));
        mChoice = dynamic_cast<QBoard_Infinity*>(mMenu.FindChild("infinity", false));
        mDebrif = std::make_unique<QBoard_InfinityDebrif>(ui);
        for (QCCandyWidget* screen : {(QCCandyWidget*)&mMenu, (QCCandyWidget*)&mMainMenu,
                                      (QCCandyWidget*)mChoice, (QCCandyWidget*)mDebrif.get()})
            screen->ApplyVisibility(false);
        mScreens.screens = {{QIScreenHost::kMenuBackground, &mMenu},
                            {QIScreenHost::kMainMenu, &mMainMenu},
                            {QIScreenHost::kInfinity, mChoice},
                            {QIScreenHost::kInfinityDebrif, mDebrif.get()},
                            {QIScreenHost::kGameBoard, mGame.get()}};
        mGame->ApplyVisibility(false);
    }
    void TearDown() override {
        mGame.reset();
        DataFolderTest::TearDown();
    }
    // The endless screen over the main menu, as the menu's endless button leaves it.
    void OpenChoice() {
        mMenu.ApplyVisibility(true);
        mMainMenu.ApplyVisibility(true);
        mChoice->ApplyVisibility(true);
    }
    void Click(QCDialog* dialog, const char* button) {
        QCCandyWidget* child = dialog->FindChild(button, false);
        ASSERT_NE(child, nullptr) << button;
        dialog->OnButtonClick(child);
    }
    // The café played until its lives are gone and the evening is completed: the debriefing shows.
    void PlayOut(const char* button, int32_t money) {
        OpenChoice();
        Click(mChoice, button);
        ASSERT_TRUE(mGame->IsPlaying()) << button;
        mGame->AddMoney(money);
        mGame->SetLives(0);
        ASSERT_TRUE(mGame->IsLevelFinished());
        mGame->CompleteLevel();
        ASSERT_TRUE(mDebrif->IsVisible());
    }
    std::u16string Label(const char* name) const {
        auto* text = dynamic_cast<QCText*>(mDebrif->FindChild(name, false));
        return text ? text->GetLabel() : u"(none)";
    }
    std::vector<int32_t> Hiscores(int table) {
        std::vector<int32_t> scores;
        for (int i = 0; i < mScreens.pref.GetHiscoreCount(table); ++i)
            scores.push_back(mScreens.pref.GetHiscoreScore(table, i));
        return scores;
    }

    ScopedUserFolders mUserFolders;
    TestScreens mScreens;
    ServiceInstall<QIScreenHost> mHost{&mScreens};
    QCDialog mMenu, mMainMenu;
    QBoard_Infinity* mChoice = nullptr;
    std::unique_ptr<QBoard_InfinityDebrif> mDebrif;
    std::unique_ptr<EndlessGame> mGame = std::make_unique<EndlessGame>();
};

TEST_F(InfinityTest, EachCafeButtonLoadsItsCafeAtOnceAndBackLeavesTheMainMenu) {
    const struct {
        const char* button;
        const char* level;
        int32_t lives;
    } cases[] = {
        {"infiniti_cafe01_button", "w01", 3},
        {"infiniti_cafe02_button", "w02", 2},
        {"infiniti_cafe03_button", "w03", 1},
    };
    for (const auto& c : cases) {
        OpenChoice();
        Click(mChoice, c.button);
        EXPECT_FALSE(mChoice->IsVisible()) << c.button;
        EXPECT_FALSE(mMenu.IsVisible()) << c.button;
        EXPECT_TRUE(mGame->IsVisible()) << c.button;
        // No briefing in this table and no difficulty asked: the café plays.
        EXPECT_TRUE(mGame->IsPlaying()) << c.button;
        EXPECT_EQ(mGame->GetLevelName(), c.level);
        EXPECT_TRUE(mGame->IsEndless()) << c.button;
        EXPECT_EQ(mGame->GetLives(), c.lives) << c.button;
    }
    mGame->UnloadLevel();
    OpenChoice();
    Click(mChoice, "back_button");
    EXPECT_FALSE(mChoice->IsVisible());
    EXPECT_TRUE(mMainMenu.IsVisible());
    EXPECT_TRUE(mMenu.IsVisible());
    EXPECT_TRUE(mGame->GetLevelName().empty());
    // Another child's click changes nothing.
    Click(mChoice, "title");
    EXPECT_TRUE(mMenu.IsVisible());
    EXPECT_TRUE(mGame->GetLevelName().empty());
}

// A café whose level the levels list lacks is named in one log line and the choice stays; one whose
// file does not load brings the choice and the menu background back.
TEST_F(InfinityTest, ACafeThatCannotPlayLeavesTheChoiceOnScreen) {
    ListedLevels engine;
    GetPakInterface()->RemoveAllPakFiles();  // the list of this test, not the demo's archive
    WriteText("cfg/cfg.xml", R"(<root>
      <levels level_id="w01" type="standart" level_source="w01" infinity="true"/>
      <levels level_id="w02" type="standart" level_source="w02" infinity="true"/>
    </root>)");
    engine.LoadResources();
    ASSERT_EQ(engine.GetLevelTable().size(), 2u);
    OpenChoice();
    Click(mChoice, "infiniti_cafe03_button");
    EXPECT_EQ(LogCount("w03"), 1) << mLog.Text();
    EXPECT_EQ(LogCount("not in the levels list"), 1) << mLog.Text();
    EXPECT_TRUE(mChoice->IsVisible());
    EXPECT_TRUE(mMenu.IsVisible());
    EXPECT_TRUE(mMainMenu.IsVisible());
    EXPECT_TRUE(mGame->GetLevelName().empty());
    EXPECT_FALSE(mGame->IsVisible());
}

TEST_F(InfinityTest, ACafeWhoseFileDoesNotLoadBringsTheChoiceBack) {
    std::filesystem::remove(mFolder.Path() / "w02");
    OpenChoice();
    Click(mChoice, "infiniti_cafe02_button");
    EXPECT_EQ(LogCount("w02 did not load"), 1) << mLog.Text();
    EXPECT_TRUE(mChoice->IsVisible());
    EXPECT_TRUE(mMenu.IsVisible());
    EXPECT_FALSE(mGame->IsPlaying());
}

// When the lives are gone the game shows the endless debriefing: the evening's counts, and its money
// entered in the endless table only.
TEST_F(InfinityTest, TheDebriefingShowsTheCountsAndEntersTheMoneyInTheEndlessTable) {
    OpenChoice();
    Click(mChoice, "infiniti_cafe02_button");
    ASSERT_TRUE(mGame->IsPlaying());
    mGame->AddMoney(40);
    mGame->AddMoney(-15);
    mGame->AddMoney(60);
    auto& results = mGame->GetResults();
    results[QCGame_FrostelCasual::kSeatedServed] = 7;
    results[QCGame_FrostelCasual::kBoxProducts] = 5;
    results[QCGame_FrostelCasual::kGroupOrders] = 4;
    results[QCGame_FrostelCasual::kStagesReached] = 2;
    mGame->SetLives(0);
    ASSERT_TRUE(mGame->IsLevelFinished());
    mGame->CompleteLevel();
    ASSERT_TRUE(mDebrif->IsVisible());

    const struct {
        const char* text;
        const char16_t* shown;
    } counts[] = {
        {"money_score", u"100"},  // what was earned, not the 85 left
        {"food_score", u"7"},    {"toy_score", u"5"}, {"bike_score", u"4"}, {"stage_score", u"2"},
    };
    for (const auto& count : counts) EXPECT_EQ(Label(count.text), count.shown) << count.text;
    EXPECT_EQ(Hiscores(QBoard_InfinityDebrif::kHiscoreTable), (std::vector<int32_t>{85}));
    EXPECT_EQ(mScreens.pref.GetHiscoreName(1, 0), u"Anna");
    EXPECT_TRUE(Hiscores(0).empty());
}

TEST_F(InfinityTest, ADebriefingLayoutWithoutItsTextsStillEntersTheMoney) {
    mDebrif = std::make_unique<QBoard_InfinityDebrif>(Root(R"(<root>
      <element type="dialog" name="infinity_debrif" x="0" y="0" width="100" height="100"/></root>)"));
    mDebrif->ApplyVisibility(false);
    mScreens.screens[QIScreenHost::kInfinityDebrif] = mDebrif.get();
    PlayOut("infiniti_cafe01_button", 30);
    EXPECT_EQ(Hiscores(1), (std::vector<int32_t>{30}));
}

TEST_F(InfinityTest, PlayAgainRestartsTheSameCafeWithEveryCountReset) {
    PlayOut("infiniti_cafe03_button", 55);
    mGame->GetResults().fill(9);
    Click(mDebrif.get(), "play_button");
    EXPECT_FALSE(mDebrif->IsVisible());
    EXPECT_EQ(mGame->GetLevelName(), "w03");
    EXPECT_TRUE(mGame->IsPlaying());
    EXPECT_EQ(mGame->GetMoney(), 0);
    EXPECT_EQ(mGame->GetLives(), 1);
    for (int32_t count : mGame->GetResults()) EXPECT_EQ(count, 0);
    EXPECT_FALSE(mMenu.IsVisible());

    // A second evening's money joins the table.
    mGame->AddMoney(70);
    mGame->SetLives(0);
    mGame->CompleteLevel();
    ASSERT_TRUE(mDebrif->IsVisible());
    EXPECT_EQ(Hiscores(1), (std::vector<int32_t>{70, 55}));
}

// A café that no longer loads when it is played again leaves an empty board behind: the player is
// taken back to the main menu as by the back button, with a log line, and the money is entered once.
TEST_F(InfinityTest, PlayAgainOfACafeThatNoLongerLoadsGoesBackToTheMainMenu) {
    PlayOut("infiniti_cafe02_button", 25);
    std::filesystem::remove(mFolder.Path() / "w02");
    mLog.Clear();
    Click(mDebrif.get(), "play_button");
    EXPECT_EQ(LogCount("w02 could not be played again"), 1) << mLog.Text();
    EXPECT_FALSE(mDebrif->IsVisible());
    EXPECT_FALSE(mGame->IsPlaying());
    EXPECT_FALSE(mGame->IsVisible());
    EXPECT_TRUE(mMenu.IsVisible());
    EXPECT_TRUE(mMainMenu.IsVisible());
    EXPECT_EQ(Hiscores(1), (std::vector<int32_t>{25}));
}

TEST_F(InfinityTest, BackLeavesTheCafeForTheMainMenu) {
    PlayOut("infiniti_cafe01_button", 10);
    Click(mDebrif.get(), "back_button");
    EXPECT_FALSE(mDebrif->IsVisible());
    EXPECT_TRUE(mGame->GetLevelName().empty());
    EXPECT_FALSE(mGame->IsVisible());
    EXPECT_FALSE(mGame->IsPlaying());
    EXPECT_TRUE(mMenu.IsVisible());
    EXPECT_TRUE(mMainMenu.IsVisible());
    EXPECT_FALSE(mChoice->IsVisible());
}

TEST_F(InfinityTest, TheChoiceDialogNotesEachButtonsChoiceClosesAndTellsItsParent) {
    const struct {
        const char* button;
        const char* choice;
    } cases[] = {
        {"unless_game_button", "game"},
        {"unless_minigame1_button", "minigame1"},
        {"unless_minigame2_button", "minigame2"},
        {"exit_button", ""},
    };
    ClickNotes parent;
    auto* choice = parent.AddChild("choice_unless", std::make_unique<QCBoard_ChoiceInfinity>(Root(kLayouts)));
    EXPECT_EQ(choice->GetChoice(), "");
    for (const auto& c : cases) {
        choice->ApplyVisibility(true);
        Click(choice, "unless_minigame1_button");  // a choice made before
        choice->ApplyVisibility(true);
        parent.clicks.clear();
        Click(choice, c.button);
        EXPECT_EQ(choice->GetChoice(), c.choice) << c.button;
        EXPECT_FALSE(choice->IsVisible()) << c.button;
        EXPECT_EQ(parent.clicks, (std::vector<platform::Widget*>{choice})) << c.button;
    }
    // Any other click is ignored: the choice stays, the dialog stays, the parent hears nothing.
    choice->ApplyVisibility(true);
    parent.clicks.clear();
    Click(choice, "picture");
    choice->OnButtonClick(nullptr);
    EXPECT_EQ(choice->GetChoice(), "");
    EXPECT_TRUE(choice->IsVisible());
    EXPECT_TRUE(parent.clicks.empty());
}

// The main menu keeps the choice dialog hidden as "choice_unless"; its own endless button shows the
// endless screen instead.
TEST_F(InfinityTest, TheMainMenuHoldsTheChoiceDialogHiddenAndItsEndlessButtonShowsTheCafes) {
    ASSERT_TRUE(mScreens.pref.CreateProfile(u"Anna"));
    QCBoard_MainMenu menu(Root(kLayouts));
    auto* choice = dynamic_cast<QCBoard_ChoiceInfinity*>(menu.FindChild("choice_unless", false));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(menu.GetEndlessChoice(), choice);
    EXPECT_FALSE(choice->IsVisible());
    menu.ApplyVisibility(true);
    Click(&menu, "unless_game_button");
    EXPECT_TRUE(mChoice->IsVisible());
    EXPECT_TRUE(menu.IsVisible());
    EXPECT_FALSE(choice->IsVisible());
}

}  // namespace
