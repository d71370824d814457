/*
 * Drives the main loop on one thread while resources load on another, the two signalling through
 * atomic flags. A pass of UpdateAppStep handles SDL events and a termination signal, finishes
 * loading, runs the due steps, draws at most one frame and sleeps. Each step updates the widgets
 * and records their drawing calls into mFrame; DrawFrame replays that list if it differs from
 * mShown or a redraw was forced, then swaps the two. Init has to succeed first: without a widget
 * manager a pass returns false at once.
 */
#include "platform/app_base.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <mutex>

#include "platform/draw/draw_list.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "platform/files/options_store.h"
#include "platform/log.h"
#include "platform/utf.h"
#include "platform/widgets/keys.h"
#include "platform/widgets/widget_manager.h"
#include "platform/window/renderer.h"

namespace platform {

namespace {

// Set by the signal handler, taken by the main loop.
std::atomic<bool> gTerminateSignalled{false};
// The handler can interrupt any code, so an atomic that used a lock inside could deadlock there.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnTerminateSignal(int) {
    // Only the flag is set here, because logging and closing are not allowed in a signal handler;
    // UpdateAppStep does both on its next pass.
    gTerminateSignalled.store(true, std::memory_order_release);
}

void InstallSignalHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = OnTerminateSignal;
        sigemptyset(&action.sa_mask);
        // System calls that can be restarted carry on after the handler instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
    });
}

class SteadyClock : public AppClock {
  public:
    uint64_t NowMs() override {
        // The steady clock does not follow changes of the system time, which would otherwise stall
        // the steps or make them run in a burst.
        auto since = std::chrono::steady_clock::now().time_since_epoch();
        return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }
    void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

// Windows counts clicks as 1, 2 (double), then 1, 2 again; the right button's counts are negative.
int ClickCount(const SDL_MouseButtonEvent& button) {
    // SDL goes on counting quick clicks, so its 1, 2, 3, 4 become 1, 2, 1, 2 here.
    int clicks = button.clicks >= 2 && button.clicks % 2 == 0 ? 2 : 1;
    switch (button.button) {
        case SDL_BUTTON_LEFT:
            return clicks;
        case SDL_BUTTON_RIGHT:
            return -clicks;
        case SDL_BUTTON_MIDDLE:
            return 3;
        default:
            // Zero stands for a button the widgets do not know; ProcessEvents drops its events.
            return 0;
    }
}

// Keys that also type a control character on Windows: backspace, tab, enter, escape, Ctrl+letter.
char16_t ControlCharacter(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_BACKSPACE:
            return u'\b';
        case SDLK_TAB:
            return u'\t';
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return u'\r';
        case SDLK_ESCAPE:
            return 27;
        default:
            break;
    }
    bool ctrlOnly = (key.mod & KMOD_CTRL) && !(key.mod & KMOD_ALT);
    // Ctrl+C gives 'c' - 'a' + 1 = 3. SDL sends no text event for control characters, so they
    // reach KeyChar only this way.
    if (ctrlOnly && key.sym >= SDLK_a && key.sym <= SDLK_z) return char16_t(key.sym - SDLK_a + 1);
    return 0;
}

// Where the display does not say.
constexpr int kDefaultRefreshRate = 60;

int DisplayRefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode;
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    // SDL reports a rate of 0 when it is unknown, and a negative index when the window's display
    // cannot be found; the first case falls back to 60, the second to display 0.
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return kDefaultRefreshRate;
}

}  // namespace

AppBase::AppBase()
    : mClock(std::make_unique<SteadyClock>()),
      mFrame(std::make_unique<DrawList>()),
      mShown(std::make_unique<DrawList>()) {}

AppBase::~AppBase() {
    // Destroying a std::thread that is still joinable would terminate the program.
    StopLoading();
}

void AppBase::SetTitle(const std::u16string& title) {
    // Kept even without a renderer, so that Init can give it to the window it creates.
    mTitle = title;
    if (mRenderer) mRenderer->SetTitle(Utf16ToUtf8(title));
}

void AppBase::SetWindowIcon(Image* icon) {
    if (icon && mRenderer) mRenderer->SetIcon(*icon);
}

