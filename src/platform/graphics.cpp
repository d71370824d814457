/*
 * Draws shapes and images either to the screen through a Renderer or straight into an Image's
 * pixels through an SDL software renderer. Shape calls go through PrepareShape, which sets the
 * clip, colour and blend mode on the target; image calls reach it through PrepareImage, which also
 * supplies the texture. After an off-screen draw, Finish pushes the result into the pixels and
 * marks the image changed. Positions are shifted by the translation at draw time, while the stored
 * clip is already in target coordinates.
 */
#include "platform/graphics.h"

#include <SDL.h>

#include <algorithm>

#include "platform/image.h"
#include "platform/log.h"
#include "platform/renderer.h"

namespace platform {

namespace {

constexpr int kNoClip = 1 << 20;
constexpr double kDegreesPerRadian = 57.29577951308232;

// Right and bottom edges are exclusive, so rectangles that merely touch give a zero size.
Rect Intersect(const Rect& a, const Rect& b) {
    int x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
    int x2 = std::min(a.x + a.w, b.x + b.w), y2 = std::min(a.y + a.h, b.y + b.h);
    if (x2 <= x1 || y2 <= y1) return {x1, y1, 0, 0};
    return {x1, y1, x2 - x1, y2 - y1};
}

// The surface borrows the image's pixels and copies nothing, so it must be gone before they are
// freed or reallocated. The pitch is in bytes: a row of 100 pixels takes 400.
SDL_Surface* WrapPixels(Image* image) {
    return SDL_CreateRGBSurfaceWithFormatFrom(image->GetPixels(), image->GetWidth(), image->GetHeight(), 32,
                                              image->GetWidth() * 4, SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

// A software renderer drawing straight into an image's pixels, shared by copies of a Graphics.
struct Graphics::Offscreen {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~Offscreen() {
        // The renderer goes first because it draws into the surface.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

Graphics::Graphics(Renderer* renderer) : mRenderer(renderer) {}

// The target must outlive this Graphics and its copies and must keep its size meanwhile, since the
// surface holds the address of its pixels.
Graphics::Graphics(Image* target) : mTarget(target) {
    if (!target || target->IsEmpty()) return;
    auto offscreen = std::make_shared<Offscreen>();
    offscreen->surface = WrapPixels(target);
    if (offscreen->surface) offscreen->renderer = SDL_CreateSoftwareRenderer(offscreen->surface);
    if (!offscreen->renderer) {
        LogLine(std::string("Cannot draw into an image: ") + SDL_GetError());
        return;
    }
    // Stored only when both parts exist, so code that finds mOffscreen set can use its renderer
    // unchecked. On the early return above, the destructor frees a surface left without a
    // renderer.
    mOffscreen = std::move(offscreen);
}

SDL_Renderer* Graphics::Target() const {
    if (mOffscreen) return mOffscreen->renderer;
    return mRenderer ? mRenderer->GetSdlRenderer() : nullptr;
}

// The stored clip may reach far past the target: after ClearClipRect on a 1024x768 renderer the
// result is 0, 0, 1024, 768. With no target it has zero size and PrepareShape refuses to draw.
Rect Graphics::TargetClip() const {
    Rect bounds{0, 0, 0, 0};
    if (mOffscreen)
        bounds = {0, 0, mTarget->GetWidth(), mTarget->GetHeight()};
    else if (mRenderer)
        bounds = {0, 0, mRenderer->GetWidth(), mRenderer->GetHeight()};
    return Intersect(mClip, bounds);
}

// Can only narrow the current clip. With a clip of 0, 0, 100, 100 and a translation of 10, 10,
// ClipRect(50, 50, 100, 100) leaves 60, 60, 40, 40.
void Graphics::ClipRect(int x, int y, int w, int h) {
    mClip = Intersect(mClip, {x + mTransX, y + mTransY, std::max(w, 0), std::max(h, 0)});
}

// Replaces the clip instead of narrowing it, so it can also widen it. The translation is applied
// now; a later change of it does not move the clip.
void Graphics::SetClipRect(int x, int y, int w, int h) {
    mClip = {x + mTransX, y + mTransY, std::max(w, 0), std::max(h, 0)};
}

void Graphics::ClearClipRect() {
    mClip = {0, 0, kNoClip, kNoClip};
}

bool Graphics::PrepareShape() {
    SDL_Renderer* target = Target();
    Rect clip = TargetClip();
    if (!target || clip.w <= 0 || clip.h <= 0) return false;
    SDL_Rect sdlClip{clip.x, clip.y, clip.w, clip.h};
    // Clip, colour and blend mode live in the SDL renderer, which several Graphics can share, so
    // they are set again for each draw.
    SDL_RenderSetClipRect(target, &sdlClip);
    SDL_SetRenderDrawColor(target, mColor.r, mColor.g, mColor.b, mColor.a);
    SDL_SetRenderDrawBlendMode(target, mMode == DrawMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    return true;
}

// Returns the texture to draw the image with, its modulation and blend mode set, or null.
SDL_Texture* Graphics::PrepareImage(Image* image) {
    // An image is refused as its own target, since its pixels would be source and destination at
    // once.
    if (!image || image->IsEmpty() || image == mTarget || !PrepareShape()) return nullptr;
    SDL_Texture* texture = nullptr;
    if (mOffscreen) {
        SDL_Surface* surface = WrapPixels(image);
        // A texture works only with the renderer that made it, so the image's screen texture
        // cannot serve here. SDL copies the pixels into the new one, and the surface can be freed
        // right after.
        if (surface) texture = SDL_CreateTextureFromSurface(mOffscreen->renderer, surface);
        SDL_FreeSurface(surface);
        if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    } else {
        texture = static_cast<SDL_Texture*>(image->GetTexture(mRenderer));
    }
    if (!texture) return nullptr;
    // A screen texture is kept between draws along with its modulation, so the values are set even
    // without mColorize; otherwise the tint of an earlier draw would remain.
    Color mod = mColorize ? mColor : Color{};
    SDL_SetTextureColorMod(texture, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(texture, mod.a);
    SDL_SetTextureBlendMode(texture, mMode == DrawMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    return texture;
}

void Graphics::FinishImage(SDL_Texture* texture) {
    // The off-screen texture was made for this one draw. The screen texture still belongs to the
    // image and must not be destroyed here.
    if (mOffscreen) SDL_DestroyTexture(texture);
    Finish();
}

// Off-screen drawing lands in the image's pixels now, and its screen texture is refreshed later.
void Graphics::Finish() {
    if (!mOffscreen) return;
    // SDL may queue draw commands; the flush carries them out, so that the pixels are complete for
    // CPU readers and for the next texture upload.
    SDL_RenderFlush(mOffscreen->renderer);
    mTarget->MarkPixelsChanged();
}

void Graphics::FillRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0 || !PrepareShape()) return;
    SDL_Rect rect{x + mTransX, y + mTransY, w, h};
    SDL_RenderFillRect(Target(), &rect);
    Finish();
}

void Graphics::DrawRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0 || !PrepareShape()) return;
    SDL_Rect rect{x + mTransX, y + mTransY, w, h};
    SDL_RenderDrawRect(Target(), &rect);
    Finish();
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    if (!PrepareShape()) return;
    SDL_RenderDrawLine(Target(), x1 + mTransX, y1 + mTransY, x2 + mTransX, y2 + mTransY);
    Finish();
}

void Graphics::DrawImage(Image* image, int x, int y) {
    // The image's size is read before PrepareImage gets to check the pointer.
    if (!image) return;
    Rect whole{0, 0, image->GetWidth(), image->GetHeight()};
    DrawImage(image, {x, y, whole.w, whole.h}, whole, false);
}

void Graphics::DrawImage(Image* image, const Rect& dest, const Rect& src, bool mirror) {
    if (dest.w <= 0 || dest.h <= 0 || src.w <= 0 || src.h <= 0) return;
    SDL_Texture* texture = PrepareImage(image);
    if (!texture) return;
    SDL_Rect from{src.x, src.y, src.w, src.h};
    SDL_Rect to{dest.x + mTransX, dest.y + mTransY, dest.w, dest.h};
    SDL_RenderCopyEx(Target(), texture, &from, &to, 0.0, nullptr,
                     mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    FinishImage(texture);
}

void Graphics::DrawImageF(Image* image, float x, float y, const Rect& src) {
    if (src.w <= 0 || src.h <= 0) return;
    SDL_Texture* texture = PrepareImage(image);
    if (!texture) return;
    SDL_Rect from{src.x, src.y, src.w, src.h};
    // The destination keeps the size of the source, so the image is not scaled, but it can sit
    // between whole pixels.
    SDL_FRect to{x + float(mTransX), y + float(mTransY), float(src.w), float(src.h)};
    SDL_RenderCopyF(Target(), texture, &from, &to);
    FinishImage(texture);
}

// The angle is in radians and positive angles turn counterclockwise: pi / 2 becomes -90 degrees
// for SDL. The centre is measured from the top left corner of dest, not of the target, so the
// translation is not added to it.
void Graphics::DrawImageRotated(Image* image, const Rect& dest, const Rect& src, float angle, float centerX,
                                float centerY, bool mirror) {
    if (dest.w <= 0 || dest.h <= 0 || src.w <= 0 || src.h <= 0) return;
    SDL_Texture* texture = PrepareImage(image);
    if (!texture) return;
    SDL_Rect from{src.x, src.y, src.w, src.h};
    SDL_FRect to{float(dest.x + mTransX), float(dest.y + mTransY), float(dest.w), float(dest.h)};
    SDL_FPoint center{centerX, centerY};
    // SDL turns clockwise on screen, in degrees.
    double degrees = -double(angle) * kDegreesPerRadian;
    SDL_RenderCopyExF(Target(), texture, &from, &to, degrees, &center,
                      mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    FinishImage(texture);
}

}  // namespace platform
