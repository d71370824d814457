// The worker thread that loads a level while the main thread keeps running frames. The boards start
// it; the engine tells it to stop and joins it at shut-down. It is never killed.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace platform {
class AppBase;
}  // namespace platform

class LevelLoader {
  public:
    // The work gets the stop request to check between its steps.
    using Work = std::function<void(const std::atomic<bool>& stop)>;

    LevelLoader() = default;
    ~LevelLoader();
    LevelLoader(const LevelLoader&) = delete;
    LevelLoader& operator=(const LevelLoader&) = delete;

    // Joins a finished worker and starts a new one; false while the previous one still runs.
    bool Start(Work work);
    // The worker has finished its work (the main thread polls this).
    bool IsDone() const { return mDone.load(std::memory_order_acquire); }
    // A worker was started and has not been joined yet.
    bool IsActive() const { return mThread.joinable(); }
    void RequestStop() { mStop.store(true, std::memory_order_release); }
    bool IsStopRequested() const { return mStop.load(std::memory_order_acquire); }
    // Waits for the worker; nothing happens when none was started.
    void Join();
    void StopAndJoin();

  private:
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mDone{false};
};

// Runs the application's frames, at least one, until the worker is done; a close request stops the
// worker and ends the wait. Then joins it. True when the load was cancelled.
bool RunFramesUntilLoaded(LevelLoader& loader, platform::AppBase& app);
