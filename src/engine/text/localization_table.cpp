/*
 * Fills a map from text id to UTF-16 text out of one XML file and answers look-ups from it by
 * value.
 */
#include "engine/text/localization_table.h"

#include "engine/helpers.h"

namespace {
constexpr const char* kLocFile = "cfg\\loc.xml";
constexpr size_t kTextSize = 2048;  // 2,047 code units and the end

}  // namespace

bool LocalizationTable::Load() {
    pugi::xml_document document;
    XmlNode root = LoadXmlDocument(kLocFile, document) ? document.child("root") : XmlNode();
    if (!root) {
        LogMessage("Ошибка открытия файла локализации: %s", kLocFile);
        // A missing file counts as success too, so the result does not tell whether texts were
        // read.
        return true;
    }
    LoadFromRoot(root);
    return true;
}

void LocalizationTable::LoadFromRoot(XmlNode root) {
    for (XmlNode loc : root.children("loc")) {
        std::string id;
        ReadAttributeText(loc, "id", id, kIdSize);
        std::u16string text;  // a longer text stays empty and is skipped
        if (!ReadAttributeWideText(loc, "text", text, kTextSize) || text.empty()) continue;
        // emplace leaves an existing entry alone; assigning through the index would let the later
        // text win.
        mTexts.emplace(id, std::move(text));
    }
}

std::u16string LocalizationTable::GetText(const std::string& id) const {
    auto it = mTexts.find(id);
    return it == mTexts.end() ? std::u16string() : it->second;
}
