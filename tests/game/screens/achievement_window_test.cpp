// The achievement window and its icons built from a layout of the test: the five rows of a page,
// their pictures, names, ticks and tooltips from the record, and the page buttons.
#include "game/screens/achievements/achievement_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/text/localization_table.h"
#include "game/achievement_state.h"
#include "game/screens/achievements/achievement_icon.h"
#include "platform/utf.h"
#include "support/log_capture.h"
#include "support/scoped_achievements.h"
#include "support/xml_text.h"
#include "ui/button.h"
#include "ui/text.h"
#include "ui/tooltip.h"

namespace {

// Turns a zero-based index into the two-digit, one-based number used in the names: 6 gives "07"
// and 29 gives "30".
std::string Number(int index) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", index + 1);
    return text;
}

// Builds one document with two dialogs side by side: the window with its rows and page buttons,
// and achievement_icons with the pictures. No ach_icon element is among them, so the row icons
// have to come from the window itself. extraIcons ends up inside achievement_icons, after the
// regular pictures.
std::string Layouts(const std::string& extraIcons = "") {
    std::string window =
        R"(<root><element type="dialog" name="achievement_window" x="0" y="0" width="1024" height="768">)";
    for (int row = 1; row <= 5; ++row) {
        // Rows stand 58 apart, from y 258 for row 1 to 490 for row 5. The tick and the tooltip
        // share the y of their row's name button, and tooltip_id ties the name to the tooltip of
        // the same number.
        std::string r = std::to_string(row), y = std::to_string(200 + row * 58);
        window += "<element type=\"button\" name=\"ach_text_" + r + "\" x=\"404\" y=\"" + y +
                  "\" width=\"300\" height=\"48\" visible=\"true\" tooltip_id=\"ach_tooltip_" + r +
                  "\" tooltip_time=\"0.5\"/>";
        window += "<element type=\"dialog\" name=\"check_" + r + "\" x=\"712\" y=\"" + y +
                  "\" width=\"40\" height=\"40\" visible=\"true\"/>";
        window +=
            "<element type=\"tooltip\" name=\"ach_tooltip_" + r + "\" x=\"404\" y=\"" + y +
            "\" width=\"300\" height=\"60\"><element type=\"text\" name=\"target_text\" x=\"0\" y=\"0\" "
            "width=\"300\" height=\"60\" visible=\"true\"/></element>";
    }
    for (const char* button : {"button_up", "button_down", "back_button"})
        window += std::string("<element type=\"button\" name=\"") + button +
                  "\" x=\"0\" y=\"0\" width=\"48\" height=\"48\" visible=\"true\"/>";
    window +=
        R"(</element><element type="dialog" name="achievement_icons" x="0" y="0" width="56" height="54">)";
    for (int i = 0; i < kAchievementCount; ++i)
        for (const char* prefix : {"ico_", "dis_"})
            window += std::string("<element type=\"dialog\" name=\"") + prefix + Number(i) +
                      "\" x=\"0\" y=\"0\" width=\"56\" height=\"54\" visible=\"false\"/>";
    return window + extraIcons + "</element></root>";
}

class AchievementWindowTest : public ::testing::Test {
  protected:
    // Name and description both carry the achievement's number, so a row that shows a neighbour's
    // text is caught. The window begins hidden, and a test decides when it is shown.
    void SetUp() override {
        std::string texts = "<root>";
        for (int i = 0; i < kAchievementCount; ++i)
            texts += "<loc id=\"ach_" + Number(i) + "\" text=\"Name " + Number(i) + "\"/><loc id=\"ach_" +
                     Number(i) + "_desc\" text=\"How to earn " + Number(i) + "\"/>";
        mTexts->LoadFromRoot(mXml.Root(texts + "</root>"));
        mWindow = std::make_unique<QCAchievementWindow>(mXml.Root(Layouts()));
        mWindow->ApplyVisibility(false);
    }
    // Looks a child up by name and casts it; the result is null both for a missing name and for a
    // widget of another type. ExpectPage uses the result at once, so its names must be in the
    // layout.
    template <class T = QCCandyWidget>
    T* Child(const std::string& name) const {
        return dynamic_cast<T*>(mWindow->FindChild(name, false));
    }
    // Hands the button straight to the window's handler, whatever its disabled state. A test can
    // so press button_down on the last page and see that the handler itself keeps the page.
    void Click(const std::string& name) { mWindow->OnButtonClick(Child(name)); }
    // The row's picture: true for the coloured one, false for the greyed one; the achievement it
    // shows goes to index.
    bool Picture(int row, int& index) const {
        QCAchievementIcon* icon = mWindow->GetIcon(row);
        index = -1;
        bool unlocked = false;
        // Searches both states of the whole set, not just the expected picture, so one left on
        // from an earlier page fails the test. With none visible the result is false as well;
        // index, still -1, tells that from a greyed picture.
        for (int i = 0; i < kAchievementCount; ++i)
            for (bool state : {false, true})
                if (icon->GetPicture(state, i)->IsVisible()) {
                    EXPECT_EQ(index, -1) << "two pictures in row " << row;
                    index = i, unlocked = state;
                }
        return unlocked;
    }
    // Every row of the page as the record has it.
    void ExpectPage(int page) {
        EXPECT_EQ(mWindow->GetPage(), page);
        // Six pages, 0 to 5, hold the thirty: the first has nothing above it and the last nothing
        // below, so the matching button is disabled there.
        EXPECT_EQ(Child("button_up")->IsDisabled(), page == 0);
        EXPECT_EQ(Child("button_down")->IsDisabled(), page == 5);
        for (int row = 0; row < 5; ++row) {
            // Page and row give the achievement directly: row 1 of page 2 is 2 * 5 + 1 = 11, shown
            // as "Name 12".
            int achievement = page * 5 + row, shown = -1;
            std::string r = std::to_string(row + 1);
            SCOPED_TRACE("row " + r);
            bool unlocked = gAchievementState->IsUnlocked(achievement);
            EXPECT_EQ(Child<QCButton>("ach_text_" + r)->GetLabel(),
                      platform::Utf8ToUtf16("Name " + Number(achievement)));
            EXPECT_EQ(Picture(row, shown), unlocked);
            EXPECT_EQ(shown, achievement);
            EXPECT_TRUE(mWindow->GetIcon(row)->IsVisible());
            EXPECT_EQ(Child("check_" + r)->IsVisible(), unlocked);
            auto* text = dynamic_cast<QCText*>(Child("ach_tooltip_" + r)->FindChild("target_text", false));
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->GetLabel(), platform::Utf8ToUtf16("How to earn " + Number(achievement)));
            EXPECT_EQ(text->GetLineSpacing(), 12);
        }
    }

    // Members are destroyed in reverse order, so the window goes before the localization table,
    // the XML and the achievement record it was built on.
    ScopedAchievements mAchievements;
    XmlText mXml;
    ScopedService<LocalizationTable> mTexts;
    std::unique_ptr<QCAchievementWindow> mWindow;
};

