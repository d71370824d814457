/*
 * Checks countdown timers that are measured against one shared game clock. The fixture sets the
 * global step gFrameTime and moves the clock by calling AdvanceGameClock once per step, so the
 * results depend on no real time. A reset is expected to put the clock back to zero and stop the
 * timers that are alive, even after other threads have created and destroyed timers.
 */
#include "engine/game_timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

class GameClock : public ::testing::Test {
  protected:
    void SetUp() override {
        gFrameTime = 0.0f;
        ResetGameClock();
    }
    void TearDown() override { gFrameTime = 0.0f; }

    void Steps(int count, float step) {
        gFrameTime = step;
        for (int i = 0; i < count; ++i) AdvanceGameClock();
    }
};

TEST_F(GameClock, TimerStartedWithZeroSecondsIsNotRunning) {
    GameTimer timer;
    EXPECT_FALSE(timer.IsRunning());
    timer.Start(0.0f);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.GetTimeLeft(), 0.0f);
}

TEST_F(GameClock, FiveSecondsRunOutWhateverTheStep) {
    for (float step : {0.01f, 0.02f, 0.5f}) {
        ResetGameClock();
        GameTimer timer;
        timer.Start(5.0f);
        // Rounds to the nearest whole count: 500, 250 and 10 steps for the three sizes. Checking
        // two steps before and two after leaves room for the rounding error that many float
        // additions pile up.
        int stepsNeeded = static_cast<int>(5.0f / step + 0.5f);
        Steps(stepsNeeded - 2, step);
        EXPECT_TRUE(timer.IsRunning()) << step;
        Steps(4, step);
        EXPECT_FALSE(timer.IsRunning()) << step;
    }
}

TEST_F(GameClock, ZeroStepNeverRunsATimerDown) {
    GameTimer timer;
    timer.Start(1.0f);
    Steps(1000, 0.0f);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_FLOAT_EQ(timer.GetTimeLeft(), 1.0f);
}

TEST_F(GameClock, ResetStopsEveryTimer) {
    Steps(100, 0.1f);
    GameTimer first;
    GameTimer second;
    first.Start(3.0f);
    second.Start(30.0f);
    ResetGameClock();
    EXPECT_EQ(GetGameClock(), 0.0f);
    EXPECT_FALSE(first.IsRunning());
    EXPECT_FALSE(second.IsRunning());
}

TEST_F(GameClock, DestroyedTimerIsForgottenByReset) {
    GameTimer kept;
    { GameTimer gone; }
    kept.Start(2.0f);
    ResetGameClock();  // must not touch the destroyed timer
    EXPECT_FALSE(kept.IsRunning());
}

TEST_F(GameClock, ExtendMovesTheDeadline) {
    GameTimer timer;
    timer.Start(1.0f);
    // The clock stands near 1.5, half a second past the deadline. Extending by 1 counts from that
    // old deadline, not from now, so about 0.5 is left.
    Steps(15, 0.1f);
    EXPECT_FALSE(timer.IsRunning());
    timer.Extend(1.0f);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_NEAR(timer.GetTimeLeft(), 0.5f, 1e-4f);
}

// Level-load workers make and drop the timers of their objects while the main thread resets the
// clock; every timer still alive afterwards is reset with the rest.
TEST_F(GameClock, TimersMadeOnWorkersStayInTheList) {
    GameTimer kept;
    std::vector<std::unique_ptr<GameTimer>> made[4];
    std::vector<std::thread> workers;
    for (auto& mine : made) {
        workers.emplace_back([&mine] {
            for (int i = 0; i < 2000; ++i) {
                mine.push_back(std::make_unique<GameTimer>());
                // Every second pass also destroys a timer from the middle, so 2000 made less 1000
                // erased leaves 1000 for each worker.
                if (i % 2) mine.erase(mine.begin() + mine.size() / 2);
            }
        });
    }
    for (int i = 0; i < 200; ++i) ResetGameClock();
    for (std::thread& worker : workers) worker.join();

    kept.Start(5.0f);
    for (auto& mine : made)
        for (auto& timer : mine) timer->Start(5.0f);
    ResetGameClock();
    EXPECT_FALSE(kept.IsRunning());
    for (auto& mine : made) {
        EXPECT_EQ(mine.size(), 1000u);
        for (auto& timer : mine) EXPECT_FALSE(timer->IsRunning());
    }
}

}  // namespace
