// The first demo level's objects from the mounted data.pak, made, bound, sorted and active as the
// board makes them, for tests that drive the objects without a board.
#pragma once

#include <string>

#include "engine/files/xml.h"
#include "world/level_objects.h"

struct DemoLevelObjects {
    // False when the level or its object document does not open.
    bool Load(LevelObjects& objects) {
        levelFile = OpenXmlDocument("levels\\w01_l01.xml");
        if (!levelFile) return false;
        XmlNode level = levelFile->child("root").child("level");
        ReadAttributeString(level, "doc", doc);
        objectFile = OpenXmlDocument(doc);
        if (!objectFile) return false;
        objects.LoadLevelObjects(objectFile->child("root"));
        objects.BindLevelObjects(level);
        objects.SortLevelObjects(doc);
        objects.ActivateLevelObjects();
        return true;
    }

    XmlDocument levelFile, objectFile;
    std::string doc;
};
