// The career map on a small layout of three pages: the elements' states from the player's records,
// the pages it opens on and scrolls between, the level confirmation and the difficulty asked before
// the first level, the way on to the next level, and the final screen's way back to the menu.
#include "game/screens/career/board_career.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/settings/app_config.h"
#include "engine/settings/pref.h"
#include "engine/text/localization_table.h"
#include "game/screens/career/board_confirm_level.h"
#include "game/screens/career/board_final_screen.h"
#include "game/screens/career/career_element.h"
#include "game/screens/menus/board_profile_dif.h"
#include "graphics/effect.h"
#include "graphics/effect_runner.h"
#include "platform/widgets/widget_manager.h"
#include "support/data_folder_fixture.h"
#include "support/test_screens.h"
#include "support/user_folders.h"
#include "ui/button.h"
#include "ui/text.h"

namespace {

// A level element at x on its page with its button, its blinking mark and a medal of that many frames;
// the mark and the medal let the mouse through to the button, as in the demo map.
std::string Element(const std::string& levelId, int medalFrames = 4, int x = 0) {
    // The number of textures is the medal's number of frames. The default of four gives one frame
    // each for zero, one, two and three stars; other counts are for the test of the warning.
    std::string medal;
    for (int i = 0; i < medalFrames; ++i) medal += R"(<texture id="normal" texture="medal"/>)";
    // The element's name is "element_" plus the level id, and ElementOf builds the same name to
    // find it again. An empty id is allowed and gives plain "element_".
    return R"(<element type="career_element" name="element_)" + levelId + R"(" level_name=")" + levelId +
           R"(" x=")" + std::to_string(x) + R"(" y="0" width="100" height="100" visible="true">
        <element type="button" name="level_button" x="0" y="0" width="10" height="10" visible="true"/>
        <element type="dialog" name="level_select" x="0" y="0" width="10" height="10" effect="select"
            mousevisible="false"/>
        <element type="dialog" name="level_medal" x="0" y="0" width="10" height="10" visible="true"
            mousevisible="false">)" +
           medal + "</element></element>";
}

// Pages stand 1024 apart, the width of one page, so a page at x 0 fills the view and its
// neighbours lie just outside it. The y of 100 must survive every scroll, and mouse clicks on a
// page have to add it.
std::string Page(const std::string& name, int x, const std::string& elements) {
    return R"(<element type="dialog" name=")" + name + R"(" x=")" + std::to_string(x) +
           R"(" y="100" width="1024" height="500" visible="true">)" + elements + "</element>";
}

// The map with its scroll time, three managed pages and the panels given; "loose" is a panel
// among the map's children that no page names.
std::string Layouts(const std::string& scrollTime, const std::string& panels) {
    // An empty time leaves the attribute out altogether, rather than writing an empty one, so that
    // the map falls back on its own default.
    std::string time = scrollTime.empty() ? "" : R"( scroll_time=")" + scrollTime + R"(")";
    return R"(<root>
  <element type="dialog" name="career" x="0" y="0" width="1024" height="768")" +
           time + R"(>
    <managed page="page_1"/>
    <managed page="page_2"/>
    <managed page="page_3"/>
    <element type="button" name="back_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="levels_left_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="levels_right_button" x="0" y="0" width="10" height="10" visible="true"/>)" +
           panels + R"(
  </element>
  <element type="dialog" name="confirm_level" x="0" y="0" width="100" height="100">
    <element type="button" name="start_buton" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="cancel_buton" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="text" name="brief_text" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="text" name="caption_text" x="0" y="0" width="10" height="10" visible="true"/>
  </element>
  <element type="dialog" name="difficult" x="0" y="0" width="100" height="100">
    <element type="button" name="easy" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="normal" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="hard" x="0" y="0" width="10" height="10" visible="true"/>
  </element>
  <element type="dialog" name="final_screen" x="0" y="0" width="1024" height="768">
    <element type="dialog" name="picture" x="100" y="100" width="800" height="500" visible="true"/>
  </element>
</root>)";
}

// The order of the elements matters: it is the chain PlayNextLevel follows, across the page
// borders and on to "stray" at the end. The tests also count on which page each level stands, for
// example w02_l01 on page_3, index 2.
const std::string kPanels = Page("page_1", 0, Element("tutorial_level") + Element("w01_l01")) +
                            Page("page_2", 1024, Element("w01_l02") + Element("w01_l03")) +
                            Page("page_3", 2048, Element("w02_l01")) + Page("loose", 0, Element("stray"));

// Blink fades the mark from 1 to 0.2 and repeats every 0.4. Glow has no range and so names no
// value to change; it serves as a second run on the same widget, to show that restarting the blink
// leaves other runs alone.
constexpr const char* kEffects = R"(<root>
  <command name="blink" period="0.4" loop="true">
    <range type="range" from="0" to="1"><function name="blend" from="1" to="0.2"/></range>
  </command>
  <command name="glow" period="1" loop="true"/>
  <effect name="select">
    <action name="blink" command="blink"/>
    <action name="glow" command="glow"/>
  </effect>
