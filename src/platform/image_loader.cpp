/*
 * Turns encoded picture bytes held in memory into an Image. SDL_image decodes them into a surface,
 * which is converted to the pixel format of Image and then copied row by row. Each failure is
 * logged with the given name and returns null.
 */
#include "platform/image_loader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

#include "platform/image.h"
#include "platform/log.h"

namespace platform {

namespace {
constexpr int kMaxSide = 16384;

void StartDecoders() {
    // Several threads may decode at once; call_once lets one run the setup while the others wait
    // for it.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}
}  // namespace

std::unique_ptr<Image> DecodeImage(const uint8_t* bytes, size_t size, const std::string& name) {
    // SDL takes the size as an int, so a larger one could not be passed on.
    if (!bytes || size == 0 || size > size_t(INT32_MAX)) {
        LogLine("No image data in " + name);
        return nullptr;
    }
    StartDecoders();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
    // The 1 makes SDL_image close rw itself, also when decoding fails.
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded) {
        LogLine("Could not decode the image " + name + ": " + IMG_GetError());
        return nullptr;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (!argb) {
        LogLine("Could not convert the image " + name + ": " + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Image> image;
    // Image leaves itself empty when a side is over its limit, so the size is checked before rows
    // are copied into its pixels.
    if (argb->w > 0 && argb->h > 0 && argb->w <= kMaxSide && argb->h <= kMaxSide) {
        image = std::make_unique<Image>(argb->w, argb->h);
        SDL_LockSurface(argb);
        const auto* rows = static_cast<const uint8_t*>(argb->pixels);
        for (int y = 0; y < argb->h; ++y) {
            // Surface rows may be padded, image rows are not. With a width of 100 and a pitch of
            // 416, row 2 is read from byte 832 and written at pixel 200.
            std::memcpy(image->GetPixels() + size_t(y) * size_t(argb->w),
                        rows + size_t(y) * size_t(argb->pitch), size_t(argb->w) * 4);
        }
        SDL_UnlockSurface(argb);
        image->MarkPixelsChanged();
    } else {
        LogLine("The image " + name + " has an unusable size");
    }
    SDL_FreeSurface(argb);
    return image;
}

}  // namespace platform
