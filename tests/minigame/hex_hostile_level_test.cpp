/*
 * Feeds the hexagon board level texts with absurd, missing or contradictory values and plays each
 * of them for a while. The table pairs a level text with a log fragment that proves the odd input
 * was noticed, where one is expected. The single test walks the table: it builds the board, drags
 * over its nodes, releases the chain, runs frames and then looks in the log. Surviving the play is
 * the main check, since no board state is compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/hex_board_fixture.h"

namespace {

// One row of the table. The text is a whole level document, and the name is used only to label a
// failure.
struct HostileLevel {
    const char* what;
    // Attribute names such as ganarator and low_prioriry must keep this spelling, because the
    // other level texts of these tests use the same keys; a corrected key would no longer test the
    // value behind it.
    const char* text;
    const char* logged;  // a line the level must log, if any
};

// Levels a data file could hold; each loads, begins and plays a few frames and a chain without harm.
const HostileLevel kHostileLevels[] = {
    {"no settings", R"(<level><available_hex name="red"/>
        <nodes name="a" pos_x="0" pos_y="0" ganarator="true"><directions link="b" neighbor="b"/></nodes>
        <nodes name="b" pos_x="0" pos_y="50"/></level>)",
     "Hexnode <b> can never be refilled"},
    {"negative and huge numbers", R"(<level setting="hexogon_color" line_size="-5" moving_time="-1"
        work_time="-1" bonus_work_time="1e30" low_prioriry="2147483647" hi_prioriry="-2147483648"
        bonus_chance="-3"><available_hex name="red" progress_base="2147483647" progress_bonus="2147483647"
        target_progress="-1" time_base="1e38" time_bonus="-1e38"/>
        <nodes name="a" pos_x="2147483647" pos_y="-2147483648" ganarator="true">
          <directions link="b" neighbor="b" priority="-2147483648"/></nodes>
        <nodes name="b" pos_x="-2147483648" pos_y="2147483647"><directions link="a"/></nodes></level>)",
     "can never be refilled"},
    {"huge line size", R"(<level setting="hexogon_color" line_size="2147483647" low_prioriry="1"
        hi_prioriry="1"><available_hex name="red"/>
        <nodes name="a" pos_x="0" pos_y="0" ganarator="true"><directions link="b" neighbor="b" priority="1"/></nodes>
        <nodes name="b" pos_x="0" pos_y="50"><directions link="a"/></nodes></level>)",
     nullptr},
    {"nodes without name or place, twice the same name", R"(<level setting="hexogon_color" line_size="2"
        low_prioriry="1" hi_prioriry="1"><available_hex name="red"/>
        <nodes pos_x="0" pos_y="0"/><nodes name="x" pos_y="0"/><nodes name="y" pos_x="0"/>
        <nodes name="a" pos_x="0" pos_y="0" ganarator="true"><directions link="a" neighbor="a" priority="1"/>
          <directions link="" neighbor="" priority="1"/><directions link="nowhere" neighbor="nowhere"/></nodes>
        <nodes name="a" pos_x="9" pos_y="9"/></level>)",
     "Hexnode <a> alredy present."},
    {"generators with no kinds", R"(<level setting="hexogon_color" line_size="2" low_prioriry="1"
        hi_prioriry="1"><nodes name="a" pos_x="0" pos_y="0" ganarator="true">
        <directions link="b" neighbor="b" priority="1"/></nodes><nodes name="b" pos_x="0" pos_y="50"/></level>)",
     "Внимание! Не определены темплейты гексогонов!"},
    {"bonuses without segments or with odd pulses", R"(<level setting="hexogon_color" line_size="2"
        bonus_work_time="0.5" work_time="1" low_prioriry="1" hi_prioriry="1" bonus_chance="1">
        <available_bonus name="p" type="left_petard"/><available_bonus name="w" type="wind" pulse_count="nan"/>
        <available_bonus name="s" type="swirlgem" pulse_count="-1e30"/>
        <available_bonus name="u" type="unknown"/><available_bonus name="z" type="nothing"/>
        <available_bonus name="p2" type="right_petard"><segment first_angle="nan" second_angle="1e30"/></available_bonus>
        <nodes name="a" pos_x="0" pos_y="0" ganarator="true"><directions link="b" neighbor="b" priority="1"/></nodes>
        <nodes name="b" pos_x="0" pos_y="50"><directions link="c"/></nodes>
        <nodes name="c" pos_x="0" pos_y="100"/></level>)",
     "Message: regenerate bonus"},
};

class HexHostileLevelTest : public HexBoardTest {};

// The board, the log and the frame helpers come from the fixture and are shared by all rows, so
// each row must leave the board ready for the next one.
TEST_F(HexHostileLevelTest, HostileLevelsPlayWithoutHarm) {
    for (const HostileLevel& level : kHostileLevels) {
        SCOPED_TRACE(level.what);
        // The second pass builds the same level over the one just played, with effects and falling
        // hexes of the first pass possibly still under way.
        for (int load = 0; load < 2; ++load) {
            // Clearing here makes the second load log its complaint afresh; a line left over from
            // the first load would otherwise satisfy the check.
            mLog.Clear();
            // The seed is fixed at 3, so a failing row fails the same way on each run.
            Build(level.text, 3);
            for (int round = 0; round < 3; ++round) {
                // The drag passes over the nodes without regard to links or kinds, so the board
                // itself has to refuse the steps that make no chain.
                for (QCHexagonNode* node : mBoard.GetNodes()) mBoard.DragOver(node);
                mBoard.ReleaseChain();
                RunFrames(40);
            }
            // A null entry, as for the huge line size, means that no message is required, not that
            // the log must be empty.
            if (level.logged) {
                EXPECT_GT(mLog.Count(level.logged), 0) << mLog.Text();
            }
        }
        // Frames also have to run on a board whose level has been cleared.
        mBoard.ClearLevel();
        RunFrames(2);
    }
}

}  // namespace
