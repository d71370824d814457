// The game window and its SDL renderer: logical 1024x768 drawing, windowed or desktop full screen with
// letterboxing, the headless offscreen setup, and the frame read-back.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl_handles.h"

namespace platform {

class Image;

// True when BUSTLEWORK_HEADLESS is set to anything but "" or "0".
bool IsHeadlessRequested();
// Sets the process environment for a headless run: offscreen video, software rendering, null audio.
void ApplyHeadlessEnvironment();

class Renderer {
  public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts SDL video and opens the window; false (and a log line) when that fails.
    [[nodiscard]] bool Create(const std::string& title, int width, int height, bool windowed, bool headless);
    bool IsCreated() const { return mRenderer != nullptr; }

    SDL_Window* GetWindow() const { return mWindow.get(); }
    SDL_Renderer* GetSdlRenderer() const { return mRenderer.get(); }
    int GetWidth() const { return mWidth; }  // logical size
    int GetHeight() const { return mHeight; }
    bool IsHeadless() const { return mHeadless; }
    // SDL's software renderer draws (headless, forced, or chosen over OpenGL on a CPU rasteriser).
    bool IsSoftware() const { return mSoftware; }
    // Whether the caller runs on the thread that created the renderer, the only one that may use it.
    bool IsOwnThread() const { return std::this_thread::get_id() == mThread; }

    // A mode that cannot be set is logged and the old one stays; IsWindowed tells which is on.
    void SetWindowed(bool windowed);
    bool IsWindowed() const { return mWindowed; }
    // Whether a window of the logical size and its frame fit in the usable area of the window's
    // display: a work area not larger than the picture leaves no room for the frame. False when
    // the display cannot tell.
    bool WindowFitsDesktop() const;
    void SetTitle(const std::string& utf8Title);
    void SetIcon(const Image& icon);

    // Starts a frame on black. The clear itself waits for the first draw (ClearUnlessCovered) and is
    // left out when that draw covers the whole screen opaquely. On the software renderer a window of
    // another size than the logical one is drawn 1:1 into a texture of the logical size, stretched
    // once when the frame ends.
    void Clear();
    // Called before each draw on the screen: the frame's clear is made now, unless this draw covers every
    // pixel of the screen with opaque ones (and no letterbox bars would keep the last frame's pixels).
    void ClearUnlessCovered(bool covers);
    void Present();
    // The frame drawn so far as the window will show it, at the window's own pixel size: for checking
    // the picture of a scaled window. Software renderer only; call it after drawing, before Present.
    [[nodiscard]] bool ReadOutput(Image& out);

    // Draws into a logical-size render target while drawing, then reads it back: used to capture a
    // frame at the logical size whatever the window size.
    [[nodiscard]] bool BeginCapture();
    [[nodiscard]] bool EndCapture(Image& out);

    // Images that hold a texture of this renderer; their textures are released before it goes.
    void TrackTexture(Image* image);
    void UntrackTexture(Image* image);
    // A texture given up on another thread: destroyed on the renderer's own thread at the next frame.
    void DestroyTextureLater(SdlTexture texture);

  private:
    // Made in this order; the destructor lets them go in the reverse one.
    SdlWindow mWindow;
    SdlRenderer mRenderer;
    SdlTexture mCapture;
    int mWidth = 0;
    int mHeight = 0;
    bool mWindowed = true;
    bool mHeadless = false;
    bool mSoftware = false;
    bool mVideoStarted = false;
    void DestroyDeadTextures();
    // Whether the window shows the logical screen at another size.
    bool IsOutputScaled() const;
    // The frame texture stretched onto the window between its black bars.
    void FinishFrame();
    SdlTexture mFrame;  // the logical screen of a scaled software window
    bool mOnFrame = false;
    bool mClearPending = false;
    bool mClearSkippable = false;

    std::mutex mTexturesMutex;  // guards the two lists below
    std::set<Image*> mTextured;
    std::vector<SdlTexture> mDeadTextures;
    std::thread::id mThread;
};

}  // namespace platform