</root>)";

// The confirmation looks up "brief_text_" plus the level id, and the same key with "_caption" for
// its heading. Only w01_l02 has texts here, so the test of the texts must open that level.
constexpr const char* kTexts = R"(<root>
  <loc id="brief_text_w01_l02" text="The second evening"/>
  <loc id="brief_text_w01_l02_caption" text="Evening two"/>
</root>)";

// The application's level starts, recorded; the unplayable levels have no board.
class RecordingEngine : public QCEngine {
  public:
    // Starts are only noted in order of arrival and no board is made, so a test can compare the
    // whole list and notice a level started twice as well as one not started.
    std::vector<std::string> started;
    std::vector<std::string> unplayable;
    void StartLevel(const std::string& levelId) override { started.push_back(levelId); }
    // Every id can be played unless a test lists it, even one that no element on the map has, such
    // as w09_l09.
    bool CanStartLevel(const std::string& levelId) const override {
        return std::find(unplayable.begin(), unplayable.end(), levelId) == unplayable.end();
    }
};

// A page panel that notes every place it is moved to.
class PagePanel : public QCDialog {
  public:
    // Only x is kept, because the pages scroll sideways. The list grows until a test clears it.
    std::vector<int> moves;
    // The move is noted and then passed on, so the panel really changes place and PageX stays true
    // for it.
    void SetPos(int x, int y) override {
        moves.push_back(x);
        QCDialog::SetPos(x, y);
    }
};

// The map, its confirmation and difficulty dialog under it, and plain dialogs for the menu.
class CareerTest : public DataFolderTest {
  protected:
    // The order counts: the element type must be registered before a layout names
    // "career_element", and the effects and texts are loaded before the map that uses them is
    // built. Build comes last and adds the map and the final screen to the screens set just before
    // it.
    void SetUp() override {
        DataFolderTest::SetUp();
        QCCareerElement::RegisterWidgetType();
        XmlNode effects = Root(kEffects);
        mEffects->LoadEffectCommands(effects);
        mEffects->LoadEffects(effects);
        mTexts->LoadFromRoot(Root(kTexts));
        for (QCCandyWidget* screen : {&mMenu, &mMainMenu}) screen->ApplyVisibility(false);
        mScreens.screens = {{QIScreenHost::kMenuBackground, &mMenu}, {QIScreenHost::kMainMenu, &mMainMenu}};
        Build("0.5", kPanels);
    }
    // The application's settings outlive a single test, so a case that opened every level must not
    // leak into the next one. The screens are destroyed before the base fixture takes its own
    // set-up down.
    void TearDown() override {
        GetAppConfig()->SetDefaults();
        mFinal.reset();
        mMap.reset();
        DataFolderTest::TearDown();
    }
    // Can be called again within a test for another layout. The old map goes together with the
    // children it owns, so every element, part or dialog pointer taken earlier is invalid
    // afterwards; mConfirm, mDifficult and the host's entries are set anew here for that reason.
    void Build(const std::string& scrollTime, const std::string& panels) {
        XmlNode ui = Root(Layouts(scrollTime, panels));
        mMap = std::make_unique<QCBoard_Career>(ui);
        mMap->ApplyVisibility(false);
        mConfirm = mMap->AddChild("confirm_level", std::make_unique<QCBoard_ConfirmLevel>(ui));
        mDifficult = mMap->AddChild("difficult", std::make_unique<QCBoard_ProfileDif>(ui));
        mConfirm->ApplyVisibility(false);
        mDifficult->ApplyVisibility(false);
        mFinal = std::make_unique<BBoard_FinalScreen>(ui);
        mFinal->ApplyVisibility(false);
        mScreens.screens[QIScreenHost::kCareer] = mMap.get();
        mScreens.screens[QIScreenHost::kFinalScreen] = mFinal.get();
    }
    // The map shown afresh.
    void Open() {
        // Hidden first, so that Show starts from a hidden map even when the test already has it on
        // screen, and every opening takes the same path.
        mMap->ApplyVisibility(false);
        mMap->Show();
    }
    // Calls the dialog's handler directly, without the mouse. A disabled button is therefore still
    // delivered, which lets a test check that the handler itself refuses; whether a disabled
    // button takes a real click needs the widget manager instead.
    void Click(QCDialog* dialog, const std::string& button) {
        QCCandyWidget* child = dialog->FindChild(button, true);
        ASSERT_NE(child, nullptr) << button;
        dialog->OnButtonClick(child);
    }
    // Searches the whole tree below the map, so the page does not matter. The result is null when
    // no element has that name or it is of another type.
    QCCareerElement* ElementOf(const std::string& levelId) {
        return dynamic_cast<QCCareerElement*>(mMap->FindChild("element_" + levelId, true));
    }
    // Looks only among the element's direct children, since every element has parts of the same
    // names.
    QCCandyWidget* Part(const std::string& levelId, const char* part) {
        QCCareerElement* element = ElementOf(levelId);
        return element ? element->FindChild(part, false) : nullptr;
    }
    // Expects the level to be on the map with its medal; there is no check for null here.
    size_t MedalFrame(const std::string& levelId) {
        return dynamic_cast<QCDialog*>(Part(levelId, "level_medal"))->GetBackground().GetCurrentFrame();
    }
    // The states used in these tests are 0 for closed, 1 for open and not yet passed, and 2 or 3
    // for passed. The map reads records when it shows, so a record stored here is followed by Open
    // before anything is checked.
    void Record(const std::string& levelId, int32_t state, int32_t stars) {
        LevelRecord record;
        record.state = state;
        record.bestStars = stars;
        ASSERT_TRUE(pref().StoreLevelRecord(levelId, &record));
    }
    // Left edge of the page within the map: 0 for the page in view, -1024 for the one before it
    // and 1024 for the one after.
    int PageX(const std::string& page) { return mMap->FindChild(page, false)->GetLogicalRect().x; }
    bool Disabled(const char* button) { return mMap->FindChild(button, false)->IsDisabled(); }
    // Frames of the map until its scroll ends, at most limit.
    int Scroll(int limit = 1000) {
        // The limit keeps a scroll that fails to end from hanging the test. The result is the
        // number of ticks used, 0 when nothing was scrolling.
        int frames = 0;
        while (mMap->IsScrolling() && frames < limit) {
            mMap->Tick();
            ++frames;
        }
        return frames;
    }
    QCPref& pref() { return mScreens.pref; }

