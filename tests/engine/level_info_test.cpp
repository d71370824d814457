/*
 * Checks how the level table and the difficulty table are filled from XML. A parsed root node is
 * passed with a table, and the readers add records to what the table already holds. They treat
 * existing keys differently: the level reader keeps the first entry, while the difficulty reader
 * overwrites the factors from a complete element. Incomplete records are dropped whole in both.
 */
#include "engine/level_info.h"

#include <gtest/gtest.h>

#include "support/xml_text.h"

namespace {

TEST(LevelTable, ReadsEveryFieldOfARecord) {
    XmlText xml;
    XmlNode root = xml.Root(R"(<root>
        <levels level_id="w01_l01" type="standart" level_source="levels\w01_l01.xml" next_level="w01_l02"
                level_caption="level_caption_w01_l01" level_music_id="music_w01" status="open"
                fail_stars="1" passed_stars="2" master_stars="3" infinity="false">
            <CompleteUnlock level_id="w01_l02"/>
            <FailUnlock level_id="w01_l01"/>
            <CompleteUnlock level_id=""/>
            <CompleteUnlock level_id="w02_l01"/>
            <CompleteUnlock/>
        </levels>
        <levels level_id="w01" type="standart" level_source="levels\w01.xml" infinity="true"/>
        <other level_id="x" type="standart" level_source="x.xml"/>
    </root>)");
    LevelTable table;
    ReadLevelTable(root, table);
    // The element named other is skipped although it has every required attribute, which leaves
    // two records.
    ASSERT_EQ(table.size(), 2u);
    const LevelInfo& info = table.at("w01_l01");
    EXPECT_EQ(info.type, "standart");
    EXPECT_EQ(info.level_source, "levels\\w01_l01.xml");
    EXPECT_EQ(info.next_level, "w01_l02");
    EXPECT_EQ(info.level_caption, "level_caption_w01_l01");
    EXPECT_EQ(info.level_music_id, "music_w01");
    EXPECT_EQ(info.status, "open");
    EXPECT_EQ(info.fail_stars, 1);
    EXPECT_EQ(info.passed_stars, 2);
    EXPECT_EQ(info.master_stars, 3);
    EXPECT_FALSE(info.infinity);
    // Four CompleteUnlock children give two ids: the one with an empty level_id and the one
    // without it are skipped, and the rest keep their order.
    EXPECT_EQ(info.CompleteUnlock, (std::vector<std::string>{"w01_l02", "w02_l01"}));
    EXPECT_EQ(info.FailUnlock, (std::vector<std::string>{"w01_l01"}));
    const LevelInfo& endless = table.at("w01");
    EXPECT_TRUE(endless.infinity);
    // A star count that the record leaves out reads as 0, and a missing list is empty.
    EXPECT_EQ(endless.passed_stars, 0);
    EXPECT_TRUE(endless.CompleteUnlock.empty());
}

TEST(LevelTable, DropsIncompleteRecordsAndKeepsTheFirstOfTwo) {
    // An id, a type and a non-empty source are all required. The last two rows differ in one
    // point: a complete first record blocks a second with the same id, but an incomplete first one
    // is dropped without claiming the id, so second.xml gets in.
    const struct {
        const char* xml;
        const char* id;      // the id expected in the table, or null for an empty table
        const char* source;  // its level source
    } cases[] = {
        {R"(<root><levels type="standart" level_source="a.xml"/></root>)", nullptr, nullptr},
        {R"(<root><levels level_id="" type="standart" level_source="a.xml"/></root>)", nullptr, nullptr},
        {R"(<root><levels level_id="a" level_source="a.xml"/></root>)", nullptr, nullptr},
        {R"(<root><levels level_id="a" type="standart"/></root>)", nullptr, nullptr},
        {R"(<root><levels level_id="a" type="standart" level_source=""/></root>)", nullptr, nullptr},
        {R"(<root><levels level_id="a" type="standart" level_source="first.xml"/>
                 <levels level_id="a" type="match3" level_source="second.xml"/></root>)",
         "a", "first.xml"},
        {R"(<root><levels level_id="a" type="standart"/>
                 <levels level_id="a" type="standart" level_source="second.xml"/></root>)",
         "a", "second.xml"},
    };
    for (const auto& c : cases) {
        XmlText xml;
        LevelTable table;
        ReadLevelTable(xml.Root(c.xml), table);
        if (!c.id) {
            EXPECT_TRUE(table.empty()) << c.xml;
            continue;
        }
        ASSERT_EQ(table.size(), 1u) << c.xml;
        EXPECT_EQ(table.at(c.id).level_source, c.source) << c.xml;
    }
}

