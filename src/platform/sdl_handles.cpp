/*
 * Frees each SDL handle with its matching call and builds surfaces that share an image's pixels;
 * wrapping a whole image goes through the rectangle's checks.
 */
#include "platform/sdl_handles.h"

#include <SDL.h>

#include <cstdint>

#include "platform/draw/graphics.h"
#include "platform/draw/image.h"

namespace platform {

void SdlDeleter::operator()(SDL_Window* window) const {
    SDL_DestroyWindow(window);
}

void SdlDeleter::operator()(SDL_Renderer* renderer) const {
    SDL_DestroyRenderer(renderer);
}

void SdlDeleter::operator()(SDL_Texture* texture) const {
    SDL_DestroyTexture(texture);
}

void SdlDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

SdlSurface WrapPixels(Image& image) {
    return WrapPixels(image, {0, 0, image.GetWidth(), image.GetHeight()});
}

SdlSurface WrapPixels(Image& image, const Rect& part) {
    // Summed in 64 bits, since x + w near the int limit would overflow.
    bool inside = part.x >= 0 && part.y >= 0 && part.w > 0 && part.h > 0 &&
                  int64_t(part.x) + part.w <= image.GetWidth() &&
                  int64_t(part.y) + part.h <= image.GetHeight();
    if (image.IsEmpty() || !inside) return nullptr;
    uint32_t* first = image.GetPixels() + size_t(part.y) * size_t(image.GetWidth()) + size_t(part.x);
    // The pitch is the image's row, not the part's: in a 100 pixel wide image, a part at (10, 2)
    // starts at pixel 210 and steps 400 bytes per row.
    return SdlSurface(SDL_CreateRGBSurfaceWithFormatFrom(first, part.w, part.h, 32, image.GetWidth() * 4,
                                                         SDL_PIXELFORMAT_ARGB8888));
}

}  // namespace platform
