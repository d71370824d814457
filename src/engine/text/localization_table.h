// The texts the player reads, by text id, from cfg\loc.xml.
#pragma once

#include <map>
#include <string>

#include "engine/files/xml.h"
#include "engine/services.h"

class LocalizationTable {
  public:
    // Reads cfg\loc.xml; a file without "root" is logged and leaves the table empty.
    bool Load();
    // Every "loc" child of the root with a non-empty text; the first of two ids stays.
    void LoadFromRoot(XmlNode root);

    // Empty when the id is not present.
    std::u16string GetText(const std::string& id) const;
    size_t GetCount() const { return mTexts.size(); }

  private:
    std::map<std::string, std::u16string> mTexts;
};

inline LocalizationTable* GetLocalizationTable() {
    return ServiceSlot<LocalizationTable>::Get();
}
