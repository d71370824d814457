// Runs the real application frame by frame on a fake clock, headless, with input fed through SDL's
// event queue: the driver of the tests that play the game.
#pragma once

#include <cstdint>
#include <string>

#include "platform/app_base.h"
#include "platform/widgets/widget.h"  // MouseButton

namespace platform {

// Time that moves only when the loop sleeps or the test says so.
class FakeClock : public AppClock {
  public:
    uint64_t NowMs() override { return mNow; }
    void SleepMs(uint32_t ms) override {
        mNow += ms;
        mSlept += ms;
        ++mSleeps;
    }
    void Advance(uint64_t ms) { mNow += ms; }
    uint64_t GetSleptMs() const { return mSlept; }
    int GetSleepCount() const { return mSleeps; }

  private:
    uint64_t mNow = 1000;
    uint64_t mSlept = 0;
    int mSleeps = 0;
};

class TestDriver {
  public:
    explicit TestDriver(AppBase& app) : mApp(app) {}
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    // Installs the fake clock, runs the application's Init headless and starts its loading thread.
    bool Init();

    // Runs one pass of the main loop per frame; each pass sleeps on the fake clock up to the next
    // 10 ms step. False once the application is closing.
    bool Step(int frames = 1);
    // Steps until LoadingCompleted ran; while the loading thread works it is waited for in real time.
    bool WaitForLoading(int maxFrames = 100);

    // Input at logical screen coordinates, taken by the next Step.
    void MouseMove(int x, int y);
    void MouseDown(int x, int y, MouseButton button = MouseButton::Left, int clicks = 1);
    void MouseUp(int x, int y, MouseButton button = MouseButton::Left, int clicks = 1);
    void Click(int x, int y, MouseButton button = MouseButton::Left);
    void DoubleClick(int x, int y);
    void MouseWheel(int delta);
    void KeyDown(int sdlKeycode, uint16_t modifiers = 0);
    void KeyUp(int sdlKeycode, uint16_t modifiers = 0);
    void TypeText(const std::string& utf8);
    void SetFocus(bool gained);  // the window gains or loses the keyboard focus
    void Close();                // the window's close request

    FakeClock& GetClock() { return *mClock; }
    AppBase& GetApp() { return mApp; }

  private:
    bool ToWindow(int x, int y, int& windowX, int& windowY, uint32_t& windowId);
    uint32_t WindowId();
    void PushButton(bool down, int x, int y, MouseButton button, int clicks);
    void PushKey(bool down, int sdlKeycode, uint16_t modifiers);

    AppBase& mApp;
    FakeClock* mClock = nullptr;  // owned by the application
};

}  // namespace platform