    RecordingEngine mEngine;
    ScopedUserFolders mUserFolders;
    ScopedService<EffectLibrary> mEffects;
    ScopedService<WidgetEffectRunner> mRunner;
    ScopedService<LocalizationTable> mTexts;
    // Members are destroyed in reverse order, so mScreens has to stand before mHost, which is
    // given its address and must go first.
    TestScreens mScreens;
    ServiceInstall<QIScreenHost> mHost{&mScreens};
    QCDialog mMenu, mMainMenu;
    std::unique_ptr<QCBoard_Career> mMap;
    // Not owned: both dialogs are children of mMap and go with it. Build points them at the new
    // ones each time.
    QCBoard_ConfirmLevel* mConfirm = nullptr;
    QCBoard_ProfileDif* mDifficult = nullptr;
    std::unique_ptr<BBoard_FinalScreen> mFinal;
};

TEST_F(CareerTest, TheDescriptionGivesTheScrollTimeAndThePagesInOrder) {
    EXPECT_FLOAT_EQ(mMap->GetScrollTime(), 0.5f);
    EXPECT_EQ(mMap->GetPageNames(), (std::vector<std::string>{"page_1", "page_2", "page_3"}));
    Build("", kPanels);
    EXPECT_FLOAT_EQ(mMap->GetScrollTime(), 5.5f);
    // The elements are collected when the map shows, so the list can be read only after this. The
    // stray one is in it too: the elements come from every panel, not only from the pages named in
    // the description.
    Open();
    std::vector<std::string> ids;
    for (QCCareerElement* element : mMap->GetElements()) ids.push_back(element->GetLevelId());
    EXPECT_EQ(ids, (std::vector<std::string>{"tutorial_level", "w01_l01", "w01_l02", "w01_l03", "w02_l01",
                                             "stray"}));
}