bool AppBase::CopyToClipboard(const std::u16string& text) {
    if (!mRenderer || SDL_SetClipboardText(Utf16ToUtf8(text).c_str()) != 0) {
        LogLine(std::string("The clipboard could not be set: ") + SDL_GetError());
        return false;
    }
    return true;
}

void AppBase::SetClock(std::unique_ptr<AppClock> clock) {
    if (!clock) return;
    mClock = std::move(clock);
    // The new clock may count from another origin, so the next pass starts the step schedule
    // afresh from its first reading.
    mStepClockStarted = false;
}

bool AppBase::Init() {
    mHeadless = IsHeadlessRequested();
    InstallSignalHandlers();
    auto renderer = std::make_unique<Renderer>();
    std::string title = mTitle.empty() ? mProductName : Utf16ToUtf8(mTitle);
    // The renderer stays local until its window exists, so a failed Init leaves mRenderer empty.
    if (!renderer->Create(title, mWidth, mHeight, mWindowed, mHeadless)) return false;
    mRenderer = std::move(renderer);
    // Read back, since the renderer may have ended up in another mode than the one asked for.
    mWindowed = mRenderer->IsWindowed();
    UpdateRefreshRate();
    mWidgetManager = std::make_unique<WidgetManager>(mWidth, mHeight);
    mOptions = std::make_unique<OptionsStore>(OptionsStore::DefaultPath(mRegistryKey));
    // Turns on the SDL_TEXTINPUT events from which ProcessEvents feeds typed text to KeyChar.
    SDL_StartTextInput();
    return true;
}

void AppBase::SetWindowed(bool windowed) {
    if (!mRenderer) {
        mWindowed = windowed;
        return;
    }
    mRenderer->SetWindowed(windowed);
    mWindowed = mRenderer->IsWindowed();
    UpdateRefreshRate();
    InvalidateScreen();
}

bool AppBase::WindowFitsDesktop() const {
    return mRenderer && mRenderer->WindowFitsDesktop();
}

// A renderer that waits for the display refresh in its present limits the draws by itself. SDL's
// software renderer would only sleep in the present for it; the loop's own limit does the same
// without holding up the steps.
void AppBase::UpdateRefreshRate() {
    if (!mRenderer || mHeadless) return;
    mVsync = !mRenderer->IsSoftware() && SDL_RenderSetVSync(mRenderer->GetSdlRenderer(), 1) == 0;
    // With vsync the present itself waits, and 0 switches off the limit in IsRefreshDue.
    mRefreshRate = mVsync ? 0 : DisplayRefreshRate(mRenderer->GetWindow());
}

void AppBase::Start() {
    StartLoading();
    while (UpdateAppStep()) {
    }
    StopLoading();
}

void AppBase::StartLoading() {
    // A second call starts no second thread, neither while the first is running nor after loading
    // has finished.
    if (mLoadingThread.joinable() || IsLoadingDone()) return;
    mLoadingThread = std::thread([this] {
        LoadResources();
        // The thread's last act, so the join that follows in CompleteLoadingIfDone holds up the
        // main loop only for the thread's exit.
        mLoadingDone.store(true, std::memory_order_release);
    });
}

void AppBase::StopLoading() {
    // May be called repeatedly: after a join the thread is no longer joinable. A load that is
    // joined here does not get its LoadingCompleted call.
    if (!mLoadingThread.joinable()) return;
    // Loaders that poll the close request end early.
    mCloseRequested.store(true, std::memory_order_release);
    mLoadingThread.join();
}

void AppBase::UpdateFrame() {
    if (mWidgetManager) mWidgetManager->UpdateFrame();
}

void AppBase::Shutdown() {
    mShutdown.store(true, std::memory_order_release);
}

void AppBase::RequestClose() {
    // Recorded before Shutdown, which a derived class may override to refuse; the record lets
    // CompleteLoadingIfDone ask again.
    mCloseRequested.store(true, std::memory_order_release);
    Shutdown();
}

