// An image: 32-bit CPU pixels, kept for alpha tests and CPU drawing, and a GPU texture made lazily on
// the main thread the first time the image is drawn to the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl_handles.h"

namespace platform {

class Renderer;

class Image {
  public:
    Image();
    Image(int width, int height);  // transparent black
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    bool IsEmpty() const { return mWidth <= 0 || mHeight <= 0; }

    // Pixels are 0xAARRGGBB, row by row, width * height of them.
    uint32_t* GetPixels() { return mPixels.data(); }
    const uint32_t* GetPixels() const { return mPixels.data(); }
    uint32_t GetPixel(int x, int y) const;  // 0 outside the image
    // Clears to transparent black. A size that IsUsableSize refuses gives an empty image and a log
    // line: sizes come from data.
    void Resize(int width, int height);
    void Clear();  // every pixel transparent black
    // Bounds on any picture read from data (images, video frames): checked before allocating.
    static constexpr int kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = int64_t(1) << 24;  // 4096x4096, 64 MB of pixels
    static bool IsUsableSize(int64_t width, int64_t height) {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
               width * height <= kMaxPixels;
    }
    // Call after changing pixels of an image that may already have a texture, or that was drawn.
    void MarkPixelsChanged();
    // Changes with every change of the pixels (MarkPixelsChanged, Resize, Clear); no two images and no
    // two contents of one image share an id, so a frame's draw list can tell a picture from the last.
    uint64_t GetContentId() const { return mContentId; }

    // False (and a log line) when the image is empty or the file cannot be written.
    [[nodiscard]] bool SavePng(const std::string& path) const;

    // The texture of the current pixels, created or refreshed on demand; null when asked for on
    // another thread than the renderer's.
    SDL_Texture* GetTexture(Renderer* renderer);
    void ReleaseTexture();

  private:
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint32_t> mPixels;
    SdlTexture mTexture;
    Renderer* mTextureOwner = nullptr;  // the renderer that made mTexture
    bool mPixelsChanged = true;
    uint64_t mContentId;
};

}  // namespace platform
