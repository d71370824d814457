// The demo's hexagon screens as the game ships them in data.pak: the board's layout with its HUD, the
// briefing and the two results, and the hexagon levels' badges on the career map; every child the
// game binds by name, and every picture, effect and text they name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/files/pak_image.h"
#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"
#include "platform/draw/image.h"
#include "support/demo_ui.h"

namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 768;
// A cell's hexagon reaches this far from its centre (the board pictures' empty cells).
constexpr int kCellHalfWidth = 38, kCellHalfHeight = 33;
// The text variables the hexagon board sets when it loads a level.
const std::set<std::string> kBoardVariables = {"game_time", "gold_time", "normal_time", "current_time"};

std::string Type(XmlNode element) {
    return element.attribute("type").value();
}

struct Kind {
    std::string name, element;
};
struct Board {
    std::string id;
    std::vector<Kind> kinds;
    std::vector<UiBox> cells;
    std::string picture;
};

class DemoHexagonScreens : public DemoUiTest {
  protected:
    void SetUp() override {
        DemoUiTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        for (XmlNode text : mTexts->child("root").children("loc"))
            mTextById[text.attribute("id").value()] = text.attribute("text").value();
        for (XmlNode effect : mEffects->child("root").children("effect"))
            for (XmlNode action : effect.children("action"))
                mActions[effect.attribute("name").value()].insert(action.attribute("name").value());
        for (XmlNode level : mConfig->child("root").children("levels")) {
            if (std::string(level.attribute("type").value()) != "match3") continue;
            Board board;
            board.id = level.attribute("level_id").value();
            XmlDocument file = OpenXmlDocument(level.attribute("level_source").value());
            ASSERT_NE(file, nullptr) << board.id;
            XmlNode root = file->child("level");
            for (XmlNode kind : root.children("available_hex"))
                board.kinds.push_back(
                    {kind.attribute("name").value(), kind.attribute("target_progress_element").value()});
            for (XmlNode cell : root.children("nodes"))
                board.cells.push_back({cell.attribute("pos_x").as_int() - kCellHalfWidth,
                                       cell.attribute("pos_y").as_int() - kCellHalfHeight, 2 * kCellHalfWidth,
                                       2 * kCellHalfHeight});
            board.picture = root.child("ui_setting").attribute("ui_texture").value();
            for (const char* text : {"briefing_text", "debriefing_complete_text", "debriefing_fail_text"})
                mLevelTexts.push_back(root.attribute(text).value());
            mBoards.push_back(std::move(board));
        }
        ASSERT_GE(mBoards.size(), 2u);
        mBoard = Layout("hexagon");
        ASSERT_TRUE(mBoard);
        mHud = Child(mBoard, "hexogon_hud");
        ASSERT_TRUE(mHud);
    }
    // The HUD's child that the HUD's attribute names.
    XmlNode Named(const char* attribute) const { return Child(mHud, mHud.attribute(attribute).value()); }
    bool HasActions(const std::string& effect) {
        for (const char* action : {"normal", "alarm", "fail"})
            if (!mActions[effect].count(action)) return false;
        return true;
    }

    XmlNode mBoard, mHud;
    std::map<std::string, std::string> mTextById;
    std::map<std::string, std::set<std::string>> mActions;
    std::vector<Board> mBoards;
    std::vector<std::string> mLevelTexts;
};

