/*
 * Keeps an image as CPU pixels and mirrors them into a texture for the renderer that draws it. The
 * pixels are the master copy: GetTexture makes the texture when needed and uploads again when
 * mPixelsChanged is set. ReleaseTexture can therefore drop the texture at any time without losing
 * the picture, and Resize and the destructor rely on that.
 */
#include "platform/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <string>

#include "platform/log.h"
#include "platform/renderer.h"

namespace platform {

Image::Image(int width, int height) {
    Resize(width, height);
}

Image::~Image() {
    ReleaseTexture();
}

// Pixels lie row by row: in an image 10 wide, x 3 and y 2 give index 23. The 0 returned outside
// looks the same as a transparent black pixel.
uint32_t Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return 0;
    return mPixels[size_t(y) * size_t(mWidth) + size_t(x)];
}

void Image::Resize(int width, int height) {
    // The texture has the old size and cannot be reused for the new one.
    ReleaseTexture();
    // One bad side empties both, so 100x0 becomes 0x0 and the sizes always match the pixel count.
    if (width <= 0 || height <= 0) width = height = 0;
    if (width > kMaxSide || height > kMaxSide) {
        LogLine("An image of " + std::to_string(width) + "x" + std::to_string(height) +
                " is too large; it stays empty");
        width = height = 0;
    }
    mWidth = width;
    mHeight = height;
    mPixels.assign(size_t(width) * size_t(height), 0);
    mPixelsChanged = true;
}

void Image::Clear() {
    std::fill(mPixels.begin(), mPixels.end(), 0u);
    mPixelsChanged = true;
}

bool Image::SavePng(const std::string& path) const {
    if (IsEmpty()) {
        LogLine("An empty image is not saved: " + path);
        return false;
    }
    // SDL takes a non-const pointer, but saving only reads the pixels. The surface borrows them,
    // and freeing it leaves them in place.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(mPixels.data()), mWidth, mHeight, 32, mWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        LogLine(std::string("The image could not be wrapped for saving: ") + SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) LogLine("Could not write " + path + ": " + IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

void* Image::GetTexture(Renderer* renderer) {
    if (!renderer || !renderer->GetSdlRenderer() || IsEmpty()) return nullptr;
    if (!renderer->IsOwnThread()) {
        LogLine("An image texture was asked for off the main thread; the image is not drawn");
        return nullptr;
    }
    // A texture of another renderer is useless here, so it is released and a new one is made
    // below.
    if (mTexture && mTextureOwner != renderer) ReleaseTexture();
    if (!mTexture) {
        SDL_Texture* texture = SDL_CreateTexture(renderer->GetSdlRenderer(), SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STATIC, mWidth, mHeight);
        if (!texture) {
            LogLine(std::string("No texture for an image: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        mTexture = texture;
        mTextureOwner = renderer;
        // The renderer keeps this pointer to release the texture before it goes itself;
        // ReleaseTexture takes it off the list again.
        renderer->TrackTexture(this);
        // A new texture has no defined content, so a full upload must follow even if the pixels
        // have not changed.
        mPixelsChanged = true;
    }
    if (mPixelsChanged) {
        SDL_UpdateTexture(static_cast<SDL_Texture*>(mTexture), nullptr, mPixels.data(), mWidth * 4);
        mPixelsChanged = false;
    }
    return mTexture;
}

// Can be called repeatedly: without a texture it does nothing. Pointers obtained from GetTexture
// are no longer valid afterwards.
void Image::ReleaseTexture() {
    if (!mTexture) return;
    SDL_Texture* texture = static_cast<SDL_Texture*>(mTexture);
    if (mTextureOwner) mTextureOwner->UntrackTexture(this);
    // Textures belong to the renderer's thread; one given up on a loader thread waits for it there.
    if (mTextureOwner && !mTextureOwner->IsOwnThread()) {
        mTextureOwner->DestroyTextureLater(texture);
    } else {
        SDL_DestroyTexture(texture);
    }
    mTexture = nullptr;
    mTextureOwner = nullptr;
    mPixelsChanged = true;
}

}  // namespace platform