TEST_F(CareerTest, EachElementBlinksOpensAndShowsItsStarsByThePlayersRecord) {
    // The tutorial counts as open without any record, while other levels need a state above 0 or
    // the setting that opens all. That setting enables a level but does not make it blink. Stars
    // are held to the medal's frames 0 to 3, so 7 shows frame 3 and -2 shows frame 0.
    const struct {
        const char* name;
        const char* level;
        // An empty optional stores nothing, which is a different case from a stored record of
        // zeros, although both leave the level closed.
        std::optional<std::array<int32_t, 2>> record;  // state, best stars
        bool openAll;
        bool blinks, enabled;
        size_t medal;
    } cases[] = {
        {"no record", "w01_l02", std::nullopt, false, false, false, 0},
        {"a closed record", "w01_l02", std::array{0, 0}, false, false, false, 0},
        {"open, not yet passed", "w01_l02", std::array{1, 0}, false, true, true, 0},
        {"passed without a star", "w01_l02", std::array{2, 0}, false, false, true, 0},
        {"passed with one star", "w01_l02", std::array{3, 1}, false, false, true, 1},
        {"passed with two stars", "w01_l02", std::array{3, 2}, false, false, true, 2},
        {"passed with three stars", "w01_l02", std::array{3, 3}, false, false, true, 3},
        {"more stars than a medal has", "w01_l02", std::array{3, 7}, false, false, true, 3},
        {"fewer stars than none", "w01_l02", std::array{3, -2}, false, false, true, 0},
        {"the tutorial without a record", "tutorial_level", std::nullopt, false, true, true, 0},
        {"the tutorial passed", "tutorial_level", std::array{3, 2}, false, false, true, 2},
        {"every level open, no record", "w01_l02", std::nullopt, true, false, true, 0},
        {"every level open, passed", "w01_l02", std::array{3, 3}, true, false, true, 3},
    };
    for (const auto& c : cases) {
        // Every case begins with a profile free of the records the case before it stored.
        pref().ResetProfile(u"Anna");
        // The tutorial passed, so that only the level of the case may blink.
        if (std::string(c.level) != "tutorial_level") Record("tutorial_level", 3, 1);
        if (c.record) Record(c.level, (*c.record)[0], (*c.record)[1]);
        GetAppConfig()->SetOpenAllLevels(c.openAll);
        // Another player's stars stand on the medal before.
        if (auto* medal = dynamic_cast<QCDialog*>(Part(c.level, "level_medal")))
            medal->GetBackground().SetFrame(3 - c.medal);
        Open();
        EXPECT_EQ(Part(c.level, "level_select")->IsVisible(), c.blinks) << c.name;
        EXPECT_EQ(Part(c.level, "level_button")->IsDisabled(), !c.enabled) << c.name;
        EXPECT_EQ(Part(c.level, "level_medal")->IsVisible(), c.enabled) << c.name;
        // The medal of a closed level is hidden, so its frame is not laid down and is not
        // compared.
        if (c.enabled) {
            // The frame set before opening was 3 minus the expected one. For whole numbers the two
            // are never equal: 0 starts from 3, 1 from 2. A medal that is not updated therefore
            // fails in every row.
            EXPECT_EQ(MedalFrame(c.level), c.medal) << c.name;
        }
        // Levels without a record stay closed unless every level is open.
        EXPECT_EQ(Part("w02_l01", "level_button")->IsDisabled(), !c.openAll) << c.name;
    }
    // The star counts outside the range must be handled without the frame warning, since the
    // medals here do have four frames.
    EXPECT_EQ(LogCount("Текстура для медалек"), 0);
}

TEST_F(CareerTest, APlayerWithoutRecordsSeesOnlyTheTutorialOpenOnItsPage) {
    // The tutorial stands on the second page here, so that the opening page has to come from the
    // open level and cannot merely be the first one.
    Build("0.5", Page("page_1", 0, Element("w01_l01")) + Page("page_2", 1024, Element("tutorial_level")) +
                     Page("page_3", 2048, Element("w01_l02")));
    Open();
    for (const char* level : {"w01_l01", "w01_l02"}) {
        EXPECT_TRUE(Part(level, "level_button")->IsDisabled()) << level;
        EXPECT_FALSE(Part(level, "level_select")->IsVisible()) << level;
    }
    EXPECT_FALSE(Part("tutorial_level", "level_button")->IsDisabled());
    EXPECT_TRUE(Part("tutorial_level", "level_select")->IsVisible());
    // Page numbers count from 0. For page 1 all panels shift by -1024 from their places in the
    // layout: 0, 1024 and 2048 become -1024, 0 and 1024.
    EXPECT_EQ(mMap->GetCurrentPage(), 1);
    EXPECT_EQ(PageX("page_1"), -1024);
    EXPECT_EQ(PageX("page_2"), 0);
    EXPECT_EQ(PageX("page_3"), 1024);
    EXPECT_EQ(mMap->FindChild("page_2", false)->GetLogicalRect().y, 100);
    EXPECT_FALSE(Disabled("levels_left_button"));
    EXPECT_FALSE(Disabled("levels_right_button"));
}

TEST_F(CareerTest, TheNextLevelsMarkBlinksAndKeepsItsOtherRuns) {
    QCCandyWidget* select = Part("tutorial_level", "level_select");
    // Started by the test before the map first shows, so this run belongs to somebody else as far
    // as the map is concerned.
    ASSERT_NE(select->RunAction("glow", false), nullptr);
    // The second opening is the real check: a blink added on top of the old one would make three
    // runs, and clearing all runs before restarting would leave one.
    for (int shown = 1; shown <= 2; ++shown) {
        Open();
        EXPECT_TRUE(select->IsVisible()) << shown;
        EXPECT_EQ(select->GetRunningCount(), 2u) << shown;  // the blink and the glow
        // Set back to full, so that the low value read below comes from these ten frames and not
        // from an earlier pass. They cover 0.1 of the 0.4 period; a straight blend from 1 to 0.2
        // would stand at 0.8.
        select->SetAlpha(1.0f);
        for (int frame = 0; frame < 10; ++frame) mRunner->Update(0.01f);
        EXPECT_LT(select->GetAlpha(), 0.9f) << shown;
    }
    // Passed: the mark hides.
    Record("tutorial_level", 3, 1);
    Open();
    EXPECT_FALSE(select->IsVisible());
}

