// The textures and texture variables of cfg\ui.xml from any bytes, then every id acquired, swapped
// and released.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/services.h"
#include "engine/textures/texture_manager.h"
#include "fuzz_support.h"
#include "platform/draw/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pugi::xml_document document;
    XmlNode root = fuzz::LoadInputRoot(data, size, "cfg\\ui.xml", document);
    ScopedService<TextureManager> service;
    TextureManager& textures = *service;
    textures.Load(root);

    std::vector<std::string> ids;
    // Ids are taken as they come: a missing attribute gives an empty id, and duplicates stay in.
    for (XmlNode node : root.children("texture")) ids.push_back(node.attribute("id").value());
    std::vector<TextureRef> held;
    for (const std::string& id : ids) {
        if (held.size() >= 16) break;
        held.push_back(textures.GetTexture(id));
        held.back().Acquire();
        // A texture without an image is passed over; otherwise reading one pixel touches the
        // image's data.
        if (std::shared_ptr<platform::Image> image = held.back().GetImage()) image->GetPixel(0, 0);
    }
    for (XmlNode node : root.children("variables")) {
        std::string variable = node.attribute("variable").value();
        // The lookup wraps the variable's name in percent signs, while SetImageAlias and
        // GetUseCount take it bare.
        TextureRef ref = textures.GetTexture("%" + variable + "%");
        ref.Acquire();
        // The reference stays acquired while its variable is pointed at one id after another.
        for (const std::string& id : ids) textures.SetImageAlias(variable, id);
        textures.GetUseCount(variable);
    }
    // The references are released while the texture manager still exists.
    held.clear();
    return 0;
}
