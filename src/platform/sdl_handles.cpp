#include "platform/sdl_handles.h"

#include <SDL.h>

#include "platform/image.h"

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
    if (image.IsEmpty()) return nullptr;
    return SdlSurface(SDL_CreateRGBSurfaceWithFormatFrom(image.GetPixels(), image.GetWidth(),
                                                         image.GetHeight(), 32, image.GetWidth() * 4,
                                                         SDL_PIXELFORMAT_ARGB8888));
}

}  // namespace platform
