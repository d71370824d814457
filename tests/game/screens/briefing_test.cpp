// The briefing before a level and the debriefing after it, on the game class with a small level:
// what they show for each result, and where their buttons lead through the screens around them.
#include "game/screens/career/briefing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/settings/pref.h"
#include "engine/text/localization_table.h"
#include "game/game.h"
#include "game/game_object_types.h"
#include "game/screens/career/debriefing.h"
#include "game/screens/screen_interfaces.h"
#include "platform/utf.h"
#include "support/data_folder_fixture.h"
#include "support/test_screens.h"
#include "ui/text.h"

namespace {

// Both screens are built from this one root. Elements marked visible that a case expects hidden,
// such as the stars and headings, show that the screen puts them away itself; the caption and the
// replay button carry no such mark, yet the tests expect them shown. A name that a test looks up
// has to exist here.
constexpr const char* kLayouts = R"(<root>
  <element type="dialog" name="briefing" x="0" y="0" width="1024" height="768">
    <element type="button" name="continue_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="text" name="brief_text" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="text" name="brief_text_caption" x="0" y="0" width="10" height="10"/>
    <element type="text" name="goal_score_label" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="text" name="goal_score_value" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="text" name="expert_score_label" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="text" name="expert_score_value" x="0" y="0" width="10" height="10" visible="true"/>
  </element>
  <element type="dialog" name="debriefing" x="0" y="0" width="1024" height="768">
    <element type="button" name="next_level" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="replay_button" x="0" y="0" width="10" height="10"/>
    <element type="button" name="exit_from_debrif_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="difficulty_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="dialog" name="victory_label" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="dialog" name="expert_label" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="dialog" name="fail_label" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="text" name="debrief_current_score_value_label" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="text" name="debrief_all_score_value_label" x="0" y="0" width="10" height="10"/>
    <element type="text" name="debrief_all_score_text_label" x="0" y="0" width="10" height="10"/>
    <element type="text" name="brief_text" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="difficult_easy_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="difficult_normal_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="difficult_hard_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="dialog" name="difficult" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="dialog" name="one_star" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="dialog" name="two_star" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="dialog" name="three_star" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="dialog" name="one_star_pic" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="dialog" name="two_star_pic" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="dialog" name="three_star_pic" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="dialog" name="next_icon" x="0" y="0" width="10" height="10" visible="true"/>
  </element>
</root>)";

// The briefing's ids are the prefix brief_text_ plus the level name as it is played, backslash
// included, with _caption added for the heading. The raw string keeps that backslash literal. No
// entry exists for levels\plain.xml, which gives the tests their level without texts.
constexpr const char* kTexts = R"(<root>
  <loc id="brief_text_levels\own.xml" text="Tonight: %level%"/>
  <loc id="brief_text_levels\own.xml_caption" text="The evening"/>
  <loc id="won" text="Well served"/>
  <loc id="lost" text="Too few served"/>
  <loc id="status" text="Another evening"/>
</root>)";

// Builds a level with goals of 100 and 200, so that 50 fails, 120 wins and 250 is an expert
// result. The extra attributes land inside the level tag; the space before the closing quote of
// the first literal keeps them apart from expert="200".
std::string Level(const std::string& attributes) {
    return R"(<root><level doc="obj\test.xml" normal="100" expert="200" )" + attributes +
           R"(><objects><object name="till"/></objects></level></root>)";
}

// Stands in for the career map: it starts no level itself, just counts the request and gives the
// answer the test has set. After a yes the game therefore still holds the level that was finished.
class TestCareerMap : public QCDialog, public QICareerMap {
  public:
    bool hasNext = true;
    int asked = 0;
    bool PlayNextLevel() override {
        ++asked;
        return hasNext;
    }
};

// Keeps results in the order they arrive, repeats included, so a test can tell one store from two
// or from none.
class TestResults : public QILevelResults {
  public:
    std::vector<std::pair<std::string, int32_t>> stored;
    void StoreCareerResult(const std::string& levelId, int32_t money) override {
        stored.emplace_back(levelId, money);
    }
};

