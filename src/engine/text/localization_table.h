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

// The text of an id, empty without a table. An id made from a format is cut to the bound of the ids
// read from the data (127 characters).
inline std::u16string GetLocalText(std::string id) {
    constexpr size_t kTextIdLimit = 127;
    if (id.size() > kTextIdLimit) id.resize(kTextIdLimit);
    const LocalizationTable* texts = GetLocalizationTable();
    return texts ? texts->GetText(id) : std::u16string();
}
