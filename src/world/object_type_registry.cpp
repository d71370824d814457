/*
 * Looks up makers and hooks for level objects by class string. The entries are the master table:
 * GetHook reads them directly, while Make goes through a second table built from them, which has
 * to be rebuilt after an entry changes.
 */
#include "world/object_type_registry.h"

#include "world/dnd_locator.h"
#include "world/item.h"
#include "world/pick_item.h"

ObjectTypeRegistry::ObjectTypeRegistry(std::vector<ObjectTypeEntry> entries)
    : mEntries(std::move(entries)), mTypes("object class", {}) {
    rebuild();
}

// Rows without a maker are passed on as well. A maker written into an entry reaches Make only
// through this call.
void ObjectTypeRegistry::rebuild() {
    std::vector<Types::Row> rows;
    for (const ObjectTypeEntry& entry : mEntries) rows.push_back({entry.name, entry.make});
    mTypes = Types("object class", std::move(rows));
}

ObjectHook ObjectTypeRegistry::GetHook(const std::string& type) const {
    for (const ObjectTypeEntry& entry : mEntries)
        if (entry.name == type) return entry.hook;
    return nullptr;
}

bool ObjectTypeRegistry::Fill(const std::string& type, Types::Maker make, ObjectHook hook) {
    for (ObjectTypeEntry& entry : mEntries) {
        if (entry.name != type) continue;
        // Maker and hook are replaced together, so filling "dnd_locator" again without a hook
        // would remove RegisterDNDLocator.
        entry.make = make;
        entry.hook = hook;
        rebuild();
        return true;
    }
    // No row is added for an unknown type; a new class string needs its own row in GetObjectTypes
    // first.
    return false;
}

ObjectTypeRegistry& GetObjectTypes() {
    // Built on the first call, so start-up code can fill rows whatever the order of static
    // initialisation. A row with only a name has neither maker nor hook until Fill supplies them.
    static ObjectTypeRegistry types({
        {"item", MakeType<QCItem, QCItem>},
        {"pick_item", MakeType<QCItem, QCPickItem>},
        {"dnd_locator", MakeType<QCItem, QCDNDLocator>, RegisterDNDLocator},
        {"staff"},
        {"frostel_staff"},
        {"salad_activator"},
        {"salad_table"},
        {"signal_picker"},
        {"boss"},
        {"trash_bin"},
        {"click_trigger"},
        {"item_converter"},
        {"item_holder"},
        {"product_generator"},
        {"simple_generator"},
        {"rechargable"},
        {"animal_order"},
        {"animal_factory"},
        {"animal_charger"},
        {"animal_self_factory"},
        {"toy_order"},
        {"gizmoworks"},
        {"toy_charger"},
        {"item_assembly"},
        {"dolls_picker"},
        {"dolls_charger"},
        {"music_order"},
        {"music_factory"},
        {"music_charger"},
        {"simple_signal_picker"},
        {"pers_button"},
        {"fight"},
        {"product_transporter"},
        {"transporter_item"},
        {"client_table"},
        {"client_place"},
        {"musician"},
        {"charge_picker"},
        {"bike"},
        {"parking_place"},
        {"dock"},
        {"group_client_stand"},
        {"client_stand"},
        {"client_sit"},
        {"box"},
        {"self_charger"},
        {"item_converter_ex"},
        {"state_machine"},
        {"informer"},
    });
    return types;
}
