/*
 * Decides when the next order reaches the HUD and what is in it. A normal level reads its orders
 * from XML, sorts them by time and hands them over as a clock reaches their time points; an
 * endless level draws a countdown from the current stage and makes up an order after it runs out.
 * The icon controller has to be set before LoadOrders and LoadStageSkins, which read nothing
 * without it, and LoadStageSkins needs the stages given to SetEndlessStages. Restart then starts
 * the clock that Update advances.
 */
#include "game/order_queue.h"

#include <algorithm>
#include <iterator>

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "game/achievement_state.h"
#include "game/config_tables.h"
#include "game/hud/hud_interfaces.h"
#include "game/tutorial.h"

namespace {

// Without level rules time runs at its normal rate, a factor of 1.
float orderTimeFactor() {
    const QILevelRules* rules = GetLevelRules();
    return rules ? rules->GetOrderTimeMultiplier() : 1.0f;
}

float staminaTimeFactor() {
    const QILevelRules* rules = GetLevelRules();
    return rules ? rules->GetStaminaTimeMultiplier() : 1.0f;
}

uint32_t colorOf(const std::string& alias) {
    const QILevelRules* rules = GetLevelRules();
    return rules ? rules->GetColor(alias) : 0;
}

bool readNonEmpty(XmlNode node, const char* name, std::string& text) {
    return ReadAttributeString(node, name, text) && !text.empty();
}

ClientOrder readClient(XmlNode node, uint32_t bikeColor) {
    ClientOrder client;
    readNonEmpty(node, "client_type", client.clientType);
    std::string color;
    // A client without a colour of its own takes the colour of its bike.
    client.color = readNonEmpty(node, "client_color", color) ? colorOf(color) : bikeColor;
    for (XmlNode wanted : node.children("orders")) {
        std::string product;
        // The weight of a product that names no chance; PickProduct sets it against the weights of
        // the others.
        float chance = 1.0f;
        ReadAttributeString(wanted, "order", product);
        ReadAttributeFloat(wanted, "chance", chance);
        client.wanted.emplace_back(product, chance);
    }
    for (XmlNode box : node.children("box_order")) {
        std::string product;
        if (readNonEmpty(box, "order", product)) client.boxOrders.push_back(product);
    }
    return client;
}

// False for an order without its time point, colour or bike type.
bool readOrder(XmlNode node, LevelOrder& order) {
    bool timed = ReadAttributeFloat(node, "time_point", order.time_point);
    std::string color;
    bool colored = readNonEmpty(node, "bike_color", color);
    // Has to be set before the clients are read, because readClient falls back on it.
    if (colored) order.bikeColor = colorOf(color);
    bool typed = readNonEmpty(node, "bike_type", order.bikeType);
    LogMessage("Bike Type: %s", order.bikeType.c_str());
    for (XmlNode client : node.children("elfs")) order.clients.push_back(readClient(client, order.bikeColor));
    return timed && colored && typed;
}

}  // namespace

// A strict comparison, as std::sort requires. Orders with equal time points may come out in either
// order.
bool CompareOrderTime(const LevelOrder& a, const LevelOrder& b) {
    return a.time_point < b.time_point;
}

void OrderQueue::SetIconController(QIHudIconController* controller) {
    mIcons = controller;
    mHasIcons = controller != nullptr;
}

void OrderQueue::LoadOrders(XmlNode level) {
    // The old level's state goes even when there is no controller, so the queue is then left empty
    // and stopped.
    mOrders.clear();
    mEndless = false;
    mRunning = false;
    mTotal = 0;
    if (!mHasIcons) return;
    for (XmlNode node : level.child("orders").children("order")) {
        LevelOrder order;
        if (readOrder(node, order)) {
            mOrders.push_back(std::move(order));
        } else {
            LogMessage("Order not valid. Timepoint: %f", double(order.time_point));
        }
    }
    if (mOrders.size() > 1) std::sort(mOrders.begin(), mOrders.end(), CompareOrderTime);
    // Counts the accepted orders alone, so rejected ones do not hold back GetProgress.
    mTotal = uint32_t(mOrders.size());
}

void OrderQueue::SetEndlessStages(const std::vector<StageSettings>& stages, const std::string& levelId) {
    mOrders.clear();
    mTotal = 0;
    mEndless = true;
    mStages = stages;
    holdClientCounts();
    mProductPrefix = "w";
    // The third character of the level id joins the prefix: an id of "ab3" gives "w3", which
    // GenerateOrder puts in front of product names. A shorter id leaves "w".
    if (levelId.size() > 2) mProductPrefix += levelId[2];
}

