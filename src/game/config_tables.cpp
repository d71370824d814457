/*
 * Reads the rule tables out of the configuration XML into global containers, answers lookups on
 * them, and keeps track of the client objects alive in a level. The Load functions walk element
 * paths through small local readers, so they have to run before a lookup can find anything. Client
 * types and live clients sit in a ClientRegistry reached through one static pointer, which its
 * constructor sets and its destructor clears. Without a registry, registration does nothing and a
 * type lookup gives a default record. Registered clients are raw pointers that the registry does
 * not own.
 */
#include "game/config_tables.h"

#include <algorithm>
#include <cstdlib>

#include "engine/helpers.h"
#include "platform/log.h"
#include "world/board_game.h"
#include "world/item.h"

std::map<std::string, PersIdle> gPersIdle;
std::map<std::string, std::pair<int32_t, int32_t>> gProductPrices;
std::vector<std::string> gFoodProducts;
std::vector<std::string> gToyProducts;
std::map<std::string, float> gEatAccelerators;
std::set<std::string> gTrayProducts;
std::set<std::string> gTrashmakerProducts;

namespace {

// Points at the registry constructed last, so the static and free functions below reach it without
// being handed the game object.
ClientRegistry* sClientRegistry = nullptr;

// Far above any real price; a serve or a delivery of it stays a plain number.
constexpr int32_t kMaxPrice = 1000000;

bool readName(XmlNode element, std::string& name) {
    return ReadAttributeText(element, "name", name, kIdSize);
}

// A row needs the name and both prices or it is skipped. Unlike the tables filled with emplace, a
// repeated name overwrites the earlier pair, so the last row counts.
void readPrices(XmlNode root) {
    ForEachXmlNode(root, "productions/production", [](XmlNode element) {
        std::string name;
        int32_t price = 0, endlessCost = 0;
        if (!readName(element, name) || !ReadAttributeInt(element, "price", price) ||
            !ReadAttributeInt(element, "endless_cost", endlessCost))
            return true;
        // Widening to 64 bits comes before abs because the lowest int32 value has no positive
        // counterpart in 32 bits. A price of 2500000 is logged and stored as 1000000, one of
        // -2500000 as -1000000.
        if (std::abs(int64_t(price)) > kMaxPrice || std::abs(int64_t(endlessCost)) > kMaxPrice) {
            platform::LogLine("cfg\\cfg.xml: the prices of " + name + " are held within " +
                              std::to_string(kMaxPrice));
            price = std::clamp(price, -kMaxPrice, kMaxPrice);
            endlessCost = std::clamp(endlessCost, -kMaxPrice, kMaxPrice);
        }
        gProductPrices[name] = {price, endlessCost};
        return true;
    });
}

// Repeats are kept, so a name listed twice fills two of the slots randomEntry picks from.
void readNameList(XmlNode root, const char* path, std::vector<std::string>& names) {
    ForEachXmlNode(root, path, [&](XmlNode element) {
        std::string name;
        if (readName(element, name)) names.push_back(name);
        return true;
    });
}

void readNameSet(XmlNode root, const char* path, std::set<std::string>& names) {
    ForEachXmlNode(root, path, [&](XmlNode element) {
        std::string name;
        if (readName(element, name) && !name.empty()) names.insert(name);
        return true;
    });
}

// Non-empty name and the value attribute present; the first of a name wins.
template <typename Value, typename Reader>
void readNameMap(XmlNode root, const char* path, const char* attribute, Reader reader,
                 std::map<std::string, Value>& table) {
    ForEachXmlNode(root, path, [&](XmlNode element) {
        std::string name;
        Value value{};
        if (readName(element, name) && !name.empty() && reader(element, attribute, value))
            table.emplace(name, value);
        return true;
    });
}

std::string randomEntry(const std::vector<std::string>& names, const char* what) {
    if (names.empty()) {
        platform::LogLine(std::string("no ") + what + " products in cfg\\cfg.xml");
        return {};
    }
    // Three names give an index range of 0 to 2. The early return above keeps an empty list from
    // asking for 0 to -1.
    return names[size_t(RandomInt(0, int32_t(names.size()) - 1))];
}

void readAnimationList(XmlNode elf, const char* childName, std::vector<std::string>& anims) {
    for (XmlNode child = elf.child(childName); child; child = child.next_sibling(childName)) {
        std::string anim;
        if (ReadAttributeText(child, "animation", anim, kIdSize) && !anim.empty()) anims.push_back(anim);
    }
}

// A row needs both attributes; when two rows share a source, emplace leaves the first value in
// place.
void readReactionFatigue(XmlNode elf, std::map<std::string, float>& table) {
    for (XmlNode child = elf.child("reaction_fatigue"); child;
         child = child.next_sibling("reaction_fatigue")) {
        std::string source;
        float value = 0.0f;
        if (ReadAttributeFloat(child, "value", value) && ReadAttributeText(child, "source", source, kIdSize))
            table.emplace(source, value);
    }
}

ElfParam readElf(XmlNode elf) {
    ElfParam param;
    ReadAttributeString(elf, "name", param.name);
    ReadAttributeString(elf, "skin", param.skin);
    // The table holds pointers into param, so param has to stay where it is until the loop below
    // has run. Read results are ignored there, so an elf is not rejected for a missing attribute.
    const std::pair<const char*, float*> floats[] = {
        {"fatigue", &param.fatigue},
        {"red", &param.red},
        {"singer_fatigue", &param.singerFatigue},
        {"strip_fatigue", &param.stripFatigue},
        {"group_fatigue", &param.groupFatigue},
        {"action_min_time", &param.actionMinTime},
        {"action_max_time", &param.actionMaxTime},
        {"regress_color_bonus_multiplier", &param.regressColorBonusMultiplier},
        {"progress_color_bonus_multiplier", &param.progressColorBonusMultiplier},
        {"fight_time_min", &param.fightTimeMin},
        {"fight_time_max", &param.fightTimeMax},
        {"fight_penalty_time", &param.fightPenaltyTime},
        {"fight_cooldown_time", &param.fightCooldownTime},
        {"fight_time", &param.fightTime},
        {"eat_time", &param.eatTime},
    };
    for (const auto& [attribute, field] : floats) ReadAttributeFloat(elf, attribute, *field);
    ReadAttributeInt(elf, "sleep_penalty", param.sleepPenalty);
    readAnimationList(elf, "sit_action_seq", param.sitActionSeq);
    readAnimationList(elf, "dock_action_seq", param.dockActionSeq);
    readReactionFatigue(elf, param.reactionFatigue);
    param.standIdleSamples = LoadWeightedAnims(elf, "stand_idle_sample");
    return param;
}

}  // namespace