TEST_F(CareerTest, AMedalWithoutFourFramesIsReportedAndLeftAsItIs) {
    // One frame too few and one too many, each with two stars. Frame 2 exists in both medals, yet
    // neither may move to it: the count has to be exactly four.
    Build("0.5", Page("page_1", 0, Element("tutorial_level", 3) + Element("w01_l01", 5)));
    Record("tutorial_level", 3, 2);
    Record("w01_l01", 3, 2);
    Open();
    // One warning for each of the two elements. The map built in SetUp was never shown and adds
    // none.
    EXPECT_EQ(LogCount("Warning! Текстура для медалек в окне карьеры должна содержать четыре кадра"), 2);
    EXPECT_EQ(MedalFrame("tutorial_level"), 0u);
    EXPECT_EQ(MedalFrame("w01_l01"), 0u);
}

TEST_F(CareerTest, TheArrowsScrollOnePageAtATimeAndNotPastTheEnds) {
    Open();
    ASSERT_EQ(mMap->GetCurrentPage(), 0);
    EXPECT_TRUE(Disabled("levels_left_button"));
    EXPECT_FALSE(Disabled("levels_right_button"));
    // The click reaches the handler although the arrow is disabled, so this checks that the map
    // itself stops at the first page.
    Click(mMap.get(), "levels_left_button");
    EXPECT_FALSE(mMap->IsScrolling());

    // A quarter of the half second in: trunc(sin(pi / 4) * 1024) pixels to the left.
    Click(mMap.get(), "levels_right_button");
    ASSERT_TRUE(mMap->IsScrolling());
    // With at most 26 ticks left afterwards, 25 ticks are about halfway. The way follows a sine
    // over a quarter turn, so half the time gives sin(pi / 4), about 0.7071, and 724 of the 1024
    // pixels: the pages start fast and slow down.
    for (int i = 0; i < 25; ++i) mMap->Tick();
    EXPECT_EQ(PageX("page_1"), -724);
    EXPECT_EQ(PageX("page_2"), 1024 - 724);
    EXPECT_EQ(PageX("page_3"), 2048 - 724);
    EXPECT_EQ(mMap->FindChild("page_2", false)->GetLogicalRect().y, 100);
    // A second press while it runs changes nothing: it ends on time, one page on.
    Click(mMap.get(), "levels_right_button");
    Click(mMap.get(), "levels_left_button");
    // The count shows that the extra presses did not restart the timer, and the positions below
    // that they did not add a second page or turn the scroll round.
    EXPECT_LE(Scroll(), 26);
    EXPECT_EQ(mMap->GetCurrentPage(), 1);
    EXPECT_EQ(PageX("page_1"), -1024);
    EXPECT_EQ(PageX("page_2"), 0);
    EXPECT_FALSE(Disabled("levels_left_button"));

    Click(mMap.get(), "levels_right_button");
    Scroll();
    EXPECT_EQ(mMap->GetCurrentPage(), 2);
    EXPECT_EQ(PageX("page_3"), 0);
    EXPECT_TRUE(Disabled("levels_right_button"));
    Click(mMap.get(), "levels_right_button");
    EXPECT_FALSE(mMap->IsScrolling());

    // To the left the pages move right.
    Click(mMap.get(), "levels_left_button");
    // The same halfway point in the other direction: page_3 leaves 0 and stands at +724.
    for (int i = 0; i < 25; ++i) mMap->Tick();
    EXPECT_EQ(PageX("page_3"), 724);
    Scroll();
    EXPECT_EQ(mMap->GetCurrentPage(), 1);
    EXPECT_EQ(PageX("page_2"), 0);

    // A map that is not on screen does not scroll.
    Click(mMap.get(), "levels_left_button");
    // Hidden after the scroll was started but before its first tick, so page_2 must still be where
    // it was.
    mMap->ApplyVisibility(false);
    mMap->Tick();
    EXPECT_EQ(PageX("page_2"), 0);
}

TEST_F(CareerTest, AScrollTimeOfZeroOrLessTurnsThePageAtOnce) {
    for (const char* time : {"0", "-1"}) {
        // The layout leaves page_2 out, because a panel that records its moves is added under that
        // name below. The description still lists it as the second page.
        Build(time, Page("page_1", 0, Element("tutorial_level")) + Page("page_3", 2048, ""));
        auto* panel = mMap->AddChild("page_2", std::make_unique<PagePanel>());
        // The same place and size as a page from the layout, so that it lines up with its two
        // neighbours.
        panel->SetRect(1024, 100, 1024, 500);
        panel->ApplyVisibility(true);
        Open();
        // Opening may place the panel as well, so only the moves of the page turn are judged.
        panel->moves.clear();
        Click(mMap.get(), "levels_right_button");
        mMap->Tick();
        EXPECT_FALSE(mMap->IsScrolling()) << time;
        EXPECT_EQ(mMap->GetCurrentPage(), 1) << time;
        EXPECT_EQ(PageX("page_1"), -1024) << time;
        EXPECT_EQ(PageX("page_3"), 1024) << time;
        // Straight to its place, never anywhere else on the way.
        ASSERT_FALSE(panel->moves.empty()) << time;
        // Checking each recorded x, and not just the last, catches a stop on the way that a final
        // position of 0 would hide.
        for (int x : panel->moves) EXPECT_EQ(x, 0) << time;
    }
}

