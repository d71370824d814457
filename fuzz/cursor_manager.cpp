// The textures and cursors of cfg\ui.xml from any bytes, then each mode set and drawn off-screen.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/services.h"
#include "engine/textures/cursor_manager.h"
#include "engine/textures/texture_manager.h"
#include "fuzz_support.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"

// Loads one parsed document into two scoped services, textures before cursors, then takes the
// cursor modes back out of the same document and draws them on a 64 by 64 image.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pugi::xml_document document;
    XmlNode root = fuzz::LoadInputRoot(data, size, "cfg\\ui.xml", document);
    ScopedService<TextureManager> textures;
    textures->Load(root);
    {
        ScopedService<CursorManager> service;
        CursorManager& cursors = *service;
        cursors.Load(root);
        platform::Image target(64, 64);
        platform::Graphics g(&target);
        int drawn = 0;
        for (XmlNode node : root.children("cursors")) {
            // Counts nodes before use, so the ninth ends the loop and bounds the time.
            if (++drawn > 8) break;
            cursors.SetCursor(node.attribute("mode").value());
            cursors.DrawAt(g, 32, 32);
            // Far outside the image, yet both values still fit in an int.
            cursors.DrawAt(g, -2000000000, 2000000000);
        }
    }
    return 0;
}
