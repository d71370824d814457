/*
 * Owns the SDL window and renderer, chooses between accelerated and software drawing, and carries
 * each frame to the screen. Create comes first; then Clear opens a frame and merely notes that a
 * clear is due, ClearUnlessCovered carries it out or drops it, and Present finishes the frame and
 * shows it. A scaled software output is drawn into the mFrame texture and stretched once at the
 * end, while BeginCapture and EndCapture send drawing to a texture that is read back. Textures
 * given up elsewhere wait in a list under a mutex until Clear or the destructor frees them.
 */
#include "platform/window/renderer.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/draw/image.h"
#include "platform/log.h"
#include "platform/window/display_mode.h"
#include "platform/window/renderer_choice.h"

namespace platform {

namespace {

// A 16-bit format such as RGB565 gives 16, and a packed three-byte one gives 24, which
// ChooseFullScreenMode does not accept as a usual depth.
int DesktopBitsPerPixel(uint32_t format) {
    // Four-byte desktops are 32 bits to the game, the unused byte included (SDL says 24 for XRGB).
    return SDL_BYTESPERPIXEL(format) == 4 ? 32 : int(SDL_BITSPERPIXEL(format));
}

// Only logs the choice; the window itself always takes the desktop mode.
void LogFullScreenChoice(SDL_Window* window, int width, int height) {
    SDL_DisplayMode desktop;
    int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) != 0) return;
    DisplayMode mode{desktop.w, desktop.h, DesktopBitsPerPixel(desktop.format)};
    // For an 800x600 application, a 1920x1080 desktop is wide (3840 >= 3240) and keeps its size,
    // while 1280x1024 is not (2560 < 3072) and gives 800x600.
    DisplayModeChoice choice = ChooseFullScreenMode(mode, width, height);
    if (!choice.change) {
        LogDetail("Full screen: the desktop mode " + std::to_string(mode.width) + "x" +
                  std::to_string(mode.height) + " stays");
        return;
    }
    LogDetail("Full screen: display mode " + std::to_string(choice.mode.width) + "x" +
              std::to_string(choice.mode.height) + "x" + std::to_string(choice.mode.bitsPerPixel) +
              " wanted, shown letterboxed on the desktop mode " + std::to_string(mode.width) + "x" +
              std::to_string(mode.height));
}

// Whether a window manager runs on the window's X display; nullptr display: the window is no X window.
Display* UnmanagedXDisplay(SDL_Window* window, ::Window& xWindow) {
    SDL_SysWMinfo info;
    // SDL reads the version to know which layout of the struct the caller has, so it must be set
    // before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    Display* display = info.info.x11.display;
    xWindow = info.info.x11.window;
    // True asks for the atom only if it already exists; None then means that no client has ever
    // named this property.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    bool managed = check != None &&
                   XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                      AnyPropertyType, &type, &format, &items, &left, &data) == Success &&
                   items > 0;
    // Xlib allocates the property data, and the caller has to free it whether or not it held any
    // items.
    if (data) XFree(data);
    return managed ? nullptr : display;
}

// Without a window manager nobody answers a change of the full-screen state: the X window keeps its
// old size while SDL draws and maps the mouse for the new one, so the picture is cropped or drawn in
// a corner and clicks miss. The X server is asked for the window's real place; when it differs and no
// window manager runs, the window is given the wanted place itself.
void PlaceUnmanagedWindow(SDL_Window* window, const SDL_Rect& wanted) {
    ::Window xWindow = 0;
    Display* display = UnmanagedXDisplay(window, xWindow);
    if (!display) return;
    // Waits until the server has handled the requests sent so far, so the size read next is not an
    // outdated one.
    XSync(display, False);
    XWindowAttributes real;
    if (!XGetWindowAttributes(display, xWindow, &real)) return;
    // The position is relative to the parent window, which without a window manager is the root,
    // so it compares directly with display coordinates.
    if (real.x == wanted.x && real.y == wanted.y && real.width == wanted.w && real.height == wanted.h) return;
    XMoveResizeWindow(display, xWindow, wanted.x, wanted.y, unsigned(wanted.w), unsigned(wanted.h));
    XRaiseWindow(display, xWindow);
    XSync(display, False);
}

// An empty rectangle means the bounds are unknown; both callers then leave the window where it is.
SDL_Rect WindowDisplayBounds(SDL_Window* window) {
    int index = SDL_GetWindowDisplayIndex(window);
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) != 0) return {0, 0, 0, 0};
    return bounds;
}

// Full screen: the whole display.
void FitFullScreenWindow(SDL_Window* window) {
    SDL_Rect bounds = WindowDisplayBounds(window);
    if (bounds.w > 0 && bounds.h > 0) PlaceUnmanagedWindow(window, bounds);
}

