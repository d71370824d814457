// XML documents of the data files and the attribute readers whose parsing rules every loader shares.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <pugixml.hpp>

using XmlDocument = std::unique_ptr<pugi::xml_document>;
using XmlNode = pugi::xml_node;

bool CreateXmlDocument(XmlDocument& document);
// Reads the file through the pak file functions; UTF-16LE with a byte-order mark and UTF-8 both parse.
bool LoadXmlDocument(const std::string& path, pugi::xml_document& document);
// Null when the file is missing or does not parse.
XmlDocument OpenXmlDocument(const std::string& path);

// Calls back for each node the XPath selects, in document order, until the callback returns false.
// False when the node is null or the query fails.
bool ForEachXmlNode(XmlNode node, const char* xpath, const std::function<bool(XmlNode)>& callback);
XmlNode InsertXmlElement(XmlNode node, const char* name, XmlNode before);

// Each reader returns whether the attribute exists and leaves the target untouched when it does not.
bool ReadAttributeText(XmlNode node, const char* name, char* buffer, size_t size);  // cut to fit
bool ReadAttributeString(XmlNode node, const char* name, std::string& text);
bool ReadAttributeWideText(XmlNode node, const char* name, std::u16string& text);
bool ReadAttributeInt(XmlNode node, const char* name, int32_t& value);
bool ReadAttributeUInt(XmlNode node, const char* name, uint32_t& value);
bool ReadAttributeFloat(XmlNode node, const char* name, float& value);
bool ReadAttributeBool(XmlNode node, const char* name, bool& value);

// Leading "-" then decimal digits up to the first other character; power = 10^digits.
int32_t ParseDecimal(const char* text, int32_t* power = nullptr);
