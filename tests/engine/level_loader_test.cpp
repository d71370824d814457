/*
 * Checks the loader that runs one function on a worker thread and hands it a stop flag. Start
 * refuses while a worker is active, the flag only asks the worker to end, and a join waits for it.
 * Atomics let the test and the worker wait for each other without sleeping.
 */
#include "engine/level_loader.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(LevelLoader, StopRequestEndsAWorkerThatWaitsForIt) {
    LevelLoader loader;
    std::atomic<bool> started{false};
    std::atomic<bool> sawStop{false};
    ASSERT_TRUE(loader.Start([&](const std::atomic<bool>& stop) {
        started.store(true, std::memory_order_release);
        while (!stop.load(std::memory_order_acquire)) std::this_thread::yield();
        sawStop.store(true, std::memory_order_release);
    }));
    while (!started.load(std::memory_order_acquire)) std::this_thread::yield();
    EXPECT_TRUE(loader.IsActive());
    EXPECT_FALSE(loader.IsDone());
    EXPECT_FALSE(loader.Start([](const std::atomic<bool>&) {}));  // one loader at a time
    loader.StopAndJoin();
    EXPECT_TRUE(sawStop.load());
    EXPECT_TRUE(loader.IsDone());
    EXPECT_FALSE(loader.IsActive());
}

TEST(LevelLoader, FinishedWorkerIsReplacedWithAFreshStopFlag) {
    LevelLoader loader;
    ASSERT_TRUE(loader.Start([](const std::atomic<bool>&) {}));
    while (!loader.IsDone()) std::this_thread::yield();
    // The request comes after the worker has ended, so it could carry over to the next worker
    // unless Start clears it.
    loader.RequestStop();
    // Starts as true so that false can only come from the second worker having run.
    std::atomic<bool> stopSeen{true};
    ASSERT_TRUE(loader.Start([&](const std::atomic<bool>& stop) { stopSeen = stop.load(); }));
    loader.Join();
    EXPECT_FALSE(stopSeen.load());
}

TEST(LevelLoader, DestructionStopsAndJoinsARunningWorker) {
    std::atomic<bool> finished{false};
    {
        LevelLoader loader;
        loader.Start([&](const std::atomic<bool>& stop) {
            while (!stop.load(std::memory_order_acquire)) std::this_thread::yield();
            finished = true;
        });
    }
    EXPECT_TRUE(finished.load());
}

}  // namespace