class TestGame : public QCGame_FrostelCasual {
  public:
    bool endless = false;
    // The endless flag has to be set before the base handler runs, because that handler already
    // works with the loaded level. Tests set the field before PlayLevel.
    void OnLevelLoaded(XmlNode root, XmlNode level) override {
        SetEndless(endless);
        QCGame_FrostelCasual::OnLevelLoaded(root, level);
    }
};

class BriefingTest : public DataFolderTest {
  protected:
    // The base comes first because the files below are written into its folder. Object types are
    // filled before a level can load, and the texts before a screen looks one up.
    void SetUp() override {
        DataFolderTest::SetUp();
        FillGameObjectTypes();
        mScreens.pref.GetProfile().name = u"Anna";  // the player the high scores name
        WriteText("obj/test.xml", R"(<root><objects><object name="till" class="item"/></objects></root>)");
        // The file is written with a forward slash while the tests play levels\own.xml. The text
        // ids and the stored results are expected in the backslash form.
        WriteText("levels/own.xml", Level(R"(debriefing_complete_text="won" debriefing_fail_text="lost")"));
        WriteText("levels/plain.xml", Level(""));
        mTexts->LoadFromRoot(Root(kTexts));
        XmlNode ui = Root(kLayouts);
        mBriefing = std::make_unique<QCBriefing>(ui);
        mDebriefing = std::make_unique<QCDebriefing>(ui);
        // Everything starts hidden, so a screen seen later was shown by the code under test. The
        // casts give the list one element type, since the pointers are of different classes.
        for (QCCandyWidget* screen :
             {(QCCandyWidget*)mBriefing.get(), (QCCandyWidget*)mDebriefing.get(), (QCCandyWidget*)&mMenu,
              (QCCandyWidget*)&mMainMenu, (QCCandyWidget*)&mMap})
            screen->ApplyVisibility(false);
        // The host finds screens through this table, so the game and the debriefing reach these
        // very objects and the tests can check them directly.
        mScreens.screens = {{QIScreenHost::kBriefing, mBriefing.get()},
                            {QIScreenHost::kDebriefing, mDebriefing.get()},
                            {QIScreenHost::kMenuBackground, &mMenu},
                            {QIScreenHost::kMainMenu, &mMainMenu},
                            {QIScreenHost::kCareer, &mMap}};
    }
    // Drops the game while the screens, texts and services it was used with still exist, and
    // before the base cleans up after the test.
    void TearDown() override {
        mGame.reset();
        DataFolderTest::TearDown();
    }
    // Starts the level and closes its briefing.
    void Play(const char* level) {
        // A fatal assertion returns from the function it stands in, which is why this helper and
        // the others that use one return void.
        ASSERT_TRUE(mGame->PlayLevel(level));
        ASSERT_TRUE(mBriefing->IsVisible());
        Click(mBriefing.get(), "continue_button");
        ASSERT_TRUE(mGame->IsPlaying());
    }
    // The level played with these money changes, then completed: the debriefing shows.
    void Finish(const char* level, std::vector<int32_t> deltas, bool clientLost) {
        Play(level);
        // Names the level and the fallback text id before completion brings the debriefing up. The
        // id status is the text expected when a level has none of its own, as with plain.xml.
        mDebriefing->SetLevel(level, "status");
        for (int32_t delta : deltas) mGame->AddMoney(delta);
        mGame->SetClientLost(clientLost);
        mGame->CompleteLevel();
        ASSERT_TRUE(mDebriefing->IsVisible());
    }
    // Hands the button straight to the dialog's handler, with no mouse position and no check that
    // the button is visible.
    void Click(QCDialog* dialog, const char* button) {
        QCCandyWidget* child = dialog->FindChild(button, false);
        ASSERT_NE(child, nullptr) << button;
        dialog->OnButtonClick(child);
    }
    // The lookup result is used unchecked, so the name must be one of the debriefing's elements in
    // the layout above.
    bool Shown(const char* name) const { return mDebriefing->FindChild(name, false)->IsVisible(); }
    // The cast yields null for a missing child as well as for one that is not a text. The marker
    // (none) keeps that apart from a label that is really empty, which one test expects.
    std::u16string Label(QCCandyWidget* dialog, const char* name) const {
        auto* text = dynamic_cast<QCText*>(dialog->FindChild(name, false));
        return text ? text->GetLabel() : u"(none)";
    }
    // Looks through the whole of table 0 because the rank does not matter, just that the score was
    // entered.
    bool InHiscores(int32_t money) {
        for (int i = 0; i < mScreens.pref.GetHiscoreCount(0); ++i)
            if (mScreens.pref.GetHiscoreScore(0, i) == money) return true;
        return false;
    }

