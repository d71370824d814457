// The level's timetable of events from its "events_queue": fixed time points, or one event at a time
// drawn from weighted stage and order templates. The board offers the due event to the game and
// moves on only when the game takes it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/xml.h"

struct LevelEvent {
    float time = 0.0f;
    std::string type, event;
    std::vector<std::string> params;
};

class LevelEventQueue {
  public:
    enum Mode { kTimePoints = 1, kRandom = 2 };

    void SetMode(int mode) { mMode = mode; }
    int GetMode() const { return mMode; }

    void Load(XmlNode level);
    // Start of play: clock 0, first event, first stage.
    void Restart();
    // Level unload: everything loaded is gone.
    void Reset();
    // By gFrameTime.
    void AdvanceClock();
    bool IsFinished() const { return mCursor >= mEvents.size(); }
    // The event at the cursor once its time has come, else null.
    const LevelEvent* NextDue() const;
    void Next();

    float GetClock() const { return mClock; }
    const std::vector<std::unique_ptr<LevelEvent>>& GetEvents() const { return mEvents; }

  private:
    struct WeightedOrder {
        std::string name;
        float prob = 0.0f;
    };
    struct OrderList {
        float prob = 0.0f, total = 0.0f;
        std::vector<WeightedOrder> orders;
    };
    struct OrderChoice {
        float prob = 0.0f, total = 0.0f;
        std::vector<OrderList> lists;
    };
    struct OrderTemplate {
        std::string name;
        OrderChoice stand, sit;
    };
    struct TimePointTemplate {
        float prob = 0.0f, timeMin = 0.0f, timeMax = 0.0f;
        std::string type, event;
        const OrderTemplate* orders = nullptr;
    };
    struct Stage {
        int32_t points = 0;
        float total = 0.0f;
        std::vector<TimePointTemplate> templates;
    };

    void loadTimePoints(XmlNode queue);
    void loadRandom(XmlNode queue);
    // False when the current stage has nothing to draw from.
    bool generate(LevelEvent& event);
    void addOrders(const OrderChoice& choice, float budget, std::vector<std::string>& params);

    int mMode = kTimePoints;
    std::vector<std::unique_ptr<LevelEvent>> mEvents;
    size_t mCursor = 0;
    float mClock = 0.0f;
    std::vector<std::unique_ptr<LevelEvent>> mSpare;
    std::vector<Stage> mStages;
    size_t mStage = 0;
    std::map<std::string, std::unique_ptr<OrderTemplate>> mOrderTemplates;
};
