// The demo's hexagon boards as the game ships them in data.pak: each level file of a "match3" level,
// its cells and the art and effects they play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"
#include "engine/textures/graphics_cache.h"
#include "graphics/frame_animation.h"
#include "platform/draw/image.h"

namespace {

// First part of a state's key: a board's "setting" has to start with this name, and a cell's state
// is looked up as setting + state in this one animation.
constexpr const char* kAnimation = "hexogon_color";
constexpr const char* kBonusTypes[] = {"bomb", "left_petard", "right_petard", "wind", "swirlgem", "unknown"};

// One way a hex can fall out of a cell. Only a "directions" node with a "neighbor" becomes one of
// these; a node with just a "link" adds to the cell's links instead.
struct Direction {
    std::string neighbor;
    int priority = 1000;
};

// links is a set, so a neighbour named twice counts once when a test asks for at least two links.
// directions keeps file order and may be empty, as for a cell at the bottom of the board.
struct Cell {
    std::string name, effect;
    int x = 0, y = 0;
    bool generator = false;
    std::set<std::string> links;
    std::vector<Direction> directions;
};

// level is a light handle into the tree that document holds, so the two have to stay together:
// dropping document would leave level, and the nodes the tests read through it, dangling.
struct Board {
    std::string id;
    XmlDocument document;
    XmlNode level;
    std::map<std::string, Cell> cells;
};

class DemoHexagonBoards : public ::testing::Test {
  protected:
    void SetUp() override {
        // Packs left mounted by another test could answer for a file that data.pak lacks, so the
        // list is emptied before the one pack under test is added.
        GetPakInterface()->RemoveAllPakFiles();
        ASSERT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
        XmlDocument cfg = OpenXmlDocument("cfg\\cfg.xml");
        ASSERT_TRUE(cfg);
        for (XmlNode entry : cfg->child("root").children("levels")) {
            if (std::string(entry.attribute("type").as_string()) != "match3") continue;
            Board board;
            board.id = entry.attribute("level_id").as_string();
            board.document = OpenXmlDocument(entry.attribute("level_source").as_string());
            ASSERT_TRUE(board.document) << board.id;
            board.level = board.document->child("level");
            ASSERT_TRUE(board.level) << board.id;
            for (XmlNode node : board.level.children("nodes")) {
                Cell cell;
                // Name and position are required here. The results of the "ganarator" and "effect"
                // reads are ignored at this stage; the tests on refilling and on effects judge
                // what the cell ended up with.
                ASSERT_TRUE(ReadAttributeString(node, "name", cell.name)) << board.id;
                ASSERT_TRUE(ReadAttributeInt(node, "pos_x", cell.x)) << cell.name;
                ASSERT_TRUE(ReadAttributeInt(node, "pos_y", cell.y)) << cell.name;
                ReadAttributeBool(node, "ganarator", cell.generator);
                ReadAttributeString(node, "effect", cell.effect);
                for (XmlNode direction : node.children("directions")) {
                    std::string name;
                    // The link is stored before the check for a neighbour, because a node without
                    // one is still a valid contact between cells, merely not a way to fall.
                    if (ReadAttributeString(direction, "link", name)) cell.links.insert(name);
                    Direction fall;
                    if (!ReadAttributeString(direction, "neighbor", fall.neighbor)) continue;
                    ReadAttributeInt(direction, "priority", fall.priority);
                    cell.directions.push_back(fall);
                }
                // The cell is moved into the map in the next statement, while the failure message
                // still needs its name, hence the copy. emplace keeps the first cell of a name, so
                // a duplicate shows up as a false second and fails the load.
                std::string name = cell.name;
                EXPECT_TRUE(board.cells.emplace(name, std::move(cell)).second) << board.id << " " << name;
            }
            mBoards.push_back(std::move(board));
        }
    }
    void TearDown() override { GetPakInterface()->RemoveAllPakFiles(); }

