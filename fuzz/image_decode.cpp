// PNG and JPEG decoding of any bytes: an image comes back whole or not at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz_support.h"
#include "platform/draw/image.h"
#include "platform/draw/image_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Scratch();
    std::unique_ptr<platform::Image> image = platform::DecodeImage(data, size, "input");
    if (!image) return 0;
    int w = image->GetWidth();
    int h = image->GetHeight();
    if (w <= 0 || h <= 0 || w > platform::Image::kMaxSide || h > platform::Image::kMaxSide) std::abort();
    // Touches the last pixel, so that a short buffer shows.
    image->GetPixel(w - 1, h - 1);
    volatile uint32_t last = image->GetPixels()[size_t(w) * size_t(h) - 1];
    (void)last;
    return 0;
}
