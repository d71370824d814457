/*
 * Turns data files into pugixml documents, walks and extends their trees, and converts attribute
 * text into strings, numbers and flags. Loading takes raw bytes from ReadWholePakFile, converts
 * marked UTF-16 to UTF-8 and leaves other encodings to pugixml. The numeric readers share one
 * decimal parser, so malformed text gives a number, not an error. Nodes point into their document,
 * so the XmlDocument must outlive them.
 */
#include "engine/files/xml.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/files/pak_interface.h"
#include "engine/helpers.h"
#include "platform/utf.h"

namespace {

constexpr int64_t kParseLimit = int64_t{1} << 40;  // past every 32-bit result; keeps the sum from overflowing
constexpr int32_t kMaxPower = 1000000000;
constexpr size_t kMaxFractionDigits = 9;  // matches kMaxPower
constexpr size_t kBoolTextUnits = 16;     // a flag read into a 16-unit buffer: longer values read empty

// Leading "-" at the first position, then digits until any other character; saturates far past 32 bits.
int64_t ParseDecimal64(const char* text, int32_t* power) {
    int64_t value = 0;
    int32_t scale = 1;
    bool negative = false;
    if (text != nullptr) {
        const char* p = text;
        if (*p == '-') {
            negative = true;
            ++p;
        }
        for (; *p >= '0' && *p <= '9'; ++p) {
            if (value < kParseLimit) value = value * 10 + (*p - '0');
            // Leading zeros count too: "05" gives 5 with power 100, which lets the float reader
            // turn ".05" into 0.05.
            if (scale < kMaxPower) scale *= 10;
        }
    }
    if (power != nullptr) *power = scale;
    return negative ? -value : value;
}

int32_t SaturateInt32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

pugi::xml_attribute FindAttribute(XmlNode node, const char* name) {
    // An empty handle tests false, so the readers treat a null name as a missing attribute.
    if (name == nullptr) return {};
    return node.attribute(name);
}

bool IsUtf16Bom(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
}

// UTF-16LE after the byte-order mark, up to the first zero unit, as UTF-8.
std::string Utf16FileToUtf8(const std::vector<uint8_t>& bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // Starts past the mark and needs both bytes of a unit: with 7 bytes it reads at 2 and 4 and
    // drops byte 6.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0) break;
        text.push_back(unit);
    }
    return platform::Utf16ToUtf8(text);
}

}  // namespace

bool CreateXmlDocument(XmlDocument& document) {
    // Frees any document already held, which leaves nodes taken from it dangling.
    document = std::make_unique<pugi::xml_document>();
    return true;
}

bool LoadXmlDocument(const std::string& path, pugi::xml_document& document) {
    // Cleared before the read, so a missing file leaves an empty document, not the previous
    // content.
    document.reset();
    std::vector<uint8_t> bytes;
    if (!ReadWholePakFile(path, bytes)) return false;

    pugi::xml_parse_result result;
    if (IsUtf16Bom(bytes)) {
        if (bytes.size() % 2 != 0)
            LogError("XML file %s has an odd size (%zu bytes) for UTF-16; its last byte is ignored",
                     path.c_str(), bytes.size());
        std::string text = Utf16FileToUtf8(bytes);
        // load_buffer works on its own copy, so text may go out of scope while the document lives
        // on.
        result = document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    } else {
        // UTF-8 with or without its mark; pugixml also recognises other encodings by their first bytes.
        result = document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    }
    if (!result) {
        LogError("Error! Can't parse XML file %s: %s (offset %td)", path.c_str(), result.description(),
                 result.offset);
        // pugixml keeps the part of the tree parsed before the error; this drops it.
        document.reset();
        return false;
    }
    return true;
}

XmlDocument OpenXmlDocument(const std::string& path) {
    XmlDocument document;
    if (!CreateXmlDocument(document) || !LoadXmlDocument(path, *document)) return nullptr;
    return document;
}

bool ForEachXmlNode(XmlNode node, const char* xpath, const std::function<bool(XmlNode)>& callback) {
    if (!node || xpath == nullptr) return false;
    // The set is complete before the first callback. Nodes added by a callback are not visited,
    // and a callback must not remove a selected node that is still to come.
    pugi::xpath_node_set selected;
    // pugixml reports a malformed query by throwing; this is the one place such an exception is caught.
    try {
        selected = node.select_nodes(xpath);
    } catch (const pugi::xpath_exception& error) {
        LogError("Error! Bad XPath query \"%s\": %s", xpath, error.what());
        return false;
    }
    selected.sort();
    for (const pugi::xpath_node& found : selected) {
        XmlNode selectedNode = found.node();
        if (!selectedNode) continue;  // attributes are not walked
        // Stopping early still returns true, as does a query that selects nothing.
        if (callback && !callback(selectedNode)) break;
    }
    return true;
}

XmlNode InsertXmlElement(XmlNode node, const char* name, XmlNode before) {
    if (!node || name == nullptr) return {};
    if (!before) return node.append_child(name);
    // Gives a null node when before is not a child of node.
    return node.insert_child_before(name, before);
}