// The whole screen: the level's board picture behind, the board's own drawing of its hexes over it
// through a render element that lets the mouse through to the board, then the HUD, which does too.
TEST_F(DemoHexagonScreens, TheBoardLayoutDrawsTheBoardPictureTheHexesAndTheHud) {
    EXPECT_EQ(Type(mBoard), "dialog");
    UiBox screen = BoxOf(mBoard);
    EXPECT_EQ(screen.x, 0);
    EXPECT_EQ(screen.y, 0);
    EXPECT_EQ(screen.w, kScreenWidth);
    EXPECT_EQ(screen.h, kScreenHeight);
    std::string background = mBoard.child("texture").attribute("texture").value();
    EXPECT_EQ(background, "hex_board");
    EXPECT_TRUE(mRoot.find_child_by_attribute("variables", "variable", background.c_str())) << background;
    for (const Board& board : mBoards)
        EXPECT_TRUE(mRoot.find_child_by_attribute("texture", "id", board.picture.c_str())) << board.picture;

    std::vector<std::string> order;
    for (XmlNode element : mBoard.children("element")) order.push_back(Type(element));
    ASSERT_EQ(order, (std::vector<std::string>{"render", "hex_hud"}));
    XmlNode render = mBoard.child("element");
    EXPECT_STREQ(render.attribute("parent_name").value(), mBoard.attribute("name").value());
    for (XmlNode covering : {render, mHud}) {
        UiBox box = BoxOf(covering);
        EXPECT_EQ(box.w, kScreenWidth);
        EXPECT_EQ(box.h, kScreenHeight);
        EXPECT_FALSE(covering.attribute("mousevisible").as_bool(true)) << covering.attribute("name").value();
    }
}

// What the HUD binds by name, and the geometry its code relies on: each pin's picture ("default") is
// moved to its time's share of progress_length, so a pin whose middle is at the bar's start when its
// x is 0 lands on the bar where that much time is left; the tag rides the bar's fill end, which in
// width mode from the left is the bar's x plus the share of its width.
TEST_F(DemoHexagonScreens, TheHudHasTheChildrenItBindsAndThePinsMatchTheClockBar) {
    XmlNode bar = Child(mHud, "global_timer_progress");
    ASSERT_EQ(Type(bar), "progress");
    EXPECT_TRUE(bar.attribute("width_mode").as_bool());
    EXPECT_LT(bar.attribute("width_direction").as_int(), 0) << "the bar shrinks towards its start";
    EXPECT_EQ(bar.attribute("start_offset").as_int(), 0);
    EXPECT_EQ(bar.attribute("end_offset").as_int(), 0);
    EXPECT_TRUE(bar.find_child_by_attribute("texture", "id", "normal"));
    UiBox barBox = BoxOf(bar);

    for (const char* attribute : {"normal_marker", "gold_marker"}) {
        SCOPED_TRACE(attribute);
        XmlNode marker = Named(attribute);
        ASSERT_EQ(Type(marker), "marker");
        EXPECT_EQ(marker.attribute("progress_length").as_int(), barBox.w);
        XmlNode pin = Child(marker, "default");
        ASSERT_TRUE(pin);
        UiBox pinBox = BoxOf(pin);
        EXPECT_EQ(BoxOf(marker).x + pinBox.w / 2, barBox.x) << "the pin's middle at the bar's start";
        EXPECT_GE(BoxOf(marker).w, barBox.w + pinBox.w) << "the pin stays inside its marker";
        EXPECT_TRUE(HasActions(pin.attribute("effect").value())) << pin.attribute("effect").value();
        for (const char* state : {"normal", "alarm", "fail"}) {
            XmlNode picture = Child(pin, state);
            ASSERT_TRUE(picture) << state;
            EXPECT_TRUE(picture.child("texture")) << state;
            EXPECT_EQ(picture.attribute("visible").as_bool(), std::string(state) == "normal") << state;
        }
    }
    EXPECT_NE(Named("normal_marker"), Named("gold_marker"));

    XmlNode tag = Named("moving_marker");
    ASSERT_TRUE(tag);
    EXPECT_EQ(mHud.attribute("moving_marker_offset").as_int(), -BoxOf(tag).w / 2)
        << "the tag's point rides the fill's end";
    for (const char* star : {"star_3", "star_2"}) {
        XmlNode picture = Child(tag, star);
        ASSERT_TRUE(picture) << star;
        EXPECT_TRUE(HasActions(picture.attribute("effect").value())) << star;
    }
    // Full or empty, the tag keeps clear of the buttons.
    UiBox sweep = BoxOf(tag);
    sweep.x = barBox.x + mHud.attribute("moving_marker_offset").as_int();
    sweep.w += barBox.w;
    for (const char* name : {"skip_hex_button", "menu_hex_button"}) {
        XmlNode button = Child(mHud, name);
        EXPECT_EQ(Type(button), "button") << name;
        EXPECT_FALSE(Overlap(sweep, BoxOf(button))) << name;
    }
}

