/*
 * Turns PNG or JPEG bytes into an Image and an Image back into PNG bytes. Decoding picks a decoder
 * by the leading bytes, reads the header, checks the declared size, and only then allocates the
 * pixels and decodes straight into them. Both decoders end with 0xAARRGGBB words, PNG by swapping
 * channels afterwards and JPEG by asking for that byte order. A failure is logged and gives null
 * or an empty vector; contexts, handles and half-filled images are freed by their unique_ptrs on
 * every return.
 */
#include "platform/draw/image_loader.h"

#include <spng.h>
#include <turbojpeg.h>

#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/draw/image.h"
#include "platform/log.h"

namespace platform {

namespace {

// Both SwapRedBlue and the BGRA output of DecodeJpeg count on the lowest byte of a word coming
// first in memory.
static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");

// Ancillary chunks are not used; these only bound what a file can make the decoder keep.
constexpr size_t kMaxChunkSize = size_t(1) << 22;
constexpr size_t kMaxChunkCache = size_t(1) << 24;

constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};

struct SpngFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngContext = std::unique_ptr<spng_ctx, SpngFree>;

struct TurboJpegFree {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpeg = std::unique_ptr<void, TurboJpegFree>;

// The length test comes first, so memcmp does not read past a buffer shorter than the signature.
template <size_t N>
bool StartsWith(const uint8_t* bytes, size_t size, const uint8_t (&signature)[N]) {
    return size >= N && std::memcmp(bytes, signature, N) == 0;
}

// Taken as 64 bits so that a PNG's unsigned width cannot turn negative. The area counts too:
// 16384x1024 is exactly 16777216 pixels and passes, while 8192x4096 has short enough sides but
// twice that many pixels and is refused.
bool CheckSize(int64_t width, int64_t height, const std::string& name) {
    if (Image::IsUsableSize(width, height)) return true;
    LogLine("The image " + name + " is too large: " + std::to_string(width) + "x" + std::to_string(height));
    return false;
}

void LogDecodeError(const std::string& name, const char* error) {
    LogLine("Could not decode the image " + name + ": " + error);
}

// RGBA bytes in memory, read as a little-endian word, to 0xAARRGGBB.
uint32_t SwapRedBlue(uint32_t pixel) {
    // Red 0x11, green 0x22 and blue 0x33 are read as 0xFF332211 and become 0xFF112233. Swapping
    // twice gives the first value back, so EncodePng uses the same function.
    return (pixel & 0xFF00FF00u) | ((pixel & 0xFFu) << 16) | ((pixel >> 16) & 0xFFu);
}

std::unique_ptr<Image> DecodePng(const uint8_t* bytes, size_t size, const std::string& name) {
    SpngContext ctx(spng_ctx_new(0));
    if (!ctx) {
        LogDecodeError(name, "no PNG decoder");
        return nullptr;
    }
    // The checks and limits are set before the header is read. A wrong checksum is an error in
    // critical and ancillary chunks alike, so damaged data is refused.
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    spng_set_image_limits(ctx.get(), Image::kMaxSide, Image::kMaxSide);
    spng_set_chunk_limits(ctx.get(), kMaxChunkSize, kMaxChunkCache);
    int error = spng_set_png_buffer(ctx.get(), bytes, size);
    spng_ihdr header{};
    if (error == 0) error = spng_get_ihdr(ctx.get(), &header);
    if (error == SPNG_EWIDTH || error == SPNG_EHEIGHT || error == SPNG_EUSER_WIDTH ||
        error == SPNG_EUSER_HEIGHT) {
        LogLine("The image " + name + " is too large");
        return nullptr;
    }
    if (error != 0) {
        LogDecodeError(name, spng_strerror(error));
        return nullptr;
    }
    // The limits given to spng cover each side alone; 16384x16384 would pass them and take 1 GB.
    if (!CheckSize(header.width, header.height, name)) return nullptr;
    auto image = std::make_unique<Image>(int(header.width), int(header.height));
    const size_t length = size_t(header.width) * size_t(header.height) * 4;
    // The PNG's own colour type is expanded to 8-bit RGBA, with the tRNS chunk's transparency
    // turned into alpha.
    error = spng_decode_image(ctx.get(), image->GetPixels(), length, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (error != 0) {
        LogDecodeError(name, spng_strerror(error));
        return nullptr;
    }
    uint32_t* pixels = image->GetPixels();
    for (size_t i = 0, count = length / 4; i < count; ++i) pixels[i] = SwapRedBlue(pixels[i]);
    image->MarkPixelsChanged();
    return image;
}

// TJFLAG_STOPONWARNING turns a decoder warning, such as one for a cut-off file, into a failure
// instead of a partly filled picture, and TJFLAG_LIMITSCANS refuses progressive files with an
// excessive number of scans.
std::unique_ptr<Image> DecodeJpeg(const uint8_t* bytes, size_t size, const std::string& name) {
    TurboJpeg handle(tjInitDecompress());
    if (!handle) {
        LogDecodeError(name, "no JPEG decoder");
        return nullptr;
    }
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes, static_cast<unsigned long>(size), &width, &height,
                            &subsampling, &colourspace) != 0) {
        LogDecodeError(name, tjGetErrorStr2(handle.get()));
        return nullptr;
    }
    if (!CheckSize(width, height, name)) return nullptr;
    auto image = std::make_unique<Image>(width, height);
    // BGRA bytes are 0xAARRGGBB words on a little-endian machine; the alpha byte comes out 255.
    if (tjDecompress2(handle.get(), bytes, static_cast<unsigned long>(size),
                      reinterpret_cast<unsigned char*>(image->GetPixels()), width, width * 4, height,
                      TJPF_BGRA, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
        LogDecodeError(name, tjGetErrorStr2(handle.get()));
        return nullptr;
    }
    image->MarkPixelsChanged();
    return image;
}

}  // namespace

std::unique_ptr<Image> DecodeImage(const uint8_t* bytes, size_t size, const std::string& name) {
    if (!bytes || size == 0) {
        LogLine("No image data in " + name);
        return nullptr;
    }
    if (StartsWith(bytes, size, kPngSignature)) return DecodePng(bytes, size, name);
    if (StartsWith(bytes, size, kJpegSignature)) return DecodeJpeg(bytes, size, name);
    LogLine("The image " + name + " is neither PNG nor JPEG");
    return nullptr;
}

std::vector<uint8_t> EncodePng(const Image& image) {
    if (image.IsEmpty()) {
        LogLine("An empty image has no PNG");
        return {};
    }
    SpngContext ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) {
        LogLine("No PNG encoder");
        return {};
    }
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = uint32_t(image.GetWidth());
    header.height = uint32_t(image.GetHeight());
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    // A copy, because the channel swap must not touch the caller's image.
    std::vector<uint32_t> rgba(image.GetPixels(),
                               image.GetPixels() + size_t(image.GetWidth()) * image.GetHeight());
    for (uint32_t& pixel : rgba) pixel = SwapRedBlue(pixel);
    int error = spng_set_ihdr(ctx.get(), &header);
    if (error == 0)
        error =
            spng_encode_image(ctx.get(), rgba.data(), rgba.size() * 4, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    size_t length = 0;
    // spng hands over the encoded buffer, allocated with malloc, so it is released with free and
    // not delete.
    std::unique_ptr<uint8_t, decltype(&std::free)> buffer(nullptr, &std::free);
    if (error == 0) buffer.reset(static_cast<uint8_t*>(spng_get_png_buffer(ctx.get(), &length, &error)));
    if (error != 0 || !buffer) {
        LogLine(std::string("Could not encode a PNG: ") + spng_strerror(error));
        return {};
    }
    // Two pointers pick the vector's range constructor, which copies the bytes before buffer is
    // freed.
    return {buffer.get(), buffer.get() + length};
}

}  // namespace platform
