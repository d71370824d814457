// For the tests that read the demo's screens from data.pak as cfg\ui.xml describes them: the layouts,
// the level table, the texts and the effects, with the rectangles the layouts give their widgets.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/files/pak_image.h"
#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"

// A widget rectangle as the layout gives it.
struct UiBox {
    int x = 0, y = 0, w = 0, h = 0;
};
inline UiBox BoxOf(XmlNode element) {
    return {element.attribute("x").as_int(), element.attribute("y").as_int(),
            element.attribute("width").as_int(), element.attribute("height").as_int()};
}
// The child's rectangle, in its parent's coordinates, lies inside a parent of that size: the mouse only
// reaches children inside their parent.
inline bool Inside(const UiBox& child, const UiBox& parent) {
    return child.x >= 0 && child.y >= 0 && child.x + child.w <= parent.w && child.y + child.h <= parent.h;
}
inline bool Overlap(const UiBox& a, const UiBox& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
// The element child of that name.
inline XmlNode Child(XmlNode parent, const std::string& name) {
    return parent.find_child_by_attribute("element", "name", name.c_str());
}

// data.pak mounted, and its ui, level table, texts and effects open.
class DemoUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GetPakInterface()->RemoveAllPakFiles();
        ASSERT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
        for (auto [document, path] :
             {std::pair{&mUi, "cfg\\ui.xml"}, std::pair{&mConfig, "cfg\\cfg.xml"},
              std::pair{&mTexts, "cfg\\loc.xml"}, std::pair{&mEffects, "cfg\\effect.xml"}}) {
            *document = OpenXmlDocument(path);
            ASSERT_NE(*document, nullptr) << path;
        }
        mRoot = mUi->child("root");
    }
    void TearDown() override { GetPakInterface()->RemoveAllPakFiles(); }

    XmlNode Layout(const char* name) const { return mRoot.find_child_by_attribute("element", "name", name); }
    // Every picture the layout names is declared (or is a texture variable) and holds its frames.
    void ExpectPicturesExist(XmlNode layout, const std::string& what) const {
        for (pugi::xpath_node found : layout.select_nodes(".//texture[@texture]")) {
            XmlNode frame = found.node();
            std::string id = frame.attribute("texture").value();
            if (mRoot.find_child_by_attribute("variables", "variable", id.c_str())) continue;
            XmlNode declared = mRoot.find_child_by_attribute("texture", "id", id.c_str());
            ASSERT_TRUE(declared) << what << ": " << id;
            std::unique_ptr<platform::Image> image = LoadPakImage(declared.attribute("file").value());
            ASSERT_NE(image, nullptr) << declared.attribute("file").value();
            if (!frame.attribute("width")) continue;
            EXPECT_LE(frame.attribute("u").as_int() + frame.attribute("width").as_int(), image->GetWidth())
                << id;
            EXPECT_LE(frame.attribute("v").as_int() + frame.attribute("height").as_int(), image->GetHeight())
                << id;
        }
    }

    XmlDocument mUi, mConfig, mTexts, mEffects;
    XmlNode mRoot;
};
