#include "engine/text/localization_table.h"

#include "engine/helpers.h"

namespace {
constexpr const char* kLocFile = "cfg\\loc.xml";
constexpr size_t kIdSize = 128;  // 127 characters and the end

}  // namespace

bool LocalizationTable::Load() {
    pugi::xml_document document;
    XmlNode root = LoadXmlDocument(kLocFile, document) ? document.child("root") : XmlNode();
    if (!root) {
        LogMessage("Ошибка открытия файла локализации: %s", kLocFile);
        return true;
    }
    LoadFromRoot(root);
    return true;
}

void LocalizationTable::LoadFromRoot(XmlNode root) {
    for (XmlNode loc : root.children("loc")) {
        char id[kIdSize] = {};
        ReadAttributeText(loc, "id", id, sizeof id);
        std::u16string text;
        if (!ReadAttributeWideText(loc, "text", text) || text.empty()) continue;
        mTexts.emplace(id, std::move(text));
    }
}

std::u16string LocalizationTable::GetText(const std::string& id) const {
    auto it = mTexts.find(id);
    return it == mTexts.end() ? std::u16string() : it->second;
}
