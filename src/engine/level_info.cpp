/*
 * Turns the level and difficulty elements of the configuration XML into lookup tables. Each record
 * is filled in a local object first and reaches its table only once it proves complete, so a bad
 * element leaves the table as it was. Attributes that are absent keep the defaults of the structs.
 */
#include "engine/level_info.h"

namespace {

void readUnlockList(XmlNode level, const char* childName, std::vector<std::string>& ids) {
    for (XmlNode child = level.child(childName); child; child = child.next_sibling(childName)) {
        std::string id;
        ReadAttributeString(child, "level_id", id);
        if (!id.empty()) ids.push_back(id);
    }
}

// 0 marks an unknown id, which the reader skips, so the default entry at key 0 is never
// overwritten from XML.
int32_t difficultyKey(const std::string& id) {
    if (id == "easy") return 1;
    if (id == "normal") return 2;
    if (id == "hard") return 3;
    return 0;
}

}  // namespace

void ReadLevelTable(XmlNode root, LevelTable& table) {
    if (!root) return;
    for (XmlNode level = root.child("levels"); level; level = level.next_sibling("levels")) {
        LevelInfo info;
        ReadAttributeString(level, "level_id", info.level_id);
        ReadAttributeString(level, "type", info.type);
        ReadAttributeString(level, "level_source", info.level_source);
        ReadAttributeString(level, "next_level", info.next_level);
        ReadAttributeString(level, "level_caption", info.level_caption);
        ReadAttributeString(level, "level_music_id", info.level_music_id);
        ReadAttributeString(level, "status", info.status);
        ReadAttributeInt(level, "fail_stars", info.fail_stars);
        ReadAttributeInt(level, "passed_stars", info.passed_stars);
        ReadAttributeInt(level, "master_stars", info.master_stars);
        ReadAttributeBool(level, "infinity", info.infinity);
        // Tested after reading, because a missing attribute just leaves its string empty.
        if (info.level_id.empty() || info.type.empty() || info.level_source.empty()) continue;
        readUnlockList(level, "CompleteUnlock", info.CompleteUnlock);
        readUnlockList(level, "FailUnlock", info.FailUnlock);
        // The key is a separate copy because info itself is moved into the table in the same call.
        std::string id = info.level_id;
        table.emplace(std::move(id), std::move(info));
    }
}

DifficultyTable MakeDefaultDifficultyTable() {
    DifficultyTable table;
    table[2] = DifficultyModifier{};
    table[0] = DifficultyModifier{};
    return table;
}

void ReadDifficultyTable(XmlNode root, DifficultyTable& table) {
    if (!root) return;
    for (XmlNode element = root.child("difficult"); element; element = element.next_sibling("difficult")) {
        std::string id;
        ReadAttributeString(element, "modifier_id", id);
        int32_t key = difficultyKey(id);
        if (key == 0) continue;
        DifficultyModifier modifier;
        // Reading stops at the first missing factor. The partly filled modifier is local, so an
        // element with three of the four factors changes nothing.
        bool complete = ReadAttributeFloat(element, "cook_time", modifier.cook_time) &&
                        ReadAttributeFloat(element, "order_time", modifier.order_time) &&
                        ReadAttributeFloat(element, "stamina_time", modifier.stamina_time) &&
                        ReadAttributeFloat(element, "repair_time", modifier.repair_time);
        if (!complete) continue;
        // Assignment lets a later element with the same id win, unlike the level table, where
        // emplace keeps the first.
        table[key] = modifier;
    }
}
