/*
 * Checks the level event queue against small XML levels in both of its modes: a fixed list of time
 * points, and events drawn at random from templates. The cases share one pattern: load a level,
 * move the queue's clock through the global frame time, look at the event that is due and step
 * past it with Next. The random cases depend on the seed being set before loading, because the
 * first event is already drawn during Load.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "support/xml_text.h"
#include "world/level_event_queue.h"

namespace {

class LevelEventQueueTest : public ::testing::Test {
  protected:
    // The frame time is a global that outlives the fixture, so it goes back to zero for the next
    // test.
    void TearDown() override { gFrameTime = 0.0f; }
    // The mode goes in before the level because the level may override it; a level without a queue
    // leaves it as given here.
    void Load(const char* level, int mode = LevelEventQueue::kTimePoints) {
        mQueue.SetMode(mode);
        mQueue.Load(mXml.Document(level).child("level"));
    }
    // Passes the missing seconds as one frame. With the clock at 5, RunClockTo(15) makes a frame
    // of 10 seconds; the frame time is then zeroed so that a later advance adds nothing by
    // accident.
    void RunClockTo(float seconds) {
        gFrameTime = seconds - mQueue.GetClock();
        mQueue.AdvanceClock();
        gFrameTime = 0.0f;
    }
    std::string Due() const {
        const LevelEvent* event = mQueue.NextDue();
        return event ? event->event : "";
    }

    XmlText mXml;
    LevelEventQueue mQueue;
};

constexpr const char* kTimePoints = R"(<level><events_queue>
  <time_point time="5" type="client" event="first"><param name="coffee"/><param/><param name="tea"/></time_point>
  <time_point time="10" event="second"/>
  <time_point time="3" absolute_time="true" event="third"/>
  <time_point time="4" event="fourth"/>
  <time_point event="untimed"/>
</events_queue></level>)";

TEST_F(LevelEventQueueTest, TimePointsFallDueInDocumentOrder) {
    // The random mode passed here must give way, since the document has a queue that names no
    // mode.
    Load(kTimePoints, LevelEventQueue::kRandom);
    EXPECT_EQ(mQueue.GetMode(), LevelEventQueue::kTimePoints);
    std::vector<float> times;
    for (const auto& event : mQueue.GetEvents()) times.push_back(event->time);
    // A time counts from the event before it unless it is absolute: 5, then 5 + 10 = 15, then 3 as
    // written, then 3 + 4 = 7. The event without a time gets 0, not 7.
    EXPECT_EQ(times, (std::vector<float>{5, 15, 3, 7, 0}));
    const LevelEvent& first = *mQueue.GetEvents().front();
    EXPECT_EQ(first.type, "client");
    // The middle param has no name and is skipped rather than kept as an empty string.
    EXPECT_EQ(first.params, (std::vector<std::string>{"coffee", "tea"}));

    RunClockTo(4.0f);
    EXPECT_EQ(Due(), "");
    RunClockTo(5.0f);
    EXPECT_EQ(Due(), "first");
    mQueue.Next();
    EXPECT_EQ(Due(), "");
    RunClockTo(15.0f);
    // At 15 seconds all four are due, yet they come out as written and not sorted by time:
    // "untimed" with time 0 still waits for the three before it.
    for (const char* name : {"second", "third", "fourth", "untimed"}) {
        EXPECT_EQ(Due(), name);
        mQueue.Next();
    }
    EXPECT_TRUE(mQueue.IsFinished());
    EXPECT_EQ(mQueue.NextDue(), nullptr);
}

TEST_F(LevelEventQueueTest, RestartRewindsAndResetEmpties) {
    Load(kTimePoints);
    RunClockTo(20.0f);
    // Moves the position as well as the clock off the start, so Restart has both to rewind.
    mQueue.Next();
    mQueue.Restart();
    EXPECT_EQ(mQueue.GetClock(), 0.0f);
    RunClockTo(5.0f);
    EXPECT_EQ(Due(), "first");
    mQueue.Reset();
    EXPECT_TRUE(mQueue.IsFinished());
    EXPECT_EQ(mQueue.GetClock(), 0.0f);
}

TEST_F(LevelEventQueueTest, LevelWithoutQueueHasNoEventsAndKeepsTheBoardsMode) {
    Load("<level/>", LevelEventQueue::kRandom);
    EXPECT_TRUE(mQueue.IsFinished());
    EXPECT_EQ(mQueue.GetMode(), LevelEventQueue::kRandom);
}

// Three stand lists of prob 1 with one order each; a sit choice of the given prob.
std::string RandomLevel(const char* sitProb) {
    // The second time point template has prob 0, so it must not be drawn, and its order template
    // does not exist.
    return std::string(R"(<level><events_queue mode="random">
  <templates><order_template name="walkin">
    <stand prob="1">
      <order_list prob="1"><order name="coffee" prob="1"/></order_list>
      <order_list prob="1"><order name="tea" prob="1"/></order_list>
      <order_list prob="1"><order name="cake" prob="1"/></order_list>
    </stand>
    <sit prob=")") +
           sitProb +
           R"("><order_list prob="1"><order name="soup" prob="2"/><order name="pie" prob="2"/></order_list></sit>
  </order_template></templates>
  <stages><stage points="100">
    <time_point_template prob="1" type="client" event="walkin" time_min="2" time_max="4" order_template="walkin"/>
    <time_point_template prob="0" type="never" event="never" order_template="missing"/>
  </stage></stages>
</events_queue></level>)";
}

TEST_F(LevelEventQueueTest, RandomStandOrdersFollowTheDrawnBudget) {
    SeedRandom(1234);
    Load(RandomLevel("0").c_str());
    EXPECT_EQ(mQueue.GetMode(), LevelEventQueue::kRandom);
    std::vector<LevelEvent> events;
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(mQueue.GetEvents().size(), 1u);
        // A copy is needed because random mode holds a single event, which Next replaces.
        events.push_back(*mQueue.GetEvents().front());
        RunClockTo(mQueue.GetClock() + 1.0f);
        mQueue.Next();
    }
    // Replays the draws of each event: template, time, stand budget, one per contributing list, sit.
    SeedRandom(1234);
    std::set<size_t> counts;
    for (size_t i = 0; i < events.size(); ++i) {
        RandomFloat(0, 1);
        // The clock moved on one second per event, so event i was drawn at clock i and its time
        // lies between i + 2 and i + 4.
        float time = RandomFloat(2, 4) + float(i);
        float e = RandomFloat(0, 3);
        // Each list costs its prob of 1 from the budget, and a part of 1 still buys a list: a
        // budget of 1.5 gives "coffee" and "tea".
        size_t expected = e <= 0 ? 0 : e <= 1 ? 1 : e <= 2 ? 2 : 3;
        for (size_t k = 0; k < expected; ++k) RandomFloat(0, 1);
        // The sit draw is used up even with a sit prob of 0; leaving it out would shift the draws
        // of every later event.
        RandomFloat(0, 1);
        EXPECT_EQ(events[i].event, "walkin");
        EXPECT_FLOAT_EQ(events[i].time, time) << i;
        std::vector<std::string> orders{"coffee", "tea", "cake"};
        orders.resize(expected);
        EXPECT_EQ(events[i].params, orders) << "budget " << e;
        counts.insert(expected);
    }
    EXPECT_EQ(counts, (std::set<size_t>{1, 2, 3}));
}

TEST_F(LevelEventQueueTest, SitOrdersComeOnlyWithASitChance) {
    for (const char* sit : {"0", "1000"}) {
        SeedRandom(99);
        mQueue.Reset();
        Load(RandomLevel(sit).c_str());
        int withSit = 0;
        for (int i = 0; i < 50; ++i) {
            const LevelEvent& event = *mQueue.GetEvents().front();
            // Sit orders follow the stand orders, so the last param tells whether there is one.
            const std::string& last = event.params.back();
            withSit += last == "soup" || last == "pie";
            mQueue.Next();
        }
        // Together the two checks fail for a count between 1 and 40 in either round: prob 0 must
        // give none, prob 1000 more than 40 of 50.
        EXPECT_EQ(withSit > 40, std::string(sit) != "0") << sit;
        EXPECT_EQ(withSit == 0, std::string(sit) == "0") << sit;
    }
}

TEST_F(LevelEventQueueTest, RandomModeWithoutTemplatesGeneratesNothing) {
    Load(R"(<level><events_queue mode="random"><stages><stage/></stages></events_queue></level>)");
    EXPECT_TRUE(mQueue.IsFinished());
    mQueue.Next();
    EXPECT_TRUE(mQueue.IsFinished());
}

TEST_F(LevelEventQueueTest, SameSeedGivesTheSameEvents) {
    auto run = [&] {
        // Seed, reset and load must stay in this order: Load draws the first event, and Reset
        // returns the clock to 0, from which event times count.
        SeedRandom(5);
        mQueue.Reset();
        Load(RandomLevel("1").c_str());
        std::vector<std::string> seen;
        for (int i = 0; i < 20; ++i) {
            const LevelEvent& event = *mQueue.GetEvents().front();
            seen.push_back(std::to_string(event.time));
            seen.insert(seen.end(), event.params.begin(), event.params.end());
            mQueue.Next();
        }
        return seen;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
