// The demo data's achievements as cfg\ui.xml, cfg\loc.xml and cfg\effect.xml describe them: the
// window, its icons and the HUD's popup built from the layouts without a complaint, a name and a
// description for each of the thirty, and each badge drawn, earned and locked, in its cell.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/files/pak_image.h"
#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"
#include "engine/settings/pref_image.h"
#include "game/hud/achievement_popup.h"
#include "game/hud/hud.h"
#include "game/hud/tutorial_dialogs.h"
#include "game/hud/ui_order.h"
#include "game/screens/achievements/achievement_icon.h"
#include "game/screens/achievements/achievement_window.h"
#include "platform/draw/image.h"
#include "support/log_capture.h"
#include "ui/button.h"
#include "ui/text.h"
#include "ui/tooltip.h"

namespace {

// Turns a zero-based index into the one-based, two-digit suffix of the data's names: 0 gives "01",
// 29 gives "30".
std::string Number(int index) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", index + 1);
    return text;
}

// A missing element comes back as a null node, whose lookups and attributes are empty in turn.
// Calls can therefore be nested unchecked, and a wrong name shows up as a failed expectation.
XmlNode Child(XmlNode parent, const std::string& name) {
    return parent.find_child_by_attribute("element", "name", name.c_str());
}

class DemoAchievements : public ::testing::Test {
  protected:
    void SetUp() override {
        // The pak interface is shared by the whole process, so packs left by another test must go
        // before the demo data is added.
        GetPakInterface()->RemoveAllPakFiles();
        ASSERT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
        for (auto [document, path] : {std::pair{&mUi, "cfg\\ui.xml"}, std::pair{&mTexts, "cfg\\loc.xml"},
                                      std::pair{&mEffects, "cfg\\effect.xml"}}) {
            *document = OpenXmlDocument(path);
            // A failed assertion returns from SetUp and the test body is skipped, so no test runs
            // with a null document.
            ASSERT_NE(*document, nullptr) << path;
        }
        // Only a handle into the tree that mUi owns: it is valid no longer than mUi is.
        mRoot = mUi->child("root");
    }
    void TearDown() override {
        // Templates outlive the fixture, so those one test loads are cleared before the next.
        QCUIOrder::ClearTemplates();
        GetPakInterface()->RemoveAllPakFiles();
    }
    // Gives an empty string for an unknown id as well as for an empty text, so one check for
    // emptiness covers both.
    std::string Text(const std::string& id) const {
        return mTexts->child("root")
            .find_child_by_attribute("loc", "id", id.c_str())
            .attribute("text")
            .value();
    }

    LogCapture mLog;
    XmlDocument mUi, mTexts, mEffects;
    XmlNode mRoot;
};

TEST_F(DemoAchievements, TheWindowHasFiveRowsOfIconNameTickAndTooltip) {
    QCAchievementWindow window(mRoot);
    // Read before the lookups below, so that nothing they might log is counted against building
    // the window.
    EXPECT_EQ(mLog.Size(), 0u) << mLog.Text();
    // The cast of a null pointer is null, so one check catches both a missing child and one of
    // another type.
    for (const char* name : {"button_up", "button_down", "back_button"})
        EXPECT_NE(dynamic_cast<QCButton*>(window.FindChild(name, false)), nullptr) << name;
    // GetIcon counts rows from 0, while the names in the layout count from 1.
    for (int row = 0; row < QCAchievementWindow::kRows; ++row) {
        std::string r = std::to_string(row + 1);
        SCOPED_TRACE("row " + r);
        EXPECT_NE(dynamic_cast<QCButton*>(window.FindChild("ach_text_" + r, false)), nullptr);
        EXPECT_NE(window.FindChild("check_" + r, false), nullptr);
        auto* tooltip = dynamic_cast<QCTooltip*>(window.FindChild("ach_tooltip_" + r, false));
        ASSERT_NE(tooltip, nullptr);
        EXPECT_NE(dynamic_cast<QCText*>(tooltip->FindChild("target_text", false)), nullptr);
        QCAchievementIcon* icon = window.GetIcon(row);
        ASSERT_NE(icon, nullptr);
        for (int i = 0; i < kAchievementCount; ++i)
            for (bool unlocked : {false, true}) EXPECT_NE(icon->GetPicture(unlocked, i), nullptr) << i;
    }
    // The name buttons name the tooltips of their own rows.
    XmlNode layout = Child(mRoot, "achievement_window");
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(
            std::string(Child(layout, "ach_text_" + std::to_string(row)).attribute("tooltip_id").value()),
            "ach_tooltip_" + std::to_string(row));
}

