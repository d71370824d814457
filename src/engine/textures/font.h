// The fonts that cfg\ui.xml describes, made once while loading and handed out by name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "engine/services.h"
#include "engine/type_registry.h"
#include "platform/draw/font.h"

class BCFont {
  public:
    BCFont() = default;
    virtual ~BCFont();
    BCFont(const BCFont&) = delete;
    BCFont& operator=(const BCFont&) = delete;

    // The "font" children of the root: "System" fonts are TrueType faces, "Image" fonts read our
    // description format; other types make nothing. A later font of the same name replaces the entry.
    void Load(XmlNode root);
    [[nodiscard]] platform::Font* Find(const std::string& name) const;

  private:
    std::map<std::string, platform::Font*> mByName;
    std::vector<std::unique_ptr<platform::Font>> mFonts;  // replaced fonts stay until the end
};

// The font types of the "type" attribute and the maker of each, given the "font" element.
using FontTypeRegistry = TypeRegistry<platform::Font, XmlNode>;
const FontTypeRegistry& GetFontTypes();

// Null for a name that was never stored.
[[nodiscard]] platform::Font* GetFont(const std::string& name);
inline BCFont* GetFontManager() {
    return ServiceSlot<BCFont>::Get();
}
