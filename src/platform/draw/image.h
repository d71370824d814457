// An image: 32-bit CPU pixels, kept for alpha tests and CPU drawing, and a GPU texture made lazily on
// the main thread the first time the image is drawn to the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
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

    // Whether every pixel of the rectangle has full alpha; false when it reaches outside the image.
    // Worked out once for each rectangle until the pixels change, so a sheet's frames are looked at once.
    bool IsOpaque(int x, int y, int width, int height) const;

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
    // Rectangles asked about, by IsOpaque's key; the loading thread draws labels from shared images too.
    mutable std::mutex mOpaqueMutex;
    mutable std::unordered_map<uint64_t, bool> mOpaqueRects;
};

}  // namespace platform