// An order's clients ride one bike: each stage asks for 1 to kMaxClients of them, the smaller count
// first.
void OrderQueue::holdClientCounts() {
    int held = 0;
    for (StageSettings& stage : mStages) {
        int32_t minElf = std::clamp(stage.minElf, int32_t(1), kMaxClients);
        int32_t maxElf = std::clamp(stage.maxElf, int32_t(1), kMaxClients);
        // Counts stages whose numbers were out of range. A pair that is merely the wrong way
        // round, such as 3 and 2, is swapped below without being counted.
        if (minElf != stage.minElf || maxElf != stage.maxElf) ++held;
        stage.minElf = std::min(minElf, maxElf);
        stage.maxElf = std::max(minElf, maxElf);
    }
    if (held > 0)
        LogMessage(
            "order queue: %d endless stage(s) ask for clients outside 1 to %d an order; held to that range",
            held, int(kMaxClients));
}

// The skins of the stages lie one after another in two flat lists, with the number per stage kept
// in the stage. randomSkin finds its part by adding up those counts, so the lists must be filled
// in stage order.
void OrderQueue::LoadStageSkins(XmlNode level) {
    mBikerSkins.clear();
    mElfSkins.clear();
    // Loading again would otherwise add to the old counts, and they would no longer match the
    // emptied lists.
    for (StageSettings& stage : mStages) stage.elfSkinCount = stage.bikerSkinCount = 0;
    if (!mHasIcons) return;
    size_t index = 0;
    for (XmlNode node : level.child("stages").children("stage")) {
        if (index >= mStages.size()) {
            LogError("order queue: stage element %zu has no stage of the board; its skins are ignored",
                     index);
            // Counted on so that the next surplus element is logged under its own index.
            ++index;
            continue;
        }
        StageSettings& stage = mStages[index++];
        auto readSkins = [&node](const char* child, std::vector<std::string>& skins, int32_t& count) {
            for (XmlNode skinNode : node.children(child)) {
                std::string skin;
                if (!readNonEmpty(skinNode, "skin", skin)) continue;
                skins.push_back(skin);
                ++count;
            }
        };
        readSkins("biker", mBikerSkins, stage.bikerSkinCount);
        readSkins("elf", mElfSkins, stage.elfSkinCount);
    }
}

// Starts the clock from 0 but does not bring back orders already handed out or cleared by Stop;
// those need LoadOrders first.
void OrderQueue::Restart() {
    mClock = 0.0f;
    mRunning = true;
    if (!mEndless) return;
    mStageIndex = 0;
    mGroupCounter = 0;
    mAdvancePending = false;
    if (mStages.empty()) {
        LogError("order queue: the endless level has no stages; no orders come");
        return;
    }
    drawCountdown();
}

void OrderQueue::Stop() {
    mRunning = false;
    mOrders.clear();
}

void OrderQueue::Update() {
    // The tutorial lock stops the clock as well as the orders, so nothing is overdue when it is
    // lifted.
    if (TutorialHolds("lock_spawn")) return;
    if (!mHasIcons || !mRunning) return;
    float orderFactor = orderTimeFactor();
    if (mEndless) {
        updateEndless(orderFactor, staminaTimeFactor());
        return;
    }
    if (mOrders.empty()) return;
    float t = mClock + orderFactor * gFrameTime;
    if (t < mOrders.front().time_point) {
        mClock = t;
        return;
    }
    // With no room for an icon the clock is not moved on, so the order is tried again at the next
    // update and the later ones shift back with it.
    if (!mIcons->CanAddIcon()) return;
    mIcons->AddOrderIcon(mOrders.front(), staminaTimeFactor());
    // Erased after the call, which is given a reference to this element. One order goes out per
    // update, so two with the same time point come in successive updates.
    mOrders.erase(mOrders.begin());
    mClock = t;
}

void OrderQueue::updateEndless(float orderFactor, float staminaFactor) {
    if (mStages.empty()) return;
    // The update that takes the countdown below 0 still returns; the order comes with the next
    // one. A countdown of 0.01 and a step of 0.02 leave -0.01, and the following update goes on
    // below.
    if (mCountdown >= 0.0f) {
        mCountdown -= orderFactor * gFrameTime;
        return;
    }
    // When the HUD has no room the generated order is dropped, and a new countdown starts all the
    // same.
    if (GenerateOrder() && mIcons->CanAddIcon()) mIcons->AddOrderIcon(mGenerated, staminaFactor);
    // Done after the order is made and before the countdown is drawn: the order still belongs to
    // the old stage, the wait already to the new one.
    if (mAdvancePending) advanceStage();
    drawCountdown();
}

void OrderQueue::advanceStage() {
    ++mStageIndex;
    mAdvancePending = false;
    if (QCBoard_Game* board = GetGameBoard()) board->GetResults()[4] += 1;
    gAchievementState->CountStage();
    // The last stage repeats: with 3 stages the index goes from 2 to 3 and back to 2, while the
    // counts above still go up. The list cannot be empty here, since updateEndless returns early
    // for that.
    if (mStageIndex >= mStages.size()) mStageIndex = mStages.size() - 1;
}

