// The demo data's career map, level question, final screen, skip question and main menu as cfg\ui.xml
// describes them: the pages and level elements the map binds by name, one element for each career
// level of cfg\cfg.xml in the order they are played (with the hexagon levels between them), and every
// text and picture they name; and the debriefings' difficulty badges, which must read clearly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

class DemoCareerScreens : public DemoUiTest {
  protected:
    void SetUp() override {
        DemoUiTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        for (XmlNode text : mTexts->child("root").children("loc"))
            mTextIds.insert(text.attribute("id").value());
        // The career: from the tutorial along each level's next level.
        XmlNode config = mConfig->child("root");
        std::string id = "tutorial_level";
        while (!id.empty() && mCareer.size() < 100) {
            XmlNode level = config.find_child_by_attribute("levels", "level_id", id.c_str());
            ASSERT_TRUE(level) << id;
            mCareer.push_back(level);
            id = level.attribute("next_level").value();
        }
    }
    std::set<std::string> mTextIds;
    std::vector<XmlNode> mCareer;
};

// The career runs from the tutorial to the level the final screen follows, through every standard
// level of the table.
TEST_F(DemoCareerScreens, TheCareerRunsFromTheTutorialToTheLastLevel) {
    ASSERT_GE(mCareer.size(), 8u);
    std::set<std::string> seen;
    for (XmlNode level : mCareer) {
        std::string id = level.attribute("level_id").value();
        EXPECT_TRUE(seen.insert(id).second) << id << " comes twice";
        EXPECT_STREQ(level.attribute("type").value(), "standart") << id;
        EXPECT_FALSE(level.attribute("infinity").as_bool()) << id;
    }
    EXPECT_STREQ(mCareer.back().attribute("level_id").value(), "w03_l20");
    EXPECT_STREQ(mCareer[0].attribute("level_source").value(), "levels\\tutorial_level.xml");
    // Every other standard level of the table is on the way, but the endless cafés and the door.
    for (XmlNode level : mConfig->child("root").children("levels")) {
        std::string id = level.attribute("level_id").value();
        if (std::string(level.attribute("type").value()) == "standart" &&
            !level.attribute("infinity").as_bool() && id != "door") {
            EXPECT_TRUE(seen.count(id)) << id << " is not on the career's way";
        }
    }
}

// Two pages or more, each a child panel of the map; one level element per career level in the order
// they are played, every element a level of the levels list, each with its badge, ring and medal of
// four frames inside its rectangle.
TEST_F(DemoCareerScreens, TheMapHasItsPagesAndAnElementForEachCareerLevelInOrder) {
    XmlNode career = Layout("career");
    ASSERT_TRUE(career);
    EXPECT_STREQ(career.attribute("type").value(), "dialog");
    EXPECT_GT(career.attribute("scroll_time").as_float(), 0.0f);
    for (const char* name : {"back_button", "levels_left_button", "levels_right_button"})
        EXPECT_STREQ(Child(career, name).attribute("type").value(), "button") << name;
    for (const char* attached : {"confirm_level", "difficult"})
        EXPECT_FALSE(Child(career, attached)) << attached << " is hung under the map by the application";

    std::vector<std::string> pages;
    for (XmlNode managed : career.children("managed")) pages.push_back(managed.attribute("page").value());
    ASSERT_GE(pages.size(), 2u);
    std::vector<std::string> elements;
    for (size_t i = 0; i < pages.size(); ++i) {
        XmlNode page = Child(career, pages[i]);
        ASSERT_TRUE(page) << pages[i];
        EXPECT_STREQ(page.attribute("type").value(), "dialog") << pages[i];
        EXPECT_EQ(page.attribute("width").as_int(), 1024) << pages[i];
        EXPECT_EQ(page.attribute("x").as_int(), int(i) * 1024) << pages[i];
        int onPage = 0;
        for (XmlNode element : page.children("element")) {
            if (std::string(element.attribute("type").value()) != "career_element") continue;
            std::string id = element.attribute("level_name").value();
            ++onPage;
            // The hexagon levels' badges stand between the evenings (demo_hexagon_screens_test).
            XmlNode level = mConfig->child("root").find_child_by_attribute("levels", "level_id", id.c_str());
            ASSERT_TRUE(level) << id;
            if (std::string(level.attribute("type").value()) != "match3") elements.push_back(id);
            EXPECT_TRUE(Inside(BoxOf(element), BoxOf(page))) << id;
            XmlNode button = Child(element, "level_button");
            XmlNode select = Child(element, "level_select");
            XmlNode medal = Child(element, "level_medal");
            ASSERT_TRUE(button && select && medal) << id;
            EXPECT_STREQ(button.attribute("type").value(), "button") << id;
            EXPECT_STREQ(select.attribute("type").value(), "dialog") << id;
            EXPECT_STREQ(medal.attribute("type").value(), "dialog") << id;
            for (XmlNode child : {button, select, medal})
                EXPECT_TRUE(Inside(BoxOf(child), BoxOf(element)))
                    << id << " " << child.attribute("name").value();
            EXPECT_FALSE(select.attribute("visible").as_bool())
                << id << ": only the next level shows its ring";
            std::string blink = std::string("effect[@name='") + select.attribute("effect").value() +
                                "']/action[@name='blink']";
            EXPECT_TRUE(mEffects->child("root").select_node(blink.c_str())) << id;
            std::set<std::string> frames;
            for (XmlNode texture : medal.children("texture"))
                if (std::string(texture.attribute("id").value()) == "normal")
                    frames.insert(std::string(texture.attribute("texture").value()) + " " +
                                  texture.attribute("u").value() + " " + texture.attribute("v").value());
            EXPECT_EQ(frames.size(), 4u) << id << ": four different medal frames, for 0 to 3 stars";
        }
        EXPECT_GT(onPage, 0) << pages[i];
    }
    std::vector<std::string> played;
    for (XmlNode level : mCareer) played.push_back(level.attribute("level_id").value());
    EXPECT_EQ(elements, played);
    // A new player's map opens on the page of the tutorial.
    EXPECT_TRUE(Child(career, pages[0]).find_child_by_attribute("element", "level_name", "tutorial_level"));
}