// Each kind a board counts has its widget in the HUD, named with the HUD's prefix so the HUD finds it,
// with the bar the board fills; the widgets of one board never cover each other.
TEST_F(DemoHexagonScreens, EveryKindOfTheBoardsHasItsProgressWidget) {
    std::string prefix = mHud.attribute("small_progress_mask").value();
    ASSERT_FALSE(prefix.empty());
    for (const Board& board : mBoards) {
        std::vector<UiBox> shown;
        for (const Kind& kind : board.kinds) {
            if (kind.element.empty()) continue;
            SCOPED_TRACE(board.id + " " + kind.name);
            EXPECT_EQ(kind.element.rfind(prefix, 0), 0u);
            XmlNode widget = Child(mHud, kind.element);
            ASSERT_EQ(Type(widget), "dialog");
            XmlNode progress = Child(widget, "progress");
            EXPECT_EQ(Type(progress), "progress");
            EXPECT_TRUE(progress.attribute("width_mode").as_bool() ||
                        progress.attribute("height_mode").as_bool());
            EXPECT_TRUE(Inside(BoxOf(progress), BoxOf(widget)));
            for (const UiBox& other : shown) EXPECT_FALSE(Overlap(other, BoxOf(widget)));
            shown.push_back(BoxOf(widget));
        }
        EXPECT_FALSE(shown.empty()) << board.id;
    }
    // Nothing else takes the prefix: the board hides every such widget before it shows its own.
    for (XmlNode child : mHud.children("element")) {
        std::string name = child.attribute("name").value();
        if (name.rfind(prefix, 0) == 0) {
            EXPECT_TRUE(Child(child, "progress")) << name;
        }
    }
}

// The board takes the mouse wherever the HUD has no button, and the HUD covers none of the cells of
// either board.
TEST_F(DemoHexagonScreens, TheHudLeavesTheCellsAndTheMouseToTheBoard) {
    for (pugi::xpath_node found : mHud.select_nodes(".//element")) {
        XmlNode element = found.node();
        if (Type(element) == "button") continue;
        EXPECT_FALSE(element.attribute("mousevisible").as_bool(true)) << element.attribute("name").value();
    }
    int offset = mHud.attribute("moving_marker_offset").as_int();
    UiBox bar = BoxOf(Child(mHud, "global_timer_progress"));
    for (XmlNode child : mHud.children("element")) {
        UiBox box = BoxOf(child);
        if (child == Named("moving_marker")) {
            box.x = bar.x + offset;
            box.w += bar.w;
        }
        EXPECT_TRUE(Inside(box, BoxOf(mHud))) << child.attribute("name").value();
        for (const Board& board : mBoards)
            for (const UiBox& cell : board.cells)
                EXPECT_FALSE(Overlap(box, cell)) << board.id << " " << child.attribute("name").value();
    }
}