bool ReadAttributeText(XmlNode node, const char* name, std::string& text, size_t size) {
    pugi::xml_attribute attribute = FindAttribute(node, name);
    if (!attribute) return false;
    // Also keeps size - 1 below from wrapping around.
    if (size == 0) return true;
    std::string_view value = attribute.value();
    if (value.size() >= size) {
        size_t length = size - 1;
        // Never end on half a UTF-8 sequence.
        while (length > 0 && (static_cast<uint8_t>(value[length]) & 0xC0) == 0x80) --length;
        // With size 3, "a" followed by a two-byte character is 3 bytes long; length goes from 2
        // back to 1 and only "a" remains.
        value = value.substr(0, length);
    }
    text = value;
    return true;
}

bool ReadAttributeString(XmlNode node, const char* name, std::string& text) {
    pugi::xml_attribute attribute = FindAttribute(node, name);
    if (!attribute) return false;
    text = attribute.value();
    return true;
}

void ReadChildNames(XmlNode node, const char* element, const char* attribute,
                    std::vector<std::string>& names) {
    for (XmlNode child : node.children(element)) {
        // Fresh for each child, because a missing attribute leaves the string untouched and would
        // otherwise repeat the previous name.
        std::string name;
        ReadAttributeString(child, attribute, name);
        if (!name.empty()) names.push_back(name);
    }
}

bool ReadAttributeWideText(XmlNode node, const char* name, std::u16string& text, size_t size) {
    pugi::xml_attribute attribute = FindAttribute(node, name);
    if (!attribute) return false;
    std::u16string value = platform::Utf8ToUtf16(attribute.value());
    if (value.size() < size) text = std::move(value);
    return true;
}

bool ReadAttributeInt(XmlNode node, const char* name, int32_t& value) {
    pugi::xml_attribute attribute = FindAttribute(node, name);
    if (!attribute) return false;
    // Text that does not start with a number still overwrites the target: "12px" gives 12, "abc"
    // and " 5" give 0.
    value = ParseDecimal(attribute.value());
    return true;
}

bool ReadAttributeCoordinate(XmlNode node, const char* name, int32_t& value) {
    if (!ReadAttributeInt(node, name, value)) return false;
    value = ClampCoordinate(value);
    return true;
}

bool ReadAttributeUInt(XmlNode node, const char* name, uint32_t& value) {
    pugi::xml_attribute attribute = FindAttribute(node, name);
    if (!attribute) return false;
    // Negative texts keep their 32-bit pattern ("-1" is 0xFFFFFFFF); large ones saturate at the top.
    int64_t parsed = ParseDecimal64(attribute.value(), nullptr);
    if (parsed < 0)
        value = static_cast<uint32_t>(SaturateInt32(parsed));
    else
        value = static_cast<uint32_t>(std::min<int64_t>(parsed, std::numeric_limits<uint32_t>::max()));
    return true;
}

bool ReadAttributeFloat(XmlNode node, const char* name, float& value) {
    pugi::xml_attribute attribute = FindAttribute(node, name);
    if (!attribute) return false;
    const char* text = attribute.value();
    // The sign is set aside until the end so that the fraction adds to the magnitude: "-2.5" is 2
    // + 5/10, then negated. The cast comes before abs because the lowest int32 has no positive
    // counterpart.
    float result = std::abs(static_cast<float>(ParseDecimal(text)));
    if (const char* dot = std::strchr(text, '.')) {
        std::string fraction(dot + 1);
        // Nine digits keep both the fraction and its power of ten within int32; a leading "-" is
        // not a digit, so it gets a place of its own.
        size_t keep = kMaxFractionDigits + (fraction.starts_with('-') ? 1 : 0);
        if (fraction.size() > keep) fraction.resize(keep);
        int32_t power = 1;
        int32_t digits = ParseDecimal(fraction.c_str(), &power);
        result += static_cast<float>(digits) / static_cast<float>(power);
    }
    // Tests the text, not the parsed integer, since "-0.5" has an integer part of 0 that carries
    // no sign.
    value = text[0] == '-' ? -result : result;
    return true;
}

bool ReadAttributeBool(XmlNode node, const char* name, bool& value) {
    pugi::xml_attribute attribute = FindAttribute(node, name);
    if (!attribute) return false;
    std::u16string text;
    ReadAttributeWideText(node, name, text, kBoolTextUnits);
    const std::u16string_view word = u"true";
    // Only the shared length is compared, so "t", "true" and "trueish" all count as true, and so
    // does empty text.
    size_t common = std::min(text.size(), word.size());
    if (text.compare(0, common, word.substr(0, common)) == 0) {
        value = true;
        return true;
    }
    // Other words have no leading digits and give false, as "0" does; "1" and "-1" give true.
    value = ParseDecimal(attribute.value()) != 0;
    return true;
}

int32_t ParseDecimal(const char* text, int32_t* power) {
    // Only the value is clamped here: "9999999999" gives 2147483647, while power has its own cap
    // in ParseDecimal64.
    return SaturateInt32(ParseDecimal64(text, power));
}