TEST_F(CareerTest, ANextLevelOnAPageThatIsNoneOfTheMapsKeepsTheCurrentPage) {
    Open();
    // The map is moved off its first page, so that keeping the current page can be told apart from
    // falling back to page 0.
    Click(mMap.get(), "levels_right_button");
    Scroll();
    ASSERT_EQ(mMap->GetCurrentPage(), 1);
    // Only the level on the loose panel is open now.
    Record("tutorial_level", 3, 1);
    Record("stray", 1, 0);
    Open();
    EXPECT_TRUE(Part("stray", "level_select")->IsVisible());
    // The level's mark blinks, but its panel has no number among the pages, so there is nothing to
    // turn to and page 1 stays.
    EXPECT_EQ(mMap->GetCurrentPage(), 1);
    EXPECT_EQ(PageX("page_2"), 0);
    EXPECT_FALSE(Disabled("levels_left_button"));
    EXPECT_FALSE(Disabled("levels_right_button"));
    // The page number must still be usable for the next turn, which goes from 1 to 2.
    Click(mMap.get(), "levels_right_button");
    Scroll();
    EXPECT_EQ(mMap->GetCurrentPage(), 2);
    EXPECT_EQ(PageX("page_3"), 0);
}

// A level started, or the map left, while a page turns: shown again, the map stands on a page of
// its own, never past the last one.
TEST_F(CareerTest, APageTurnLeftRunningWhenTheMapHidesEndsBeforeItOpensAgain) {
    // Each row interrupts the turn from page 0 to page 1. An open level then decides the page, 2
    // or 0. With none, the map stands on page 1, where the interrupted turn was heading.
    const struct {
        const char* name;
        bool startLevel;     // else the back button
        const char* opened;  // the level open when the map shows again, null for none
        int page;
    } cases[] = {
        {"a level started, the next one on the last page", true, "w02_l01", 2},
        {"back to the menu, the next level on the first page", false, "tutorial_level", 0},
        {"back to the menu, no level to play", false, nullptr, 1},
    };
    for (const auto& c : cases) {
        pref().ResetProfile(u"Anna");
        // With a difficulty set, ChooseLevel starts the level and hides the map at once; without
        // one it would stop at the difficulty dialog and the map would stay visible.
        pref().GetProfile().difficult = 1;
        Open();
        ASSERT_EQ(mMap->GetCurrentPage(), 0) << c.name;
        Click(mMap.get(), "levels_right_button");
        // Five ticks are well short of the full turn, so the pages stand between two places when
        // the map hides.
        for (int i = 0; i < 5; ++i) mMap->Tick();
        ASSERT_TRUE(mMap->IsScrolling()) << c.name;
        if (c.startLevel) {
            mMap->ChooseLevel("tutorial_level");
        } else {
            Click(mMap.get(), "back_button");
        }
        ASSERT_FALSE(mMap->IsVisible()) << c.name;
        // In the tutorial's row nothing is stored, as it is open without a record. The other rows
        // mark it passed, or it would draw the map back to page 0.
        if (!c.opened || std::string(c.opened) != "tutorial_level") Record("tutorial_level", 3, 1);
        if (c.opened && std::string(c.opened) != "tutorial_level") Record(c.opened, 1, 0);
        Open();
        // If part of the old turn were still pending, it would run on here and carry the map to a
        // wrong page.
        Scroll();
        EXPECT_EQ(mMap->GetCurrentPage(), c.page) << c.name;
        EXPECT_EQ(PageX(mMap->GetPageNames()[size_t(c.page)]), 0) << c.name;
        EXPECT_EQ(Disabled("levels_left_button"), c.page == 0) << c.name;
        EXPECT_EQ(Disabled("levels_right_button"), c.page == 2) << c.name;
    }
}

TEST_F(CareerTest, ALevelsButtonOpensItsConfirmationWithItsTexts) {
    Record("w01_l02", 1, 0);
    Open();
    // Valid only until Build is called further down, which destroys this map and its elements.
    QCCareerElement* element = ElementOf("w01_l02");
    element->OnButtonClick(Part("w01_l02", "level_button"));
    ASSERT_TRUE(mConfirm->IsVisible());
    EXPECT_EQ(mConfirm->GetLevelId(), "w01_l02");
    EXPECT_EQ(dynamic_cast<QCText*>(mConfirm->FindChild("brief_text", false))->GetLabel(),
              u"The second evening");
    EXPECT_EQ(dynamic_cast<QCText*>(mConfirm->FindChild("caption_text", false))->GetLabel(), u"Evening two");
    // Cancelling closes only the dialog: the map stays up and no level reaches the engine.
    Click(mConfirm, "cancel_buton");
    EXPECT_FALSE(mConfirm->IsVisible());
    EXPECT_TRUE(mMap->IsVisible());
    EXPECT_TRUE(mEngine.started.empty());

    // An element without a level id opens nothing.
    Build("0.5", Page("page_1", 0, Element("")));
    Open();
    auto* nameless = dynamic_cast<QCCareerElement*>(mMap->FindChild("element_", true));
    ASSERT_NE(nameless, nullptr);
    // With no id there is no level to ask about, so the click is dropped before the confirmation
    // opens.
    nameless->OnButtonClick(nameless->FindChild("level_button", false));
    EXPECT_FALSE(mConfirm->IsVisible());
}

