// The application shell: window, fixed 10 ms update step, drawing, focus, close request and the
// resource-loading thread. The game's application object derives from it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace platform {

class DrawList;
class Graphics;
class Image;
class WidgetManager;
class OptionsStore;
class Renderer;

// Time source of the main loop; the test driver replaces it with a fake clock.
class AppClock {
  public:
    virtual ~AppClock() = default;
    virtual uint64_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
};

class AppBase {
  public:
    static constexpr int kUpdateStepMs = 10;
    // Steps run in one pass at most; after a longer stall the missed steps are dropped.
    static constexpr int kMaxCatchUpSteps = 5;

    AppBase();
    virtual ~AppBase();
    AppBase(const AppBase&) = delete;
    AppBase& operator=(const AppBase&) = delete;

    // Set before Init.
    void SetProductName(const std::string& name) { mProductName = name; }
    void SetProductVersion(const std::string& version) { mProductVersion = version; }
    void SetRegistryKey(const std::string& key) { mRegistryKey = key; }  // "Quillmoor\Bustlework"
    void SetScreenSize(int width, int height) {
        mWidth = width;
        mHeight = height;
    }
    const std::string& GetProductName() const { return mProductName; }
    const std::string& GetProductVersion() const { return mProductVersion; }
    const std::string& GetRegistryKey() const { return mRegistryKey; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

    void SetTitle(const std::u16string& title);
    void SetWindowIcon(Image* icon);
    // Puts the text on the system clipboard; false (and a log line) without a window or on failure.
    bool CopyToClipboard(const std::u16string& text);

    // Creates the window and renderer (the offscreen driver when headless) and the options store.
    virtual bool Init();
    // Starts the resource-loading thread and runs the main loop until the close request is taken.
    void Start();
    // One pass of the main loop: events, the due update steps, a draw when due, then a sleep until the
    // next step. Each step records the frame (the widgets' and the overlay's drawing calls, which runs
    // the pick pass); the frame is drawn and presented only when its calls differ from those of the
    // frame on screen, at most once a pass and once a display refresh. Re-entrant, for code that
    // waits on a worker thread. False once the program is closing.
    bool UpdateAppStep();
    // The two halves of Start around its loop, for drivers that run the passes themselves.
    void StartLoading();
    void StopLoading();  // joins the loading thread

    // Framework callbacks.
    virtual void LoadResources() {}     // resource-loading thread
    virtual void LoadingCompleted() {}  // main thread, once, after the loading thread joined
    virtual void UpdateFrame();         // each 10 ms step: updates the widget tree
    virtual void DrawOverlay(Graphics& g) {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    // The close request (window close, SIGTERM, or the game itself).
    virtual void Shutdown();

    // The close request of the window or of SIGTERM: passed to Shutdown at once, and again right after
    // LoadingCompleted when it arrived while loading.
    void RequestClose();
    bool IsCloseRequested() const { return mCloseRequested.load(std::memory_order_acquire); }

    bool IsLoadingDone() const { return mLoadingDone.load(std::memory_order_acquire); }  // thread ended
    bool IsLoadingCompleted() const { return mLoadingCompletedRan; }                     // callback ran
    bool IsShuttingDown() const { return mShutdown.load(std::memory_order_acquire); }
    bool IsHeadless() const { return mHeadless; }
    bool IsWindowed() const { return mWindowed; }
    void SetWindowed(bool windowed);  // desktop full screen, letterboxed, when false
    // Whether the desktop has room for the game's window with its frame; false without a window.
    bool WindowFitsDesktop() const;
    uint64_t GetUpdateCount() const { return mUpdateCount; }
    // Frames drawn and presented on screen since Init; a captured frame (SaveFramePng) is not one.
    uint64_t GetDrawnFrameCount() const { return mDrawnFrameCount; }
    int GetFrameTimeMs() const { return kUpdateStepMs; }
    // Draws at most this many frames a second by the loop's clock; 0 leaves one draw a pass. Init sets
    // the display's refresh rate when the renderer does not wait for it itself (vsync), and 0 headless,
    // where there is no display; a test sets it to see the limit on the fake clock.
    void SetRefreshRate(int hz) { mRefreshRate = hz > 0 ? hz : 0; }
    int GetRefreshRate() const { return mRefreshRate; }
    // The next pass with a step draws, whether or not the frame's calls changed.
    void InvalidateScreen() { mRedrawNeeded = true; }

    WidgetManager* GetWidgetManager() { return mWidgetManager.get(); }
    OptionsStore* GetOptions() { return mOptions.get(); }
    Renderer* GetRenderer() { return mRenderer.get(); }
    void SetClock(std::unique_ptr<AppClock> clock);
    AppClock* GetClock() { return mClock.get(); }

    // Draws the current frame into an image of the logical screen size and writes it as PNG.
    bool SaveFramePng(const std::string& path);
    // Draws the current frame anew into an image of the logical screen size, whatever the screen shows.
    bool CaptureFrame(Image& out);
    // The picture on screen, read back from the window: the frame last presented. Only a software
    // renderer keeps it after the present (headless), and only a window of the logical size is read.
    bool ReadShownFrame(Image& out);

  protected:
    void ProcessEvents();
    void CompleteLoadingIfDone();
    int RunDueSteps();
    void SleepUntilNextStep();
    // The widget tree and the overlay, recorded into the list; false (nothing recorded) while a frame
    // is being recorded already.
    bool RecordFrame(DrawList& frame);
    void DrawFrame();
    void DrawFrameContents(const DrawList& frame);
    bool IsRefreshDue() const;
    void UpdateRefreshRate();

    std::string mProductName;
    std::string mProductVersion;
    std::string mRegistryKey;
    int mWidth = 800;
    int mHeight = 600;
    bool mHeadless = false;
    bool mWindowed = true;
    uint64_t mUpdateCount = 0;
    uint64_t mDrawnFrameCount = 0;
    std::atomic<bool> mLoadingDone{false};
    std::atomic<bool> mShutdown{false};
    std::unique_ptr<WidgetManager> mWidgetManager;
    std::unique_ptr<OptionsStore> mOptions;
    std::unique_ptr<Renderer> mRenderer;
    std::unique_ptr<AppClock> mClock;
    std::u16string mTitle;
    std::thread mLoadingThread;
    std::atomic<bool> mCloseRequested{false};
    bool mLoadingCompletedRan = false;
    bool mStepClockStarted = false;
    uint64_t mNextStepMs = 0;
    bool mDrawing = false;
    std::unique_ptr<DrawList> mFrame;  // recorded by the last step
    std::unique_ptr<DrawList> mShown;  // the calls of the frame on screen
    bool mFrameRecorded = false;       // mFrame was recorded by this pass's last step
    bool mRedrawNeeded = true;
    bool mVsync = false;
    int mRefreshRate = 0;
    uint64_t mLastDrawMs = 0;
};

}  // namespace platform
