// The game window and its SDL renderer: logical 1024x768 drawing, windowed or desktop full screen with
// letterboxing, the headless offscreen setup, and the frame read-back.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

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
    bool Create(const std::string& title, int width, int height, bool windowed, bool headless);
    bool IsCreated() const { return mRenderer != nullptr; }

    SDL_Window* GetWindow() const { return mWindow; }
    SDL_Renderer* GetSdlRenderer() const { return mRenderer; }
    int GetWidth() const { return mWidth; }  // logical size
    int GetHeight() const { return mHeight; }
    bool IsHeadless() const { return mHeadless; }
    // Whether the caller runs on the thread that created the renderer, the only one that may use it.
    bool IsOwnThread() const { return std::this_thread::get_id() == mThread; }

    bool SetWindowed(bool windowed);
    bool IsWindowed() const { return mWindowed; }
    void SetTitle(const std::string& utf8Title);
    void SetIcon(const Image& icon);

    void Clear();
    void Present();

    // Draws into a logical-size render target while drawing, then reads it back: used to capture a
    // frame at the logical size whatever the window size.
    bool BeginCapture();
    bool EndCapture(Image& out);

    // Images that hold a texture of this renderer; their textures are released before it goes.
    void TrackTexture(Image* image);
    void UntrackTexture(Image* image);
    // A texture given up on another thread: destroyed on the renderer's own thread at the next frame.
    void DestroyTextureLater(SDL_Texture* texture);

  private:
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Texture* mCapture = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    bool mWindowed = true;
    bool mHeadless = false;
    bool mVideoStarted = false;
    void DestroyDeadTextures();

    std::mutex mTexturesMutex;  // guards the two lists below
    std::set<Image*> mTextured;
    std::vector<SDL_Texture*> mDeadTextures;
    std::thread::id mThread;
};

}  // namespace platform
