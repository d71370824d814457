/*
 * Checks how the game's XML configuration becomes lookup tables, with the stress on bad input:
 * duplicates, missing attributes and values out of range. Each test passes child elements to Load,
 * which wraps them in one root for the game, then reads values back through the game's getters or
 * the global tables and, where it matters, counts lines in the log capture. Part of the loaded
 * data lives in globals, so TearDown empties them between tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/bike_param.h"
#include "game/box_color_bonuses.h"
#include "game/game.h"
#include "support/log_capture.h"
#include "support/terminal_text.h"
#include "support/xml_text.h"
#include "world/move_item.h"

namespace {

class GameConfig : public ::testing::Test {
  protected:
    // The bike parameters and the box colour bonuses are globals that outlive mGame; left filled,
    // their entries would still be there when the next test counts or compares.
    void TearDown() override {
        mGame.ClearConfig();
        GetBikeParams().Clear();
        gBoxColorBonuses.clear();
    }
    void Load(const std::string& children) { mGame.LoadConfig(mXml.Root("<root>" + children + "</root>")); }

    XmlText mXml;
    LogCapture mLog;
    QCGame_FrostelCasual mGame;
};

TEST_F(GameConfig, ColoursAreOpaqueTheFirstAliasWinsAndAnUnknownOneIsZeroWithAMessage) {
    Load(R"(<colors alias="red" color="7fD83A3A"/><colors alias="red" color="00FF00"/>
            <colors alias="blue" color="3a6fd8"/><colors alias="" color="123456"/><colors alias="grey"/>)");
    const struct {
        const char* alias;
        // The first red carries alpha 7f and comes back as 0xFFD83A3A, so the file's alpha is
        // overwritten; the second red is dropped. The empty alias and the grey without a colour
        // make no entry, which leaves two in the table.
        uint32_t color;
    } cases[] = {{"red", 0xFFD83A3Au}, {"blue", 0xFF3A6FD8u}, {"grey", 0}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(mGame.GetColor(c.alias), c.color) << c.alias;
    EXPECT_EQ(mGame.GetColorTable().size(), 2u);
    EXPECT_EQ(mLog.Count("Внимание! Не задано имя цвета: grey"), 1);
}

// The game's own diagnostics about its tables stay off the terminal unless the log switch is set.
TEST_F(GameConfig, AnUnknownColourAndABikeChanceOutOfRangeStayOffTheTerminal) {
    std::string shown = TerminalText([&] {
        Load(R"(<bikes><bike name="rusty" chance_dock_break="-0.1"/></bikes>)");
        EXPECT_EQ(mGame.GetColor("grey"), 0u);
    });
    EXPECT_EQ(shown, "");
}

TEST_F(GameConfig, SettingsSetThePersSitOpenBoxFlag) {
    EXPECT_FALSE(mGame.GetPersSitOpenBox());
    Load(R"(<settings persSitOpenBox="true"/>)");
    EXPECT_TRUE(mGame.GetPersSitOpenBox());
}

TEST_F(GameConfig, BikeTypesKeepTheFirstOfANameAndAChanceOutOfRangeBecomesZero) {
    Load(R"(<bikes>
        <bike name="scooter" skin="blue_scooter" fatigue="2.5" happy_stamina="60" chance_dock_break="1.5"
              penalty_for_2_clients="10"/>
        <bike name="scooter" skin="other" fatigue="9"/>
        <bike name="cargo" skin="cargo" docking_speed="80" chance_dock_break="0.25"/>
        <bike name="rusty" chance_dock_break="-0.1"/>
      </bikes>)");
    const QCBikeParam& bikes = GetBikeParams();
    EXPECT_EQ(bikes.GetCount(), 3u);
    // The two lines belong to scooter's 1.5 and rusty's -0.1. Both chances are stored as 0 and not
    // clamped to the nearer bound, so 1.5 does not become 1.
    EXPECT_EQ(mLog.Count("Error in QCBikeParam::Load, attribute of <chance_dock_break> must contain value "
                         "from 0 to 1"),
              2);
    const struct {
        const char* type;
        const char* skin;
        float fatigue, happy, chance;
    } cases[] = {
        {"scooter", "blue_scooter", 2.5f, 60.0f, 0.0f},
        {"cargo", "cargo", 0.0f, 0.0f, 0.25f},
        {"rusty", "", 0.0f, 0.0f, 0.0f},
        {"unknown", "", 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mGame.GetBikeSkin(c.type), c.skin) << c.type;
        EXPECT_FLOAT_EQ(mGame.GetBikeFatigue(c.type), c.fatigue) << c.type;
        EXPECT_FLOAT_EQ(mGame.GetBikeHappyStamina(c.type), c.happy) << c.type;
        EXPECT_FLOAT_EQ(bikes.GetDockBreakChance(c.type), c.chance) << c.type;
    }
    // Cargo names no undocking speed and gets 1, whereas its absent fatigue reads as 0.
    BikeParamEntry entry;
    ASSERT_TRUE(bikes.FindEntry("cargo", entry));
    EXPECT_FLOAT_EQ(entry.docking_speed, 80.0f);
    EXPECT_FLOAT_EQ(entry.undocking_speed, 1.0f);
    ASSERT_TRUE(bikes.FindEntry("scooter", entry));
    EXPECT_EQ(entry.penalty_for_2_clients, 10);
    EXPECT_FALSE(bikes.FindEntry("unknown", entry));
}

TEST_F(GameConfig, DockingSpeedsNotAboveZeroBecomeOneWithALogLine) {
    Load(R"(<bikes>
        <bike name="stuck" docking_speed="0" undocking_speed="-5"/>
        <bike name="slow" docking_speed="-0.5" undocking_speed="40"/>
        <bike name="fine" docking_speed="120" undocking_speed="160"/>
      </bikes>)");
    const struct {
        const char* type;
        float docking, undocking;
        int lines;
    } cases[] = {{"stuck", 1.0f, 1.0f, 2}, {"slow", 1.0f, 40.0f, 1}, {"fine", 120.0f, 160.0f, 0}};
    for (const auto& c : cases) {
        BikeParamEntry entry;
        ASSERT_TRUE(GetBikeParams().FindEntry(c.type, entry)) << c.type;
        EXPECT_FLOAT_EQ(entry.docking_speed, c.docking) << c.type;
        EXPECT_FLOAT_EQ(entry.undocking_speed, c.undocking) << c.type;
        // The search text starts at "speed of" and ends with a space, so it finds docking and
        // undocking lines alike: stuck has both speeds bad and gets two, slow only one.
        EXPECT_EQ(mLog.Count(std::string("speed of ") + c.type + " "), c.lines) << mLog.Text();
    }
}

// A missing or non-positive move_speed becomes 180; advanced_move_speed then falls back to the
// resulting move_speed, not to 180. So waiter's 0 becomes 150 and porter's missing one 90, while
// boss ends at 180 for both. Each replacement logs one line.
TEST_F(GameConfig, WalkingSpeedsMissingOrNotAboveZeroAreReplacedWithALogLine) {
    Load(R"(<perses>
        <pers name="boss" move_speed="0" advanced_move_speed="-260"/>
        <pers name="cook" move_speed="-180" advanced_move_speed="300"/>
        <pers name="waiter" move_speed="150" advanced_move_speed="0"/>
        <pers name="porter" move_speed="90"/>
        <pers name="idler"/>
      </perses>)");
    const struct {
        const char* name;
        float speed, advanced;
        int lines;
    } cases[] = {{"boss", 180.0f, 180.0f, 2},
                 {"cook", 180.0f, 300.0f, 1},
                 {"waiter", 150.0f, 150.0f, 1},
                 {"porter", 90.0f, 90.0f, 1},
                 {"idler", 180.0f, 180.0f, 2}};
    for (const auto& c : cases) {
        auto found = gPersParams.find(c.name);
        // A fatal check, because the next lines dereference the iterator.
        ASSERT_NE(found, gPersParams.end()) << c.name;
        EXPECT_FLOAT_EQ(found->second.move_speed, c.speed) << c.name;
        EXPECT_FLOAT_EQ(found->second.advanced_move_speed, c.advanced) << c.name;
        EXPECT_EQ(mLog.Count(std::string("speed of ") + c.name + " "), c.lines) << mLog.Text();
    }
}

TEST_F(GameConfig, BoxColourBonusesNeedBothAttributesAndKeepTheFirstOfACount) {
    Load(R"(<box_colors_bonus color_count="2" multiplier="1.2"/><box_colors_bonus color_count="3"/>
            <box_colors_bonus multiplier="4"/><box_colors_bonus color_count="2" multiplier="9"/>)");
    // The entry for 3 lacks a multiplier, another lacks a count, and the second one for 2 loses to
    // 1.2, so a single pair is left.
    EXPECT_EQ(gBoxColorBonuses, (std::map<int32_t, float>{{2, 1.2f}}));
}

}  // namespace
