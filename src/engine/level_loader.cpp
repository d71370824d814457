/*
 * Runs one piece of work at a time on a thread, with one flag asking it to stop and another
 * reporting that it has finished.
 */
#include "engine/level_loader.h"

#include <utility>

#include "platform/app_base.h"

LevelLoader::~LevelLoader() {
    StopAndJoin();
}

bool LevelLoader::Start(Work work) {
    if (mThread.joinable()) {
        if (!IsDone()) return false;
        mThread.join();
    }
    mStop.store(false, std::memory_order_release);
    // Cleared before the thread starts; a leftover true from the previous run would make the new
    // load look finished at once.
    mDone.store(false, std::memory_order_release);
    mThread = std::thread([this, work = std::move(work)] {
        if (work) work(mStop);
        mDone.store(true, std::memory_order_release);
    });
    return true;
}

void LevelLoader::Join() {
    if (mThread.joinable()) mThread.join();
}

void LevelLoader::StopAndJoin() {
    RequestStop();
    Join();
}

bool RunFramesUntilLoaded(LevelLoader& loader, platform::AppBase& app) {
    do {
        if (!app.UpdateAppStep() || app.IsShuttingDown()) {
            loader.RequestStop();
            break;
        }
    } while (!loader.IsDone());
    bool cancelled = loader.IsStopRequested() || app.IsShuttingDown();
    loader.Join();
    return cancelled;
}
