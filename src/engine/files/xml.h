// XML documents of the data files and the attribute readers whose parsing rules every loader shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

using XmlDocument = std::unique_ptr<pugi::xml_document>;
using XmlNode = pugi::xml_node;

// The fixed text fields of the data, in bytes with the terminator: ids, and file paths (texture ids
// are as long as paths).
constexpr size_t kIdSize = 128;
constexpr size_t kPathSize = 260;

[[nodiscard]] bool CreateXmlDocument(XmlDocument& document);
// Reads the file through the pak file functions; UTF-16LE with a byte-order mark and UTF-8 both parse.
[[nodiscard]] bool LoadXmlDocument(const std::string& path, pugi::xml_document& document);
// Null when the file is missing or does not parse.
[[nodiscard]] XmlDocument OpenXmlDocument(const std::string& path);

// Calls back for each node the XPath selects, in document order, until the callback returns false.
// False when the node is null or the query fails.
bool ForEachXmlNode(XmlNode node, const char* xpath, const std::function<bool(XmlNode)>& callback);
// Null when the node is null.
[[nodiscard]] XmlNode InsertXmlElement(XmlNode node, const char* name, XmlNode before);

// Each reader returns whether the attribute exists and leaves the target untouched when it does not.
// A field of size bytes with its terminator: the value cut to size - 1 bytes, never inside a UTF-8
// sequence. A size of 0 leaves the target untouched.
bool ReadAttributeText(XmlNode node, const char* name, std::string& text, size_t size);
bool ReadAttributeString(XmlNode node, const char* name, std::string& text);
// A field of size UTF-16 code units with its terminator: the value is taken only when it fits
// (length + 1 <= size); otherwise the target stays as it was, and the result is still true.
bool ReadAttributeWideText(XmlNode node, const char* name, std::u16string& text, size_t size);
bool ReadAttributeInt(XmlNode node, const char* name, int32_t& value);
bool ReadAttributeUInt(XmlNode node, const char* name, uint32_t& value);
bool ReadAttributeFloat(XmlNode node, const char* name, float& value);
// A position, offset or size: an int held within +-kCoordinateLimit (engine/helpers.h).
bool ReadAttributeCoordinate(XmlNode node, const char* name, int32_t& value);
bool ReadAttributeBool(XmlNode node, const char* name, bool& value);
// The attribute of each child element of that name, in document order; empty values are skipped.
void ReadChildNames(XmlNode node, const char* element, const char* attribute,
                    std::vector<std::string>& names);

// Leading "-" then decimal digits up to the first other character; power = 10^digits.
int32_t ParseDecimal(const char* text, int32_t* power = nullptr);
