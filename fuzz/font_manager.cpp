// The fonts of cfg\ui.xml from any bytes (TrueType faces and image fonts), then each one measured
// and drawn off-screen.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/services.h"
#include "engine/textures/font.h"
#include "fuzz_support.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pugi::xml_document document;
    XmlNode root = fuzz::LoadInputRoot(data, size, "cfg\\ui.xml", document);
    ScopedService<BCFont> fonts;
    fonts->Load(root);
    platform::Image target(64, 32);
    platform::Graphics g(&target);
    const std::u16string text = u"Bustle 0123 \u00e9\u4e2d";
    for (XmlNode node : root.children("font")) {
        platform::Font* font = GetFont(node.attribute("name").value());
        if (!font) continue;
        font->StringWidth(text);
        font->GetLineSpacing();
        g.DrawString(*font, text, 0, font->GetAscent());
        platform::GetWordWrappedHeight(*font, 40, text, -1);
    }
    return 0;
}
