// The demo data's options, help and high-score layouts and the buttons that open them in the main
// menu and the pause menu, as cfg\ui.xml describes them: the children the screens bind by name, each
// where the mouse reaches it, every text and picture they name, and real text on each help page.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/files/pak_image.h"
#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"
#include "platform/draw/image.h"
#include "support/demo_ui.h"

namespace {

class DemoMenuScreens : public DemoUiTest {
  protected:
    std::string Text(const std::string& id) const {
        return mTexts->child("root")
            .find_child_by_attribute("loc", "id", id.c_str())
            .attribute("text")
            .value();
    }
    // The children of that type, inside their parent.
    void ExpectChildren(XmlNode parent, const std::vector<std::string>& names, const char* type) {
        for (const std::string& name : names) {
            XmlNode child = Child(parent, name);
            ASSERT_TRUE(child) << parent.attribute("name").value() << " " << name;
            EXPECT_STREQ(child.attribute("type").value(), type) << name;
            EXPECT_TRUE(Inside(BoxOf(child), BoxOf(parent)))
                << parent.attribute("name").value() << " " << name;
        }
    }
};

TEST_F(DemoMenuScreens, TheOptionsHaveTheirSwitchesAndTwoSlidersOfThreeButtons) {
    XmlNode options = Layout("options");
    ASSERT_TRUE(options);
    EXPECT_TRUE(options.attribute("modal").as_bool());
    ExpectChildren(options,
                   {"sound_on_btn", "sound_off_btn", "fullscreen_btn", "windowed_btn", "syscursor_on_btn",
                    "syscursor_off_btn", "options_apply_button", "options_back_button"},
                   "button");
    ExpectChildren(options, {"music_slider", "effect_slider"}, "scroll");
    for (const char* name : {"music_slider", "effect_slider"}) {
        XmlNode slider = Child(options, name);
        ExpectChildren(slider, {"up", "down", "slider"}, "button");
        // The thumb travels between the two buttons.
        int thumb = BoxOf(Child(slider, "slider")).w;
        EXPECT_GE(slider.attribute("distx1").as_int(), BoxOf(Child(slider, "up")).w) << name;
        EXPECT_LE(slider.attribute("distx2").as_int() + thumb, BoxOf(Child(slider, "down")).x) << name;
        EXPECT_GT(slider.attribute("distx2").as_int() - slider.attribute("distx1").as_int(), 100) << name;
    }
    // The two buttons of a switch share their place, and one of them shows.
    for (auto [on, off] :
         {std::pair{"sound_on_btn", "sound_off_btn"}, std::pair{"fullscreen_btn", "windowed_btn"},
          std::pair{"syscursor_on_btn", "syscursor_off_btn"}}) {
        UiBox a = BoxOf(Child(options, on)), b = BoxOf(Child(options, off));
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h) << on;
        EXPECT_NE(Child(options, on).attribute("visible").as_bool(),
                  Child(options, off).attribute("visible").as_bool())
            << on;
    }
    // The system message names both reasons a window is refused.
    EXPECT_FALSE(Text("confirm_window").empty());
    EXPECT_FALSE(Text("confirm_mode_failed").empty());
    ExpectChildren(Layout("confirm_sysmessage"), {"question"}, "text");
}

TEST_F(DemoMenuScreens, TheHelpHasFivePagesOfRealTextAndItsArrows) {
    XmlNode help = Layout("help");
    ASSERT_TRUE(help);
    ExpectChildren(help, {"exit_button", "button_left", "button_right"}, "button");
    std::set<std::string> texts;
    for (int page = 1; page <= 5; ++page) {
        std::string name = "help_page" + std::to_string(page);
        XmlNode node = Child(help, name);
        ASSERT_TRUE(node) << name;
        EXPECT_EQ(node.attribute("visible").as_bool(), page == 1) << name;
        ExpectChildren(node, {"help_title", "help_text", "help_number"}, "text");
        std::string text = Text(Child(node, "help_text").attribute("label").value());
        EXPECT_GT(text.size(), 300u) << name;
        texts.insert(text);
        // Its page does not cover the buttons: they take the clicks.
        for (const char* button : {"exit_button", "button_left", "button_right"})
            EXPECT_FALSE(Overlap(BoxOf(node), BoxOf(Child(help, button)))) << name << " " << button;
    }
    EXPECT_EQ(texts.size(), 5u);
}

