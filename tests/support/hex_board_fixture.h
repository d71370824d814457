// A small hexagon board for the rules' tests: three columns a, b, c of three cells 1 (top) to 3,
// 50 px apart, each linked (on one side only in the data) to the cell right of it and the one below;
// hexes fall down a column at priority 1 and from b1 to a2 and from c1 to b2 at priority 2; the top
// row generates. Two kinds, "red" and "blue"; line_size 3.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/helpers.h"
#include "minigame/hex_board.h"
#include "support/log_capture.h"
#include "support/xml_text.h"

inline const char* const kHexFixtureBoard = R"(<level setting="hexogon_color" line_size="3"
    moving_time="0.2" moving_delay="0.1" work_time="0.1" bonus_work_time="1"
    low_prioriry="1" hi_prioriry="3" bonus_chance="0">
  <available_hex name="red" target_progress_element="red_progress" progress_base="10" progress_bonus="5"
      target_progress="100" time_base="1" time_bonus="2"/>
  <available_hex name="blue" target_progress_element="blue_progress" progress_base="10" progress_bonus="5"
      target_progress="100" time_base="1" time_bonus="2"/>
  <nodes name="a1" pos_x="0" pos_y="0" ganarator="true">
    <directions link="b1"/><directions link="a2" neighbor="a2" priority="1"/></nodes>
  <nodes name="b1" pos_x="50" pos_y="0" ganarator="true">
    <directions link="c1"/><directions link="b2" neighbor="b2" priority="1"/>
    <directions neighbor="a2" priority="2"/></nodes>
  <nodes name="c1" pos_x="100" pos_y="0" ganarator="true">
    <directions link="c2" neighbor="c2" priority="1"/><directions neighbor="b2" priority="2"/></nodes>
  <nodes name="a2" pos_x="0" pos_y="50">
    <directions link="b2"/><directions link="a3" neighbor="a3" priority="1"/></nodes>
  <nodes name="b2" pos_x="50" pos_y="50">
    <directions link="c2"/><directions link="b3" neighbor="b3" priority="1"/></nodes>
  <nodes name="c2" pos_x="100" pos_y="50"><directions link="c3" neighbor="c3" priority="1"/></nodes>
  <nodes name="a3" pos_x="0" pos_y="100"><directions link="b3"/></nodes>
  <nodes name="b3" pos_x="50" pos_y="100"><directions link="c3"/></nodes>
  <nodes name="c3" pos_x="100" pos_y="100"/>
</level>)";

class HexBoardTest : public ::testing::Test {
  protected:
    // The board of the text (the fixture board by default), begun with the seed.
    void Build(const char* text = kHexFixtureBoard, uint32_t seed = 1) {
        SeedRandom(seed);
        mBoard.ClearLevel();
        mBoard.LoadLevelElements(mXml.Document(text).child("level"));
        mBoard.BeginLevel();
    }
    QCHexagonNode& Node(const std::string& name) {
        QCHexagonNode* node = mBoard.FindNode(name);
        EXPECT_NE(node, nullptr) << name;
        return *node;
    }
    // The hexes of the cells in name order (a1 a2 a3 b1 ...), as plain hexes; "-" leaves one.
    void Paint(const std::string& hexes) {
        std::istringstream in(hexes);
        std::string hex;
        for (QCHexagonNode* node : mBoard.GetNodes())
            if (in >> hex && hex != "-") mBoard.SetNodeHex(node->GetName(), hex);
    }
    // The hexes in name order, an empty cell as "."; a cell still falling or appearing as its hex.
    std::string Hexes() {
        std::string text;
        for (QCHexagonNode* node : mBoard.GetNodes()) {
            if (!text.empty()) text += ' ';
            bool shown =
                node->GetState() != QCHexagonNode::kEmpty && node->GetState() != QCHexagonNode::kDestroying;
            text += shown ? node->GetHexName() : ".";
        }
        return text;
    }
    void Drag(const std::string& path) {
        std::istringstream in(path);
        std::string name;
        while (in >> name) mBoard.DragOver(&Node(name));
    }
    // Frames of dt until the board settles after a resolve, at most limit; the frames run.
    int RunUntilResolved(float dt = 0.05f, int limit = 1000) {
        for (int i = 1; i <= limit; ++i)
            if (mBoard.UpdateRules(dt).resolved) return i;
        return -1;
    }
    void RunFrames(int frames, float dt = 0.05f) {
        for (int i = 0; i < frames; ++i) mBoard.UpdateRules(dt);
    }

    LogCapture mLog;
    XmlText mXml;
    HexBoard mBoard;
};