// Windowed: the window's size, in the middle of the display.
void FitWindowedWindow(SDL_Window* window, int width, int height) {
    SDL_Rect bounds = WindowDisplayBounds(window);
    if (bounds.w <= 0 || bounds.h <= 0) return;
    // An 800x600 window on a 1920x1080 display at (0, 0) goes to (560, 240). The lower limit of 0
    // keeps the top left corner on the display when the window is larger.
    SDL_Rect wanted{bounds.x + std::max(0, (bounds.w - width) / 2),
                    bounds.y + std::max(0, (bounds.h - height) / 2), width, height};
    PlaceUnmanagedWindow(window, wanted);
}

// The GL_RENDERER string of the current OpenGL context, or "" without one.
std::string GlRendererName() {
    // glGetString has no defined result without a current context.
    if (!SDL_GL_GetCurrentContext()) return "";
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

std::string RendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "";
}

// SDL's software renderer by its index, so that an SDL_RENDER_DRIVER naming another does not win.
SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window) {
    // Without this SDL on X11 would upload each frame into an OpenGL texture to present it.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0)
            return SDL_CreateRenderer(window, i, SDL_RENDERER_SOFTWARE);
    }
    // Reached when no driver in the list is called "software"; SDL then picks one by the flag.
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

// Unset, empty and "0" mean no; any other value, even "false", means yes.
bool IsHeadlessRequested() {
    const char* value = std::getenv("BUSTLEWORK_HEADLESS");
    return value && *value && std::strcmp(value, "0") != 0;
}

// Must run before SDL video starts, since the driver is chosen then. Existing values are
// overwritten, for the whole process.
void ApplyHeadlessEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
}