    ScopedService<LocalizationTable> mTexts;
    TestScreens mScreens;
    // Members are built from top to bottom and destroyed in reverse. The screens must stand above
    // this line, so that the host is installed before the game is built and removed before the
    // screens go.
    ServiceInstall<QIScreenHost> mHost{&mScreens};
    TestResults mResults;
    QCDialog mMenu, mMainMenu;
    TestCareerMap mMap;
    // Held by pointer because their constructors need the parsed layout, which exists only once
    // SetUp runs.
    std::unique_ptr<QCBriefing> mBriefing;
    std::unique_ptr<QCDebriefing> mDebriefing;
    std::unique_ptr<TestGame> mGame = std::make_unique<TestGame>();
    // After the game, which keeps the results itself, so the test's keeper is the one asked.
    ServiceInstall<QILevelResults> mResultsSlot{&mResults};
};

TEST_F(BriefingTest, TheBriefingShowsTheLevelsTextsHoldsTheBoardAndItsCloseLeadsIntoPlay) {
    // The normal run comes first and shows the four score elements; the endless run then has to
    // hide them again on the same briefing object.
    for (bool endless : {false, true}) {
        mGame->endless = endless;
        ASSERT_TRUE(mGame->PlayLevel("levels\\own.xml"));
        ASSERT_TRUE(mBriefing->IsVisible()) << endless;
        EXPECT_TRUE(mGame->IsPaused()) << endless;
        EXPECT_FALSE(mGame->IsPlaying()) << endless;
        // The %level% mark is expected to reach the label unreplaced.
        EXPECT_EQ(Label(mBriefing.get(), "brief_text"), u"Tonight: %level%") << endless;
        EXPECT_EQ(Label(mBriefing.get(), "brief_text_caption"), u"The evening") << endless;
        EXPECT_TRUE(mBriefing->FindChild("brief_text_caption", false)->IsVisible());
        for (const char* score :
             {"goal_score_label", "goal_score_value", "expert_score_label", "expert_score_value"})
            EXPECT_EQ(mBriefing->FindChild(score, false)->IsVisible(), !endless) << score << " " << endless;
        Click(mBriefing.get(), "continue_button");
        EXPECT_FALSE(mBriefing->IsVisible()) << endless;
        EXPECT_TRUE(mGame->IsPlaying()) << endless;
    }
    // A level without texts of its own shows empty ones.
    mGame->endless = false;
    // The briefing still holds the texts of own.xml from the loop, so an empty label here proves
    // that the old text was cleared and not merely never set.
    ASSERT_TRUE(mGame->PlayLevel("levels\\plain.xml"));
    EXPECT_EQ(Label(mBriefing.get(), "brief_text"), u"");
}

