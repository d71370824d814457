/*
 * Runs the application base class through its whole life without a real display: loading on a
 * second thread, fixed 10 ms steps, drawing, input events and shutdown. TestApp overrides the
 * hooks to count calls, hold loading at a gate and re-enter the loop from inside an update or a
 * draw. TestDriver pushes events and moves a controllable clock, so step counts and times can be
 * checked exactly. Recording a frame happens at every step, while drawing it on screen happens
 * only when needed, and many tests compare those two counters. Tests wait for loading to finish
 * before taking baseline counts, then check the differences.
 */
#include "platform/app_base.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "platform/draw/image_loader.h"
#include "platform/files/options_store.h"
#include "platform/test_driver.h"
#include "platform/widgets/widget.h"
#include "platform/widgets/widget_manager.h"
#include "platform/window/renderer.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/user_folders.h"

namespace platform {
namespace {

// Loads behind a gate the test opens, and like the game refuses to shut down while loading.
class TestApp : public AppBase {
  public:
    // The registry key decides where the options file lives, with the backslash separating two
    // folders. The last test relies on this.
    TestApp() {
        SetProductName("Bustlework test");
        SetRegistryKey("Quillmoor\\BustleworkTest");
        SetScreenSize(1024, 768);
    }

    // Runs on the loader thread. The loading flag is published before the wait, so a test can
    // block until loading has really begun. With the gate open the wait returns at once.
    void LoadResources() override {
        loaderThread = std::this_thread::get_id();
        loading.store(true);
        loading.notify_all();
        openGate.wait(false);
    }
    // Clears the flag that makes Shutdown refuse, so a close request that was held back can now
    // succeed.
    void LoadingCompleted() override {
        completedThread = std::this_thread::get_id();
        loading.store(false);
        ++completedCount;
    }
    // A refused call simply returns. The request has to be remembered by the base class and tried
    // again after loading.
    void Shutdown() override {
        if (loading.load()) return;
        AppBase::Shutdown();
    }
    // Imitates code that waits in the middle of an update by running the loop itself. The nested
    // passes come back into this method, and the waiting flag keeps them from starting another
    // round of nesting.
    void UpdateFrame() override {
        AppBase::UpdateFrame();
        if (waitInUpdate && !waiting) {
            waiting = true;
            for (int i = 0; i < 3; ++i) UpdateAppStep();
            waiting = false;
            waitInUpdate = false;
        }
    }
    // Called once for each recorded frame. The drawing flag is set for the whole body, so a call
    // that finds it already set was made from inside another draw and is counted as nested.
    void DrawOverlay(Graphics& g) override {
        if (drawing) ++nestedDraws;
        drawing = true;
        ++draws;
        if (waitInDraw) {
            // Cleared before the nested passes, so that a draw started from them could not begin
            // waiting again.
            waitInDraw = false;
            UpdateAppStep();  // sleeps up to the next step
            UpdateAppStep();  // runs it, and must not draw inside this draw
        }
        g.SetColor(color);
        g.SetDrawMode(mode);
        // The shift changes with the update count, so consecutive steps record different frames.
        // It stays within 0 to 99, which keeps the square on the screen.
        int shift = moving ? int(GetUpdateCount() % 100) : 0;
        g.FillRect(squareX + shift, 10, 20, 20);
        if (image) g.DrawImage(image, 100, 100);
        if (temporaryImage) {
            // Drawn, then freed before the frame is: as a cache that fills up in the middle of a frame.
            auto temporary = std::make_unique<Image>(4, 4);
            // Sixteen is the whole 4 by 4 image, and the value is opaque green with alpha in the
            // top byte.
            std::fill_n(temporary->GetPixels(), 16, 0xFF00FF00u);
            temporary->MarkPixelsChanged();
            g.DrawImage(temporary.get(), 200, 100);
        }
        drawing = false;
    }
    void OnActivate() override { ++activations; }
    void OnDeactivate() override { ++deactivations; }