TEST_F(CareerTest, OnlyAnOpenLevelStartsByAClickOnTheMap) {
    // Two elements side by side on the first page: the tutorial (open) and w01_l01 (locked until a
    // record opens it or every level is open).
    Build("0.5", Page("page_1", 0, Element("tutorial_level") + Element("w01_l01", 4, 200)));
    // The manager is given the map as it is now, so the layout must be built before this and not
    // replaced until RemoveWidget below.
    platform::WidgetManager manager{1024, 768};
    manager.AddWidget(mMap.get());
    // Goes the way of a real click, where the button's disabled state counts, unlike the Click
    // helper. The frame update comes first, so that the manager sees the map as just opened.
    auto click = [&manager](int x, int y) {
        manager.UpdateFrame();
        manager.MouseMove(x, y);
        manager.MouseDown(x, y, 1);
        manager.MouseUp(x, y, 1);
    };
    const struct {
        const char* name;
        int32_t state;  // the record of w01_l01, -1 for none
        bool openAll;
        bool starts;
    } cases[] = {
        {"no record", -1, false, false},
        {"a record of a locked level", 0, false, false},
        {"an open level", 1, false, true},
        {"every level open", -1, true, true},
    };
    for (const auto& c : cases) {
        pref().ResetProfile(u"Anna");
        // A difficulty is set, so the start button leads straight to the engine without the dialog
        // in between.
        pref().GetProfile().difficult = 2;
        if (c.state >= 0) Record("w01_l01", c.state, 0);
        GetAppConfig()->SetOpenAllLevels(c.openAll);
        mEngine.started.clear();
        Open();
        click(205, 105);  // w01_l01's level button: page (0, 100) + element (200, 0) + (5, 5)
        EXPECT_EQ(mConfirm->IsVisible(), c.starts) << c.name;
        // A locked level opens no confirmation, so there is nothing to press and the list of
        // starts must stay empty.
        if (mConfirm->IsVisible()) Click(mConfirm, "start_buton");
        std::vector<std::string> started;
        if (c.starts) started.push_back("w01_l01");
        EXPECT_EQ(mEngine.started, started) << c.name;
        mConfirm->ApplyVisibility(false);
    }
    // Taken out before the manager goes, as the map belongs to the fixture and lives longer than
    // this local.
    manager.RemoveWidget(mMap.get());
}

TEST_F(CareerTest, StartingALevelAsksTheDifficultyFirstWhileThePlayerHasNone) {
    // A difficulty of 0 means that the player has not chosen yet. The first row goes through the
    // dialog and ends with 1 for "easy"; the second skips it and keeps its 3.
    const struct {
        const char* name;
        int32_t difficulty;
        const char* choice;  // the difficulty dialog's button, null when it is not asked
        int32_t difficultyAfter;
    } cases[] = {
        {"no difficulty yet", 0, "easy", 1},
        {"hard already", 3, nullptr, 3},
    };
    for (const auto& c : cases) {
        pref().ResetProfile(u"Anna");
        pref().GetProfile().difficult = c.difficulty;
        mEngine.started.clear();
        // Shown on purpose, so that its being hidden at the end proves the start hid it.
        mMenu.ApplyVisibility(true);
        Open();
        ElementOf("tutorial_level")->OnButtonClick(Part("tutorial_level", "level_button"));
        Click(mConfirm, "start_buton");
        EXPECT_FALSE(mConfirm->IsVisible()) << c.name;
        // The choice is kept while the dialog is asking, since that is how the level is known once
        // a difficulty has been picked.
        EXPECT_EQ(mMap->GetSelectedLevel(), "tutorial_level") << c.name;
        if (c.choice) {
            EXPECT_TRUE(mDifficult->IsVisible()) << c.name;
            EXPECT_TRUE(mMap->IsVisible()) << c.name;
            EXPECT_TRUE(mEngine.started.empty()) << c.name;
            // This one press stores the difficulty, closes the dialog and starts the level that
            // was waiting.
            Click(mDifficult, c.choice);
            EXPECT_FALSE(mDifficult->IsVisible()) << c.name;
        }
        EXPECT_EQ(mEngine.started, (std::vector<std::string>{"tutorial_level"})) << c.name;
        EXPECT_EQ(pref().GetProfile().difficult, c.difficultyAfter) << c.name;
        EXPECT_FALSE(mMap->IsVisible()) << c.name;
        EXPECT_FALSE(mMenu.IsVisible()) << c.name;
    }
}

