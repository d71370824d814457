// The commands and effects of cfg\effect.xml from any bytes, then every action of every effect
// applied to an item over one period and at once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/services.h"
#include "fuzz_support.h"
#include "graphics/effect.h"
#include "graphics/effect_item.h"

namespace {

// Loads commands and then effects into a scoped library, and walks the same document again to find
// each table and command by the names it gives. Item is the childless target that the found
// commands change, shared by the whole run.
class Item : public QEffectItem {
  public:
    std::vector<QEffectItem*> GetEffectChildren() override { return {}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pugi::xml_document document;
    XmlNode root = fuzz::LoadInputRoot(data, size, "cfg\\effect.xml", document);
    ScopedService<EffectLibrary> library;
    library->LoadEffectCommands(root);
    library->LoadEffects(root);

    Item item;
    int applied = 0;
    for (XmlNode effect : root.children("effect")) {
        const EffectTable* table = library->FindEffect(ReadEffectText(effect, "name"));
        if (!table) continue;
        for (XmlNode action : effect.children("action")) {
            const EffectCommand* command = table->Find(ReadEffectText(action, "name"));
            // Only a found command raises the count, so unknown names use up none of the 32. Past
            // that the loops go on, but only look names up.
            if (!command || ++applied > 32) continue;
            // Five steps at 0, 0.25, 0.5, 0.75 and 1, both ends included.
            for (int step = 0; step <= 4; ++step) command->Apply(&item, step * 0.25f, 0.25f);
            for (const EffectRange& range : command->ranges) range.ApplyAll(&item);
        }
    }
    for (XmlNode node : root.children("command")) library->FindEffectCommand(ReadEffectText(node, "name"));
    return 0;
}
