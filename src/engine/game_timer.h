// The game clock: play time in seconds that only advances by the board's frame step, and the
// countdown timers measured on it.
//
// Threads: a timer may be made and destroyed on any thread (a level-load worker makes the timers of
// its objects); the clock, gFrameTime, ResetGameClock and every other call of a timer belong to the
// main thread. A timer made on a worker is only used once the worker has been joined.
#pragma once

// The frame step of the current play step in seconds; 0 while the level is paused or not playing.
extern float gFrameTime;

// Seconds of play since the last ResetGameClock.
float GetGameClock();
// Clock back to 0; every existing timer is started with 0 seconds.
void ResetGameClock();
// The clock grows by gFrameTime.
void AdvanceGameClock();

// A deadline on the game clock. Every timer registers itself so that ResetGameClock restarts all.
class GameTimer {
  public:
    GameTimer();
    ~GameTimer();
    GameTimer(const GameTimer&) = delete;
    GameTimer& operator=(const GameTimer&) = delete;

    void Start(float seconds);
    bool IsRunning() const;
    void Extend(float seconds);
    // Seconds until the deadline while running, else 0.
    float GetTimeLeft() const;

  private:
    float mDeadline = 0.0f;
};