TEST_F(BriefingTest, TheDebriefingShowsTheResultItsStarsAndTheLevelsOwnText) {
    // With goals of 100 and 200, 50 earns no star even when no client was lost. 120 earns one, or
    // two if no client was lost, and 250 without a loss earns three. The text is the level's own
    // id for winning or losing, else the fallback given in Finish.
    const struct {
        const char* name;
        const char* level;
        std::vector<int32_t> deltas;
        bool clientLost;
        int32_t stars;
        const char* heading;
        const char* starShown;  // dialog and picture, or none
        const char* text;
    } cases[] = {
        {"a failure", "levels\\own.xml", {50}, false, 0, "fail_label", nullptr, "lost"},
        {"a victory", "levels\\own.xml", {120}, true, 1, "victory_label", "one", "won"},
        {"a victory with the bonus star", "levels\\own.xml", {120}, false, 2, "victory_label", "two", "won"},
        {"an expert victory", "levels\\own.xml", {250, 0}, false, 3, "expert_label", "three", "won"},
        {"a failure without own texts", "levels\\plain.xml", {50}, false, 0, "fail_label", nullptr, "status"},
        {"a victory without own texts",
         "levels\\plain.xml",
         {120},
         true,
         1,
         "victory_label",
         "one",
         "status"},
    };
    for (const auto& c : cases) {
        Finish(c.level, c.deltas, c.clientLost);
        int32_t money = mGame->GetMoney();
        EXPECT_EQ(mGame->GetStars(), c.stars) << c.name;
        EXPECT_TRUE(mGame->IsPaused()) << c.name;
        // The comparison goes through std::string because comparing two const char pointers would
        // compare addresses, not letters.
        for (const char* heading : {"fail_label", "victory_label", "expert_label"})
            EXPECT_EQ(Shown(heading), std::string(heading) == c.heading) << c.name << " " << heading;
        for (std::string star : {"one", "two", "three"}) {
            // The null test must come first: a failure has no star name, and comparing a string
            // with null is not allowed.
            bool shown = c.starShown && star == c.starShown;
            EXPECT_EQ(Shown((star + "_star").c_str()), shown) << c.name << " " << star;
            EXPECT_EQ(Shown((star + "_star_pic").c_str()), shown) << c.name << " " << star;
        }
        // A lost level offers no way onward, so the button and its icon depend on at least one
        // star, while replay is offered for every result.
        EXPECT_EQ(Shown("next_level"), c.stars > 0) << c.name;
        EXPECT_EQ(Shown("next_icon"), c.stars > 0) << c.name;
        EXPECT_TRUE(Shown("replay_button")) << c.name;
        EXPECT_FALSE(Shown("difficult")) << c.name;
        EXPECT_TRUE(Shown("debrief_all_score_value_label")) << c.name;
        EXPECT_EQ(mDebriefing->GetResultTextId(), c.text) << c.name;
        EXPECT_EQ(Label(mDebriefing.get(), "brief_text"), mTexts->GetText(c.text)) << c.name;
        EXPECT_EQ(Label(mDebriefing.get(), "debrief_current_score_value_label"),
                  platform::Utf8ToUtf16(std::to_string(money)))
            << c.name;
        // This is the level's normal goal and stays 100 in each case, even for the expert result
        // of 250.
        EXPECT_EQ(Label(mDebriefing.get(), "debrief_all_score_value_label"), u"100") << c.name;
        EXPECT_TRUE(InHiscores(money)) << c.name;  // won or not
        // Hidden again so that the visibility check in the next Finish sees a fresh showing and
        // not this one.
        mDebriefing->ApplyVisibility(false);
    }
}

TEST_F(BriefingTest, TheDebriefingShowsTheProfilesDifficultyAndOpensTheDifficultyDialog) {
    Finish("levels\\own.xml", {120}, false);
    // Difficulty 0 means that none of the three indicators shows. Running through 1, 2 and 3 on
    // the same dialog also checks that the previous indicator goes away.
    const struct {
        int32_t difficulty;
        const char* shown;
    } cases[] = {{0, nullptr},
                 {1, "difficult_easy_button"},
                 {2, "difficult_normal_button"},
                 {3, "difficult_hard_button"}};
    for (const auto& c : cases) {
        mScreens.pref.GetProfile().difficult = c.difficulty;
        mDebriefing->OnDifficultyChosen();  // the difficulty dialog closed with this choice
        for (const char* indicator :
             {"difficult_easy_button", "difficult_normal_button", "difficult_hard_button"})
            EXPECT_EQ(Shown(indicator), c.shown && std::string(indicator) == c.shown)
                << c.difficulty << indicator;
    }
    EXPECT_FALSE(Shown("difficult"));
    Click(mDebriefing.get(), "difficulty_button");
    EXPECT_TRUE(Shown("difficult"));
    // Neither completing the level nor opening the difficulty dialog stores a career result; that
    // waits for a button that leads on.
    EXPECT_TRUE(mResults.stored.empty());
}