    // The value is stored before the notification, because a woken waiter checks it again and
    // would go back to sleep if it were still false.
    void OpenGate() {
        openGate.store(true);
        openGate.notify_all();
    }

    // Open by default, so loading runs straight through. A test that wants to hold it must close
    // the gate before Init starts the loader.
    std::atomic<bool> openGate{true};
    std::atomic<bool> loading{false};
    std::thread::id loaderThread, completedThread;
    int completedCount = 0;
    // The wait flags are requests from a test for a single use and are cleared when served;
    // waiting and drawing mark what is in progress.
    bool waitInUpdate = false, waiting = false, waitInDraw = false, drawing = false;
    // The overlay: a square, an image, a short-lived image.
    bool moving = false;  // the square moves on every step
    int squareX = 10;
    Color color{255, 0, 0, 255};
    DrawMode mode = DrawMode::Normal;
    Image* image = nullptr;
    bool temporaryImage = false;
    int draws = 0, nestedDraws = 0, activations = 0, deactivations = 0;
};

class AppBaseTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(mDriver.Init()); }
    // The order of these members matters. The folder and the environment variable come before the
    // application, so its options go to the temporary folder, and they are destroyed after it. The
    // driver refers to the application and therefore comes last.
    TempFolder mConfig;
    ScopedEnv mConfigHome{"XDG_CONFIG_HOME", mConfig.Path().string()};
    TestApp mApp;
    TestDriver mDriver{mApp};
};

TEST_F(AppBaseTest, LoadingCompletesOnTheMainThreadOnce) {
    ASSERT_TRUE(mDriver.WaitForLoading());
    EXPECT_EQ(mApp.completedCount, 1);
    EXPECT_EQ(mApp.completedThread, std::this_thread::get_id());
    EXPECT_NE(mApp.loaderThread, std::this_thread::get_id());
    // Further steps must not report the completion a second time.
    mDriver.Step(5);
    EXPECT_EQ(mApp.completedCount, 1);
}

// The time is read from the driver's clock: 100 steps of 10 ms must move it by exactly 1000 ms,
// with one recorded frame per step.
TEST_F(AppBaseTest, OneStepPerTenMillisecondsAndNoBusyWait) {
    ASSERT_TRUE(mDriver.WaitForLoading());
    uint64_t steps = mApp.GetUpdateCount();
    uint64_t start = mDriver.GetClock().NowMs();
    int draws = mApp.draws;
    ASSERT_TRUE(mDriver.Step(100));
    EXPECT_EQ(mApp.GetUpdateCount() - steps, 100u);
    EXPECT_EQ(mDriver.GetClock().NowMs() - start, 1000u);
    EXPECT_EQ(mApp.draws - draws, 100);
}

TEST_F(AppBaseTest, AStallCatchesUpABoundedNumberOfSteps) {
    ASSERT_TRUE(mDriver.WaitForLoading());
    // Makes the recorded frames differ, so the check on drawn frames is not satisfied merely
    // because nothing changed.
    mApp.moving = true;
    uint64_t steps = mApp.GetUpdateCount();
    int draws = mApp.draws;
    uint64_t drawn = mApp.GetDrawnFrameCount();
    // Two seconds would be 200 steps of 10 ms; the pass that follows may run no more than the
    // limit.
    mDriver.GetClock().Advance(2000);
    mDriver.Step();
    EXPECT_EQ(mApp.GetUpdateCount() - steps, uint64_t(AppBase::kMaxCatchUpSteps));
    EXPECT_EQ(mApp.draws - draws, AppBase::kMaxCatchUpSteps);  // each step records its frame
    EXPECT_EQ(mApp.GetDrawnFrameCount() - drawn, 1u);          // and one frame is drawn
    mDriver.Step(10);  // the rest was dropped: back to one step a pass
    EXPECT_EQ(mApp.GetUpdateCount() - steps, uint64_t(AppBase::kMaxCatchUpSteps) + 10);
}