TEST(LevelTable, KeepsEntriesAlreadyInTheTable) {
    XmlText xml;
    LevelTable table;
    // Only the source is set, so this entry would not pass the reader's own checks as a record;
    // its key still counts as taken.
    table["a"].level_source = "old.xml";
    ReadLevelTable(xml.Root(R"(<root><levels level_id="a" type="standart" level_source="new.xml"/>
                                          <levels level_id="b" type="standart" level_source="b.xml"/></root>)"),
                   table);
    EXPECT_EQ(table.at("a").level_source, "old.xml");
    EXPECT_EQ(table.at("b").level_source, "b.xml");
}

TEST(DifficultyTable, StartsWithNormalAndZeroAtOne) {
    DifficultyTable table = MakeDefaultDifficultyTable();
    ASSERT_EQ(table.size(), 2u);
    // Key 2 is the entry that modifier_id "normal" sets in the tests below; no element there
    // reaches key 0.
    for (int key : {0, 2}) {
        const DifficultyModifier& m = table.at(key);
        EXPECT_EQ(m.cook_time, 1.0f);
        EXPECT_EQ(m.order_time, 1.0f);
        EXPECT_EQ(m.stamina_time, 1.0f);
        EXPECT_EQ(m.repair_time, 1.0f);
    }
}

TEST(DifficultyTable, SetsOnlyCompleteElementsWithAKnownId) {
    XmlText xml;
    // Ids are matched with their case, so "Easy" changes nothing, and neither do "extreme", a
    // missing id or "hard" without its repair_time. Of six elements two take effect: "easy" adds
    // key 1 and "normal" overwrites the default factors at key 2.
    XmlNode root = xml.Root(R"(<root>
        <difficult modifier_id="easy" cook_time="1.5" order_time="1.25" stamina_time="2" repair_time="0.5"/>
        <difficult modifier_id="hard" cook_time="0.5" order_time="0.75" stamina_time="0.5"/>
        <difficult modifier_id="Easy" cook_time="9" order_time="9" stamina_time="9" repair_time="9"/>
        <difficult modifier_id="normal" cook_time="0.9" order_time="0.8" stamina_time="0.7" repair_time="0.6"/>
        <difficult modifier_id="extreme" cook_time="9" order_time="9" stamina_time="9" repair_time="9"/>
        <difficult cook_time="9" order_time="9" stamina_time="9" repair_time="9"/>
    </root>)");
    DifficultyTable table = MakeDefaultDifficultyTable();
    ReadDifficultyTable(root, table);
    ASSERT_EQ(table.size(), 3u);  // 0, 1, 2: the three-factor "hard" added nothing
    // Asked with count() because at() would throw and operator[] would insert the key.
    EXPECT_EQ(table.count(3), 0u);
    const DifficultyModifier& easy = table.at(1);
    EXPECT_FLOAT_EQ(easy.cook_time, 1.5f);
    EXPECT_FLOAT_EQ(easy.order_time, 1.25f);
    EXPECT_FLOAT_EQ(easy.stamina_time, 2.0f);
    EXPECT_FLOAT_EQ(easy.repair_time, 0.5f);
    const DifficultyModifier& normal = table.at(2);
    EXPECT_FLOAT_EQ(normal.cook_time, 0.9f);
    EXPECT_FLOAT_EQ(normal.repair_time, 0.6f);
    EXPECT_FLOAT_EQ(table.at(0).cook_time, 1.0f);
}

TEST(DifficultyTable, IncompleteElementLeavesAnExistingEntry) {
    XmlText xml;
    // Here stamina_time is missing. The three factors that are present must not be stored either,
    // or the entry would be left half changed, with 3 beside 1.
    XmlNode root = xml.Root(R"(<root>
        <difficult modifier_id="normal" cook_time="3" order_time="3" repair_time="3"/>
    </root>)");
    DifficultyTable table = MakeDefaultDifficultyTable();
    ReadDifficultyTable(root, table);
    const DifficultyModifier& normal = table.at(2);
    EXPECT_EQ(normal.cook_time, 1.0f);
    EXPECT_EQ(normal.order_time, 1.0f);
    EXPECT_EQ(normal.repair_time, 1.0f);
}

}  // namespace