TEST_F(BriefingTest, TheDebriefingsButtonsStoreTheResultAndLeadOnThroughTheMapOrAgain) {
    // Going on or out stores the result, while replay discards it. The map is asked for a level by
    // next_level alone, and when it answers no the outcome matches the exit button: the debriefing
    // is left and the game drops its level.
    const struct {
        const char* name;
        const char* button;
        bool mapHasNext;
        bool stored, asked, left, levelKept;
    } cases[] = {
        {"next level", "next_level", true, true, true, false, true},
        {"next level at the map's end", "next_level", false, true, true, true, false},
        {"to the map", "exit_from_debrif_button", true, true, false, true, false},
        {"again", "replay_button", true, false, false, false, true},
    };
    for (const auto& c : cases) {
        Finish("levels\\own.xml", {120}, false);
        // The keeper and the counter live through the whole loop, so both are reset to count just
        // the click that follows.
        mResults.stored.clear();
        mMap.asked = 0;
        mMap.hasNext = c.mapHasNext;
        Click(mDebriefing.get(), c.button);
        EXPECT_FALSE(mDebriefing->IsVisible()) << c.name;
        using Stored = std::vector<std::pair<std::string, int32_t>>;
        // Comparing the whole list checks the level, the amount of 120 and that there was a single
        // store; for replay the list must stay empty.
        Stored expected;
        if (c.stored) expected.emplace_back("levels\\own.xml", 120);
        EXPECT_EQ(mResults.stored, expected) << c.name;
        EXPECT_EQ(mMap.asked, c.asked ? 1 : 0) << c.name;
        EXPECT_EQ(mDebriefing->HasLeft(), c.left) << c.name;
        // Leaving shows the background, the main menu and the map together, and staying shows none
        // of them.
        for (QCCandyWidget* screen :
             {(QCCandyWidget*)&mMenu, (QCCandyWidget*)&mMainMenu, (QCCandyWidget*)&mMap})
            EXPECT_EQ(screen->IsVisible(), c.left) << c.name;
        EXPECT_EQ(mGame->GetLevelName().empty(), !c.levelKept) << c.name;
        if (c.left) {
            EXPECT_FALSE(mGame->IsVisible()) << c.name;
        }
        if (std::string(c.button) == "replay_button") {
            EXPECT_TRUE(mBriefing->IsVisible()) << c.name;  // the level starts again behind its briefing
            EXPECT_EQ(mGame->GetMoney(), 0) << c.name;
            // Closes the briefing that replay opened, which puts the level into play.
            Click(mBriefing.get(), "continue_button");
        }
        // The exit case leaves these three shown, and the replay case after it expects them
        // hidden, so they are cleared between cases.
        for (QCCandyWidget* screen :
             {(QCCandyWidget*)&mMenu, (QCCandyWidget*)&mMainMenu, (QCCandyWidget*)&mMap})
            screen->ApplyVisibility(false);
    }
}

TEST_F(BriefingTest, LeavingTheLastLevelWonIsNotTheMapsWay) {
    for (int32_t money : {120, 50}) {
        Finish("levels\\own.xml", {money}, false);
        // Called after Finish, so own.xml supplies the real result and the debriefing just takes
        // it for the last level when the button is clicked.
        mDebriefing->SetLevel(QCDebriefing::kLastLevel, "");
        Click(mDebriefing.get(), "exit_from_debrif_button");
        // The debriefing counts as left either way. With 120 the goal of 100 is met and the map
        // stays hidden; with 50 the level is lost and the map shows as usual.
        EXPECT_TRUE(mDebriefing->HasLeft());
        // The final screen is the application's; without it nothing more shows.
        EXPECT_EQ(mMap.IsVisible(), money < 100) << money;
        mMap.ApplyVisibility(false);
    }
}

}  // namespace