TEST_F(DemoAchievements, TheHudsPopupHasTheNameAndThePictureOfEachAchievement) {
    QCUIOrder::RegisterWidgetType();
    QCTutorialDialog::RegisterWidgetTypes();
    QCUIOrder::LoadTemplates(mRoot);
    QCHud hud(mRoot);
    // By now the widget types, the templates and the HUD have all been set up, so a complaint from
    // any of these steps fails here.
    EXPECT_EQ(mLog.Size(), 0u) << mLog.Text();
    QCAchievementPopup* popup = hud.GetAchievementPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_NE(popup->GetNameText(), nullptr);
    for (int i = 0; i < kAchievementCount; ++i) EXPECT_NE(popup->GetPicture(i), nullptr) << i;
    // The effect is found by the name the popup's layout gives, so renaming it in only one of the
    // two files fails the check below.
    XmlNode effect = mEffects->child("root").find_child_by_attribute(
        "effect", "name", Child(mRoot, "ach_popup").attribute("effect").value());
    EXPECT_TRUE(effect.find_child_by_attribute("action", "name", "onshow"))
        << "the popup shows through its effect";
}

TEST_F(DemoAchievements, EachAchievementHasANameAndADescription) {
    for (int i = 0; i < kAchievementCount; ++i) {
        EXPECT_FALSE(Text("ach_" + Number(i)).empty()) << i;
        // The description must be longer than the name, in bytes. A missing one has size 0 and
        // fails even if the name is missing too.
        EXPECT_GT(Text("ach_" + Number(i) + "_desc").size(), Text("ach_" + Number(i)).size()) << i;
    }
    for (const char* id : {"menu_achievements", "ach_title", "ach_hint", "ach_back", "ach_unlocked"})
        EXPECT_FALSE(Text(id).empty()) << id;
    XmlNode button = Child(Child(mRoot, "main_menu"), "achi_button");
    // The label holds the id of a text, not the text itself.
    EXPECT_STREQ(button.attribute("label").value(), "menu_achievements");
}

// Every badge the popup and the icons cut out lies in the sheet and is drawn; an earned badge and its
// locked one differ.
TEST_F(DemoAchievements, EveryBadgeIsDrawnEarnedAndLocked) {
    std::unique_ptr<platform::Image> sheet = LoadPakImage("img\\ui\\achievements.png");
    ASSERT_NE(sheet, nullptr);
    // The top left corner of a picture's cell in the sheet. A missing picture would read as (0,
    // 0), but its empty texture name is reported first.
    auto cell = [](XmlNode picture) {
        XmlNode texture = picture.child("texture");
        EXPECT_STREQ(texture.attribute("texture").value(), "ach_icons") << picture.attribute("name").value();
        return std::pair{texture.attribute("u").as_int(), texture.attribute("v").as_int()};
    };
    // The 56 by 54 cell must lie wholly in the sheet before a pixel is read. Its middle must then
    // be fully opaque: for a cell at (56, 0) that is pixel (84, 27), with 0xFF in the top byte.
    auto drawn = [&](std::pair<int, int> at) {
        if (at.first < 0 || at.second < 0 || at.first + 56 > sheet->GetWidth() ||
            at.second + 54 > sheet->GetHeight())
            return false;
        return (sheet->GetPixel(at.first + 28, at.second + 27) >> 24) == 0xFF;
    };
    XmlNode popup = Child(mRoot, "ach_popup"), icons = Child(mRoot, "achievement_icons");
    for (int i = 0; i < kAchievementCount; ++i) {
        SCOPED_TRACE(i);
        auto earned = cell(Child(icons, "ico_" + Number(i))), locked = cell(Child(icons, "dis_" + Number(i)));
        // The popup and the earned icon must cut out the same cell.
        EXPECT_EQ(cell(Child(popup, "ach_" + Number(i))), earned);
        // These two stop the test on failure, because the pixel reads below rely on both cells
        // lying inside the sheet.
        ASSERT_TRUE(drawn(earned));
        ASSERT_TRUE(drawn(locked));
        EXPECT_NE(earned, locked);
        // Different cells could still hold the same drawing, so one pixel near the top of each is
        // compared too. Redrawn badges must keep differing at that point, 28 across and 10 down.
        EXPECT_NE(sheet->GetPixel(earned.first + 28, earned.second + 10),
                  sheet->GetPixel(locked.first + 28, locked.second + 10));
    }
}

}  // namespace
