/*
 * Turns test calls into SDL events and runs the application's loop over them, one UpdateAppStep
 * per frame. Init comes first: it installs the clock and starts the loading that WaitForLoading
 * then follows. Input calls only queue events, so the application reacts in a later Step. Mouse
 * moves and buttons pass through ToWindow, while keys, text, wheel and focus carry just the
 * window's id.
 */
#include "platform/test_driver.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/window/renderer.h"

namespace platform {

namespace {

constexpr int kLoadingWaitMs = 30000;

Uint8 SdlButton(MouseButton button) {
    switch (button) {
        case MouseButton::Right:
            return SDL_BUTTON_RIGHT;
        case MouseButton::Middle:
            return SDL_BUTTON_MIDDLE;
        default:
            return SDL_BUTTON_LEFT;
    }
}

}  // namespace

// False when there is no renderer or window; the callers then drop the mouse event.
bool TestDriver::ToWindow(int x, int y, int& windowX, int& windowY, uint32_t& windowId) {
    Renderer* renderer = mApp.GetRenderer();
    if (!renderer || !renderer->GetWindow()) return false;
    // Mouse events carry window coordinates: with the logical screen drawn at double size and no
    // borders, x 100 goes out as 200.
    SDL_RenderLogicalToWindow(renderer->GetSdlRenderer(), float(x), float(y), &windowX, &windowY);
    windowId = SDL_GetWindowID(renderer->GetWindow());
    return true;
}

// Gives 0 without a window; key, text, wheel and focus events are pushed even then.
uint32_t TestDriver::WindowId() {
    Renderer* renderer = mApp.GetRenderer();
    return renderer && renderer->GetWindow() ? SDL_GetWindowID(renderer->GetWindow()) : 0;
}

TestDriver::~TestDriver() {
    mApp.StopLoading();
}

bool TestDriver::Init() {
    setenv("BUSTLEWORK_HEADLESS", "1", 1);
    auto clock = std::make_unique<FakeClock>();
    // The raw pointer is taken before the move, which hands the clock to the application and
    // leaves the local pointer empty.
    mClock = clock.get();
    mApp.SetClock(std::move(clock));
    if (!mApp.Init()) return false;
    // Nothing from before this run (another application of the same test program) is taken.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    mApp.StartLoading();
    return true;
}

// Stops at the first frame that reports false and leaves the rest unrun; with 0 frames it only
// asks whether the application is shutting down.
bool TestDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        if (!mApp.UpdateAppStep()) return false;
    }
    return !mApp.IsShuttingDown();
}

bool TestDriver::WaitForLoading(int maxFrames) {
    for (int frame = 0; frame < maxFrames && !mApp.IsLoadingCompleted(); ++frame) {
        // Holding each frame until loading is done keeps maxFrames from running out on quick
        // steps; past the limit the frame is stepped anyway.
        for (int waited = 0; !mApp.IsLoadingDone() && waited < kLoadingWaitMs; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!Step()) break;
    }
    return mApp.IsLoadingCompleted();
}

void TestDriver::MouseMove(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    if (!ToWindow(x, y, event.motion.x, event.motion.y, event.motion.windowID)) return;
    SDL_PushEvent(&event);
}

void TestDriver::PushButton(bool down, int x, int y, MouseButton button, int clicks) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    if (!ToWindow(x, y, event.button.x, event.button.y, event.button.windowID)) return;
    event.button.button = SdlButton(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = Uint8(clicks);
    SDL_PushEvent(&event);
}

void TestDriver::MouseDown(int x, int y, MouseButton button, int clicks) {
    PushButton(true, x, y, button, clicks);
}

void TestDriver::MouseUp(int x, int y, MouseButton button, int clicks) {
    PushButton(false, x, y, button, clicks);
}

void TestDriver::Click(int x, int y, MouseButton button) {
    MouseMove(x, y);
    MouseDown(x, y, button, 1);
    MouseUp(x, y, button, 1);
}

// Sends four button events, down and up with count 1 and then with count 2, as SDL reports a real
// double click.
void TestDriver::DoubleClick(int x, int y) {
    Click(x, y);
    MouseDown(x, y, MouseButton::Left, 2);
    MouseUp(x, y, MouseButton::Left, 2);
}

void TestDriver::MouseWheel(int delta) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = WindowId();
    event.wheel.y = delta;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}

void TestDriver::PushKey(bool down, int sdlKeycode, uint16_t modifiers) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = WindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sdlKeycode;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKeycode);
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

void TestDriver::KeyDown(int sdlKeycode, uint16_t modifiers) {
    PushKey(true, sdlKeycode, modifiers);
}

void TestDriver::KeyUp(int sdlKeycode, uint16_t modifiers) {
    PushKey(false, sdlKeycode, modifiers);
}

// SDL carries text in pieces of up to 31 bytes; pieces are cut between UTF-8 sequences.
void TestDriver::TypeText(const std::string& utf8) {
    // One byte is left for the terminating zero, which the zeroed event already holds.
    constexpr size_t kPiece = sizeof(SDL_TextInputEvent::text) - 1;
    size_t start = 0;
    while (start < utf8.size()) {
        size_t end = std::min(utf8.size(), start + kPiece);
        while (end < utf8.size() && end > start && (uint8_t(utf8[end]) & 0xC0) == 0x80) --end;
        // Only malformed text, with 31 continuation bytes after the first byte, backs up to the
        // start; the hard cut then keeps the loop from standing still.
        if (end == start) end = std::min(utf8.size(), start + kPiece);
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = WindowId();
        std::memcpy(event.text.text, utf8.data() + start, end - start);
        SDL_PushEvent(&event);
        start = end;
    }
}

void TestDriver::SetFocus(bool gained) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = WindowId();
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
}

void TestDriver::Close() {
    // Goes in as SDL_QUIT, not as a window event, so it needs no window id.
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

}  // namespace platform