// A clock whose sleeps end early, as real sleeps may.
class EarlyWakingClock : public AppClock {
  public:
    uint64_t NowMs() override { return now; }
    // Wakes after half the requested time, but moves on by at least 1 ms so that time cannot stand
    // still. Asked for 10 ms and then for what remains, it advances 5, 2, 1, 1 and 1.
    void SleepMs(uint32_t ms) override {
        // A sleep of zero would be a busy wait in disguise.
        EXPECT_GT(ms, 0u);
        ++sleeps;
        now += ms > 1 ? ms / 2 : 1;
    }
    uint64_t now = 5000;
    int sleeps = 0;
};

TEST(AppBase, EarlyWakeUpsNeitherAddStepsNorSpin) {
    ScopedEnv headless("BUSTLEWORK_HEADLESS", "1");
    ScopedUserFolders folders;  // away from the user's own options
    TestApp app;
    auto owned = std::make_unique<EarlyWakingClock>();
    // The application takes ownership of the clock, so this pointer is good only while the
    // application exists.
    EarlyWakingClock* clock = owned.get();
    app.SetClock(std::move(owned));
    ASSERT_TRUE(app.Init());
    int passes = 0;
    // The clock starts at 5000, so the loop covers 1000 ms, which is 100 steps however many passes
    // that takes.
    while (clock->now < 6000) {
        ASSERT_TRUE(app.UpdateAppStep());
        ++passes;
    }
    EXPECT_EQ(app.GetUpdateCount(), 100u);
    EXPECT_EQ(app.draws, 100);
    EXPECT_EQ(clock->sleeps, passes);  // every pass sleeps
    // More passes than steps shows that early wake-ups did happen and that those passes ran no
    // step.
    EXPECT_GT(passes, 100);
}

// Code inside an update or a draw may run the loop while it waits. Steps must go on during that
// time, but a frame must not be recorded inside another one.
TEST_F(AppBaseTest, WaitingInsideAnUpdateOrADrawKeepsStepsGoingWithoutNestedDraws) {
    ASSERT_TRUE(mDriver.WaitForLoading());
    uint64_t steps = mApp.GetUpdateCount();
    mApp.waitInUpdate = true;
    mDriver.Step();
    EXPECT_EQ(mApp.GetUpdateCount() - steps, 3u);  // the outer step and two of the nested passes
    mApp.waitInDraw = true;
    mDriver.Step();
    // Three from before, plus the outer step and the one nested pass that ran a step; the other
    // nested pass only slept.
    EXPECT_EQ(mApp.GetUpdateCount() - steps, 5u);
    EXPECT_EQ(mApp.nestedDraws, 0);
}

TEST_F(AppBaseTest, CloseRequestEndsTheLoop) {
    ASSERT_TRUE(mDriver.WaitForLoading());
    ASSERT_TRUE(mDriver.Step());
    mDriver.Close();
    EXPECT_FALSE(mDriver.Step());
    EXPECT_TRUE(mApp.IsShuttingDown());
    // The loop stays ended: a further pass also reports false.
    EXPECT_FALSE(mApp.UpdateAppStep());
}

TEST_F(AppBaseTest, TerminationSignalEndsTheLoop) {
    ASSERT_TRUE(mDriver.WaitForLoading());
    // The default action of SIGTERM would end the whole test process, so getting past this line
    // already shows that the application handles the signal.
    std::raise(SIGTERM);
    EXPECT_FALSE(mDriver.Step());
    EXPECT_TRUE(mApp.IsShuttingDown());
}