// Clearing frees the nodes FindPersIdle hands out pointers to, so whoever holds one must look the
// person up again after a reload.
void LoadPersIdle(XmlNode root) {
    gPersIdle.clear();
    ForEachXmlNode(root, "perses/pers", [](XmlNode element) {
        std::string name;
        if (!readName(element, name)) return true;
        PersIdle idle;
        ReadAttributeFloat(element, "idle_rastart_time_min", idle.restartTimeMin);
        ReadAttributeFloat(element, "idle_rastart_time_max", idle.restartTimeMax);
        ReadAttributeInt(element, "idle_anim_count", idle.idleAnimCount);
        gPersIdle.emplace(name, idle);
        return true;
    });
}

const PersIdle* FindPersIdle(const std::string& person) {
    auto it = gPersIdle.find(person);
    return it == gPersIdle.end() ? nullptr : &it->second;
}

// Nothing is cleared first: a second call overwrites prices, leaves existing entries of the other
// maps alone and appends the food and toy names once more.
void LoadProductions(XmlNode root) {
    readPrices(root);
    readNameList(root, "productions/food", gFoodProducts);
    readNameList(root, "productions/toys", gToyProducts);
    readNameMap<float>(root, "productions/eat_accelerator", "time_multiplier", ReadAttributeFloat,
                       gEatAccelerators);
    readNameSet(root, "productions/tray", gTrayProducts);
    readNameSet(root, "productions/trashmaker", gTrashmakerProducts);
    readNameSet(root, "productions/double_slot", gDoubleSlotProducts);
    readNameMap<int32_t>(root, "productions/collected", "max_count", ReadAttributeInt, gCollectedProducts);
}

int32_t GetProductPrice(const std::string& product, bool endless) {
    auto it = gProductPrices.find(product);
    if (it == gProductPrices.end()) return 0;
    return endless ? it->second.second : it->second.first;
}

// Without a board the condition is false and the normal price is given.
int32_t GetProductPrice(const std::string& product) {
    QCBoard_Game* board = GetGameBoard();
    return GetProductPrice(product, board && board->IsEndless());
}

std::string GetRandomFood() {
    return randomEntry(gFoodProducts, "food");
}

std::string GetRandomToy() {
    return randomEntry(gToyProducts, "toy");
}

// Drops the idle and price tables; the product lists and sets stay filled. Pointers from
// FindPersIdle are invalid afterwards.
void ClearConfigTables() {
    gPersIdle.clear();
    gProductPrices.clear();
}

ClientRegistry::ClientRegistry() {
    sClientRegistry = this;
}

// The comparison keeps the end of an older registry from clearing the pointer to a newer one.
ClientRegistry::~ClientRegistry() {
    if (sClientRegistry == this) sClientRegistry = nullptr;
}

void ClientRegistry::LoadClientTypes(XmlNode root) {
    XmlNode elfs = root.child("elfs");
    for (XmlNode elf = elfs.child("elf"); elf; elf = elf.next_sibling("elf")) {
        ElfParam param = readElf(elf);
        // The key is copied before the record is moved out, because a pair builds its first member
        // before its second.
        mClientTypes.emplace(param.name, std::move(param));
    }
}

ElfParam ClientRegistry::GetElfParam(const std::string& clientType) {
    if (!sClientRegistry) return {};
    auto it = sClientRegistry->mClientTypes.find(clientType);
    return it == sClientRegistry->mClientTypes.end() ? ElfParam{} : it->second;
}

ClientRegistry* GetClientRegistry() {
    return sClientRegistry;
}

// The pointers are borrowed and hold until the client is destroyed, so the result should not be
// kept.
std::vector<QIClient*> ClientRegistry::GetActiveClients() const {
    std::vector<QIClient*> active;
    for (const auto& [name, client] : mClients)
        if (client->IsActive()) active.push_back(client);
    return active;
}

// On destruction this must run while the object is still a whole client, or dynamic_cast no longer
// finds the interface. The name is the key, so it must be the same at both calls.
void RegisterClient(QCItem* object, bool destroying) {
    auto* client = dynamic_cast<QIClient*>(object);
    if (!sClientRegistry || !client) return;
    std::map<std::string, QIClient*>& clients = sClientRegistry->mClients;
    if (!destroying) {
        clients.emplace(object->GetName(), client);
        return;
    }
    auto it = clients.find(object->GetName());
    // A second client of a taken name was not entered. With A and B both named "elf1", destroying
    // B finds A under that name and leaves it registered.
    if (it != clients.end() && it->second == client) clients.erase(it);
}
