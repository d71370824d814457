// The demo data's endless screens as cfg\ui.xml describes them: the café choice, the endless
// debriefing, the endless choice dialog and the main menu's endless button, the children the screens
// bind by name, and every text and picture they name, with the texts of each endless café's evening.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/files/pak_image.h"
#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"
#include "platform/draw/image.h"
#include "support/demo_ui.h"

namespace {

class DemoEndlessScreens : public DemoUiTest {
  protected:
    void SetUp() override {
        DemoUiTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        for (XmlNode text : mTexts->child("root").children("loc"))
            mTextIds.insert(text.attribute("id").value());
    }
    std::set<std::string> mTextIds;
};

TEST_F(DemoEndlessScreens, TheScreensHaveTheChildrenTheyBindByName) {
    const struct {
        const char* layout;
        std::vector<std::pair<const char*, const char*>> children;  // name, type
    } layouts[] = {
        {"infinity",
         {{"back_button", "button"},
          {"infiniti_cafe01_button", "button"},
          {"infiniti_cafe02_button", "button"},
          {"infiniti_cafe03_button", "button"}}},
        {"infinity_debrif",
         {{"back_button", "button"},
          {"play_button", "button"},
          {"food_score", "text"},
          {"toy_score", "text"},
          {"money_score", "text"},
          {"bike_score", "text"},
          {"stage_score", "text"}}},
        {"choice_unless",
         {{"unless_game_button", "button"},
          {"unless_minigame1_button", "button"},
          {"unless_minigame2_button", "button"},
          {"exit_button", "button"}}},
    };
    for (const auto& c : layouts) {
        XmlNode layout = Layout(c.layout);
        ASSERT_TRUE(layout) << c.layout;
        EXPECT_STREQ(layout.attribute("type").value(), "dialog") << c.layout;
        EXPECT_TRUE(layout.attribute("modal").as_bool()) << c.layout;
        for (const auto& [name, type] : c.children) {
            XmlNode child = layout.find_child_by_attribute("element", "name", name);
            EXPECT_STREQ(child.attribute("type").value(), type) << c.layout << " " << name;
            EXPECT_TRUE(Inside(BoxOf(child), BoxOf(layout))) << c.layout << " " << name;
        }
        // What lies over the buttons lets the mouse through to them.
        for (XmlNode child : layout.children("element")) {
            if (std::string(child.attribute("type").value()) == "button") continue;
            EXPECT_FALSE(child.attribute("mousevisible").as_bool(true))
                << c.layout << " " << child.attribute("name").value();
        }
    }
    // The café choice covers the main menu it stands over.
    XmlNode choice = Layout("infinity");
    EXPECT_EQ(BoxOf(choice).w, 1024);
    EXPECT_EQ(BoxOf(choice).h, 768);
    EXPECT_TRUE(choice.child("texture"));

    // The main menu's endless button in its place, dressed as the career button.
    XmlNode menu = Layout("main_menu");
    XmlNode endless = menu.find_child_by_attribute("element", "name", "unless_game_button");
    ASSERT_TRUE(endless);
    UiBox box = BoxOf(endless);
    EXPECT_EQ(box.x, 527);
    EXPECT_EQ(box.y, 330);
    EXPECT_EQ(box.w, 300);
    EXPECT_EQ(box.h, 64);
    XmlNode career = menu.find_child_by_attribute("element", "name", "career_button");
    auto dress = [](XmlNode button) {
        std::vector<std::string> parts;
        for (XmlNode child : button.children())
            for (pugi::xml_attribute attribute : child.attributes())
                parts.push_back(std::string(child.name()) + " " + attribute.name() + "=" + attribute.value());
        for (const char* attribute : {"effect", "snd_click", "snd_hover", "valign"})
            parts.push_back(std::string(attribute) + "=" + button.attribute(attribute).value());
        return parts;
    };
    EXPECT_EQ(dress(endless), dress(career));
}

// Each label of these layouts and the briefing texts and caption of every endless café are in the
// texts; each picture they draw is declared, drawn into the data and large enough for its frame.
TEST_F(DemoEndlessScreens, EveryTextAndPictureTheyNameIsThere) {
    for (const char* name : {"infinity", "infinity_debrif", "choice_unless"}) {
        XmlNode layout = Layout(name);
        ASSERT_TRUE(layout) << name;
        int labels = 0;
        for (pugi::xpath_node found : layout.select_nodes(".//element[@label]")) {
            std::string id = found.node().attribute("label").value();
            EXPECT_TRUE(mTextIds.count(id)) << name << ": " << id;
            ++labels;
        }
        EXPECT_GT(labels, 0) << name;
        ExpectPicturesExist(layout, name);
    }
    EXPECT_TRUE(mTextIds.count("menu_endless"));
    int cafes = 0;
    for (XmlNode level : mConfig->child("root").children("levels")) {
        if (!level.attribute("infinity").as_bool()) continue;
        std::string id = level.attribute("level_id").value();
        for (const std::string& text : {"brief_text_" + id, "brief_text_" + id + "_caption",
                                        std::string(level.attribute("level_caption").value())})
            EXPECT_TRUE(mTextIds.count(text)) << text;
        ++cafes;
    }
    EXPECT_EQ(cafes, 3);
}

}  // namespace
