/*
 * Turns drawing calls in local coordinates into SDL calls, either on the screen's renderer or on a
 * software renderer over an image's pixels, or stores them in a DrawList. A drawing method offers
 * its call to Record first and stops if it was taken. Otherwise it moves the coordinates by the
 * translation, lets PrepareShape or PrepareImage set up the renderer, makes the SDL call and ends
 * with Finish. The SDL renderer is shared between contexts, so its clip, colour and blend mode are
 * set again for each draw.
 */
#include "platform/draw/graphics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/draw/draw_list.h"
#include "platform/draw/image.h"
#include "platform/log.h"
#include "platform/window/renderer.h"

namespace platform {

namespace {

// The same clip as the starting value of mClip in the header. If the two differed, a cleared clip
// and a fresh one would make otherwise equal recorded calls compare as different.
constexpr int kNoClip = 1 << 20;
// Positions and sizes from data may be anything; sums are made in 64 bits and kept within this.
constexpr int64_t kCoordLimit = 1 << 28;
constexpr double kDegreesPerRadian = 57.29577951308232;
// SDL's software renderer scales, flips or turns an image reaching past the target through a
// scratch surface as large as the destination; past this many pixels the game scales it itself.
constexpr int64_t kScratchPixelLimit = int64_t(4096) * 4096;

int ClampCoord(int64_t value) {
    return int(std::clamp<int64_t>(value, -kCoordLimit, kCoordLimit));
}

// A float position from data, kept within the same range (NaN goes to 0).
float ClampCoordF(float value) {
    if (std::isnan(value)) return 0.0f;
    return std::clamp(value, -float(kCoordLimit), float(kCoordLimit));
}

// The right and bottom edges are summed in 64 bits, since x + w can pass the int range. Rectangles
// that do not meet give a width and height of 0, which callers test for. {0, 0, 100, 100} and {80,
// 50, 50, 50} give {80, 50, 20, 50}.
Rect Intersect(const Rect& a, const Rect& b) {
    int64_t x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
    int64_t x2 = std::min(int64_t(a.x) + a.w, int64_t(b.x) + b.w);
    int64_t y2 = std::min(int64_t(a.y) + a.h, int64_t(b.y) + b.h);
    if (x2 <= x1 || y2 <= y1) return {ClampCoord(x1), ClampCoord(y1), 0, 0};
    return {ClampCoord(x1), ClampCoord(y1), ClampCoord(x2 - x1), ClampCoord(y2 - y1)};
}

// Holds only the arguments of the call; Record adds the colour, modes, translation and clip.
DrawCall ShapeCall(DrawCall::Kind kind, const Rect& rect) {
    DrawCall call;
    call.kind = kind;
    call.dest = rect;
    return call;
}

DrawCall ImageCall(DrawCall::Kind kind, Image* image, const Rect& dest, const Rect& src, bool mirror,
                   float x = 0, float y = 0) {
    DrawCall call;
    call.kind = kind;
    call.image = image;
    call.dest = dest;
    call.src = src;
    call.mirror = mirror;
    call.x = x;
    call.y = y;
    return call;
}

DrawCall TurnedCall(DrawCall call, float angle, float centerX, float centerY) {
    call.angle = angle;
    call.centerX = centerX;
    call.centerY = centerY;
    return call;
}

}  // namespace

// A software renderer drawing straight into an image's pixels, shared by copies of a Graphics.
struct Graphics::Offscreen {
    SdlSurface surface;    // over the target's pixels
    SdlRenderer renderer;  // declared after the surface, so it goes first
};

Graphics::Graphics(Renderer* renderer) : mRenderer(renderer) {}

Graphics::Graphics(Renderer* renderer, DrawList* record) : mRenderer(renderer), mRecord(record) {}

// When the image is null or empty, or SDL gives no renderer, mOffscreen stays null and Target
// returns null, so later draws do nothing. The renderer works on the image's own pixels, so the
// image must outlive this context and its copies and must not be resized while they draw.
Graphics::Graphics(Image* target) : mTarget(target) {
    if (!target || target->IsEmpty()) return;
    auto offscreen = std::make_shared<Offscreen>();
    offscreen->surface = WrapPixels(*target);
    if (offscreen->surface) offscreen->renderer.reset(SDL_CreateSoftwareRenderer(offscreen->surface.get()));
    if (!offscreen->renderer) {
        LogLine(std::string("Cannot draw into an image: ") + SDL_GetError());
        return;
    }
    mOffscreen = std::move(offscreen);
}

// Null means that nothing is drawn. A recording context gets null even though it has a renderer,
// so that no call reaches the screen before the list is replayed.
SDL_Renderer* Graphics::Target() const {
    if (mOffscreen) return mOffscreen->renderer.get();
    if (mRecord) return nullptr;
    // The screen is drawn on the main thread only.
    return mRenderer && mRenderer->IsOwnThread() ? mRenderer->GetSdlRenderer() : nullptr;
}

// mClip may reach far past the target, so it is cut to the target's size here: the starting clip
// becomes 64x64 on a 64x64 image. With neither a renderer nor an off-screen target the bounds are
// empty, and PrepareShape refuses the draw.
Rect Graphics::TargetClip() const {
    Rect bounds{0, 0, 0, 0};
    if (mOffscreen)
        bounds = {0, 0, mTarget->GetWidth(), mTarget->GetHeight()};
    else if (mRenderer)
        bounds = {0, 0, mRenderer->GetWidth(), mRenderer->GetHeight()};
    return Intersect(mClip, bounds);
}

// True tells the caller that the call is stored and must not be drawn as well. The content id is
// taken now, because the image's pixels may change before the lists are compared. The call's
// position stays local and goes with the translation, while the clip is already in target
// coordinates.
bool Graphics::Record(DrawCall call) {
    if (!mRecord) return false;
    if (call.image) call.imageContent = call.image->GetContentId();
    call.color = mColor;
    call.mode = mMode;
    call.colorize = mColorize;
    call.transX = mTransX;
    call.transY = mTransY;
    call.clip = mClip;
    mRecord->Add(call);
    return true;
}

// Affects later draws and later clip rectangles only; the clip already set is kept in target
// coordinates and does not move.
void Graphics::Translate(int dx, int dy) {
    mTransX = ClampCoord(int64_t(mTransX) + dx);
    mTransY = ClampCoord(int64_t(mTransY) + dy);
}

int Graphics::ToTargetX(int x) const {
    return ClampCoord(int64_t(x) + mTransX);
}

int Graphics::ToTargetY(int y) const {
    return ClampCoord(int64_t(y) + mTransY);
}

// Can only narrow the clip, so a nested widget cannot draw outside its parent's area. A negative
// size counts as 0, after which nothing shows.
void Graphics::ClipRect(int x, int y, int w, int h) {
    mClip = Intersect(mClip,
                      {ToTargetX(x), ToTargetY(y), ClampCoord(std::max(w, 0)), ClampCoord(std::max(h, 0))});
}

// Replaces the clip instead of narrowing it, so the new one may be larger than the one before.
void Graphics::SetClipRect(int x, int y, int w, int h) {
    mClip = {ToTargetX(x), ToTargetY(y), ClampCoord(std::max(w, 0)), ClampCoord(std::max(h, 0))};
}

void Graphics::ClearClipRect() {
    mClip = {0, 0, kNoClip, kNoClip};
}

// False means that there is no target or nothing of it is visible, and the caller must not draw.
// ClearUnlessCovered comes after that test, so a draw that shows nothing neither clears the frame
// nor counts as covering it.
bool Graphics::PrepareShape(bool coversScreen) {
    SDL_Renderer* target = Target();
    Rect clip = TargetClip();
    if (!target || clip.w <= 0 || clip.h <= 0) return false;
    if (!mOffscreen && mRenderer) mRenderer->ClearUnlessCovered(coversScreen);
    SDL_Rect sdlClip{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(target, &sdlClip);
    SDL_SetRenderDrawColor(target, mColor.r, mColor.g, mColor.b, mColor.a);
    SDL_SetRenderDrawBlendMode(target, mMode == DrawMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    return true;
}

// Linear filtering mixes in pixels from just outside the source when a part is stretched. A 32x32
// part of a 64x64 image drawn at 64x64 on a hardware renderer therefore gives null, as its
// neighbours may be transparent even if the part itself is opaque.
const Rect* Graphics::SampledOnlyInside(const Image* image, const Rect& src, bool scaled) const {
    if (!image) return nullptr;
    bool whole = src.x == 0 && src.y == 0 && src.w == image->GetWidth() && src.h == image->GetHeight();
    bool software = mOffscreen || (mRenderer && mRenderer->IsSoftware());
    return !scaled || whole || software ? &src : nullptr;
}

// Only the alpha of the colour matters here: red, green and blue change the shade but leave the
// pixels opaque. A colour alpha of 128 with colorizing on needs blending, and so does additive
// mode.
bool Graphics::CanSkipBlending(const Image* image, const Rect* source) const {
    Color mod = mColorize ? mColor : Color{};
    return image && source && mMode == DrawMode::Normal && mod.a == 255 &&
           image->IsOpaque(source->x, source->y, source->w, source->h);
}

// Both the clip and the rectangle must hold the whole screen. On a 1024x768 screen, {-10, -10,
// 1100, 800} covers it, but not while a smaller clip is set. Off screen the answer is false, as
// there is no frame to clear.
bool Graphics::CoversScreen(const Rect& to) const {
    if (mOffscreen || !mRenderer) return false;
    Rect screen{0, 0, mRenderer->GetWidth(), mRenderer->GetHeight()};
    return Intersect(TargetClip(), screen) == screen && Intersect(to, screen) == screen;
}

// Returns the texture to draw the image with, its modulation and blend mode set, or null. Off screen
// it is made for this one draw and held by temporary.
SDL_Texture* Graphics::PrepareImage(Image* image, SdlTexture& temporary, Rect& source, bool unblended,
                                    bool coversScreen, bool ownTexture) {
    // An image is not drawn into itself. Covering the screen counts only for an unblended draw,
    // since a blended one lets what lies beneath show through and so needs the cleared frame.
    if (!image || image->IsEmpty() || image == mTarget || !PrepareShape(unblended && coversScreen))
        return nullptr;
    SDL_Texture* texture = nullptr;
    if (mOffscreen || ownTexture) {
        // SDL draws the part of the source inside the image into the whole destination; so does this.
        Rect inside = Intersect(source, {0, 0, image->GetWidth(), image->GetHeight()});
        if (inside.w <= 0 || inside.h <= 0) return nullptr;
        if (SdlSurface surface = WrapPixels(*image, inside))
            temporary.reset(SDL_CreateTextureFromSurface(Target(), surface.get()));
        // The temporary texture holds just the cut-out part, so the source moves to its origin:
        // {10, 20, 16, 16} inside the image becomes {0, 0, 16, 16}. Callers must build their SDL
        // source rectangle from this value, not from the one they passed in.
        source = {0, 0, inside.w, inside.h};
        texture = temporary.get();
        if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    } else {
        texture = image->GetTexture(mRenderer);
    }
    if (!texture) return nullptr;
    // On screen the texture is kept by the image and reused, so the modulation of an earlier draw
    // would still be on it. White at full alpha resets it when colorizing is off.
    Color mod = mColorize ? mColor : Color{};
    SDL_SetTextureColorMod(texture, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(texture, mod.a);
    SDL_BlendMode blend = mMode == DrawMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    SDL_SetTextureBlendMode(texture, unblended ? SDL_BLENDMODE_NONE : blend);
    return texture;
}

// Off-screen drawing lands in the image's pixels now, and its screen texture is refreshed later.
void Graphics::Finish() {
    if (!mOffscreen) return;
    // SDL may queue its commands; the flush puts them into the pixels before anyone reads or
    // uploads them.
    SDL_RenderFlush(mOffscreen->renderer.get());
    mTarget->MarkPixelsChanged();
}

void Graphics::FillRect(int x, int y, int w, int h) {
    if (Record(ShapeCall(DrawCall::Kind::FillRect, {x, y, w, h}))) return;
    if (w <= 0 || h <= 0) return;
    SDL_Rect rect{ToTargetX(x), ToTargetY(y), ClampCoord(w), ClampCoord(h)};
    // An additive or translucent fill depends on what is beneath it, so even a full-screen one
    // needs the cleared frame.
    bool opaque = mMode == DrawMode::Normal && mColor.a == 255;
    if (!PrepareShape(opaque && CoversScreen({rect.x, rect.y, rect.w, rect.h}))) return;
    SDL_RenderFillRect(Target(), &rect);
    Finish();
}

void Graphics::DrawRect(int x, int y, int w, int h) {
    if (Record(ShapeCall(DrawCall::Kind::DrawRect, {x, y, w, h}))) return;
    if (w <= 0 || h <= 0 || !PrepareShape()) return;
    SDL_Rect rect{ToTargetX(x), ToTargetY(y), ClampCoord(w), ClampCoord(h)};
    SDL_RenderDrawRect(Target(), &rect);
    Finish();
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    if (Record(ShapeCall(DrawCall::Kind::DrawLine, {x1, y1, x2, y2}))) return;
    // There is no size test as in the rectangle methods: the end point may lie left of or above
    // the start.
    if (!PrepareShape()) return;
    SDL_RenderDrawLine(Target(), ToTargetX(x1), ToTargetY(y1), ToTargetX(x2), ToTargetY(y2));
    Finish();
}

void Graphics::DrawImage(Image* image, int x, int y) {
    // Needed before the size is read. The other overload does the recording, so the call is stored
    // once.
    if (!image) return;
    Rect whole{0, 0, image->GetWidth(), image->GetHeight()};
    DrawImage(image, {x, y, whole.w, whole.h}, whole, false);
}

bool Graphics::NeedsOwnScaling(const Rect& to) const {
    // 5000x4000 is 20,000,000 pixels and passes the limit of 16,777,216, while 8000x2000 does not.
    // The product is made in 64 bits, since two clamped sides can overflow an int.
    if (int64_t(to.w) * to.h <= kScratchPixelLimit) return false;
    if (mOffscreen) return true;
    SDL_RendererInfo info;
    SDL_Renderer* target = Target();
    return target && SDL_GetRendererInfo(target, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Only the visible part of the destination is sampled from the source (nearest pixel) and drawn.
void Graphics::DrawScaledVisiblePart(Image* image, const Rect& to, const Rect& src, bool mirror,
                                     const Rect& visible) {
    // As large as the visible part only, so the cost follows the target's size and not that of the
    // stretched image.
    Image part(visible.w, visible.h);
    if (part.IsEmpty()) return;
    for (int y = 0; y < visible.h; ++y) {
        // Maps the centre of each target pixel back into the source. With 2 source rows stretched
        // over 8, target row 3 gives 3.5 * 2 / 8 = 0.875, so row 0, and target row 4 gives 1.125,
        // so row 1. The clamp below keeps rounding at the edges inside the source.
        int64_t row = int64_t((double(visible.y) + y + 0.5 - to.y) * src.h / to.h);
        int64_t sy = src.y + std::clamp<int64_t>(row, 0, src.h - 1);
        for (int x = 0; x < visible.w; ++x) {
            int64_t column = std::clamp<int64_t>(int64_t((double(visible.x) + x + 0.5 - to.x) * src.w / to.w),
                                                 0, src.w - 1);
            // Mirroring counts from the right edge: in a source 10 wide, column 0 reads column 9.
            // Samples outside the image become transparent.
            int64_t sx = src.x + (mirror ? src.w - 1 - column : column);
            bool inside = sx >= 0 && sy >= 0 && sx < image->GetWidth() && sy < image->GetHeight();
            part.GetPixels()[size_t(y) * size_t(visible.w) + size_t(x)] =
                inside ? image->GetPixel(int(sx), int(sy)) : 0;
        }
    }
    SdlTexture temporary;
    Rect whole{0, 0, visible.w, visible.h};
    // The part lives only for this call, so it gets a temporary texture instead of one tracked by
    // the renderer. It is blended, as it may hold transparent pixels.
    SDL_Texture* texture = PrepareImage(&part, temporary, whole, false, false, true);
    if (!texture) return;
    SDL_Rect into{visible.x, visible.y, visible.w, visible.h};
    SDL_RenderCopy(Target(), texture, nullptr, &into);
    Finish();
}

void Graphics::DrawImage(Image* image, const Rect& dest, const Rect& src, bool mirror) {
    if (Record(ImageCall(DrawCall::Kind::Image, image, dest, src, mirror))) return;
    if (dest.w <= 0 || dest.h <= 0 || src.w <= 0 || src.h <= 0) return;
    SDL_Rect to{ToTargetX(dest.x), ToTargetY(dest.y), ClampCoord(dest.w), ClampCoord(dest.h)};
    // Nothing of it would show; a mirrored copy would still cost the software renderer its whole size.
    Rect visible = Intersect(TargetClip(), {to.x, to.y, to.w, to.h});
    if (visible.w <= 0 || visible.h <= 0) return;
    // A null or empty image goes past this branch and is refused by PrepareImage.
    if (image && !image->IsEmpty() && NeedsOwnScaling({to.x, to.y, to.w, to.h})) {
        DrawScaledVisiblePart(image, {to.x, to.y, to.w, to.h}, src, mirror, visible);
        return;
    }
    SdlTexture temporary;
    bool unblended =
        CanSkipBlending(image, SampledOnlyInside(image, src, dest.w != src.w || dest.h != src.h));
    // A copy, because PrepareImage may rewrite it for a temporary texture.
    Rect source = src;
    SDL_Texture* texture =
        PrepareImage(image, temporary, source, unblended, CoversScreen({to.x, to.y, to.w, to.h}));
    if (!texture) return;
    SDL_Rect from{source.x, source.y, source.w, source.h};
    SDL_RenderCopyEx(Target(), texture, &from, &to, 0.0, nullptr,
                     mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    Finish();
}

void Graphics::DrawImageF(Image* image, float x, float y, const Rect& src) {
    if (Record(ImageCall(DrawCall::Kind::ImageF, image, {}, src, false, x, y))) return;
    if (src.w <= 0 || src.h <= 0) return;
    SdlTexture temporary;
    // A position between pixels samples like a scaled copy.
    bool between = x != std::floor(x) || y != std::floor(y);
    Rect source = src;
    // The translation is in whole pixels, so x and y alone decide whether the copy falls between
    // pixels: 2.5 does, 2.0 does not.
    SDL_Texture* texture = PrepareImage(image, temporary, source,
                                        CanSkipBlending(image, SampledOnlyInside(image, src, between)));
    if (!texture) return;
    SDL_Rect from{source.x, source.y, source.w, source.h};
    SDL_FRect to{x + float(mTransX), y + float(mTransY), float(src.w), float(src.h)};
    SDL_RenderCopyF(Target(), texture, &from, &to);
    Finish();
}

void Graphics::DrawImageRotated(Image* image, const Rect& dest, const Rect& src, float angle, float centerX,
                                float centerY, bool mirror) {
    if (Record(TurnedCall(ImageCall(DrawCall::Kind::ImageRotated, image, dest, src, mirror), angle, centerX,
                          centerY)))
        return;
    if (dest.w <= 0 || dest.h <= 0 || src.w <= 0 || src.h <= 0) return;
    // The software renderer would turn it through a scratch surface of its whole size: drawn upright.
    if (NeedsOwnScaling({0, 0, ClampCoord(dest.w), ClampCoord(dest.h)})) {
        // The call was not recorded above, so this one draws. The mirroring stays, the angle and
        // centre are dropped, and the same size limit leads DrawImage to scale the visible part
        // itself.
        DrawImage(image, dest, src, mirror);
        return;
    }
    SdlTexture temporary;
    Rect source = src;
    // Left at the defaults, blended and not covering the screen, because a turned image can leave
    // corners of its upright rectangle empty.
    SDL_Texture* texture = PrepareImage(image, temporary, source);
    if (!texture) return;
    SDL_Rect from{source.x, source.y, source.w, source.h};
    SDL_FRect to{float(ToTargetX(dest.x)), float(ToTargetY(dest.y)), float(ClampCoord(dest.w)),
                 float(ClampCoord(dest.h))};
    SDL_FPoint center{centerX, centerY};
    // SDL turns clockwise on screen, in degrees.
    double degrees = -double(angle) * kDegreesPerRadian;
    // The sign is turned because SDL's positive angles run clockwise: an angle of about 1.5708
    // becomes -90 degrees, a quarter turn counter-clockwise.
    SDL_RenderCopyExF(Target(), texture, &from, &to, degrees, &center,
                      mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    Finish();
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, const Rect& src, float angle, float centerX,
                                 float centerY) {
    if (Record(TurnedCall(ImageCall(DrawCall::Kind::ImageRotatedF, image, {}, src, false, x, y), angle,
                          centerX, centerY)))
        return;
    if (src.w <= 0 || src.h <= 0) return;
    SdlTexture temporary;
    Rect source = src;
    SDL_Texture* texture = PrepareImage(image, temporary, source);
    if (!texture) return;
    SDL_Rect from{source.x, source.y, source.w, source.h};
    // The clamp comes after the translation is added, so the sum is what stays in range; a NaN
    // position lands at 0 in target coordinates.
    SDL_FRect to{ClampCoordF(x + float(mTransX)), ClampCoordF(y + float(mTransY)), float(src.w),
                 float(src.h)};
    SDL_FPoint center{centerX, centerY};
    SDL_RenderCopyExF(Target(), texture, &from, &to, -double(angle) * kDegreesPerRadian, &center,
                      SDL_FLIP_NONE);
    Finish();
}

}  // namespace platform