// The briefing and the two results have every child their code binds, of its kind, inside the screen;
// the difficulty card is hung under the results by the program.
TEST_F(DemoHexagonScreens, TheBriefingAndTheResultsHaveTheChildrenTheyBind) {
    using Children = std::vector<std::pair<const char*, const char*>>;
    const Children results = {
        {"one_star", "dialog"},
        {"two_star", "dialog"},
        {"three_star", "dialog"},
        {"one_star_pic", "dialog"},
        {"two_star_pic", "dialog"},
        {"three_star_pic", "dialog"},
        {"replay_button", "button"},
        {"exit_from_debrif_button", "button"},
        {"difficult_easy_button", "button"},
        {"difficult_normal_button", "button"},
        {"difficult_hard_button", "button"},
        {"debrief_current_time_value_label", "text"},
        {"debrief_total_time_value_label", "text"},
        {"debrief_all_score_text_label", "text"},
        {"brief_text", "text"},
    };
    Children win = results, lose = results;
    win.insert(win.end(),
               {{"victory_label", "dialog"}, {"expert_label", "dialog"}, {"finish_button", "button"}});
    lose.push_back({"skip_button", "button"});
    const struct {
        const char* layout;
        Children children;
        std::vector<const char*> absent;
    } layouts[] = {
        {"hex_briefing",
         {{"continue_button", "button"},
          {"brief_text", "text"},
          {"brief_text_caption", "text"},
          {"goal_score_label", "text"},
          {"goal_score_value", "text"},
          {"expert_score_label", "text"},
          {"expert_score_value", "text"}},
         {}},
        {"hex_win_debriefing", win, {"difficult"}},
        {"hex_lose_debriefing", lose, {"difficult", "victory_label", "expert_label", "finish_button"}},
    };
    for (const auto& c : layouts) {
        SCOPED_TRACE(c.layout);
        XmlNode layout = Layout(c.layout);
        ASSERT_TRUE(layout);
        EXPECT_EQ(Type(layout), "dialog");
        EXPECT_TRUE(layout.attribute("modal").as_bool());
        UiBox box = BoxOf(layout);
        EXPECT_EQ(box.w, kScreenWidth);
        EXPECT_EQ(box.h, kScreenHeight);
        for (const auto& [name, type] : c.children) {
            XmlNode child = Child(layout, name);
            EXPECT_EQ(Type(child), type) << name;
            EXPECT_TRUE(Inside(BoxOf(child), box)) << name;
            // A difficulty badge opens the difficulty card when clicked.
            if (std::string(type) == "button") {
                EXPECT_TRUE(child.attribute("mousevisible").as_bool(true)) << name;
            }
        }
        for (const char* name : c.absent) EXPECT_FALSE(Child(layout, name)) << name;
    }
}

// Every text, picture and effect the hexagon screens name is there: labels in the texts (and the
// level text variables they refer to set by the board), pictures declared and drawn into the data and
// large enough for their frames, effects in the effect table; and the levels' own texts.
TEST_F(DemoHexagonScreens, EveryTextPictureAndEffectTheyNameIsThere) {
    const std::regex variable("%([a-z_]+)%");
    for (const char* name : {"hexagon", "hex_briefing", "hex_win_debriefing", "hex_lose_debriefing"}) {
        SCOPED_TRACE(name);
        XmlNode layout = Layout(name);
        ASSERT_TRUE(layout);
        for (pugi::xpath_node found : layout.select_nodes(".//element[@label]")) {
            std::string id = found.node().attribute("label").value();
            auto text = mTextById.find(id);
            if (text == mTextById.end()) {
                ADD_FAILURE() << "no text " << id;
                continue;
            }
            const std::string& label = text->second;
            for (auto it = std::sregex_iterator(label.begin(), label.end(), variable);
                 it != std::sregex_iterator(); ++it) {
                EXPECT_TRUE(kBoardVariables.count((*it)[1].str())) << id << " " << (*it)[0].str();
            }
        }
        for (pugi::xpath_node found : layout.select_nodes(".//element[@effect]")) {
            std::string effect = found.node().attribute("effect").value();
            EXPECT_TRUE(mActions.count(effect)) << effect;
        }
        ExpectPicturesExist(layout, name);
    }
    for (const std::string& id : mLevelTexts) EXPECT_TRUE(mTextById.count(id)) << id;
}