    std::vector<Board> mBoards;
    ScopedService<GraphicsCache> mGraphics;
};

// The three readers below use EXPECT because a fatal gtest assertion cannot stand in a function
// that returns a value. A failed read is reported with the attribute's name and the caller carries
// on, so one missing attribute can also trip the comparison that uses it.
int IntAttribute(XmlNode node, const char* name) {
    int32_t value = 0;
    EXPECT_TRUE(ReadAttributeInt(node, name, value)) << name;
    return value;
}

float FloatAttribute(XmlNode node, const char* name) {
    float value = 0;
    EXPECT_TRUE(ReadAttributeFloat(node, name, value)) << name;
    return value;
}

std::string TextAttribute(XmlNode node, const char* name) {
    std::string value;
    EXPECT_TRUE(ReadAttributeString(node, name, value)) << name;
    return value;
}

// The angle a petard measures from its cell to another, with the game's quadrant rule and constants.
float ScanAngle(const Cell& from, const Cell& to) {
    // Screen y grows downwards, so it is negated to make up positive. The two axes are settled
    // first: straight up gives 90°, straight down 270°, right 0° and left 180°.
    int dx = to.x - from.x, up = -(to.y - from.y);
    if (dx == 0) return up > 0 ? 1.5707964f : 4.712389f;
    if (up == 0) return dx > 0 ? 0.0f : 3.1415927f;
    float d = std::sqrt(float(dx * dx + up * up));
    // asin gives -90° to 90°. On the right it is the angle itself; on the left a quarter turn is
    // added or taken away. With s = 30° up-left gives 120°; with s = -30° down-left gives -120°,
    // turned into 240° by the last line. Segment bounds in the level files are compared on this
    // scale, so the result stays in 0° to 360°.
    float s = std::asin(float(up) / d);
    float a = dx > 0 ? s : (up > 0 ? s + 1.5707964f : s - 1.5707964f);
    return a < 0 ? a + 6.2831855f : a;
}

TEST_F(DemoHexagonBoards, TheCareerHasTwoBoardsThatGiveEverySetting) {
    // Guards the loops of these tests as well: with no boards loaded they would pass without
    // checking anything.
    ASSERT_GE(mBoards.size(), 2u);
    for (const Board& board : mBoards) {
        SCOPED_TRACE(board.id);
        XmlNode level = board.level;
        // rfind with position 0 can only match at the start, which makes this a prefix test.
        EXPECT_EQ(TextAttribute(level, "setting").rfind(kAnimation, 0), 0u)
            << "cells play states of this set";
        int lineSize = IntAttribute(level, "line_size");
        EXPECT_GE(lineSize, 2);
        EXPECT_LE(IntAttribute(level, "low_prioriry"), IntAttribute(level, "hi_prioriry"));
        for (const char* name :
             {"moving_time", "moving_delay", "bonus_work_time", "work_time", "bonus_chance"})
            EXPECT_GT(FloatAttribute(level, name), 0.0f) << name;
        EXPECT_LT(FloatAttribute(level, "bonus_chance"), 0.2f);
        // The times must run 0 < normal < gold < gold alarm < game time, with the normal alarm
        // anywhere after normal. For example 30, 60, 70 and 90 pass with a normal alarm of 40, and
        // also with one of 65, since it is not compared with gold.
        float gameTime = FloatAttribute(level, "game_time");
        float normal = FloatAttribute(level, "normal_time"), gold = FloatAttribute(level, "gold_time");
        EXPECT_LT(0.0f, normal);
        EXPECT_LT(normal, FloatAttribute(level, "alarm_normal_time"));
        EXPECT_LT(normal, gold);
        EXPECT_LT(gold, FloatAttribute(level, "alarm_gold_time"));
        EXPECT_LT(FloatAttribute(level, "alarm_gold_time"), gameTime);
        for (const char* name : {"briefing_text", "debriefing_complete_text", "debriefing_fail_text"})
            EXPECT_FALSE(TextAttribute(level, name).empty()) << name;

        int targets = 0;
        for (XmlNode kind : level.children("available_hex")) {
            std::string name = TextAttribute(kind, "name");
            int target = IntAttribute(kind, "target_progress");
            // A kind counts toward the win only with a target and a progress widget to show it.
            EXPECT_EQ(target > 0, !TextAttribute(kind, "target_progress_element").empty()) << name;
            targets += target > 0;
            EXPECT_GT(IntAttribute(kind, "progress_base"), 0) << name;
            // Called only for the check inside it: the bonus attribute must be readable, but its
            // value is free. The same goes for "time_bonus" below.
            IntAttribute(kind, "progress_bonus");
            EXPECT_GT(FloatAttribute(kind, "time_base"), 0.0f) << name;
            FloatAttribute(kind, "time_bonus");
        }
        EXPECT_GE(targets, 1) << "a level with no target is won at once";
        for (XmlNode bonus : level.children("available_bonus")) {
            std::string type = TextAttribute(bonus, "type");
            EXPECT_NE(std::find(std::begin(kBonusTypes), std::end(kBonusTypes), type), std::end(kBonusTypes))
                << type;
            // Comparing two booleans tests both directions: a petard without segments fails, and
            // so does another bonus that has them. The pulse check below works the same way.
            bool petard = type == "left_petard" || type == "right_petard";
            EXPECT_EQ(petard, !bonus.children("segment").empty()) << type;
            bool pulsed = type == "wind" || type == "swirlgem";
            float pulses = FloatAttribute(bonus, "pulse_count");
            EXPECT_EQ(pulsed, pulses >= 1.0f) << type;
            // A pulse comes while its cell is being destroyed: the last is due at (n - 1) / n of the
            // bonus clock, before the cell's work time is over.
            if (pulsed) {
                // With a bonus_work_time of 1.2 and 4 pulses the last one is due at 1.2 * 3 / 4 =
                // 0.9, so work_time must be above 0.9. The count is cut to a whole number, so 4.5
                // pulses are timed as 4.
                float last = FloatAttribute(level, "bonus_work_time") * (int(pulses) - 1) / int(pulses);
                EXPECT_LT(last, FloatAttribute(level, "work_time")) << type;
            }
        }
    }
}

// Every name a cell gives is a cell of the board; links go both ways between touching cells; a hex
// falls only downwards into a touching cell at a priority the refill reaches; every cell is refilled,
// from above or as a generator; and the board keeps clear of the HUD's clock bar and progress column.
TEST_F(DemoHexagonBoards, EveryCellIsLinkedToItsNeighboursAndRefilled) {
    for (const Board& board : mBoards) {
        SCOPED_TRACE(board.id);
        ASSERT_GE(board.cells.size(), 40u);
        int low = IntAttribute(board.level, "low_prioriry"), high = IntAttribute(board.level, "hi_prioriry");
        // Names of the cells some other cell falls into. It is complete only once the whole board
        // has been walked, which is why the refill check needs a second loop.
        std::set<std::string> fed;
        for (const auto& [name, cell] : board.cells) {
            // 38 and 33 are half a hexagon's width and height, so the whole hex is tested, not its
            // centre. Centres may lie from 278 to 986 across and from 133 to 735 down.
            EXPECT_GE(cell.x - 38, 240) << name;
            EXPECT_LE(cell.x + 38, 1024) << name;
            EXPECT_GE(cell.y - 33, 100) << name;
            EXPECT_LE(cell.y + 33, 768) << name;
            EXPECT_GE(cell.links.size(), 2u) << name;
            for (const std::string& link : cell.links) {
                auto other = board.cells.find(link);
                ASSERT_NE(other, board.cells.end()) << name << " links " << link;
                EXPECT_NE(link, name);
                EXPECT_EQ(other->second.links.count(name), 1u) << link << " does not link back to " << name;
                // Distance between centres, strictly below 72: cells 60 across and 35 down are
                // about 69.5 apart and touch, while a link to a cell 72 away fails.
                EXPECT_LT(std::hypot(other->second.x - cell.x, other->second.y - cell.y), 72.0)
                    << name << link;
            }
            for (const Direction& fall : cell.directions) {
                auto other = board.cells.find(fall.neighbor);
                ASSERT_NE(other, board.cells.end()) << name << " falls into " << fall.neighbor;
                EXPECT_EQ(cell.links.count(fall.neighbor), 1u)
                    << name << " falls into a cell it does not touch";
                // A larger y is lower on the screen. Since a fall must strictly increase y, falls
                // can never form a loop.
                EXPECT_GT(other->second.y, cell.y) << name << " falls upwards";
                EXPECT_GE(fall.priority, low) << name;
                EXPECT_LE(fall.priority, high) << name;
                fed.insert(fall.neighbor);
            }
        }
        // Exactly one of the two must hold: a cell that is neither fed nor a generator would stay
        // empty, and a generator that is also fed from above fails too.
        for (const auto& [name, cell] : board.cells) EXPECT_NE(cell.generator, fed.count(name) == 1) << name;
    }
}

// A petard clears the two rays of cells along its diagonal, and nothing off them.
TEST_F(DemoHexagonBoards, APetardTakesTheCellsOfItsDiagonal) {
    const float kDegree = 3.1415927f / 180.0f;
    for (const Board& board : mBoards) {
        for (XmlNode bonus : board.level.children("available_bonus")) {
            std::string type = TextAttribute(bonus, "type");
            if (type != "left_petard" && type != "right_petard") continue;
            // "\" runs up left and down right; "/" up right and down left.
            float slope = type == "left_petard" ? 150.0f * kDegree : 30.0f * kDegree;
            for (const auto& [fromName, from] : board.cells) {
                // The same question answered twice: taken comes from the level's segment angles
                // through ScanAngle, line from plain geometry. Equal sets mean that the segments
                // miss no cell and catch no extra one, from whichever cell the petard starts.
                std::set<std::string> taken, line;
                for (const auto& [name, cell] : board.cells) {
                    // The starting cell lies at distance 0 from the diagonal, so without this it
                    // would enter line, while ScanAngle would report it as straight down.
                    if (name == fromName) continue;
                    float angle = ScanAngle(from, cell);
                    for (XmlNode segment : bonus.children("segment"))
                        if (FloatAttribute(segment, "first_angle") * kDegree <= angle &&
                            angle < FloatAttribute(segment, "second_angle") * kDegree)
                            taken.insert(name);
                    // Distance of the cell from the diagonal through the start, covering both rays
                    // at once. For "/" a cell 60 right and 35 up gives |60 * 0.5 - 35 * 0.866|,
                    // about 0.3, and is on the line; one 70 straight up gives about 60.6 and is
                    // off it. The margin of 4 absorbs positions rounded to whole pixels.
                    float dx = float(cell.x - from.x), up = float(from.y - cell.y);
                    if (std::fabs(dx * std::sin(slope) - up * std::cos(slope)) < 4.0f) line.insert(name);
                }
                EXPECT_EQ(taken, line) << board.id << " " << type << " from " << fromName;
            }
        }
    }
}

// What a cell plays: its kind or bonus hex looping, and the burst of a bonus once, which must end; and
// the effect actions the cells run.
TEST_F(DemoHexagonBoards, EveryHexAndBurstHasItsArtAndEveryCellItsEffects) {
    AnimationCache cache;
    FrameAnimation* animation = cache.GetAnimation(kAnimation);
    ASSERT_FALSE(animation->GetSet().states.empty());
    // The frame checks below read image sizes, so the pictures are loaded before the boards are
    // walked.
    animation->LoadAllImages();
    XmlDocument effects = OpenXmlDocument("cfg\\effect.xml");
    ASSERT_TRUE(effects);
    // Action names by effect name. An entry is created only when an action is inserted, so an
    // effect listed without actions counts as missing in the cell check.
    std::map<std::string, std::set<std::string>> actions;
    for (XmlNode effect : effects->child("root").children("effect"))
        for (XmlNode action : effect.children("action"))
            actions[effect.attribute("name").as_string()].insert(action.attribute("name").as_string());
    XmlDocument ui = OpenXmlDocument("cfg\\ui.xml");
    ASSERT_TRUE(ui);

    for (const Board& board : mBoards) {
        SCOPED_TRACE(board.id);
        std::string setting = TextAttribute(board.level, "setting");
        std::vector<std::string> states;
        // Two actions are wanted whatever the level offers; the bonuses add their own effect_id,
        // and the set drops repeats.
        std::set<std::string> cellActions = {"hexogon_destroy", "hexogon_generate"};
        for (XmlNode kind : board.level.children("available_hex"))
            states.push_back(TextAttribute(kind, "name"));
        for (XmlNode bonus : board.level.children("available_bonus")) {
            // A bonus needs two states: the hex lying on the board and the burst named by
            // effect_anim. Both go through the same frame checks as the kinds.
            states.push_back(TextAttribute(bonus, "name"));
            states.push_back(TextAttribute(bonus, "effect_anim"));
            cellActions.insert(TextAttribute(bonus, "effect_id"));
        }
        for (const std::string& state : states) {
            auto found = animation->GetSet().states.find(setting + state);
            ASSERT_NE(found, animation->GetSet().states.end()) << setting + state;
            EXPECT_GE(found->second.frames.size(), 2u) << state;
            for (const AnimFrame& frame : found->second.frames) {
                // A frame of time 0 is how a state rests, so one here would stop a hex's loop or
                // keep a burst from ending.
                EXPECT_GT(frame.duration, 0.0f) << state;
                ASSERT_NE(frame.image, nullptr) << state << " " << frame.file;
                EXPECT_LE(frame.x + frame.w, frame.image->GetWidth()) << state;
                EXPECT_LE(frame.y + frame.h, frame.image->GetHeight()) << state;
            }
        }
        for (const auto& [name, cell] : board.cells) {
            // Fatal on purpose: the lookup with [] below would otherwise add an empty entry for an
            // unknown effect and report its actions missing one by one.
            ASSERT_EQ(actions.count(cell.effect), 1u) << name << " names no effect";
            for (const std::string& action : cellActions)
                EXPECT_EQ(actions[cell.effect].count(action), 1u) << cell.effect << " lacks " << action;
        }
        // The board picture the level puts behind its cells.
        XmlNode skin = board.level.child("ui_setting");
        std::string variable = TextAttribute(skin, "ui_variable"),
                    texture = TextAttribute(skin, "ui_texture");
        // The level gives only a texture id; ui.xml turns it into a file name, and reading that
        // file from the pack shows the picture was shipped. If an id is repeated, the last entry
        // counts.
        std::string file;
        for (XmlNode node : ui->child("root").children("texture"))
            if (texture == node.attribute("id").as_string()) file = node.attribute("file").as_string();
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(ReadWholePakFile(file, bytes)) << texture << " " << file;
        // The variable the level sets must also be declared in ui.xml; one match among the
        // "variables" entries is enough.
        bool declared = false;
        for (XmlNode node : ui->child("root").children("variables"))
            declared |= variable == node.attribute("variable").as_string();
        EXPECT_TRUE(declared) << variable;
    }
}

}  // namespace
