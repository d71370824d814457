#include "engine/game_timer.h"

#include <algorithm>
#include <vector>

float gFrameTime = 0.0f;

namespace {

float gGameClock = 0.0f;

// Newest timer first; timers are few, so a vector is enough.
std::vector<GameTimer*>& TimerList() {
    static std::vector<GameTimer*> timers;
    return timers;
}

}  // namespace

float GetGameClock() {
    return gGameClock;
}

void ResetGameClock() {
    gGameClock = 0.0f;
    for (GameTimer* timer : TimerList()) timer->Start(0.0f);
}

void AdvanceGameClock() {
    gGameClock += gFrameTime;
}

GameTimer::GameTimer() {
    auto& timers = TimerList();
    timers.insert(timers.begin(), this);
}

GameTimer::~GameTimer() {
    auto& timers = TimerList();
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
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
