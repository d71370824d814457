/*
 * Reads a level's events and hands them out one at a time against a clock that AdvanceClock moves.
 * In time point mode the whole list is loaded and a cursor walks along it; in random mode Next
 * swaps the current event for a fresh draw from the current stage. NextDue only looks, so an event
 * stays due until Next is called. Stage templates hold plain pointers to order templates, so the
 * order templates load first.
 */
#include "world/level_event_queue.h"

#include "engine/game_timer.h"
#include "engine/helpers.h"

namespace {

// In bytes. An order template's name and a stage's reference to it are cut alike, so long names
// still match.
constexpr size_t kTextLimit = 127;

std::string readText(XmlNode node, const char* name) {
    std::string text;
    ReadAttributeString(node, name, text);
    if (text.size() > kTextLimit) text.resize(kTextLimit);
    return text;
}

float readFloat(XmlNode node, const char* name) {
    float value = 0.0f;
    ReadAttributeFloat(node, name, value);
    return value;
}

// Walks from the first entry, taking off weights below r, round to the first again after the last.
template <typename List, typename Weight>
size_t weightedPick(const List& list, float total, Weight weight) {
    // With weights 1, 2 and 1 and r = 2.5, the first entry takes off 1; the remaining 1.5 is
    // within the second weight, so index 1 is returned. The list must not be empty, because
    // list[0] is read at once; both callers check this.
    float r = RandomFloat(0.0f, total);
    size_t at = 0;
    // Bounded so that a list of zero weights still stops.
    for (size_t steps = 0; weight(list[at]) < r && steps < 4 * list.size() + 64; ++steps) {
        r -= weight(list[at]);
        at = (at + 1) % list.size();
    }
    return at;
}

}  // namespace

void LevelEventQueue::Load(XmlNode level) {
    XmlNode queue = level.child("events_queue");
    // A level without the element leaves the mode and the events as they were.
    if (!queue) return;
    mMode = readText(queue, "mode") == "random" ? kRandom : kTimePoints;
    if (mMode == kRandom)
        loadRandom(queue);
    else
        loadTimePoints(queue);
}

void LevelEventQueue::loadTimePoints(XmlNode queue) {
    float running = 0.0f;
    for (XmlNode element : queue.children("time_point")) {
        auto event = std::make_unique<LevelEvent>();
        bool absolute = false;
        ReadAttributeBool(element, "absolute_time", absolute);
        float time = 0.0f;
        if (ReadAttributeFloat(element, "time", time)) {
            // Times of 5, 3, absolute 20 and 2 give 5, 8, 20 and 22. When no time is read, running
            // stays put and the event keeps time 0, so it is due as soon as the cursor reaches it.
            running = absolute ? time : running + time;
            event->time = running;
        }
        event->type = readText(element, "type");
        event->event = readText(element, "event");
        for (XmlNode param : element.children("param")) {
            std::string name;
            if (ReadAttributeString(param, "name", name)) event->params.push_back(name);
        }
        mEvents.push_back(std::move(event));
    }
    mCursor = 0;
}

void LevelEventQueue::loadRandom(XmlNode queue) {
    auto loadChoice = [](XmlNode node, OrderChoice& choice) {
        choice.prob = readFloat(node, "prob");
        for (XmlNode element : node.children("order_list")) {
            OrderList list;
            list.prob = readFloat(element, "prob");
            for (XmlNode order : element.children("order")) {
                list.orders.push_back({readText(order, "name"), readFloat(order, "prob")});
                list.total += list.orders.back().prob;
            }
            choice.total += list.prob;
            choice.lists.push_back(std::move(list));
        }
    };
    ForEachXmlNode(queue, "templates/order_template", [&](XmlNode element) {
        auto orders = std::make_unique<OrderTemplate>();
        orders->name = readText(element, "name");
        loadChoice(element.child("stand"), orders->stand);
        if (XmlNode sit = element.child("sit")) loadChoice(sit, orders->sit);
        // Copied out so that the key does not depend on orders, which the same call moves from.
        // With a repeated name, emplace keeps the first template.
        std::string name = orders->name;
        mOrderTemplates.emplace(name, std::move(orders));
        return true;
    });
    ForEachXmlNode(queue, "stages/stage", [&](XmlNode element) {
        Stage stage;
        ReadAttributeInt(element, "points", stage.points);
        for (XmlNode node : element.children("time_point_template")) {
            TimePointTemplate point;
            point.prob = readFloat(node, "prob");
            point.type = readText(node, "type");
            point.event = readText(node, "event");
            point.timeMin = readFloat(node, "time_min");
            point.timeMax = readFloat(node, "time_max");
            auto orders = mOrderTemplates.find(readText(node, "order_template"));
            // The template lives on the heap under mOrderTemplates, so this pointer holds until
            // Reset. An unknown name leaves it null, and the event is then drawn without params.
            if (orders != mOrderTemplates.end()) point.orders = orders->second.get();
            stage.total += point.prob;
            stage.templates.push_back(point);
        }
        mStages.push_back(std::move(stage));
        return true;
    });
    mStage = 0;
    // On an empty queue this retires nothing and just draws the first event.
    Next();
}

