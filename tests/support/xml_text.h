// XML written in a test, usually as a raw string literal, parsed into documents that live as long as
// this object.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string_view>

#include <pugixml.hpp>

class XmlText {
  public:
    // The parsed document; text that does not parse fails the test.
    pugi::xml_document& Document(std::string_view text) {
        pugi::xml_document& document = mDocuments.emplace_back();
        pugi::xml_parse_result parsed =
            document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
        EXPECT_TRUE(parsed) << parsed.description() << " at " << parsed.offset << " in:\n" << text;
        return document;
    }
    // The document's "root" element.
    pugi::xml_node Root(std::string_view text) { return Document(text).child("root"); }

  private:
    std::deque<pugi::xml_document> mDocuments;
};