// The relative luminance of an sRGB colour, and the contrast of two colours (1 to 21).
double Luminance(uint32_t argb) {
    auto linear = [](uint32_t channel) {
        double c = double(channel & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(argb >> 16) + 0.7152 * linear(argb >> 8) + 0.0722 * linear(argb);
}
double Contrast(uint32_t a, uint32_t b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The difficulty badges of the debriefings: the label's text colour stands out from every pixel of
// the badge behind the label (its middle band, between the rounded ends) by a contrast of at least
// 4.5, the usual bar for small text.
TEST_F(DemoCareerScreens, TheDifficultyBadgesReadClearly) {
    for (const char* layoutName : {"debriefing", "hex_win_debriefing", "hex_lose_debriefing"}) {
        XmlNode layout = Layout(layoutName);
        ASSERT_TRUE(layout) << layoutName;
        for (const char* name :
             {"difficult_easy_button", "difficult_normal_button", "difficult_hard_button"}) {
            SCOPED_TRACE(std::string(layoutName) + " " + name);
            XmlNode badge = Child(layout, name);
            ASSERT_TRUE(badge);
            XmlNode frame = badge.find_child_by_attribute("texture", "id", "normal");
            XmlNode text = badge.find_child_by_attribute("textattr", "id", "normal");
            ASSERT_TRUE(frame && text);
            XmlNode declared =
                mRoot.find_child_by_attribute("texture", "id", frame.attribute("texture").value());
            ASSERT_TRUE(declared);
            std::unique_ptr<platform::Image> image = LoadPakImage(declared.attribute("file").value());
            ASSERT_NE(image, nullptr);
            uint32_t ink = uint32_t(std::stoul(text.attribute("color").value(), nullptr, 16));
            int u = frame.attribute("u").as_int(), v = frame.attribute("v").as_int();
            int w = frame.attribute("width").as_int(), h = frame.attribute("height").as_int();
            double worst = 21.0;
            for (int y = v + h * 3 / 10; y < v + h * 7 / 10; ++y)
                for (int x = u + w / 5; x < u + w * 4 / 5; ++x)
                    worst = std::min(worst, Contrast(ink, image->GetPixel(x, y)));
            EXPECT_GE(worst, 4.5);
        }
    }
}

TEST_F(DemoCareerScreens, TheLevelQuestionFinalScreenSkipQuestionAndMenuHaveTheirChildren) {
    const struct {
        const char* layout;
        std::vector<std::pair<const char*, const char*>> children;  // name, type
    } layouts[] = {
        {"confirm_level",
         {{"caption_text", "text"},
          {"brief_text", "text"},
          {"start_buton", "button"},
          {"cancel_buton", "button"}}},
        {"confirm_skip", {{"question", "text"}, {"ok_buton", "button"}, {"cancel_buton", "button"}}},
        {"final_screen", {{"final_title", "text"}, {"final_text", "text"}}},
        {"main_menu", {{"career_button", "button"}, {"profile_button", "button"}, {"exit_button", "button"}}},
    };
    for (const auto& c : layouts) {
        XmlNode layout = Layout(c.layout);
        ASSERT_TRUE(layout) << c.layout;
        EXPECT_STREQ(layout.attribute("type").value(), "dialog") << c.layout;
        for (const auto& [name, type] : c.children) {
            XmlNode child = Child(layout, name);
            EXPECT_STREQ(child.attribute("type").value(), type) << c.layout << " " << name;
            EXPECT_TRUE(Inside(BoxOf(child), BoxOf(layout))) << c.layout << " " << name;
        }
    }
    EXPECT_TRUE(Layout("confirm_level").attribute("modal").as_bool());
    EXPECT_STREQ(Child(Layout("confirm_skip"), "question").attribute("label").value(), "confirm_skip");

    // The final screen covers the screen and lets every press through to itself.
    XmlNode finalScreen = Layout("final_screen");
    EXPECT_EQ(BoxOf(finalScreen).w, 1024);
    EXPECT_EQ(BoxOf(finalScreen).h, 768);
    EXPECT_TRUE(finalScreen.child("texture"));
    for (XmlNode child : finalScreen.children("element"))
        EXPECT_FALSE(child.attribute("mousevisible").as_bool(true)) << child.attribute("name").value();

    // The career button stands above the players button, the buttons one under the other.
    XmlNode menu = Layout("main_menu");
    int bottom = 0;
    for (const char* name : {"career_button", "profile_button", "exit_button"}) {
        UiBox box = BoxOf(Child(menu, name));
        EXPECT_GE(box.y, bottom) << name;
        bottom = box.y + box.h;
    }
}

// Each label of these layouts and the briefing texts and caption of every career level are in the
// texts; each picture they draw is declared, drawn into the data and large enough for its frame.
TEST_F(DemoCareerScreens, EveryTextAndPictureTheyNameIsThere) {
    for (const char* name : {"career", "confirm_level", "final_screen", "confirm_skip", "main_menu"}) {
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
    for (XmlNode level : mCareer) {
        std::string id = level.attribute("level_id").value();
        for (const std::string& text : {"brief_text_" + id, "brief_text_" + id + "_caption",
                                        std::string(level.attribute("level_caption").value())})
            EXPECT_TRUE(mTextIds.count(text)) << text;
    }
}

}  // namespace