bool AppBase::UpdateAppStep() {
    if (!mWidgetManager || IsShuttingDown()) return false;
    ProcessEvents();
    // The exchange clears the flag as it reads it, so a signal is acted on once.
    if (gTerminateSignalled.exchange(false, std::memory_order_acq_rel)) {
        LogLine("Termination signal: closing");
        RequestClose();
    }
    // Comes before the steps, so that a load found finished in this pass is completed before the
    // next UpdateFrame.
    CompleteLoadingIfDone();
    if (IsShuttingDown()) return false;
    // Without a step there is no new recording, so there is nothing to draw.
    if (RunDueSteps() > 0 && !IsShuttingDown()) DrawFrame();
    if (IsShuttingDown()) return false;
    SleepUntilNextStep();
    return true;
}

void AppBase::ProcessEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                RequestClose();
                break;
            case SDL_MOUSEMOTION:
                mWidgetManager->MouseMove(event.motion.x, event.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int clicks = ClickCount(event.button);
                if (clicks == 0) break;
                if (event.type == SDL_MOUSEBUTTONDOWN)
                    mWidgetManager->MouseDown(event.button.x, event.button.y, clicks);
                else
                    mWidgetManager->MouseUp(event.button.x, event.button.y, clicks);
                break;
            }
            case SDL_MOUSEWHEEL: {
                // A flipped wheel reports the opposite sign, which is turned back here. Purely
                // horizontal scrolling gives 0 and is dropped.
                int delta = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
                if (delta != 0) mWidgetManager->MouseWheel(delta);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                int key = VirtualKeyFromSdl(event.key.keysym.sym);
                if (event.type == SDL_KEYUP) {
                    if (key != 0) mWidgetManager->KeyUp(key);
                    break;
                }
                // The key goes before its character, the order in which Windows sends the two
                // messages.
                if (key != 0) mWidgetManager->KeyDown(key);
                if (char16_t ch = ControlCharacter(event.key.keysym)) mWidgetManager->KeyChar(ch);
                break;
            }
            case SDL_TEXTINPUT:
                // A character beyond the 16-bit range arrives as two KeyChar calls, one for each
                // half of its surrogate pair.
                for (char16_t unit : Utf8ToUtf16(event.text.text)) mWidgetManager->KeyChar(unit);
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_LEAVE:
                        mWidgetManager->MouseExit();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        mWidgetManager->SetAppFocus(true);
                        OnActivate();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // The release of a key held now goes to another window, so without the
                        // reset the key would stay down here.
                        mWidgetManager->ResetKeyStates();
                        mWidgetManager->SetAppFocus(false);
                        OnDeactivate();
                        break;
                    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                        // The window may have moved to a display with another refresh rate.
                        UpdateRefreshRate();
                        InvalidateScreen();
                        break;
                    // The window system may have lost what the window showed.
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESTORED:
                        InvalidateScreen();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // A comparison of drawing calls cannot notice lost pixels, so the redraw has to be
                // forced.
                InvalidateScreen();
                break;
            default:
                break;
        }
    }
}

void AppBase::CompleteLoadingIfDone() {
    if (mLoadingCompletedRan || !mLoadingThread.joinable() || !IsLoadingDone()) return;
    mLoadingThread.join();
    // Set before the callback, so code inside LoadingCompleted, or a nested pass it starts,
    // already sees loading as completed.
    mLoadingCompletedRan = true;
    LoadingCompleted();
    // A close request that came while loading was refused then; it is taken now.
    if (IsCloseRequested()) Shutdown();
}

int AppBase::RunDueSteps() {
    uint64_t now = mClock->NowMs();
    if (!mStepClockStarted) {
        mNextStepMs = now;
        mStepClockStarted = true;
    }
    int steps = 0;
    // With the next step at 100 and the clock at 137, the steps of 100, 110, 120 and 130 run and
    // the next is due at 140.
    while (now >= mNextStepMs && steps < kMaxCatchUpSteps && !IsShuttingDown()) {
        // Moved on first, so that a nested pass from inside UpdateFrame does not run this step again.
        mNextStepMs += kUpdateStepMs;
        ++steps;
        ++mUpdateCount;
        UpdateFrame();
        // Every step, drawn or not: the board's pick pass runs inside its draw.
        if (!IsShuttingDown()) mFrameRecorded = RecordFrame(*mFrame);
    }
    // Still behind after the last permitted step: with the next step at 100 and the clock at 200,
    // five steps lead to 150, and the rest are dropped by moving on to 210.
    if (now >= mNextStepMs) mNextStepMs = now + kUpdateStepMs;
    return steps;
}