// Marks the change of stage and leaves it to updateEndless, so the stage does not switch in the
// middle of a countdown.
void OrderQueue::CountGroupOrder() {
    if (++mGroupCounter < kGroupsPerStage) return;
    mAdvancePending = true;
    mGroupCounter = 0;
}

const StageSettings* OrderQueue::currentStage() const {
    return mStageIndex < mStages.size() ? &mStages[mStageIndex] : nullptr;
}

// Without a current stage the old countdown stays as it is.
void OrderQueue::drawCountdown() {
    if (const StageSettings* stage = currentStage())
        mCountdown = RandomFloat(stage->clientTimeMin, stage->clientTimeMax);
}

float OrderQueue::GetClientHate() const {
    const StageSettings* stage = currentStage();
    return stage ? stage->clientHate : 0.0f;
}

float OrderQueue::GetProgress() const {
    // Endless levels and levels without valid orders have a total of 0 and count as complete,
    // which also avoids dividing by it.
    if (mTotal == 0) return 1.0f;
    // The share of orders handed out: 4 left of 10 give 0.6.
    return 1.0f - float(mOrders.size()) / float(mTotal);
}

uint32_t OrderQueue::randomColor() const {
    const QILevelRules* rules = GetLevelRules();
    if (!rules || rules->GetColorTable().empty()) return 0;
    const std::map<std::string, uint32_t>& table = rules->GetColorTable();
    auto entry = table.begin();
    // A map has no access by index, so the iterator is stepped to the drawn entry.
    std::advance(entry, RandomInt(0, int32_t(table.size()) - 1));
    return entry->second;
}

// A stage naming no skin of its own gives the empty skin.
std::string OrderQueue::randomSkin(const std::vector<std::string>& skins,
                                   int32_t StageSettings::*count) const {
    const StageSettings* stage = currentStage();
    if (skins.empty() || !stage || stage->*count <= 0) return {};
    // With skin counts of 2 and 3, the second stage has offset 2 and draws from entries 2 to 4.
    size_t offset = 0;
    for (size_t i = 0; i < mStageIndex; ++i) offset += size_t(mStages[i].*count);
    if (offset + size_t(stage->*count) > skins.size()) return {};
    return skins[size_t(RandomInt(int32_t(offset), int32_t(offset) + stage->*count - 1))];
}

// Fills mGenerated, which is reused for each order. On false it may be half built, so the caller
// must not hand it on.
bool OrderQueue::GenerateOrder() {
    const StageSettings* stage = currentStage();
    if (!stage) return false;
    int32_t clients = RandomInt(stage->minElf, stage->maxElf);
    mGenerated.counter = 0;
    mGenerated.bikeColor = randomColor();
    mGenerated.bikeType = randomSkin(mBikerSkins, &StageSettings::bikerSkinCount);
    mGenerated.clients.clear();
    for (int32_t i = 0; i < clients; ++i) {
        ClientOrder client;
        client.clientType = randomSkin(mElfSkins, &StageSettings::elfSkinCount);
        std::string toy = GetRandomToy();
        std::string food = GetRandomFood();
        if (toy.empty() || food.empty()) return false;
        // The prefix goes in front, so with "w3" a toy "x" becomes "w3x".
        client.boxOrders.push_back(toy.insert(0, mProductPrefix));
        client.wanted.emplace_back(food.insert(0, mProductPrefix), 1.0f);
        mGenerated.clients.push_back(std::move(client));
    }
    return true;
}

// Draws a product by weight. The chances are laid end to end and the one whose stretch holds the
// random number wins: with chances 1 and 3 the stretches are 0 to 1 and 1 to 4, so 2.5 picks the
// second. The chances need not add up to 1.
std::string ClientOrder::PickProduct() const {
    float total = 0.0f;
    for (const auto& entry : wanted) total += entry.second;
    if (total <= 0.0f) return {};
    // Starts just above 0, because a stretch excludes its lower end and a draw of 0 would match
    // none.
    float r = RandomFloat(0.00001f, total);
    float lower = 0.0f;
    for (const auto& [product, chance] : wanted) {
        float upper = lower + chance;
        if (lower < r && r <= upper) return product;
        lower = upper;
    }
    return {};
}

bool ClientOrder::Equals(const ClientOrder& other) const {
    if (clientType != other.clientType || color != other.color || wanted.size() != other.wanted.size())
        return false;
    // Sorted copies make the order of the wanted products irrelevant, while duplicates still
    // count. Box orders take no part in the comparison.
    auto mine = wanted, theirs = other.wanted;
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    return mine == theirs;
}
