/*
 * Keeps an image's pixels in memory and makes a screen texture from them when one is first asked
 * for. MarkPixelsChanged ties the two together: it has the texture uploaded again, gives the image
 * a new content id for the draw lists and forgets the known opaque rectangles. Code that writes
 * pixels directly must call it afterwards, or the old picture stays on screen.
 */
#include "platform/draw/image.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>

#include "platform/draw/draw_list.h"
#include "platform/draw/image_loader.h"
#include "platform/log.h"
#include "platform/window/renderer.h"

namespace platform {

namespace {

// Atomic, so images made on different threads get different ids. Counting starts at 1, which keeps
// 0 for a DrawCall without an image.
uint64_t NextContentId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Image::Image() : mContentId(NextContentId()) {}

Image::Image(int width, int height) : mContentId(NextContentId()) {
    Resize(width, height);
}

Image::~Image() {
    // Comes first, while the pixels are still there for a recording list to copy.
    DrawList::ImageDestroyed(this);
    ReleaseTexture();
}

void Image::MarkPixelsChanged() {
    mPixelsChanged = true;
    mContentId = NextContentId();
    std::lock_guard<std::mutex> lock(mOpaqueMutex);
    mOpaqueRects.clear();
}

uint32_t Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return 0;
    return mPixels[size_t(y) * size_t(mWidth) + size_t(x)];
}

void Image::Resize(int width, int height) {
    // The old texture has the old size and cannot be reused. A refused size ends as 0x0, and
    // accepted images start fully transparent.
    ReleaseTexture();
    if (width <= 0 || height <= 0) width = height = 0;
    if (width != 0 && !IsUsableSize(width, height)) {
        LogLine("An image of " + std::to_string(width) + "x" + std::to_string(height) +
                " is too large; it stays empty");
        width = height = 0;
    }
    mWidth = width;
    mHeight = height;
    mPixels.assign(size_t(width) * size_t(height), 0);
    MarkPixelsChanged();
}

void Image::Clear() {
    std::fill(mPixels.begin(), mPixels.end(), 0u);
    MarkPixelsChanged();
}

bool Image::IsOpaque(int x, int y, int width, int height) const {
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || int64_t(x) + width > mWidth ||
        int64_t(y) + height > mHeight)
        return false;
    // Each of the four fits in 16 bits: sides are at most kMaxSide.
    uint64_t key = uint64_t(x) << 48 | uint64_t(y) << 32 | uint64_t(width) << 16 | uint64_t(height);
    // Held through the scan as well, so threads asking at once neither change the map together nor
    // scan the same rectangle twice.
    std::lock_guard<std::mutex> lock(mOpaqueMutex);
    auto known = mOpaqueRects.find(key);
    if (known != mOpaqueRects.end()) return known->second;
    bool opaque = true;
    for (int row = y; row < y + height && opaque; ++row) {
        const uint32_t* pixel = mPixels.data() + size_t(row) * size_t(mWidth) + size_t(x);
        // Alpha is the top byte, so only 255 passes: 0xFEFFFFFF is below the limit.
        for (int column = 0; column < width; ++column) opaque &= pixel[column] >= 0xFF000000u;
    }
    mOpaqueRects.emplace(key, opaque);
    return opaque;
}

bool Image::SavePng(const std::string& path) const {
    if (IsEmpty()) {
        LogLine("An empty image is not saved: " + path);
        return false;
    }
    const std::vector<uint8_t> png = EncodePng(*this);
    if (png.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // Closing writes out what is still buffered, so a failure there is caught by the test below.
    out.close();
    if (!out) {
        LogLine("Could not write " + path);
        return false;
    }
    return true;
}

SDL_Texture* Image::GetTexture(Renderer* renderer) {
    if (!renderer || !renderer->GetSdlRenderer() || IsEmpty()) return nullptr;
    if (!renderer->IsOwnThread()) {
        LogLine("An image texture was asked for off the main thread; the image is not drawn");
        return nullptr;
    }
    // A texture works only with the renderer that made it.
    if (mTexture && mTextureOwner != renderer) ReleaseTexture();
    if (!mTexture) {
        mTexture.reset(SDL_CreateTexture(renderer->GetSdlRenderer(), SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STATIC, mWidth, mHeight));
        if (!mTexture) {
            LogLine(std::string("No texture for an image: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureScaleMode(mTexture.get(), SDL_ScaleModeLinear);
        mTextureOwner = renderer;
        renderer->TrackTexture(this);
        // The new texture has no content yet, so the upload below must run even if the pixels did
        // not change.
        mPixelsChanged = true;
    }
    if (mPixelsChanged) {
        // The row length is in bytes, 4 to a pixel: 400 for a width of 100.
        SDL_UpdateTexture(mTexture.get(), nullptr, mPixels.data(), mWidth * 4);
        mPixelsChanged = false;
    }
    return mTexture.get();
}

void Image::ReleaseTexture() {
    if (!mTexture) return;
    if (mTextureOwner) {
        // Done before the texture goes, so the renderer does not keep a pointer to an image that
        // may be on its way out.
        mTextureOwner->UntrackTexture(this);
        // Textures belong to the renderer's thread; one given up on a loader thread waits for it there.
        if (!mTextureOwner->IsOwnThread()) mTextureOwner->DestroyTextureLater(std::move(mTexture));
    }
    mTexture.reset();
    mTextureOwner = nullptr;
    mPixelsChanged = true;
}

}  // namespace platform