void AppBase::SleepUntilNextStep() {
    uint64_t now = mClock->NowMs();
    // The comparison also guards the unsigned subtraction, which would wrap when the step is
    // already due.
    if (mNextStepMs > now) mClock->SleepMs(uint32_t(mNextStepMs - now));
}

void AppBase::DrawFrame() {
    if (mDrawing || !mRenderer || !mFrameRecorded) return;
    if (!mRedrawNeeded && mFrame->SameCalls(*mShown)) {
        mFrameRecorded = false;
        return;
    }
    // Left for a later step, which records the frame anew.
    if (!IsRefreshDue()) {
        // mRedrawNeeded is left as it is, so a forced redraw survives until the refresh is due.
        mFrameRecorded = false;
        return;
    }
    DrawFrameContents(*mFrame);
    mRenderer->Present();
    // The lists change places: mShown now holds what is on screen, and the old one is cleared by
    // the next RecordFrame.
    mShown->Swap(*mFrame);
    mFrameRecorded = false;
    mRedrawNeeded = false;
    // Taken after the present, so time spent waiting in it does not count towards the next
    // interval.
    mLastDrawMs = mClock->NowMs();
    ++mDrawnFrameCount;
}

bool AppBase::IsRefreshDue() const {
    if (mRefreshRate <= 0 || mDrawnFrameCount == 0) return true;
    uint64_t now = mClock->NowMs();
    // At 60 Hz, 10 ms give 600 and are too early, while 20 ms give 1200 and are due. A clock
    // reading before the last draw, possible after SetClock, counts as due.
    return now < mLastDrawMs || (now - mLastDrawMs) * uint64_t(mRefreshRate) >= 1000;
}

bool AppBase::RecordFrame(DrawList& frame) {
    if (mDrawing || !mRenderer || !mWidgetManager) return false;
    // Widget code that runs a nested pass while it draws would otherwise clear the list that is
    // being filled.
    mDrawing = true;
    frame.Clear();
    {
        // The inner block ends the recording before mDrawing is cleared.
        DrawList::Recording recording(frame);
        Graphics screen(mRenderer.get(), &frame);
        mWidgetManager->DrawScreen(screen);
        // A Graphics of its own keeps settings made by the widgets out of the overlay, which is
        // recorded last and so lies on top.
        Graphics overlay(mRenderer.get(), &frame);
        DrawOverlay(overlay);
    }
    mDrawing = false;
    return true;
}

void AppBase::DrawFrameContents(const DrawList& frame) {
    mRenderer->Clear();
    frame.Replay(mRenderer.get());
}

bool AppBase::CaptureFrame(Image& out) {
    // Uses its own list, so mFrame, mShown and the frame count stay as they are, although the
    // widgets' drawing code does run again. RecordFrame goes first: if it fails, no capture is
    // begun, and its success also means that mRenderer is set.
    DrawList frame;
    if (!RecordFrame(frame) || !mRenderer->BeginCapture()) return false;
    DrawFrameContents(frame);
    return mRenderer->EndCapture(out);
}

bool AppBase::SaveFramePng(const std::string& path) {
    Image frame;
    return CaptureFrame(frame) && frame.SavePng(path);
}

bool AppBase::ReadShownFrame(Image& out) {
    SDL_Renderer* renderer = mRenderer ? mRenderer->GetSdlRenderer() : nullptr;
    SDL_RendererInfo info;
    int width = 0, height = 0;
    // The sizes must match because the pixels are copied one to one, without scaling.
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE) ||
        SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width != mWidth || height != mHeight)
        return false;
    out.Resize(mWidth, mHeight);
    // The row length is the width times 4, as ARGB8888 takes four bytes a pixel.
    if (out.IsEmpty() ||
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.GetPixels(), mWidth * 4) != 0) {
        LogLine(std::string("The frame on screen could not be read back: ") + SDL_GetError());
        return false;
    }
    // SDL wrote straight into the pixel memory, so the image has to be told of the change.
    out.MarkPixelsChanged();
    return true;
}

}  // namespace platform
