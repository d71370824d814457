// Owners of SDL handles (windows, renderers, textures, surfaces) for the platform layer, and a surface
// over an image's own pixels.
#pragma once

#include <memory>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace platform {

class Image;
struct Rect;

struct SdlDeleter {
    void operator()(SDL_Window* window) const;
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Texture* texture) const;
    void operator()(SDL_Surface* surface) const;
};

using SdlWindow = std::unique_ptr<SDL_Window, SdlDeleter>;
using SdlRenderer = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using SdlTexture = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SdlSurface = std::unique_ptr<SDL_Surface, SdlDeleter>;

// An ARGB surface that draws into (or reads from) the image's pixels, which it does not own: it must
// not outlive the image or a resize of it. Null for an empty image or when SDL refuses.
SdlSurface WrapPixels(Image& image);
// The same over a rectangle of the image's pixels; null unless it lies inside the image.
SdlSurface WrapPixels(Image& image, const Rect& part);

}  // namespace platform
