/*
 * Checks the two sources of game text: TextVariables, which replaces names between percent signs,
 * and LocalizationTable, which maps ids to UTF-16 texts read from XML. Expansion takes narrow or
 * wide input, and both must give the same result for the same bytes. The table tests rely on the
 * data folder fixture for parsing XML, writing files and counting log lines.
 */
#include <gtest/gtest.h>

#include "engine/text/localization_table.h"
#include "engine/text/text_variables.h"
#include "support/data_folder_fixture.h"

namespace {

TEST(TextVariables, ExpandsNamesInNarrowAndWideTexts) {
    TextVariables variables;
    variables.SetInt("money", 250);
    variables.SetText("a", u"1");
    variables.SetText("b", u"Ж2");
    const struct {
        const char* in;
        const char16_t* out;
    } cases[] = {
        {"Money: %money%$", u"Money: 250$"},
        {"left %money", u"left "},        // a name still open at the end is dropped
        {"%a%%b%", u"1Ж2"},               // adjacent names
        {"x%nobody%y", u"xy"},            // unknown name adds nothing
        {"100%% sure", u"100 sure"},      // no escape: the empty name
        {"\xE9t\xE9", u"\u00E9t\u00E9"},  // 8-bit characters by their byte value
        {"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(variables.ExpandText(std::string_view(c.in)), c.out) << c.in;
        std::u16string wide;
        // The cast through uint8_t matters where char is signed: without it the byte 0xE9 would
        // widen to 0xFFE9 instead of 0x00E9.
        for (const char* p = c.in; *p; ++p) wide.push_back(char16_t(uint8_t(*p)));
        EXPECT_EQ(variables.ExpandText(std::u16string_view(wide)), c.out) << c.in;
    }
}

TEST(TextVariables, WideTextKeepsCharactersAndUsesLowBytesOfNames) {
    TextVariables variables;
    variables.SetText("A", u"ok");
    // U+0141 has the low byte 0x41, 'A'.
    EXPECT_EQ(variables.ExpandText(std::u16string_view(u"Привет %\u0141%")), u"Привет ok");
}

TEST(TextVariables, UnknownNameIsCreatedEmpty) {
    TextVariables variables;
    variables.ExpandText(std::string_view("%fresh%"));
    EXPECT_EQ(variables.GetText("fresh"), u"");
}

TEST(TextVariables, SetTimeWritesWholeMinutesAndSeconds) {
    // Fractions are dropped, not rounded: 75.9 is one minute and 15 seconds, and 59.99 stays at
    // 00:59. Minutes do not roll over into hours, so 3600 seconds give 60:00.
    const struct {
        float seconds;
        const char16_t* out;
    } cases[] = {{75.9f, u"01:15"}, {3600.0f, u"60:00"}, {59.99f, u"00:59"}, {0.0f, u"00:00"}};
    TextVariables variables;
    for (const auto& c : cases) {
        variables.SetTime("t", c.seconds);
        EXPECT_EQ(variables.GetText("t"), c.out) << c.seconds;
    }
}

class LocalizationTest : public DataFolderTest {};

// An empty text does not claim its id, so a later element can still fill it, whereas a second text
// for a filled id is ignored.
TEST_F(LocalizationTest, FirstTextOfAnIdStaysAndEmptyTextsAreSkipped) {
    LocalizationTable table;
    table.LoadFromRoot(Root(R"(<root>
        <loc id="title" text="First"/>
        <loc id="title" text="Second"/>
        <loc id="blank" text=""/>
        <loc id="blank" text="Filled later"/>
        <loc id="none"/>
        <loc id="ru" text="Привет"/>
    </root>)"));
    EXPECT_EQ(table.GetText("title"), u"First");
    EXPECT_EQ(table.GetText("blank"), u"Filled later");
    EXPECT_EQ(table.GetText("none"), u"");
    EXPECT_EQ(table.GetText("ru"), u"Привет");
    EXPECT_EQ(table.GetText("missing"), u"");
}

// Ids hold 127 characters; a text of 2,048 characters or more does not fit and is skipped.
TEST_F(LocalizationTest, LongIdsAreCutAndOverlongTextsSkipped) {
    const std::string longId(200, 'i'), fits(2047, 'f'), tooLong(2048, 't');
    LocalizationTable table;
    table.LoadFromRoot(Root("<root><loc id='" + longId + "' text='cut'/><loc id='fits' text='" + fits +
                            "'/><loc id='long' text='" + tooLong + "'/></root>"));
    // The text is stored under the cut id, so the first 127 of the 200 characters find it.
    EXPECT_EQ(table.GetText(longId.substr(0, 127)), u"cut");
    EXPECT_EQ(table.GetText("fits").size(), 2047u);
    EXPECT_EQ(table.GetText("long"), u"");
}

TEST_F(LocalizationTest, MissingFileIsLoggedAndLeavesTheTableEmpty) {
    LocalizationTable table;
    // Load returns true even when the file is missing, so a caller learns of the failure from the
    // log or the empty table, not from the result.
    EXPECT_TRUE(table.Load());
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(LogCount("Ошибка открытия файла локализации: cfg\\loc.xml"), 1);
}

TEST_F(LocalizationTest, LoadsCfgLocXmlFromTheDataFiles) {
    // The file is written with a slash, while the loader asks for cfg\loc.xml with a backslash.
    WriteText("cfg/loc.xml",
              R"(<?xml version="1.0" encoding="utf-8"?><root><loc id="app_title" text="Game"/></root>)");
    LocalizationTable table;
    table.Load();
    EXPECT_EQ(table.GetText("app_title"), u"Game");
}

}  // namespace