TEST_F(CareerTest, ALevelTheGameCannotPlayLeavesTheMapAsItIs) {
    mEngine.unplayable = {"tutorial_level"};
    // Both ways to a start are tried: through the difficulty dialog for 0 and directly for 2. The
    // refusal must come on each of them.
    for (int32_t difficulty : {0, 2}) {
        pref().ResetProfile(u"Anna");
        pref().GetProfile().difficult = difficulty;
        mMenu.ApplyVisibility(true);
        Open();
        mMap->ChooseLevel("tutorial_level");
        if (difficulty == 0) Click(mDifficult, "easy");
        // The log is not cleared between the passes, so the count runs on: one line after the
        // first, two after the second.
        EXPECT_EQ(LogCount("the level \"tutorial_level\" cannot be played"), difficulty == 0 ? 1 : 2);
        EXPECT_TRUE(mEngine.started.empty()) << difficulty;
        EXPECT_TRUE(mMap->IsVisible()) << difficulty;
        EXPECT_TRUE(mMenu.IsVisible()) << difficulty;
    }
}

TEST_F(CareerTest, TheNextLevelIsTheNextElementsWhetherOpenOrNot) {
    // The rows cover a step within a page, a step from page_2 to page_3, the last element, an id
    // that no element has, and a next level that cannot be played. Whenever no next level is found
    // the selection stays on the chosen one.
    const struct {
        const char* chosen;
        bool found;
        const char* next;
    } cases[] = {
        {"tutorial_level", true, "w01_l01"}, {"w01_l03", true, "w02_l01"},  {"stray", false, "stray"},
        {"w09_l09", false, "w09_l09"},       {"w01_l01", false, "w01_l01"},  // the next one cannot be played
    };
    mEngine.unplayable = {"w01_l02"};
    // Keeps the difficulty dialog out of the way, so that every choice starts its level directly.
    pref().GetProfile().difficult = 2;
    Open();
    for (const auto& c : cases) {
        mEngine.started.clear();
        mMap->ChooseLevel(c.chosen);
        // The start made by ChooseLevel is dropped, leaving only what PlayNextLevel starts.
        mEngine.started.clear();
        EXPECT_EQ(mMap->PlayNextLevel(), c.found) << c.chosen;
        EXPECT_EQ(mMap->GetSelectedLevel(), c.next) << c.chosen;
        std::vector<std::string> started;
        if (c.found) started.push_back(c.next);
        EXPECT_EQ(mEngine.started, started) << c.chosen;
    }
    // Played on from the second element: the chain goes on from the level it started.
    mEngine.unplayable.clear();
    // Each success moves the selection on, so two calls go from w01_l01 over w01_l02 to w01_l03.
    // None of these has a record: being locked does not stop the chain.
    mMap->ChooseLevel("w01_l01");
    ASSERT_TRUE(mMap->PlayNextLevel());
    ASSERT_TRUE(mMap->PlayNextLevel());
    EXPECT_EQ(mMap->GetSelectedLevel(), "w01_l03");
}

TEST_F(CareerTest, WithFewerThanTwoElementsOrNoChoiceThereIsNoNextLevel) {
    QCBoard_Career fresh(Root(Layouts("0.5", kPanels)));
    EXPECT_FALSE(fresh.PlayNextLevel());  // never shown: no elements collected
    Open();
    EXPECT_FALSE(mMap->PlayNextLevel());  // nothing chosen yet
    Build("0.5", Page("page_1", 0, Element("tutorial_level")));
    pref().GetProfile().difficult = 1;
    Open();
    // The choice is valid, but it is the only element, so there is none to follow it.
    mMap->ChooseLevel("tutorial_level");
    mEngine.started.clear();
    EXPECT_FALSE(mMap->PlayNextLevel());
    EXPECT_TRUE(mEngine.started.empty());
}

TEST_F(CareerTest, TheBackButtonReturnsToTheMainMenu) {
    Open();
    Click(mMap.get(), "back_button");
    EXPECT_FALSE(mMap->IsVisible());
    EXPECT_TRUE(mMenu.IsVisible());
    EXPECT_TRUE(mMainMenu.IsVisible());
}

TEST_F(CareerTest, APressAnywhereOnTheFinalScreenReturnsToTheMainMenu) {
    // The main menu is two screens, the background and the menu itself, and both were hidden in
    // SetUp; each way back has to show both.
    mFinal->Show();
    // On one of its pictures, passed up to the screen.
    auto* picture = dynamic_cast<QCDialog*>(mFinal->FindChild("picture", false));
    ASSERT_NE(picture, nullptr);
    picture->MouseDown(5, 5, 1);
    EXPECT_FALSE(mFinal->IsVisible());
    EXPECT_TRUE(mMenu.IsVisible());
    EXPECT_TRUE(mMainMenu.IsVisible());
    // And on the screen itself.
    mMenu.ApplyVisibility(false);
    mMainMenu.ApplyVisibility(false);
    mFinal->Show();
    // Below the picture, which ends at y 600, so the press falls on the bare screen.
    mFinal->MouseDown(500, 700, 1);
    EXPECT_FALSE(mFinal->IsVisible());
    EXPECT_TRUE(mMenu.IsVisible());
    EXPECT_TRUE(mMainMenu.IsVisible());
}

}  // namespace