// A close request during loading cannot be served at once, since Shutdown refuses. It has to be
// kept and then carried out when loading completes, without a second request, whether it came from
// the window or from a signal.
TEST(AppBase, CloseWhileLoadingIsTakenRightAfterLoadingCompleted) {
    const struct {
        const char* name;
        bool signal;
    } cases[] = {{"window close", false}, {"SIGTERM", true}};
    for (const auto& c : cases) {
        ScopedEnv headless("BUSTLEWORK_HEADLESS", "1");
        ScopedUserFolders folders;  // away from the user's own options
        TestApp app;
        // Closed before Init, as the loader could otherwise run through the gate before the test
        // gets to act.
        app.openGate = false;
        TestDriver driver(app);
        ASSERT_TRUE(driver.Init()) << c.name;
        // Waits until the loader has set the flag. A close sent earlier might find loading not yet
        // begun, and then Shutdown would not refuse.
        app.loading.wait(false);
        if (c.signal)
            std::raise(SIGTERM);
        else
            driver.Close();
        EXPECT_TRUE(driver.Step(5)) << c.name;  // refused while loading: the game goes on
        EXPECT_TRUE(app.IsCloseRequested()) << c.name;
        app.OpenGate();
        EXPECT_TRUE(driver.WaitForLoading()) << c.name;
        EXPECT_EQ(app.completedCount, 1) << c.name;
        // The single request from before has now ended the application.
        EXPECT_TRUE(app.IsShuttingDown()) << c.name;
        EXPECT_FALSE(driver.Step()) << c.name;
    }
}

TEST(AppBase, StartReturnsOnTheCloseRequest) {
    ScopedEnv headless("BUSTLEWORK_HEADLESS", "1");
    ScopedUserFolders folders;  // away from the user's own options
    TestApp app;
    ASSERT_TRUE(app.Init());
    // The quit event is queued before Start, which runs the loop and returns only when the
    // application shuts down; there would be no chance to send it afterwards.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    app.Start();
    EXPECT_TRUE(app.IsShuttingDown());
}

// Records what reaches a widget through the event path.
class RecordingWidget : public Widget {
  public:
    void MouseMove(int x, int y) override { moves.push_back({x, y}); }
    void MouseDown(int x, int y, int clickCount) override { downs.push_back(clickCount); }
    void MouseUp(int x, int y, int clickCount) override { ups.push_back(clickCount); }
    void MouseWheel(int delta) override { wheel += delta; }
    void KeyDown(int keyCode) override { keys.push_back(keyCode); }
    // Releases are stored as negative codes in the same list as presses, so the order of both can
    // be checked together.
    void KeyUp(int keyCode) override { keys.push_back(-keyCode); }
    void KeyChar(char16_t ch) override { text.push_back(ch); }

    std::vector<std::pair<int, int>> moves;
    std::vector<int> downs, ups, keys;
    int wheel = 0;
    std::u16string text;
};

