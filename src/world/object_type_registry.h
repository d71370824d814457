// The classes of level objects by the "class" strings of level files: 49 rows, each with the maker
// of its class and an optional hook that keeps a per-class list of live objects. A row whose class
// is not built yet has no maker; the layer that builds the class fills its row at start-up.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/type_registry.h"

class QCItem;

// Called with (object, false) once the object is made, named and loaded, and with (object, true)
// when the level's objects are destroyed.
using ObjectHook = void (*)(QCItem* object, bool destroying);

// The body of a hook that keeps the live objects of class T in a list, in creation order: an object
// of another class is left out, a made one goes in once, a destroyed one comes out. Its callers know
// QCItem whole.
template <class T>
void KeepInList(std::vector<T*>& list, QCItem* object, bool destroying) {
    auto* typed = dynamic_cast<T*>(object);
    if (!typed) return;
    auto found = std::find(list.begin(), list.end(), typed);
    if (destroying) {
        if (found != list.end()) list.erase(found);
    } else if (found == list.end()) {
        list.push_back(typed);
    }
}

class ObjectTypeRegistry {
  public:
    using Types = TypeRegistry<QCItem>;
    struct ObjectTypeEntry {
        std::string name;
        Types::Maker make = nullptr;
        ObjectHook hook = nullptr;
    };

    explicit ObjectTypeRegistry(std::vector<ObjectTypeEntry> entries);

    // Null, with one log line, for a class without a row or without a maker.
    std::unique_ptr<QCItem> Make(const std::string& type) const { return mTypes.Make(type); }
    // The hook of the first row of that type string, or null.
    ObjectHook GetHook(const std::string& type) const;
    // Gives the row of type its maker and hook; false when the table has no such row. Start-up only,
    // before any level loads.
    bool Fill(const std::string& type, Types::Maker make, ObjectHook hook = nullptr);
    const std::vector<ObjectTypeEntry>& Entries() const { return mEntries; }

  private:
    void rebuild();

    std::vector<ObjectTypeEntry> mEntries;
    Types mTypes;
};

// The game's table, "item", "pick_item" and "dnd_locator" filled; the other rows wait for their classes.
ObjectTypeRegistry& GetObjectTypes();
