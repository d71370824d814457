/*
 * Checks XML reading from single attribute values up to whole files. The attribute tests build a
 * one-element document in memory, read it into a target preset to a recognisable value, and
 * compare both the return value and the target, because finding an attribute and changing the
 * target are separate results. The query tests collect visited nodes and compare them as one
 * string. The XmlFiles tests write raw bytes to a temporary folder and load them through the file
 * layer, with LogCapture showing what was reported.
 */
#include "engine/files/xml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/pak_interface.h"
#include "engine/helpers.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

// A parse failure is recorded with EXPECT_TRUE but does not stop the test, since a fatal assertion
// cannot be used in a function that returns a value.
pugi::xml_document Parse(const char* text) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(text)) << text;
    return document;
}

// One element <e v="..."/> whose attribute holds the given UTF-8 value.
pugi::xml_document ElementWithValue(const std::string& value) {
    pugi::xml_document document;
    // The value is set directly instead of being parsed from markup, so quotes, escapes and parser
    // normalisation play no part in what the readers see.
    document.append_child("e").append_attribute("v").set_value(value.c_str());
    return document;
}

// Writes the little-endian mark FF FE and then the low byte of each unit before the high one, so
// U+00E9 becomes E9 00. A character outside the 16-bit range is already two units in the input and
// needs no special case.
std::vector<uint8_t> Utf16File(const std::u16string& text) {
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    for (char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string Names(const std::vector<XmlNode>& nodes) {
    std::string names;
    // A node without the attribute n adds its bare name, because pugixml gives an empty value for
    // a missing attribute. The root r therefore shows up as "r ".
    for (XmlNode node : nodes) names += std::string(node.name()) + node.attribute("n").value() + " ";
    return names;
}

// Data files are read from the test's own folder through the disk fall-back of the file layer.
class XmlFiles : public ::testing::Test {
  protected:
    // The pak interface outlives a single test, so archives left mounted are removed before the
    // disk root is pointed at this test's folder.
    void SetUp() override {
        GetPakInterface()->RemoveAllPakFiles();
        GetPakInterface()->SetDiskRoot(mFolder.Path().string());
    }
    // Replaces the root set in SetUp, because mFolder goes away with the fixture and later tests
    // must not inherit its path.
    void TearDown() override { GetPakInterface()->SetDiskRoot(""); }

    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The stream closes when the method returns, so the bytes are on disk before the test
        // opens the file.
        std::ofstream out(mFolder.Path() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

  private:
    TempFolder mFolder;
};

}  // namespace

TEST(ParseDecimal, ReadsSignAndDigitsUntilAnyOtherCharacter) {
    // The power is ten raised to the number of digits read, leading zeros included: "12x" gives
    // 100 and "007" gives 1000. It is 1 when there are no digits and stays at 1000000000 for
    // longer numbers, while the value is held at the int32 limits. A plus sign or a leading space
    // ends the number before it starts.
    const struct {
        const char* text;
        int32_t value;
        int32_t power;
    } cases[] = {
        {"-7", -7, 10},
        {"12x", 12, 100},
        {"+5", 0, 1},
        {" 5", 0, 1},
        {"abc", 0, 1},
        {"-", 0, 1},
        {"", 0, 1},
        {"3.9", 3, 10},
        {"007", 7, 1000},
        {"5-3", 5, 10},
        {"--1", 0, 1},
        {"2147483647", 2147483647, 1000000000},
        {"2147483648", 2147483647, 1000000000},
        {"-2147483648", -2147483647 - 1, 1000000000},
        {"-2147483649", -2147483647 - 1, 1000000000},
        {"99999999999999999999999999999999", 2147483647, 1000000000},
        {"-99999999999999999999999999999999", -2147483647 - 1, 1000000000},
        {"123456789", 123456789, 1000000000},
    };
    for (const auto& c : cases) {
        // Starting from -1, which is not a power of ten, shows that the power is written even when
        // the text has no digits.
        int32_t power = -1;
        EXPECT_EQ(ParseDecimal(c.text, &power), c.value) << c.text;
        EXPECT_EQ(power, c.power) << c.text;
        // The power argument is optional, and leaving it out must not change the value.
        EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
    }
    EXPECT_EQ(ParseDecimal(nullptr), 0);
}

TEST(ReadAttribute, AbsentAttributeLeavesEveryTargetUntouched) {
    pugi::xml_document document = Parse("<e other='1'/>");
    XmlNode e = document.child("e");
    // The presets differ from what a failed read might plausibly store, such as zero, false or an
    // empty string, so a stray write would show.
    int32_t i = 42;
    uint32_t u = 43;
    float f = 4.5f;
    bool b = true;
    std::string s = "keep";
    std::u16string w = u"keep";
    std::string cut = "keep";
    EXPECT_FALSE(ReadAttributeInt(e, "v", i));
    EXPECT_FALSE(ReadAttributeUInt(e, "v", u));
    EXPECT_FALSE(ReadAttributeFloat(e, "v", f));
    EXPECT_FALSE(ReadAttributeBool(e, "v", b));
    EXPECT_FALSE(ReadAttributeString(e, "v", s));
    EXPECT_FALSE(ReadAttributeWideText(e, "v", w, kIdSize));
    EXPECT_FALSE(ReadAttributeText(e, "v", cut, kIdSize));
    // The attribute exists on e, but a null node has no attributes, so the read must fail in the
    // same way.
    EXPECT_FALSE(ReadAttributeInt(XmlNode(), "other", i));
    EXPECT_FALSE(ReadAttributeInt(e, "Other", i));  // names are case-sensitive
    EXPECT_EQ(i, 42);
    EXPECT_EQ(u, 43u);
    EXPECT_EQ(f, 4.5f);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(w, u"keep");
    EXPECT_EQ(cut, "keep");
}

TEST(ReadAttribute, IntegersFollowTheDecimalRule) {
    // An attribute that is present but holds no number still counts as read and gives 0. The
    // unsigned reader takes values up to 0xFFFFFFFF, while negative ones are held at the int32
    // minimum and then wrap: -7 becomes 4294967296 - 7, which is 0xFFFFFFF9.
    const struct {
        const char* text;
        int32_t value;
        uint32_t unsignedValue;
    } cases[] = {
        {"3.9", 3, 3},
        {"-", 0, 0},
        {"-7", -7, 0xFFFFFFF9u},
        {"+5", 0, 0},
        {"abc", 0, 0},
        {"", 0, 0},
        {"4000000000", 2147483647, 4000000000u},
        {"99999999999", 2147483647, 0xFFFFFFFFu},
        {"-99999999999", -2147483647 - 1, 0x80000000u},
    };
    for (const auto& c : cases) {
        pugi::xml_document document = ElementWithValue(c.text);
        // The preset 99 is not an expected result, so a value of 0 proves that the target was
        // written.
        int32_t value = 99;
        uint32_t unsignedValue = 99;
        EXPECT_TRUE(ReadAttributeInt(document.child("e"), "v", value)) << c.text;
        EXPECT_TRUE(ReadAttributeUInt(document.child("e"), "v", unsignedValue)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(unsignedValue, c.unsignedValue) << c.text;
    }
}

TEST(ReadAttribute, CoordinatesAreHeldWithinTheLimit) {
    // Values beyond the limit are held at it with their sign kept, and this also covers text that
    // is past the int32 range, such as 99999999999.
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"-250", -250},
        {"1048576", kCoordinateLimit},
        {"2147483647", kCoordinateLimit},
        {"-2147483648", -kCoordinateLimit},
        {"99999999999", kCoordinateLimit},
    };
    for (const auto& c : cases) {
        pugi::xml_document document = ElementWithValue(c.text);
        int32_t value = 99;
        EXPECT_TRUE(ReadAttributeCoordinate(document.child("e"), "v", value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    pugi::xml_document document = ElementWithValue("5");
    int32_t untouched = 99;
    // The element has only v, so asking for w checks that an absent attribute leaves a coordinate
    // alone too.
    EXPECT_FALSE(ReadAttributeCoordinate(document.child("e"), "w", untouched));
    EXPECT_EQ(untouched, 99);
}

TEST(ReadAttribute, FloatsAreIntegerPartPlusFraction) {
    // Zeros after the point count: 2.05 is 2 plus 5/100, not 2 plus 5/10. The minus sign must
    // survive an integer part of zero or none at all, as in -0.25 and -.5. Exponents, commas and a
    // second point end the number. The integer part is held at the int32 maximum, so 99999999999.5
    // becomes 2147483647.5.
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"2.05", 2.05f},
        {"7", 7.0f},
        {"abc", 0.0f},
        {"-1.5", -1.5f},
        {"-0.25", -0.25f},
        {"-.5", -0.5f},
        {".5", 0.5f},
        {"1e3", 1.0f},
        {"1,5", 1.0f},
        {"1.2.3", 1.2f},
        {"0.123456789123", 0.123456789f},
        {"3.999999999999999", 4.0f},
        {"99999999999.5", 2147483647.5f},
    };
    for (const auto& c : cases) {
        pugi::xml_document document = ElementWithValue(c.text);
        float value = 99.0f;
        EXPECT_TRUE(ReadAttributeFloat(document.child("e"), "v", value)) << c.text;
        // Compares within a few units of float precision, because adding the two parts may round
        // differently from the literal.
        EXPECT_FLOAT_EQ(value, c.value) << c.text;
    }
}

TEST(ReadAttribute, BoolsAreAPrefixOfTrueOrANonZeroNumber) {
    // Any beginning of "true" counts, the empty text included, and so does text that goes on after
    // the whole word. The match is case-sensitive. Text that fails it is read as a number, so "tx"
    // and "yes" give 0 and are false. Fifteen zeros still read as the number 0, but sixteen do not
    // fit.
    const struct {
        std::string text;
        bool value;
    } cases[] = {
        {"", true},
        {"t", true},
        {"tr", true},
        {"tru", true},
        {"true", true},
        {"trueish", true},
        {"1", true},
        {"25", true},
        {"2", true},
        {"-3", true},
        {"0", false},
        {"false", false},
        {"False", false},
        {"TRUE", false},
        {"yes", false},
        {"tx", false},
        {std::string(15, '0'), false},
        {std::string(16, '0'), true},  // too long for the flag's buffer: reads as empty
    };
    for (const auto& c : cases) {
        pugi::xml_document document = ElementWithValue(c.text);
        // Runs with both presets, so a reader that only returned true without setting the flag
        // would fail one of the two.
        for (bool preset : {false, true}) {
            bool value = preset;
            EXPECT_TRUE(ReadAttributeBool(document.child("e"), "v", value)) << c.text;
            EXPECT_EQ(value, c.value) << "'" << c.text << "'";
        }
    }
}

TEST(ReadAttribute, StringsAndWideTextsReadTheWholeValue) {
    const std::string longValue(5000, 'q');
    pugi::xml_document document = ElementWithValue(longValue);
    std::string text;
    std::u16string wide = u"old";
    EXPECT_TRUE(ReadAttributeString(document.child("e"), "v", text));
    // The wide size counts the end of the text as well, so 5000 characters need 5001.
    EXPECT_TRUE(ReadAttributeWideText(document.child("e"), "v", wide, 5001));
    EXPECT_EQ(text, longValue);
    EXPECT_EQ(wide, std::u16string(5000, u'q'));

    // Holds a two-byte and a three-byte character: the value is 9 bytes as UTF-8 but 6 units as
    // UTF-16, so neither can be copied over unit by unit.
    pugi::xml_document accented = ElementWithValue("Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_TRUE(ReadAttributeString(accented.child("e"), "v", text));
    EXPECT_TRUE(ReadAttributeWideText(accented.child("e"), "v", wide, kIdSize));
    EXPECT_EQ(text, "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(wide, u"Caf\u00E9 \u20AC");

    // The string still holds the accented text here, so an empty result shows that a present but
    // empty attribute replaces the old value.
    pugi::xml_document empty = ElementWithValue("");
    EXPECT_TRUE(ReadAttributeString(empty.child("e"), "v", text));
    EXPECT_EQ(text, "");
}

TEST(ReadAttribute, TextIsCutToItsFieldSize) {
    // The size includes the terminator, so 4 leaves room for three bytes. With size 3 there is
    // room for two, which would split the two-byte character after the a, so the cut moves back to
    // "a".
    const struct {
        const char* text;
        size_t size;
        const char* expected;
    } cases[] = {
        {"abcdef", 4, "abc"},          {"abc", 4, "abc"}, {"abcd", 4, "abc"}, {"abc", 1, ""},
        {"a\xC3\xA9", 3, "a"},  // no half of a two-byte character
        {"a\xC3\xA9", 4, "a\xC3\xA9"},
    };
    for (const auto& c : cases) {
        pugi::xml_document document = ElementWithValue(c.text);
        std::string text = "old";
        EXPECT_TRUE(ReadAttributeText(document.child("e"), "v", text, c.size)) << c.text;
        EXPECT_EQ(text, c.expected) << c.text;
    }
    pugi::xml_document document = ElementWithValue("abc");
    std::string untouched = "old";
    // A field of size 0 has no room even for a terminator. The attribute is still reported as
    // found, but the target is not touched.
    EXPECT_TRUE(ReadAttributeText(document.child("e"), "v", untouched, 0));
    EXPECT_EQ(untouched, "old");

    pugi::xml_document longValue = ElementWithValue(std::string(300, 'i'));
    std::string id, path;
    ReadAttributeText(longValue.child("e"), "v", id, kIdSize);
    ReadAttributeText(longValue.child("e"), "v", path, kPathSize);
    // Each length is one less than its field size, because the terminator takes the last place.
    EXPECT_EQ(id.size(), 127u);
    EXPECT_EQ(path.size(), 259u);
}

// A wide text is taken whole when it fits with its end, or not at all.
TEST(ReadAttribute, WideTextThatDoesNotFitLeavesTheTargetAsItWas) {
    // The size is in UTF-16 units with the end included: ten letters need 11, and a character
    // stored as a surrogate pair needs 3. The empty text fits in 1 and then does replace the
    // target.
    const struct {
        const char* text;
        size_t size;
        const char16_t* expected;
    } cases[] = {
        {"abcdefghij", 8, u"old"},
        {"abcdefghij", 10, u"old"},
        {"abcdefghij", 11, u"abcdefghij"},
        {"", 1, u""},
        {"a", 0, u"old"},
        {"\xF0\x9F\x8D\xB0", 2, u"old"},  // one character, two code units
        {"\xF0\x9F\x8D\xB0", 3, u"\U0001F370"},
    };
    for (const auto& c : cases) {
        pugi::xml_document document = ElementWithValue(c.text);
        std::u16string text = u"old";
        // The return value only says that the attribute exists, so it is true even when the text
        // did not fit.
        EXPECT_TRUE(ReadAttributeWideText(document.child("e"), "v", text, c.size)) << c.text;
        EXPECT_EQ(text, c.expected) << c.text << " into " << c.size;
    }
}

TEST(ForEachXmlNode, WalksInDocumentOrder) {
    pugi::xml_document document =
        Parse("<r><a n='1'><b n='2'/></a><b n='3'><a n='4'/></b><c n='5'><b n='6'/><a n='7'/></c></r>");
    // The order of the names in a union does not matter, and a node reached by several paths is
    // visited once: r is an ancestor of all three b elements but appears a single time. Ancestors
    // come outermost first. The preceding axis leaves out c5, because it encloses b6 and so is an
    // ancestor.
    const struct {
        const char* query;
        const char* expected;
    } cases[] = {
        {"//a | //b", "a1 b2 b3 a4 b6 a7 "},
        {"//b | //a", "a1 b2 b3 a4 b6 a7 "},
        {"//b/ancestor::*", "r a1 c5 "},
        {"//*[@n='6']/preceding::*", "a1 b2 b3 a4 "},
        {"r/*[@n='3']", "b3 "},
        {"//missing", ""},
    };
    for (const auto& c : cases) {
        std::vector<XmlNode> visited;
        // A query that selects nothing is still a success; only the callback is never called.
        EXPECT_TRUE(ForEachXmlNode(document, c.query, [&visited](XmlNode node) {
            visited.push_back(node);
            return true;
        })) << c.query;
        EXPECT_EQ(Names(visited), c.expected) << c.query;
    }
}

TEST(ForEachXmlNode, SelectsRelativeToTheGivenNode) {
    pugi::xml_document document = Parse("<r><a n='1'><b n='2'/></a><c><b n='3'/></c></r>");
    std::vector<XmlNode> visited;
    // The relative query "b" looks at direct children of c, so the b inside a is not found.
    EXPECT_TRUE(ForEachXmlNode(document.child("r").child("c"), "b", [&visited](XmlNode node) {
        visited.push_back(node);
        return true;
    }));
    EXPECT_EQ(Names(visited), "b3 ");
}

TEST(ForEachXmlNode, StopsWhenTheCallbackSaysSo) {
    pugi::xml_document document = Parse("<r><a n='1'/><a n='2'/><a n='3'/></r>");
    std::vector<XmlNode> visited;
    EXPECT_TRUE(ForEachXmlNode(document, "r/a", [&visited](XmlNode node) {
        visited.push_back(node);
        // Returns false on the second node, when the size reaches 2, so the third is never
        // visited. Stopping early is not an error, and the walk still returns true.
        return visited.size() < 2;
    }));
    EXPECT_EQ(Names(visited), "a1 a2 ");
}

TEST(ForEachXmlNode, NullNodeAndBadQueryFail) {
    pugi::xml_document document = Parse("<r><a/></r>");
    int calls = 0;
    auto count = [&calls](XmlNode) {
        ++calls;
        return true;
    };
    // Created before the failing calls, so that it sees the lines they log.
    LogCapture log;
    EXPECT_FALSE(ForEachXmlNode(XmlNode(), "//a", count));
    EXPECT_FALSE(ForEachXmlNode(document, "//a[", count));
    EXPECT_FALSE(ForEachXmlNode(document, "//a[@n=']", count));
    EXPECT_FALSE(ForEachXmlNode(document, "count(//a)", count));  // not a node set
    EXPECT_FALSE(ForEachXmlNode(document, nullptr, count));
    EXPECT_EQ(calls, 0);
    // Five calls fail but only three lines are logged. The first one names the query of the second
    // call, so a null node is refused without a line of its own.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_NE(log.Lines()[0].find("//a["), std::string::npos) << log.Lines()[0];
}

TEST(InsertXmlElement, InsertsBeforeAChildOrAtTheEnd) {
    pugi::xml_document document = Parse("<r><a/><c/></r>");
    XmlNode r = document.child("r");
    // The new element goes in front of the given child, while a null node in that place, as in the
    // next call, means the end.
    XmlNode b = InsertXmlElement(r, "b", r.child("c"));
    XmlNode d = InsertXmlElement(r, "d", XmlNode());
    ASSERT_TRUE(b);
    ASSERT_TRUE(d);
    std::string order;
    for (XmlNode child : r.children()) order += child.name();
    EXPECT_EQ(order, "abcd");
    // Going up twice from b gives the document node, which is not among the children of r, so
    // nothing is inserted and a null node comes back.
    EXPECT_FALSE(InsertXmlElement(r, "x", b.parent().parent()));  // not a child of r
    EXPECT_FALSE(InsertXmlElement(XmlNode(), "x", XmlNode()));
}

TEST_F(XmlFiles, ReadsUtf16AndUtf8Files) {
    const std::string utf8Text = "<r name='Caf\xC3\xA9'><a n='1'/></r>";
    // The same content is stored as UTF-16 with a mark, UTF-8 without one and UTF-8 with one, and
    // must give the same name each time without a log line.
    const struct {
        const char* file;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"wide.xml",
         Utf16File(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<r name='Caf\u00E9'><a n='1'/></r>")},
        {"plain.xml", Bytes(utf8Text)},
        {"marked.xml", Bytes("\xEF\xBB\xBF" + utf8Text)},
    };
    for (const auto& c : cases) {
        Write(c.file, c.bytes);
        LogCapture log;
        XmlDocument document = OpenXmlDocument(c.file);
        ASSERT_TRUE(document) << c.file;
        std::u16string name;
        EXPECT_TRUE(ReadAttributeWideText(document->child("r"), "name", name, kIdSize)) << c.file;
        EXPECT_EQ(name, u"Caf\u00E9") << c.file;
        EXPECT_TRUE(document->child("r").child("a")) << c.file;
        EXPECT_TRUE(log.Lines().empty()) << c.file;
    }
}

TEST_F(XmlFiles, Utf16TextEndsAtAZeroUnit) {
    std::vector<uint8_t> bytes = Utf16File(u"<r/>");
    // Adds a zero unit and then two "<" units. If the reader went past the zero, that trailing
    // markup would spoil the parse.
    bytes.insert(bytes.end(), {0, 0, '<', 0, '<', 0});
    Write("zero.xml", bytes);
    XmlDocument document = OpenXmlDocument("zero.xml");
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->child("r"));
}

TEST_F(XmlFiles, OddSizedUtf16FileDropsItsLastByteWithALogLine) {
    std::vector<uint8_t> bytes = Utf16File(u"<r><a/></r>");
    // One extra byte makes the size odd, so it cannot form a UTF-16 unit. The document still
    // loads, and the single log line must name the file.
    bytes.push_back('x');
    Write("odd.xml", bytes);
    LogCapture log;
    XmlDocument document = OpenXmlDocument("odd.xml");
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->child("r").child("a"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("odd.xml"), std::string::npos) << log.Lines()[0];
}

TEST_F(XmlFiles, BrokenFilesFailWithALogLine) {
    // Runs from files too short to hold a byte order mark, through a mark with nothing usable
    // after it, to markup that is not well formed and text without an element. In three.xml the
    // lone byte after the mark is half a unit, so no text remains.
    const struct {
        const char* file;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty.xml", {}},
        {"one.xml", {0xFF}},
        {"mark.xml", {0xFF, 0xFE}},
        {"three.xml", {0xFF, 0xFE, '<'}},
        {"cut.xml", Utf16File(u"<r><a/>")},
        {"bad.xml", Bytes("<r><a></r>")},
        {"text.xml", Bytes("just words")},
    };
    for (const auto& c : cases) {
        Write(c.file, c.bytes);
        // A new capture for each file keeps the lines of an earlier case from satisfying the
        // checks of this one.
        LogCapture log;
        pugi::xml_document document;
        // Gives the document old content, so the check below proves that a failed load leaves it
        // empty instead of keeping what was there.
        document.append_child("stale");
        EXPECT_FALSE(LoadXmlDocument(c.file, document)) << c.file;
        EXPECT_FALSE(document.first_child()) << c.file;
        EXPECT_FALSE(OpenXmlDocument(c.file)) << c.file;
        ASSERT_FALSE(log.Lines().empty()) << c.file;
        // Looks at the last line only, since a file may log more than one, and requires it to name
        // the file.
        EXPECT_NE(log.Lines().back().find(c.file), std::string::npos) << log.Lines().back();
    }
}

TEST_F(XmlFiles, MissingFileGivesNoDocument) {
    pugi::xml_document document;
    // Both ways of loading must report a missing file: one returns false, the other an empty
    // document handle.
    EXPECT_FALSE(LoadXmlDocument("missing.xml", document));
    EXPECT_FALSE(OpenXmlDocument("missing.xml"));
}