// Loaded events stay in place, including the one that Load drew ahead in random mode.
void LevelEventQueue::Restart() {
    mClock = 0.0f;
    mCursor = 0;
    mStage = 0;
    mSpare.clear();
}

// Stages point into the order templates, so both are dropped together. The mode is left alone.
void LevelEventQueue::Reset() {
    mEvents.clear();
    mSpare.clear();
    mOrderTemplates.clear();
    mStages.clear();
    Restart();
}

void LevelEventQueue::AdvanceClock() {
    mClock += gFrameTime;
}

const LevelEvent* LevelEventQueue::NextDue() const {
    if (IsFinished()) return nullptr;
    const LevelEvent* event = mEvents[mCursor].get();
    // In random mode Next reuses this object, so a caller must finish with the pointer, or copy
    // from it, before calling Next.
    return event->time <= mClock ? event : nullptr;
}

void LevelEventQueue::Next() {
    if (mMode != kRandom) {
        if (!IsFinished()) ++mCursor;
        return;
    }
    if (!IsFinished()) {
        // The retired event goes to mSpare and is taken back just below, so repeated draws reuse
        // one allocation; assigning a blank LevelEvent clears its old params.
        mSpare.push_back(std::move(mEvents[mCursor]));
        mEvents.erase(mEvents.begin() + std::ptrdiff_t(mCursor));
    }
    std::unique_ptr<LevelEvent> event;
    if (mSpare.empty()) {
        event = std::make_unique<LevelEvent>();
    } else {
        event = std::move(mSpare.back());
        mSpare.pop_back();
        *event = LevelEvent();
    }
    if (generate(*event)) {
        // generate gives a delay, made absolute here: a delay of 4 drawn at clock 30 falls due at
        // 34.
        event->time += mClock;
        mEvents.push_back(std::move(event));
    } else {
        mSpare.push_back(std::move(event));
    }
    mCursor = 0;
}

bool LevelEventQueue::generate(LevelEvent& event) {
    if (mStage >= mStages.size() || mStages[mStage].templates.empty()) return false;
    const Stage& stage = mStages[mStage];
    const TimePointTemplate& point =
        stage.templates[weightedPick(stage.templates, stage.total, [](const auto& t) { return t.prob; })];
    event.type = point.type;
    event.event = point.event;
    event.time = RandomFloat(point.timeMin, point.timeMax);
    if (!point.orders) return true;
    const OrderTemplate& orders = *point.orders;
    addOrders(orders.stand, RandomFloat(0.0f, orders.stand.total), event.params);
    // With stand 3 and sit 1 the roll spans 0 to 4 and passes 3 about one time in four. Without a
    // "sit" element its prob is 0, so the roll cannot pass stand's.
    if (RandomFloat(0.0f, orders.stand.prob + orders.sit.prob) > orders.stand.prob)
        addOrders(orders.sit, RandomFloat(0.0f, orders.sit.total), event.params);
    return true;
}

void LevelEventQueue::addOrders(const OrderChoice& choice, float budget, std::vector<std::string>& params) {
    // Each list visited gives one order and takes its prob off the budget. A budget of 1.2 over
    // probs 1, 0.5 and 0.25 falls to 0.2, then to -0.3, so only the first two lists contribute. An
    // empty list adds nothing but still uses up its share.
    for (size_t i = 0; i < choice.lists.size() && budget > 0.0f; ++i) {
        const OrderList& list = choice.lists[i];
        if (!list.orders.empty())
            params.push_back(
                list.orders[weightedPick(list.orders, list.total, [](const auto& o) { return o.prob; })]
                    .name);
        budget -= list.prob;
    }
}
