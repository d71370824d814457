// The two paged screens of the menus: the help turns its five pages with its arrows, and the high
// scores show the career and the endless tables as the settings file holds them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/files/save_file.h"
#include "engine/settings/pref.h"
#include "game/screens/menus/board_help.h"
#include "game/screens/menus/board_hiscore.h"
#include "platform/utf.h"
#include "support/test_screens.h"
#include "support/user_folders.h"
#include "support/xml_text.h"
#include "ui/text.h"

namespace {

// The screen on screen under which the screens open, with the clicks they pass on.
class ParentDialog : public QCDialog {
  public:
    ParentDialog() { ApplyVisibility(true); }
    std::vector<platform::Widget*> clicks;
    void OnButtonClick(platform::Widget* sender) override { clicks.push_back(sender); }
};

std::string HelpLayout() {
    std::string xml = R"(<root><element type="dialog" name="help" x="0" y="0" width="600" height="500">
      <element type="button" name="exit_button" x="0" y="0" width="10" height="10" visible="true"/>
      <element type="button" name="button_left" x="0" y="20" width="10" height="10" visible="true"/>
      <element type="button" name="button_right" x="20" y="20" width="10" height="10" visible="true"/>)";
    for (int page = 1; page <= 5; ++page)
        xml += "<element type=\"dialog\" name=\"help_page" + std::to_string(page) +
               "\" x=\"0\" y=\"40\" width=\"500\" height=\"400\" visible=\"true\"/>";
    return xml + "</element></root>";
}

class HelpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mHelp = mParent.AddChild("help", std::make_unique<QCBoard_Help>(mXml.Root(HelpLayout())));
        mHelp->ApplyVisibility(false);
    }
    void Click(const char* name) { mHelp->OnButtonClick(mHelp->FindChild(name, false)); }
    // The pages on screen, by number.
    std::vector<int> ShownPages() const {
        std::vector<int> shown;
        for (int page = 0; page < QCBoard_Help::kPageCount; ++page)
            if (mHelp->GetPageWidget(page)->IsVisible()) shown.push_back(page);
        return shown;
    }
    bool Disabled(const char* name) const { return mHelp->FindChild(name, false)->IsDisabled(); }

    XmlText mXml;
    ParentDialog mParent;
    QCBoard_Help* mHelp = nullptr;
};

TEST_F(HelpTest, TheArrowsTurnTheFivePagesOneAtATime) {
    mHelp->Show();
    const struct {
        const char* button;
        int page;
        bool leftOff, rightOff;
    } steps[] = {
        {nullptr, 0, true, false},         {"button_left", 0, true, false},
        {"button_right", 1, false, false}, {"button_right", 2, false, false},
        {"button_right", 3, false, false}, {"button_right", 4, false, true},
        {"button_right", 4, false, true},  {"button_left", 3, false, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button ? step.button : "opened");
        if (step.button) Click(step.button);
        EXPECT_EQ(mHelp->GetPage(), step.page);
        EXPECT_EQ(ShownPages(), std::vector<int>{step.page});
        EXPECT_EQ(Disabled("button_left"), step.leftOff);
        EXPECT_EQ(Disabled("button_right"), step.rightOff);
    }
    // Every click goes on to the screen the help stands on.
    EXPECT_EQ(mParent.clicks.size(), 7u);
    Click("exit_button");
    EXPECT_FALSE(mHelp->IsVisible());
    EXPECT_EQ(mParent.clicks.back(), mHelp->FindChild("exit_button", false));

    // Opened again, it starts on its first page.
    mHelp->Show();
    EXPECT_EQ(mHelp->GetPage(), 0);
    EXPECT_EQ(ShownPages(), std::vector<int>{0});
    EXPECT_TRUE(Disabled("button_left"));
}

std::string HiScoreLayout() {
    std::string xml = R"(<root><element type="dialog" name="hiscores" x="0" y="0" width="600" height="500">
      <element type="button" name="exit_button" x="0" y="0" width="10" height="10" visible="true"/>
      <element type="button" name="next_button" x="20" y="0" width="10" height="10" visible="true"/>
      <element type="button" name="prev_button" x="40" y="0" width="10" height="10" visible="true"/>)";
    for (const char* page : {"page1", "page2"}) {
        xml += std::string("<element type=\"dialog\" name=\"") + page +
               "\" x=\"0\" y=\"40\" width=\"500\" height=\"400\" visible=\"true\">";
        for (int row = 1; row <= 10; ++row)
            for (const char* column : {"user_name_", "user_score_value_"})
                xml += std::string("<element type=\"text\" name=\"") + column + std::to_string(row) +
                       "\" x=\"0\" y=\"" + std::to_string(row * 30) +
                       "\" width=\"200\" height=\"30\" visible=\"true\"/>";
        xml += "</element>";
    }
    return xml + "</element></root>";
}

class HiScoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string path;
        ASSERT_TRUE(BuildSettingsPath(path));
    }
    // The settings file holds the tables; the screen is built and opened on it.
    void Open(const SettingsImage& settings) {
        ASSERT_TRUE(WriteSaveFile(GetSettingsPath(), WriteSettingsImage(settings)));
        mScreens.pref.Load();
        mScores = mParent.AddChild("hiscore", std::make_unique<QBoard_HiScore>(mXml.Root(HiScoreLayout())));
        mScores->ApplyVisibility(false);
        mScores->Show();
    }
    // The rows of a page as they read: name and score, "" for an empty one.
    std::vector<std::string> Rows(int page) const {
        std::vector<std::string> rows;
        for (int row = 0; row < QBoard_HiScore::kRows; ++row) {
            QCText* name = mScores->GetNameText(page, row);
            QCText* score = mScores->GetScoreText(page, row);
            if (!name || !score) {
                rows.push_back("unbound");
                continue;
            }
            std::string text = platform::Utf16ToUtf8(name->GetLabel());
            if (!score->GetLabel().empty()) text += " " + platform::Utf16ToUtf8(score->GetLabel());
            rows.push_back(text);
        }
        return rows;
    }
    void Click(const char* name) { mScores->OnButtonClick(mScores->FindChild(name, false)); }
    bool PageShown(int page) const { return mScores->GetPageWidget(page)->IsVisible(); }

    ScopedUserFolders mFolders;
    XmlText mXml;
    MovingScreens mScreens;
    ServiceInstall<QIScreenHost> mHost{&mScreens};
    ParentDialog mParent;
    QBoard_HiScore* mScores = nullptr;
};

// The career table on the first page, the endless one on the second; a table of fewer than ten
// entries leaves the rows below them empty, and the other two tables are not shown.
TEST_F(HiScoreTest, ThePagesShowTheCareerAndTheEndlessTablesWithEmptyRowsBelowTheEntries) {
    SettingsImage settings;
    settings.hiscores[0][0] = {u"Anna", 5120};
    settings.hiscores[0][1] = {u"Bert", 980};
    settings.hiscores[0][2] = {u"Cleo", 45};
    for (int row = 0; row < 10; ++row)
        settings.hiscores[1][size_t(row)] = {u"E" + platform::Utf8ToUtf16(std::to_string(row)), 1000 - row};
    settings.hiscores[2][0] = {u"Hexa", 99999};
    settings.hiscores[3][0] = {u"Never", 88888};
    Open(settings);

    EXPECT_EQ(mScores->GetPage(), 0);
    EXPECT_TRUE(PageShown(0));
    EXPECT_FALSE(PageShown(1));
    EXPECT_EQ(Rows(0),
              (std::vector<std::string>{"Anna 5120", "Bert 980", "Cleo 45", "", "", "", "", "", "", ""}));
    EXPECT_EQ(Rows(1), (std::vector<std::string>{"E0 1000", "E1 999", "E2 998", "E3 997", "E4 996", "E5 995",
                                                 "E6 994", "E7 993", "E8 992", "E9 991"}));
}

TEST_F(HiScoreTest, NextAndPrevCycleBetweenTheTwoPagesAndEachOpeningStartsOnTheFirst) {
    Open(SettingsImage{});
    const struct {
        const char* button;
        int page;
    } steps[] = {
        {"next_button", 1}, {"next_button", 0}, {"prev_button", 1}, {"prev_button", 0}, {"prev_button", 1}};
    for (const auto& step : steps) {
        Click(step.button);
        EXPECT_EQ(mScores->GetPage(), step.page) << step.button;
        EXPECT_EQ(PageShown(0), step.page == 0) << step.button;
        EXPECT_EQ(PageShown(1), step.page == 1) << step.button;
        EXPECT_TRUE(mScores->FindChild("next_button", false)->IsVisible());
    }
    EXPECT_EQ(Rows(0), std::vector<std::string>(10, ""));  // no names, no entries
    EXPECT_EQ(mParent.clicks.size(), 5u);
    Click("exit_button");
    EXPECT_FALSE(mScores->IsVisible());

    // A score entered while it was closed shows when it opens again, on the first page.
    mScreens.pref.GetProfile().name = u"Dana";
    mScreens.pref.AddHiscore(1, 700);
    mScores->Show();
    EXPECT_EQ(mScores->GetPage(), 0);
    EXPECT_TRUE(PageShown(0));
    EXPECT_FALSE(PageShown(1));
    Click("next_button");
    EXPECT_EQ(Rows(1)[0], "Dana 700");
}

}  // namespace
