#include "engine/game_timer.h"

#include <algorithm>
#include <mutex>
#include <vector>

float gFrameTime = 0.0f;

namespace {

float gGameClock = 0.0f;

// Every existing timer, the newest first. Timers are made and destroyed on the level-load worker as
// well as on the main thread, so the list has a lock; timers are few, so a vector is enough.
struct TimerList {
    std::mutex mutex;
    std::vector<GameTimer*> timers;
};

TimerList& Timers() {
    static TimerList list;
    return list;
}

}  // namespace

float GetGameClock() {
    return gGameClock;
}

void ResetGameClock() {
    gGameClock = 0.0f;
    TimerList& list = Timers();
    std::lock_guard<std::mutex> lock(list.mutex);
    for (GameTimer* timer : list.timers) timer->Start(0.0f);
}

void AdvanceGameClock() {
    gGameClock += gFrameTime;
}

GameTimer::GameTimer() {
    TimerList& list = Timers();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.timers.insert(list.timers.begin(), this);
}

GameTimer::~GameTimer() {
    TimerList& list = Timers();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.timers.erase(std::remove(list.timers.begin(), list.timers.end(), this), list.timers.end());
}

void GameTimer::Start(float seconds) {
    mDeadline = gGameClock + seconds;
}

bool GameTimer::IsRunning() const {
    return gGameClock < mDeadline;
}

void GameTimer::Extend(float seconds) {
    mDeadline += seconds;
}

float GameTimer::GetTimeLeft() const {
    return IsRunning() ? mDeadline - gGameClock : 0.0f;
}