TEST_F(DemoMenuScreens, TheHighScoresHaveTwoPagesOfTenRows) {
    XmlNode scores = Layout("hiscores");
    ASSERT_TRUE(scores);
    ExpectChildren(scores, {"exit_button", "next_button", "prev_button"}, "button");
    for (const char* page : {"page1", "page2"}) {
        XmlNode node = Child(scores, page);
        ASSERT_TRUE(node) << page;
        std::vector<std::string> rows;
        for (int row = 1; row <= 10; ++row) {
            rows.push_back("user_name_" + std::to_string(row));
            rows.push_back("user_score_value_" + std::to_string(row));
        }
        ExpectChildren(node, rows, "text");
    }
    EXPECT_TRUE(Child(scores, "page1").attribute("visible").as_bool());
    EXPECT_FALSE(Child(scores, "page2").attribute("visible").as_bool());
}

// The main menu's buttons of these screens stand where the menu's grid has them, drawn like the
// career button; the pause menu's six buttons lie on its card, clear of each other.
TEST_F(DemoMenuScreens, TheMenusHaveTheButtonsThatOpenTheScreens) {
    XmlNode menu = Layout("main_menu");
    ASSERT_TRUE(menu);
    const struct {
        const char* name;
        int x, y;
    } buttons[] = {{"options_button", 527, 410}, {"score_button", 527, 490}, {"help_button", 197, 570}};
    XmlNode career = Child(menu, "career_button");
    for (const auto& b : buttons) {
        XmlNode button = Child(menu, b.name);
        ASSERT_TRUE(button) << b.name;
        UiBox box = BoxOf(button);
        EXPECT_TRUE(box.x == b.x && box.y == b.y && box.w == 300 && box.h == 64) << b.name;
        EXPECT_STREQ(button.attribute("effect").value(), career.attribute("effect").value()) << b.name;
        EXPECT_STREQ(button.child("texture").attribute("texture").value(),
                     career.child("texture").attribute("texture").value())
            << b.name;
    }

    XmlNode pause = Layout("pause_menu");
    ASSERT_TRUE(pause);
    UiBox panel = BoxOf(Child(pause, "panel"));
    std::vector<UiBox> placed;
    for (const char* name : {"continue_button", "restart_button", "exit_button", "records_button",
                             "options_button", "help_button"}) {
        XmlNode button = Child(pause, name);
        ASSERT_TRUE(button) << name;
        UiBox box = BoxOf(button);
        EXPECT_TRUE(box.x >= panel.x && box.y >= panel.y && box.x + box.w <= panel.x + panel.w &&
                    box.y + box.h <= panel.y + panel.h)
            << name;
        for (const UiBox& other : placed) EXPECT_FALSE(Overlap(box, other)) << name;
        placed.push_back(box);
    }
}

// The load screen covers the whole screen and takes the clicks while a level is read.
TEST_F(DemoMenuScreens, TheLoadScreenCoversTheScreen) {
    XmlNode load = Layout("load_screen");
    ASSERT_TRUE(load);
    UiBox box = BoxOf(load);
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.w, 1024);
    EXPECT_EQ(box.h, 768);
    EXPECT_TRUE(load.attribute("modal").as_bool());
    EXPECT_TRUE(Inside(BoxOf(Child(load, "loading_text")), box));
}

TEST_F(DemoMenuScreens, EveryTextAndPictureTheyNameIsThere) {
    for (const char* name :
         {"options", "help", "hiscores", "pause_menu", "main_menu", "confirm_sysmessage", "load_screen"}) {
        XmlNode layout = Layout(name);
        ASSERT_TRUE(layout) << name;
        for (pugi::xpath_node found : layout.select_nodes(".//element[@label]")) {
            std::string id = found.node().attribute("label").value();
            EXPECT_FALSE(Text(id).empty()) << name << ": " << id;
        }
        ExpectPicturesExist(layout, name);
    }
}

}  // namespace
