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
    void SetTitle(const std::string& utf8Title);
    void SetIcon(const Image& icon);

    void Clear();
    void Present();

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

    std::mutex mTexturesMutex;  // guards the two lists below
    std::set<Image*> mTextured;
    std::vector<SdlTexture> mDeadTextures;
    std::thread::id mThread;
};

}  // namespace platform
