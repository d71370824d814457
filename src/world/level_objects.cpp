/*
 * Builds the level's objects from XML, owns them, and takes them through binding, sorting,
 * activation, update and teardown. mObjects holds the ownership, while gItemList and gItemsByName
 * hold plain pointers to the same objects, so creation and destruction must keep all three in
 * step. Objects have to be loaded before they are bound, since binding matches the existing ones
 * to their placements by name. Activation, update and deactivation then skip objects that are not
 * in the level.
 */
#include "world/level_objects.h"

#include <cstring>
#include <map>

#include "graphics/item_helper_manager.h"
#include "graphics/z_order_manager.h"
#include "world/item.h"
#include "world/object_type_registry.h"
#include "world/pick_manager.h"

namespace {

// SortLevelObjects keeps parts of this name out of the drawing order.
const char* const kHeldItemsPart = "held_items";

std::string attribute(XmlNode node, const char* name) {
    std::string text;
    ReadAttributeString(node, name, text);
    return text;
}

// The element of each name first in document order among the descendants of from's container
// children ("container//element[@name=...]"), compared as whole strings.
std::map<std::string, XmlNode> indexByName(XmlNode from, const char* container, const char* element) {
    std::map<std::string, XmlNode> index;
    for (XmlNode box : from.children(container)) {
        // Answering false for every node makes find_node walk the whole subtree instead of
        // stopping at a match.
        box.find_node([&](XmlNode node) {
            if (node.type() == pugi::node_element && std::strcmp(node.name(), element) == 0 &&
                node.attribute("name"))
                index.try_emplace(node.attribute("name").value(), node);
            return false;
        });
    }
    return index;
}

}  // namespace

LevelObjects::LevelObjects() = default;

LevelObjects::~LevelObjects() {
    DestroyLevelObjects();
}

QCItem* LevelObjects::CreateLevelObject(XmlNode node, const std::string& name) {
    std::string type = attribute(node, "class");
    std::unique_ptr<QCItem> made = GetObjectTypes().Make(type);
    // An unknown class registers nothing, and callers must expect null.
    if (!made) return nullptr;
    QCItem* object = made.get();
    object->SetName(name);
    // Load can rely on the name, but the class name is set only after it returns.
    object->Load(node);
    object->SetClassName(type);
    if (ItemHelperManager* helper = GetItemHelperManager()) helper->Register(object);
    // The type's hook gets false here, once the object is loaded, and true in DestroyLevelObjects
    // while the object still exists.
    if (ObjectHook hook = GetObjectTypes().GetHook(type)) hook(object, false);
    // The first object of a name keeps the entry; a later one of the same name is reached through
    // gItemList only.
    gItemsByName.try_emplace(name, object);
    gItemList.push_back(object);
    mObjects.push_back(std::move(made));
    return object;
}

void LevelObjects::LoadLevelObjects(XmlNode root) {
    std::map<std::string, XmlNode> templates;
    bool indexed = false;
    ForEachXmlNode(root, "objects/object", [&](XmlNode node) {
        std::string name = attribute(node, "name");
        QCItem* object = CreateLevelObject(node, name);
        for (XmlNode child : node.children("child")) {
            // The index is built at the first child met, so a level without children never pays
            // for the walk.
            if (!indexed) templates = indexByName(root, "templates", "template");
            indexed = true;
            auto found = templates.find(attribute(child, "template"));
            if (found == templates.end()) continue;
            // Child "lamp" of object "table" becomes "table_lamp".
            std::string childName = name + "_" + attribute(child, "name");
            QCItem* made = CreateLevelObject(found->second, childName);
            if (!made) continue;
            made->SetParentName(name);
            // The parent is null if its class could not be made; its children are created all the
            // same.
            if (object) object->AddChildName(childName);
            // The child's parts draw as one chain after the part its parent_z names.
            std::string zParent = attribute(child, "parent_z");
            for (const auto& part : made->GetParts()) {
                // With parent_z "table:top" and parts a and b, a follows "table:top" and b follows
                // "table_lamp:a".
                part->SetZParentText(zParent);
                zParent = childName + ":" + part->GetName();
            }
        }
        return true;
    });
}