TEST_F(AppBaseTest, InputReachesTheWidgetsInLogicalCoordinates) {
    ASSERT_TRUE(mDriver.WaitForLoading());
    RecordingWidget widget;
    // The widget's corner is at 100, 200, so a mouse position of 110, 220 must reach it as 10, 20.
    widget.Resize(100, 200, 300, 300);
    // The manager is given a pointer to a local object, which is why the widget is removed again
    // before the test ends.
    mApp.GetWidgetManager()->AddWidget(&widget);
    mApp.GetWidgetManager()->SetFocus(&widget);

    mDriver.MouseMove(110, 220);
    mDriver.Click(120, 230, MouseButton::Right);
    mDriver.DoubleClick(130, 240);
    mDriver.MouseDown(140, 250, MouseButton::Middle);
    mDriver.MouseUp(140, 250, MouseButton::Middle);
    mDriver.MouseDown(150, 260, MouseButton::Left, 0);  // no count at all is a single click
    mDriver.MouseUp(150, 260, MouseButton::Left, 0);
    mDriver.MouseWheel(-2);
    mDriver.KeyDown(SDLK_a);
    mDriver.KeyUp(SDLK_a);
    mDriver.KeyDown(SDLK_BACKSPACE);
    mDriver.KeyDown(SDLK_v, KMOD_LCTRL);
    mDriver.TypeText("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // a, e acute, euro, an emoji
    // The input so far is only queued; this one step delivers all of it.
    mDriver.Step();

    ASSERT_FALSE(widget.moves.empty());
    EXPECT_EQ(widget.moves.front(), std::make_pair(10, 20));
    // The count also tells the button: -1 is the right one, 1 and 2 are the two presses of the
    // left double click, 3 is the middle one, and the last 1 is the left press sent with a count
    // of 0.
    EXPECT_EQ(widget.downs, (std::vector<int>{-1, 1, 2, 3, 1}));
    EXPECT_EQ(widget.ups, (std::vector<int>{-1, 1, 2, 3, 1}));
    EXPECT_EQ(widget.wheel, -2);
    // Key codes are those of the upper-case letters: A pressed, A released, backspace, V.
    EXPECT_EQ(widget.keys, (std::vector<int>{0x41, -0x41, 0x08, 0x56}));
    // Backspace and Ctrl+V arrive as control characters, V being the 22nd letter and so 0x16. The
    // plain A key adds nothing here, as its text comes with the text event. The emoji U+1F600 does
    // not fit in one char16_t and arrives as a surrogate pair.
    EXPECT_EQ(widget.text, (std::u16string{u'\b', char16_t(0x16), u'a', u'\u00E9', u'\u20AC',
                                           char16_t(0xD83D), char16_t(0xDE00)}));
    // The manager keeps the position in screen coordinates, not relative to the widget.
    EXPECT_EQ(mApp.GetWidgetManager()->GetMouseX(), 150);
    mApp.GetWidgetManager()->RemoveWidget(&widget);
}

TEST_F(AppBaseTest, FocusChangesReachTheApplication) {
    ASSERT_TRUE(mDriver.WaitForLoading());
    // Starting up may already have changed the focus, so the test counts from here.
    int activations = mApp.activations, deactivations = mApp.deactivations;
    mDriver.SetFocus(false);
    mDriver.SetFocus(true);
    mDriver.SetFocus(false);
    mDriver.Step();
    // Off, on and off again within one step gives two deactivations and one activation: the
    // changes are reported one by one and not merged into the final state.
    EXPECT_EQ(mApp.deactivations - deactivations, 2);
    EXPECT_EQ(mApp.activations - activations, 1);
    EXPECT_FALSE(mApp.GetWidgetManager()->HasAppFocus());
    mDriver.SetFocus(true);
    mDriver.Step();
    EXPECT_TRUE(mApp.GetWidgetManager()->HasAppFocus());
}

TEST_F(AppBaseTest, CopiedTextReachesTheClipboardAsUtf8) {
    ASSERT_TRUE(mApp.CopyToClipboard(u"\u00D6laf_\u0416"));
    char* text = SDL_GetClipboardText();
    ASSERT_NE(text, nullptr);
    // U+00D6 becomes the bytes C3 96 and U+0416 becomes D0 96.
    EXPECT_STREQ(text, "\xC3\x96laf_\xD0\x96");
    // SDL allocates the returned text, and the caller has to free it with SDL_free.
    SDL_free(text);
}

TEST_F(AppBaseTest, TheFrameIsSavedAtTheLogicalSize) {
    ASSERT_TRUE(mDriver.WaitForLoading());
    TempFolder temp;
    std::string path = (temp.Path() / "frame.png").string();
    ASSERT_TRUE(mApp.SaveFramePng(path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::unique_ptr<Image> frame = DecodeImage(bytes.data(), bytes.size(), path);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 1024);
    EXPECT_EQ(frame->GetHeight(), 768);
    // The red square covers 10 to 29 in both directions, so 15, 15 is inside, 5, 5 is outside, and
    // 30, 15 is the first pixel to the right of it.
    EXPECT_EQ(frame->GetPixel(15, 15), 0xFFFF0000u);
    EXPECT_EQ(frame->GetPixel(5, 5), 0xFF000000u);
    EXPECT_EQ(frame->GetPixel(30, 15), 0xFF000000u);
    EXPECT_TRUE(mDriver.Step());  // the screen goes on after the capture
}

TEST_F(AppBaseTest, ACapturedFrameIsNotCountedAsDrawnOnScreen) {
    ASSERT_TRUE(mDriver.WaitForLoading());
    uint64_t drawn = mApp.GetDrawnFrameCount();
    EXPECT_GT(drawn, 0u);  // the first frame after loading is shown
    TempFolder temp;
    ASSERT_TRUE(mApp.SaveFramePng((temp.Path() / "frame.png").string()));
    EXPECT_EQ(mApp.GetDrawnFrameCount(), drawn);
}

TEST_F(AppBaseTest, AFrameLikeTheOneOnScreenIsNotDrawnButEveryStepRecordsIt) {
    ASSERT_TRUE(mDriver.WaitForLoading());
    // One more step lets the still frame reach the screen before the counting starts.
    ASSERT_TRUE(mDriver.Step());
    uint64_t drawn = mApp.GetDrawnFrameCount();
    int recorded = mApp.draws;
    ASSERT_TRUE(mDriver.Step(100));
    EXPECT_EQ(mApp.GetDrawnFrameCount(), drawn);
    EXPECT_EQ(mApp.draws - recorded, 100);  // what runs inside the draw still runs every step
    mApp.moving = true;
    ASSERT_TRUE(mDriver.Step(10));
    EXPECT_EQ(mApp.GetDrawnFrameCount() - drawn, 10u);
}

// Each change of what a frame draws is drawn at the next step, once.
TEST_F(AppBaseTest, EveryChangeOfTheDrawingCallsIsDrawn) {
    // The application holds a plain pointer to this image. The last case sets it back to null
    // before the image goes out of scope.
    Image picture(8, 8);
    const struct {
        const char* name;
        std::function<void(TestApp&)> change;
    } cases[] = {
        {"position", [](TestApp& app) { app.squareX += 1; }},
        {"colour", [](TestApp& app) { app.color.g = 40; }},
        {"alpha", [](TestApp& app) { app.color.a = 128; }},
        {"draw mode", [](TestApp& app) { app.mode = DrawMode::Additive; }},
        {"an image shown", [&picture](TestApp& app) { app.image = &picture; }},
        {"its pixels", [&picture](TestApp& app) { picture.MarkPixelsChanged(); }},
        {"its size", [&picture](TestApp& app) { picture.Resize(9, 9); }},
        {"its pixels cleared", [&picture](TestApp& app) { picture.Clear(); }},
        {"the image gone", [](TestApp& app) { app.image = nullptr; }},
    };
    ASSERT_TRUE(mDriver.WaitForLoading());
    ASSERT_TRUE(mDriver.Step(2));
    // The cases build on one another: the pixel and size changes take effect only because an
    // earlier case has put the image on the screen.
    for (const auto& c : cases) {
        uint64_t drawn = mApp.GetDrawnFrameCount();
        c.change(mApp);
        // Of the five steps the first draws the change, and the other four record the same frame
        // again and draw nothing.
        ASSERT_TRUE(mDriver.Step(5));
        EXPECT_EQ(mApp.GetDrawnFrameCount() - drawn, 1u) << c.name;
    }
}

TEST_F(AppBaseTest, AnExposedWindowIsDrawnAgain) {
    ASSERT_TRUE(mDriver.WaitForLoading());
    ASSERT_TRUE(mDriver.Step(2));
    uint64_t drawn = mApp.GetDrawnFrameCount();
    // The recorded frame does not change here, so the expose event is the only cause for drawing.
    // It carries the window's id, as a real one from SDL would.
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.windowID = SDL_GetWindowID(mApp.GetRenderer()->GetWindow());
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&exposed);
    ASSERT_TRUE(mDriver.Step(5));
    EXPECT_EQ(mApp.GetDrawnFrameCount() - drawn, 1u);
}

TEST_F(AppBaseTest, AnImageFreedWhileItsFrameIsRecordedIsStillDrawn) {
    ASSERT_TRUE(mDriver.WaitForLoading());
    mApp.temporaryImage = true;
    uint64_t drawn = mApp.GetDrawnFrameCount();
    ASSERT_TRUE(mDriver.Step());
    EXPECT_EQ(mApp.GetDrawnFrameCount() - drawn, 1u);
    Image shown;
    ASSERT_TRUE(mApp.ReadShownFrame(shown));
    // The point lies inside the 4 by 4 image at 200, 100. The mask leaves out the alpha byte, so
    // only the colour is compared.
    EXPECT_EQ(shown.GetPixel(201, 101) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(shown.GetPixel(15, 15) & 0xFFFFFFu, 0xFF0000u);
}

// At 60 Hz a step of 10 ms may draw only every other step; a frame left undrawn is drawn at the
// next step that may.
TEST_F(AppBaseTest, NoTwoFramesAreDrawnInOneDisplayRefresh) {
    ASSERT_TRUE(mDriver.WaitForLoading());
    EXPECT_EQ(mApp.GetRefreshRate(), 0);  // headless: no display to wait for
    // One refresh at 60 Hz lasts about 16.7 ms. A step 10 ms after the last drawn frame is too
    // early and one after 20 ms is not, so 100 steps draw 50 frames.
    mApp.SetRefreshRate(60);
    mApp.moving = true;
    std::vector<uint64_t> drawnAt;
    for (int step = 0; step < 100; ++step) {
        uint64_t drawn = mApp.GetDrawnFrameCount();
        ASSERT_TRUE(mDriver.Step());
        if (mApp.GetDrawnFrameCount() > drawn) drawnAt.push_back(mDriver.GetClock().NowMs());
    }
    EXPECT_EQ(drawnAt.size(), 50u);
    // Multiplying by 60 keeps the comparison in whole numbers: a gap of 20 ms gives 1200, which
    // passes, while 10 ms gives 600.
    for (size_t i = 1; i < drawnAt.size(); ++i) EXPECT_GE((drawnAt[i] - drawnAt[i - 1]) * 60, 1000u) << i;

    mApp.moving = false;
    mApp.squareX = 500;  // one change, drawn when the refresh allows
    // Three steps are enough for one that may draw, even if the first comes too soon after the
    // last drawn frame.
    ASSERT_TRUE(mDriver.Step(3));
    Image shown;
    ASSERT_TRUE(mApp.ReadShownFrame(shown));
    EXPECT_EQ(shown.GetPixel(505, 15) & 0xFFFFFFu, 0xFF0000u);
}

// The headless display is 1024x768: a window of that size has no room for its frame there, a
// smaller one has; before the window exists nothing is known to fit.
TEST(AppBase, AWindowFitsOnlyADesktopLargerThanItself) {
    TempFolder config;
    ScopedEnv configHome("XDG_CONFIG_HOME", config.Path().string());
    const struct {
        int width, height;
        bool fits;
    } cases[] = {{1024, 768, false}, {1024, 600, false}, {800, 768, false}, {800, 600, true}};
    // The window must be smaller than the desktop in both directions, since being equal in just
    // one of them already fails.
    for (const auto& c : cases) {
        TestApp app;
        // Replaces the size set in the constructor, before Init creates the window.
        app.SetScreenSize(c.width, c.height);
        EXPECT_FALSE(app.WindowFitsDesktop());
        TestDriver driver(app);
        ASSERT_TRUE(driver.Init());
        EXPECT_EQ(app.WindowFitsDesktop(), c.fits) << c.width << "x" << c.height;
    }
}

// The folder comes from the environment variable that the fixture sets, and the two parts of the
// key become nested folders below it.
TEST_F(AppBaseTest, OptionsLiveUnderTheRegistryKey) {
    EXPECT_EQ(mApp.GetOptions()->GetPath(),
              (mConfig.Path() / "Quillmoor" / "BustleworkTest" / "options.ini").string());
}

}  // namespace
}  // namespace platform