// The pause menu over the sweets, its restart question and its question of leaving are layouts of the
// hexagon screen's own, laid out like the café's, and none of their texts speaks of the café or an
// evening.
TEST_F(DemoHexagonScreens, ThePauseMenuOverTheSweetsSpeaksOfNoCafeOrEvening) {
    XmlNode pause = Layout(mBoard.attribute("pause_layout").value());
    ASSERT_TRUE(pause) << "the hexagon layout names its own pause menu";
    XmlNode plain = Layout("pause_menu");
    ASSERT_TRUE(plain);
    EXPECT_NE(pause, plain);
    std::vector<XmlNode> layouts = {pause};
    for (const char* attribute : {"restart_layout", "exit_layout"}) {
        XmlNode question = Layout(pause.attribute(attribute).value());
        ASSERT_TRUE(question) << attribute;
        EXPECT_TRUE(question.attribute("modal").as_bool()) << attribute;
        for (const char* button : {"ok_buton", "cancel_buton"})
            EXPECT_TRUE(Child(question, button)) << button;
        layouts.push_back(question);
    }
    for (XmlNode element : plain.children("element")) {
        std::string name = element.attribute("name").value();
        XmlNode own = Child(pause, name);
        ASSERT_TRUE(own) << name;
        UiBox a = BoxOf(element), b = BoxOf(own);
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h) << name;
    }
    for (XmlNode layout : layouts) {
        SCOPED_TRACE(layout.attribute("name").value());
        ExpectPicturesExist(layout, layout.attribute("name").value());
        for (pugi::xpath_node found : layout.select_nodes(".//element[@label]")) {
            std::string id = found.node().attribute("label").value();
            auto text = mTextById.find(id);
            ASSERT_NE(text, mTextById.end()) << id;
            std::string lower = text->second;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            for (const char* word : {"café", "cafe", "evening", "tonight"})
                EXPECT_EQ(lower.find(word), std::string::npos) << id << ": " << text->second;
        }
    }
}

// Each hexagon level has its badge on a page of the career map, like the evenings' badges, and is
// opened by an evening of the career; the map's question shows its texts.
TEST_F(DemoHexagonScreens, TheHexagonLevelsHaveBadgesAndAreOpenedByTheCareer) {
    XmlNode career = Layout("career");
    ASSERT_TRUE(career);
    std::set<std::string> chain;
    for (std::string id = "tutorial_level"; !id.empty() && chain.size() < 100;) {
        XmlNode level = mConfig->child("root").find_child_by_attribute("levels", "level_id", id.c_str());
        ASSERT_TRUE(level) << id;
        chain.insert(id);
        id = level.attribute("next_level").value();
    }
    for (const Board& board : mBoards) {
        SCOPED_TRACE(board.id);
        XmlNode badge, page;
        for (XmlNode managed : career.children("managed")) {
            XmlNode panel = Child(career, managed.attribute("page").value());
            XmlNode found = panel.find_child_by_attribute("element", "level_name", board.id.c_str());
            if (found) badge = found, page = panel;
        }
        ASSERT_TRUE(badge) << "no badge on a page of the map";
        EXPECT_EQ(Type(badge), "career_element");
        EXPECT_TRUE(Inside(BoxOf(badge), BoxOf(page)));
        for (const char* name : {"level_button", "level_select", "level_medal"})
            EXPECT_TRUE(Inside(BoxOf(Child(badge, name)), BoxOf(badge))) << name;
        EXPECT_EQ(Type(Child(badge, "level_button")), "button");
        EXPECT_EQ(Child(badge, "level_medal").select_nodes("texture[@id='normal']").size(), 4u);
        for (XmlNode other : page.children("element")) {
            if (Type(other) == "career_element" && other != badge) {
                EXPECT_FALSE(Overlap(BoxOf(other), BoxOf(badge))) << other.attribute("name").value();
            }
        }

        std::string opener;
        for (pugi::xpath_node found : mConfig->child("root").select_nodes("levels[CompleteUnlock]"))
            for (XmlNode unlock : found.node().children("CompleteUnlock"))
                if (board.id == unlock.attribute("level_id").value())
                    opener = found.node().attribute("level_id").value();
        EXPECT_TRUE(chain.count(opener)) << "opened by \"" << opener << "\", no evening of the career";
        // On the map it comes after the evening that opens it.
        std::vector<std::string> order;
        for (pugi::xpath_node found : career.select_nodes(".//element[@type='career_element']"))
            order.push_back(found.node().attribute("level_name").value());
        auto at = [&order](const std::string& id) {
            return int(std::find(order.begin(), order.end(), id) - order.begin());
        };
        EXPECT_LT(at(opener), at(board.id));

        XmlNode level =
            mConfig->child("root").find_child_by_attribute("levels", "level_id", board.id.c_str());
        for (const std::string& text : {"brief_text_" + board.id, "brief_text_" + board.id + "_caption",
                                        std::string(level.attribute("level_caption").value())})
            EXPECT_TRUE(mTextById.count(text)) << text;
    }
}

}  // namespace