void LevelObjects::BindLevelObjects(XmlNode level) {
    std::map<std::string, XmlNode> placements = indexByName(level, "objects", "object");
    // Looping by index, with the size read again each turn, stays valid if a call made here
    // appends to gItemList; the added objects are visited too.
    for (size_t i = 0; i < gItemList.size(); ++i) {
        QCItem* object = gItemList[i];
        // Objects that share a name all receive the same placement element.
        auto found = placements.find(object->GetName());
        if (found != placements.end()) {
            object->BindLevel(found->second);
            continue;
        }
        // An object the level does not place stays loaded, but hidden and out of the update and
        // activation passes.
        object->SetVisible(false);
        object->SetInLevel(false);
    }
}

void LevelObjects::SortLevelObjects(const std::string& documentPath) {
    ZOrderManager* zorder = GetZOrderManager();
    if (!zorder) return;
    for (QCItem* object : gItemList) {
        for (const auto& part : object->GetParts()) {
            if (part->GetName() == kHeldItemsPart) continue;
            if (part->IsZOver())
                zorder->RegisterOverPart(part.get());
            else
                zorder->RegisterPart(part.get(), object->IsMobile());
        }
    }
    // Sorting comes after the loop so that it sees the parts of every object.
    zorder->Sort(documentPath);
    zorder->PostSort();
}

void LevelObjects::ActivateLevelObjects() {
    for (size_t i = 0; i < gItemList.size(); ++i)
        if (gItemList[i]->IsInLevel()) gItemList[i]->SetActive(true);
}

void LevelObjects::UpdateLevelObjects() {
    for (size_t i = 0; i < gItemList.size(); ++i)
        if (gItemList[i]->IsInLevel()) gItemList[i]->Update();
}

void LevelObjects::DeactivateLevelObjects() {
    for (size_t i = 0; i < gItemList.size(); ++i)
        if (gItemList[i]->IsInLevel()) gItemList[i]->SetActive(false);
}

// Every bound object, also one placed out of the level: what it entered when bound leaves with it.
void LevelObjects::UnbindLevelObjects() {
    for (size_t i = 0; i < gItemList.size(); ++i)
        if (gItemList[i]->IsBound()) gItemList[i]->UnbindLevel();
}

void LevelObjects::DestroyLevelObjects() {
    // The pick manager looks at objects too: it lets go of them before they go.
    if (PickManager* picks = GetPickManager()) picks->Reset();
    // The drawing order holds the parts: it lets go of them first.
    if (ZOrderManager* zorder = GetZOrderManager()) zorder->Clear();
    ItemHelperManager* helper = GetItemHelperManager();
    for (std::unique_ptr<QCItem>& object : mObjects) {
        // Unregistering, DestroyParts and the hook all use the object, so they must come before
        // the reset.
        if (helper) helper->UnRegister(object.get());
        object->DestroyParts();
        if (ObjectHook hook = GetObjectTypes().GetHook(object->GetClassName())) hook(object.get(), true);
        auto named = gItemsByName.find(object->GetName());
        // The entry may belong to another object of the same name, so it is erased only if it
        // points to this one.
        if (named != gItemsByName.end() && named->second == object.get()) gItemsByName.erase(named);
        // Objects go one by one in creation order. gItemList keeps its old pointers until the loop
        // ends, so code run from here must not walk it.
        object.reset();
    }
    mObjects.clear();
    gItemList.clear();
    gItemsByName.clear();
}

QCItemPart* LevelObjects::FindPart(const std::string& object, const std::string& part) {
    QCItem* item = FindItem(object);
    // Null when no object has that name.
    return item ? item->FindPart(part) : nullptr;
}

QCItemPart* LevelObjects::GetPartAt(const std::string& object, int index) {
    QCItem* item = FindItem(object);
    return item ? item->GetPartAt(index) : nullptr;
}

IntPoint LevelObjects::GetMousePosition() const {
    PickManager* picks = GetPickManager();
    // Without a pick manager the caller gets a default IntPoint.
    return picks ? picks->GetMousePos() : IntPoint();
}

void LevelObjects::AddDrawnImage(QCItemPart* part, platform::Image* image, const platform::Rect& target,
                                 const platform::Rect& source, bool mirrored) {
    // Without a pick manager the image is simply not recorded.
    if (PickManager* picks = GetPickManager()) picks->AddDrawnImage(part, image, target, source, mirrored);
}
