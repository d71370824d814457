// The objects of the loaded level and the steps the board takes on all of them: made from the object
// document with their template children, bound to the level's placements, registered for drawing,
// activated, updated, deactivated, unbound and destroyed. It owns the objects and fills gItemList and
// gItemsByName; one lives at a time (the board's). It also answers the parts' "object:part" lookups.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "engine/services.h"
#include "graphics/item_part.h"

class QCItem;

class LevelObjects : public QIPartDirectory {
  public:
    LevelObjects();
    ~LevelObjects() override;
    LevelObjects(const LevelObjects&) = delete;
    LevelObjects& operator=(const LevelObjects&) = delete;

    // Made by its "class", named, loaded from node, registered; null for a class that is not made.
    QCItem* CreateLevelObject(XmlNode node, const std::string& name);

    // On the level-load worker, in this order.
    void LoadLevelObjects(XmlNode root);
    void BindLevelObjects(XmlNode level);
    void SortLevelObjects(const std::string& documentPath);
    // During play, on every object in the level.
    void ActivateLevelObjects();
    void UpdateLevelObjects();
    void DeactivateLevelObjects();
    // On unload.
    void UnbindLevelObjects();
    void DestroyLevelObjects();

    QCItemPart* FindPart(const std::string& object, const std::string& part) override;
    QCItemPart* GetPartAt(const std::string& object, int index) override;
    // The pick manager's mouse and drawn-image record; nothing without a pick manager.
    IntPoint GetMousePosition() const override;
    void AddDrawnImage(QCItemPart* part, platform::Image* image, const platform::Rect& target,
                       const platform::Rect& source, bool mirrored) override;

  private:
    void loadChild(XmlNode root, XmlNode child, QCItem* parent, const std::string& parentName);

    std::vector<std::unique_ptr<QCItem>> mObjects;
    ServiceInstall<QIPartDirectory> mDirectory{this};
};