TEST_F(AchievementWindowTest, FiveIconRowsStandWhereTheWindowPlacesThem) {
    // These places are the window's own and do not follow the layout's rows: the name buttons
    // stand at 258, 316, 374, 432 and 490, so the icons are 8 higher in the first three rows and 6
    // higher in the last two.
    const int ys[] = {250, 308, 366, 426, 484};
    for (int row = 0; row < 5; ++row) {
        QCAchievementIcon* icon = mWindow->GetIcon(row);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(mWindow->FindChild("ach_icon_" + std::to_string(row + 1), false), icon);
        platform::Rect r = icon->GetLogicalRect();
        EXPECT_EQ(r.x, 340);
        EXPECT_EQ(r.y, ys[row]);
        EXPECT_EQ(r.w, 56);
        EXPECT_EQ(r.h, 54);
        for (int i = 0; i < kAchievementCount; ++i)
            for (bool unlocked : {false, true}) ASSERT_NE(icon->GetPicture(unlocked, i), nullptr) << i;
    }
}

// Shown, it opens on the first page; down and up turn a page at a time within the six, and each
// row shows its achievement from the record: a tick and the coloured picture once earned.
TEST_F(AchievementWindowTest, PagesShowFiveAchievementsEachWithTheirTicksPicturesAndTooltips) {
    // Spread over pages and rows: 2 is row 2 of page 0, 11 is row 1 of page 2, and 29 is the last
    // row of page 5.
    for (int index : {2, 11, 29}) gAchievementState->Unlock(index);
    // Turning to page 3 while hidden gives the next check its meaning: Show has to go back to page
    // 0.
    mWindow->ShowPage(3);
    mWindow->Show();
    ExpectPage(0);
    for (int page = 1; page <= 5; ++page) {
        Click("button_down");
        ExpectPage(page);
    }
    Click("button_down");
    ExpectPage(5);
    Click("button_up");
    ExpectPage(4);
    // Pages out of range are held at the nearest end: -3 shows page 0 and 9 shows page 5.
    for (int page : {-3, 9}) {
        mWindow->ShowPage(page);
        ExpectPage(page < 0 ? 0 : 5);
    }
    Click("back_button");
    EXPECT_FALSE(mWindow->IsVisible());
    // An achievement earned since is ticked at the next showing.
    gAchievementState->Unlock(4);
    mWindow->Show();
    ExpectPage(0);
}

// Resting the mouse on a row's name shows its tooltip with the achievement's description.
TEST_F(AchievementWindowTest, TheNameOfARowShowsItsDescriptionOnceTheMouseRests) {
    mWindow->Show();
    Click("button_down");
    // After one turn the second row holds achievement 1 * 5 + 1 = 6, whose number is "07".
    auto* name = Child<QCButton>("ach_text_2");
    auto* tooltip = Child<QCTooltip>("ach_tooltip_2");
    ASSERT_NE(tooltip, nullptr);
    EXPECT_FALSE(tooltip->IsVisible());
    name->MouseEnter();
    for (int step = 0; step < 60; ++step) name->Tick();
    EXPECT_TRUE(tooltip->IsVisible());
    EXPECT_EQ(dynamic_cast<QCText*>(tooltip->FindChild("target_text", false))->GetLabel(), u"How to earn 07");
    name->MouseLeave();
    EXPECT_FALSE(tooltip->IsVisible());
}