Renderer::~Renderer() {
    // Copy first: releasing a texture untracks the image.
    std::vector<Image*> textured;
    {
        std::lock_guard<std::mutex> lock(mTexturesMutex);
        // The lock ends before the images are released: untracking takes the same mutex, which is
        // not recursive, so holding it here would deadlock.
        textured.assign(mTextured.begin(), mTextured.end());
    }
    for (Image* image : textured) image->ReleaseTexture();
    // Textures still queued have to go while their renderer exists. The resets below follow the
    // same rule: textures, renderer, window, then the video subsystem.
    DestroyDeadTextures();
    mCapture.reset();
    mFrame.reset();
    mRenderer.reset();
    mWindow.reset();
    if (mVideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Looks only at the environment. Whether the named display answers shows after SDL has started, in
// FellBackWithoutWindow.
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

namespace {

const char* const kNoDisplay = "no display: set DISPLAY, or BUSTLEWORK_HEADLESS=1 to run without one";

// A display that is named but does not answer leaves SDL on a driver that has no window, unless the
// developer named that driver.
bool FellBackWithoutWindow() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

bool Renderer::Create(const std::string& title, int width, int height, bool windowed, bool headless) {
    // A second call changes nothing and ignores its arguments.
    if (mRenderer) return true;
    mThread = std::this_thread::get_id();
    mHeadless = headless;
    if (headless) ApplyHeadlessEnvironment();
    // Without a display SDL falls back on a driver that shows nothing, and the game would run unseen.
    if (!headless && !HasDisplay()) {
        LogLine(kNoDisplay);
        return false;
    }
    // The application handles SIGTERM and SIGINT itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogLine(std::string("SDL video could not start: ") + SDL_GetError());
        return false;
    }
    // Set at once, so the destructor shuts video down even when a later step fails.
    mVideoStarted = true;
    if (!headless && FellBackWithoutWindow()) {
        LogLine(kNoDisplay);
        return false;
    }
    mWidth = width;
    mHeight = height;
    // Headless counts as windowed, which skips every full-screen step below.
    mWindowed = windowed || headless;

    uint32_t flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (!headless) flags |= SDL_WINDOW_RESIZABLE;
    if (!mWindowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    mWindow.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, flags));
    if (!mWindow) {
        LogLine(std::string("The window could not be created: ") + SDL_GetError());
        return false;
    }
    // Headless draws in software; OpenGL on a CPU rasteriser costs far more than SDL's software renderer.
    RendererRequest request =
        headless ? RendererRequest::Software : ParseRendererRequest(std::getenv("BUSTLEWORK_RENDERER"));
    if (request != RendererRequest::Software) {
        mRenderer.reset(
            SDL_CreateRenderer(mWindow.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
        if (!mRenderer)
            LogLine(std::string("No accelerated renderer (") + SDL_GetError() + "), using the software one");
    }
    // The OpenGL driver's name can be read only once SDL has made a context, so an accelerated
    // renderer is created first, then judged, and dropped if it draws on the CPU.
    if (mRenderer) {
        std::string name = RendererName(mRenderer.get());
        // The prefix also matches "opengles2". Other drivers get an empty name.
        std::string gl = name.starts_with("opengl") ? GlRendererName() : "";
        if (ChooseRenderer(request, name, gl) == RendererChoice::Software) {
            LogDetail("Renderer: " + name + " on \"" + gl +
                      "\" draws on the CPU; the software renderer is cheaper");
            mRenderer.reset();
        }
    }
    // Serves three cases: software was requested, no accelerated renderer could be made, or the
    // one made was rejected.
    if (!mRenderer) mRenderer.reset(CreateSoftwareRenderer(mWindow.get()));
    if (!mRenderer) {
        LogLine(std::string("The renderer could not be created: ") + SDL_GetError());
        return false;
    }
    // Asks the renderer in use, not the request, since either path may have ended in software.
    mSoftware = RendererName(mRenderer.get()) == "software";
    LogDetail("Renderer: " + RendererName(mRenderer.get()));
    // Drawing keeps using width x height coordinates whatever the window's size. For 800x600 on
    // 1920x1080 the scale is 1.8, so the picture is 1440x1080 with bars of 240 on each side.
    SDL_RenderSetLogicalSize(mRenderer.get(), width, height);
    SDL_SetRenderDrawBlendMode(mRenderer.get(), SDL_BLENDMODE_BLEND);
    if (!mWindowed) {
        LogFullScreenChoice(mWindow.get(), width, height);
        FitFullScreenWindow(mWindow.get());
    }
    return true;
}

void Renderer::SetWindowed(bool windowed) {
    // With no window, or headless, only the flag changes.
    if (!mWindow || mHeadless) {
        mWindowed = windowed;
        return;
    }
    if (windowed == mWindowed) return;
    if (!windowed) LogFullScreenChoice(mWindow.get(), mWidth, mHeight);
    // On failure mWindowed keeps its old value, so it still describes the screen and the same
    // request can be tried again.
    if (SDL_SetWindowFullscreen(mWindow.get(), windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        LogLine(std::string("The screen mode could not change: ") + SDL_GetError());
        return;
    }
    if (windowed) {
        FitWindowedWindow(mWindow.get(), mWidth, mHeight);
    } else {
        FitFullScreenWindow(mWindow.get());
    }
    mWindowed = windowed;
}

bool Renderer::WindowFitsDesktop() const {
    if (!mVideoStarted) return false;
    int display = mWindow ? SDL_GetWindowDisplayIndex(mWindow.get()) : 0;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) return false;
    // The window must be strictly smaller both ways: 800x600 does not fit a usable area of exactly
    // 800x600.
    return usable.w > mWidth && usable.h > mHeight;
}

void Renderer::SetTitle(const std::string& utf8Title) {
    if (mWindow) SDL_SetWindowTitle(mWindow.get(), utf8Title.c_str());
}

void Renderer::SetIcon(const Image& icon) {
    if (!mWindow || icon.IsEmpty()) return;
    // SDL copies the icon's pixels and never writes them.
    SdlSurface surface = WrapPixels(const_cast<Image&>(icon));
    if (surface) SDL_SetWindowIcon(mWindow.get(), surface.get());
}

// The destructor calls into each tracked image, so an image has to be untracked before it is
// deleted.
void Renderer::TrackTexture(Image* image) {
    std::lock_guard<std::mutex> lock(mTexturesMutex);
    mTextured.insert(image);
}

void Renderer::UntrackTexture(Image* image) {
    std::lock_guard<std::mutex> lock(mTexturesMutex);
    mTextured.erase(image);
}

// Takes over the texture. SDL renderers are not meant to be used from several threads, so it is
// destroyed later by the thread that draws.
void Renderer::DestroyTextureLater(SdlTexture texture) {
    std::lock_guard<std::mutex> lock(mTexturesMutex);
    mDeadTextures.push_back(std::move(texture));
}

void Renderer::DestroyDeadTextures() {
    std::vector<SdlTexture> dead;
    {
        std::lock_guard<std::mutex> lock(mTexturesMutex);
        // Only the swap needs the lock; the textures are destroyed when the local list goes out of
        // scope, after the lock is released.
        dead.swap(mDeadTextures);
    }
}

bool Renderer::IsOutputScaled() const {
    int w = 0, h = 0;
    // A failed query counts as not scaled.
    return SDL_GetRendererOutputSize(mRenderer.get(), &w, &h) == 0 && (w != mWidth || h != mHeight);
}

void Renderer::Clear() {
    if (!mRenderer) return;
    DestroyDeadTextures();
    // Scaling every image costs the software renderer more than one stretch of the whole screen.
    if (!mCapture && !mOnFrame && mSoftware && IsOutputScaled()) {
        if (!mFrame) {
            mFrame.reset(SDL_CreateTexture(mRenderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, mWidth, mHeight));
            if (mFrame) SDL_SetTextureScaleMode(mFrame.get(), SDL_ScaleModeLinear);
        }
        // If the texture cannot be made or set as the target, the frame is drawn straight to the
        // output.
        mOnFrame = mFrame && SDL_SetRenderTarget(mRenderer.get(), mFrame.get()) == 0;
    }
    // The clear is put off so that a first draw covering the whole screen can save it.
    mClearPending = true;
    // Letterbox bars are reached by the clear only.
    mClearSkippable = mCapture || mOnFrame || !IsOutputScaled();
}

void Renderer::ClearUnlessCovered(bool covers) {
    // The first call of a frame settles the clear, so later ones do nothing.
    if (!mClearPending || !mRenderer) return;
    mClearPending = false;
    if (covers && mClearSkippable) return;
    SDL_SetRenderDrawColor(mRenderer.get(), 0, 0, 0, 255);
    SDL_RenderSetClipRect(mRenderer.get(), nullptr);
    SDL_RenderClear(mRenderer.get());
}

void Renderer::FinishFrame() {
    // Nothing covers the screen at this point, so a frame in which nothing was drawn still comes
    // out black.
    ClearUnlessCovered(false);
    if (!mOnFrame) return;
    mOnFrame = false;
    SDL_SetRenderTarget(mRenderer.get(), nullptr);
    SDL_SetRenderDrawColor(mRenderer.get(), 0, 0, 0, 255);
    SDL_RenderSetClipRect(mRenderer.get(), nullptr);
    // Clears the real output, bars included; the copy below fills only the picture area.
    SDL_RenderClear(mRenderer.get());
    // The frame replaces what is beneath it; blending would let alpha values left in the texture
    // darken the picture.
    SDL_SetTextureBlendMode(mFrame.get(), SDL_BLENDMODE_NONE);
    SDL_RenderCopy(mRenderer.get(), mFrame.get(), nullptr, nullptr);
}

void Renderer::Present() {
    // During a capture the target is a texture, so there is nothing to show.
    if (!mRenderer || mCapture) return;
    FinishFrame();
    SDL_RenderPresent(mRenderer.get());
}

bool Renderer::ReadOutput(Image& out) {
    if (!mRenderer || mCapture || !mSoftware) return false;
    FinishFrame();
    // SDL queues draw commands; without the flush the surface could lack the latest ones.
    SDL_RenderFlush(mRenderer.get());
    // The software renderer draws into this surface, which SDL owns, so it is not freed here. Its
    // size is the window's, not the logical one, so bars are part of the image.
    SDL_Surface* surface = SDL_GetWindowSurface(mWindow.get());
    if (!surface) return false;
    out.Resize(surface->w, surface->h);
    bool ok = !out.IsEmpty() && SDL_ConvertPixels(surface->w, surface->h, surface->format->format,
                                                  surface->pixels, surface->pitch, SDL_PIXELFORMAT_ARGB8888,
                                                  out.GetPixels(), surface->w * 4) == 0;
    // Marked even after a failed conversion, because the resize has already altered the image.
    out.MarkPixelsChanged();
    return ok;
}

bool Renderer::BeginCapture() {
    if (!mRenderer || mCapture) return false;
    // Settles the current frame first, so that its pending clear and stretch go to the output and
    // not to the capture texture.
    FinishFrame();
    mCapture.reset(SDL_CreateTexture(mRenderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     mWidth, mHeight));
    if (!mCapture || SDL_SetRenderTarget(mRenderer.get(), mCapture.get()) != 0) {
        LogLine(std::string("The frame cannot be captured: ") + SDL_GetError());
        // Without this reset, Present and later captures would believe one is still running.
        mCapture.reset();
        return false;
    }
    return true;
}

bool Renderer::EndCapture(Image& out) {
    if (!mCapture) return false;
    ClearUnlessCovered(false);
    out.Resize(mWidth, mHeight);
    // Reads from the current target, so it must come before the target is switched back. A row is
    // four bytes per pixel: 3200 for a width of 800.
    bool ok = SDL_RenderReadPixels(mRenderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.GetPixels(),
                                   mWidth * 4) == 0;
    if (!ok) LogLine(std::string("The frame could not be read back: ") + SDL_GetError());
    SDL_SetRenderTarget(mRenderer.get(), nullptr);
    mCapture.reset();
    out.MarkPixelsChanged();
    return ok;
}

}  // namespace platform