// The coloured or greyed picture of one achievement at a time; a name outside 01..30 is no picture.
TEST_F(AchievementWindowTest, AnIconShowsOnePictureAndKnowsOnlyTheThirty) {
    LogCapture log;
    std::string extra;
    // Wrong in four ways: 00 lies below the range, 31 above it, 7 has one digit instead of two,
    // and xy is no number. Each is to be reported once while the icon is built.
    for (const char* name : {"ico_00", "ico_31", "dis_7", "dis_xy"})
        extra += std::string("<element type=\"dialog\" name=\"") + name +
                 "\" x=\"0\" y=\"0\" width=\"5\" height=\"5\" visible=\"true\"/>";
    QCAchievementIcon icon(mXml.Root(Layouts(extra)));
    EXPECT_EQ(log.Count("names no achievement"), 4) << log.Text();
    icon.ApplyVisibility(false);
    icon.SetState(true, 6);
    EXPECT_TRUE(icon.IsVisible());
    EXPECT_TRUE(icon.GetPicture(true, 6)->IsVisible());
    EXPECT_EQ(icon.GetPicture(true, 6)->GetName(), "ico_07");
    icon.SetState(false, 7);
    EXPECT_FALSE(icon.GetPicture(true, 6)->IsVisible());
    EXPECT_TRUE(icon.GetPicture(false, 7)->IsVisible());
    EXPECT_EQ(icon.GetPicture(false, 7)->GetName(), "dis_08");
    // Index 30 is one past the last, so the call changes nothing and the greyed 08 stays;
    // GetPicture answers null for it.
    icon.SetState(true, 30);
    EXPECT_TRUE(icon.GetPicture(false, 7)->IsVisible());
    EXPECT_EQ(icon.GetPicture(true, 30), nullptr);
}

}  // namespace

// A window layout that lacks its parts or names them wrongly, and no icon layout at all: the rows
// show what they have, every page turns, and nothing outside the thirty is read.
TEST_F(AchievementWindowTest, AWindowWithoutItsPartsStillTurnsItsPages) {
    // The first layout is the bare window. The second has a name that is a text instead of a
    // button, row numbers 0, 6 and 55 outside 1 to 5, a tick without a number, a tooltip that is a
    // plain dialog and one whose target_text is no text. Its button_down and ico_30 are well
    // formed.
    const char* layouts[] = {
        R"(<root><element type="dialog" name="achievement_window" x="0" y="0" width="10" height="10"/></root>)",
        R"(<root><element type="dialog" name="achievement_window" x="0" y="0" width="10" height="10">
          <element type="text" name="ach_text_1" x="0" y="0" width="5" height="5" visible="true"/>
          <element type="button" name="ach_text_0" x="0" y="0" width="5" height="5" visible="true"/>
          <element type="button" name="ach_text_6" x="0" y="0" width="5" height="5" visible="true"/>
          <element type="dialog" name="check_" x="0" y="0" width="5" height="5" visible="true"/>
          <element type="dialog" name="check_55" x="0" y="0" width="5" height="5" visible="true"/>
          <element type="dialog" name="ach_tooltip_2" x="0" y="0" width="5" height="5" visible="true"/>
          <element type="tooltip" name="ach_tooltip_3" x="0" y="0" width="5" height="5">
            <element type="dialog" name="target_text" x="0" y="0" width="5" height="5"/></element>
          <element type="button" name="button_down" x="0" y="0" width="5" height="5" visible="true"/>
        </element>
        <element type="dialog" name="achievement_icons" x="0" y="0" width="56" height="54">
          <element type="dialog" name="ico_30" x="0" y="0" width="5" height="5" visible="false"/>
          <element type="dialog" name="dis_1" x="0" y="0" width="5" height="5" visible="false"/>
        </element></root>)",
    };
    LogCapture log;
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout);
        // Row 4 of page 5 is 5 * 5 + 4 = 29, where the check below expects this achievement.
        // Earned, it calls for ico_30, which the second layout does have.
        gAchievementState->Unlock(AchievementState::kEndlessStages);
        QCAchievementWindow window(mXml.Root(layout));
        for (int page : {-1, 0, 1, 2, 3, 4, 5, 6, 99}) window.ShowPage(page);
        EXPECT_EQ(window.GetPage(), 5);
        ASSERT_NE(window.GetIcon(4), nullptr);
        EXPECT_TRUE(window.GetIcon(4)->IsVisible());
        EXPECT_EQ(window.GetIcon(4)->GetIndex(), AchievementState::kEndlessStages);
        EXPECT_EQ(window.GetIcon(5), nullptr);
        // In the first layout the lookup finds nothing, so the handler gets a null button twelve
        // times; in the second the button exists, but the page is already the last.
        for (int i = 0; i < 12; ++i) window.OnButtonClick(window.FindChild("button_down", false));
        window.OnButtonClick(nullptr);
        window.OnBeforeShow();
        EXPECT_EQ(window.GetPage(), 0);
    }
}
