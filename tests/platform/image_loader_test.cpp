/*
 * Checks image decoding and encoding on files built in memory: PNGs put together chunk by chunk,
 * JPEGs made by TurboJPEG and then cut or patched. Good files must give exact pixels, or near ones
 * for JPEG. Bad input must give a null image and a log line naming the file, which is read through
 * a LogCapture opened before the decode. Tests reach the decoder through a small helper that takes
 * the bytes and a name.
 */
#include "platform/draw/image_loader.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/draw/image.h"
#include "support/log_capture.h"

namespace platform {
namespace {

using Bytes = std::vector<uint8_t>;

// The CRC-32 that PNG uses, bit by bit: start with all ones, shift right, XOR the reflected
// polynomial whenever a 1 falls out, and invert at the end.
uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// Most significant byte first, as PNG stores its numbers: 258 is written as 0, 0, 1, 2.
void PutU32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// A PNG written by hand, chunk by chunk, so that a test can break any part of it.
class PngBuilder {
  public:
    PngBuilder() { mBytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

    // The length field and the checksum as given; a test passes wrong ones on purpose.
    PngBuilder& RawChunk(const char* type, const Bytes& data, uint32_t length, uint32_t crc) {
        PutU32(mBytes, length);
        mBytes.insert(mBytes.end(), type, type + 4);
        mBytes.insert(mBytes.end(), data.begin(), data.end());
        PutU32(mBytes, crc);
        return *this;
    }
    PngBuilder& Chunk(const char* type, const Bytes& data) {
        // The checksum covers the four type letters and the data but not the length, so both are
        // joined here first.
        Bytes typed(type, type + 4);
        typed.insert(typed.end(), data.begin(), data.end());
        return RawChunk(type, data, uint32_t(data.size()), Crc32(typed.data(), typed.size()));
    }
    PngBuilder& Ihdr(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType) {
        Bytes data;
        PutU32(data, width);
        PutU32(data, height);
        // The three zeros are the compression, filter and interlace methods, which bring the
        // header to its fixed 13 bytes.
        data.insert(data.end(), {depth, colourType, 0, 0, 0});
        return Chunk("IHDR", data);
    }
    // Rows of filter type 0, already packed, in one stored zlib block.
    PngBuilder& Idat(const Bytes& rows) {
        // Two bytes of zlib header, 1 for a final stored block, then the length and its
        // complement, low byte first. The 26 bytes of kRgbaRows give 1A 00 E5 FF. The length has
        // 16 bits, so rows may hold at most 65535 bytes.
        Bytes z = {0x78,
                   0x01,
                   0x01,
                   uint8_t(rows.size()),
                   uint8_t(rows.size() >> 8),
                   uint8_t(~rows.size()),
                   uint8_t(~rows.size() >> 8)};
        z.insert(z.end(), rows.begin(), rows.end());
        // Adler-32 of the uncompressed rows, which zlib expects after the data, high byte first.
        uint32_t a = 1, b = 0;
        for (uint8_t byte : rows) {
            a = (a + byte) % 65521;
            b = (b + a) % 65521;
        }
        PutU32(z, (b << 16) | a);
        return Chunk("IDAT", z);
    }
    PngBuilder& Iend() { return Chunk("IEND", {}); }
    // A reference into the builder. Called on a temporary, as in GoodPng(), the bytes must be
    // copied before the statement ends.
    const Bytes& Get() const { return mBytes; }

  private:
    Bytes mBytes;
};

// A 3x2 RGBA image: each row a filter byte and three pixels R, G, B, A.
const Bytes kRgbaRows = {0, 255, 0, 0,   255, 0,   255, 0,   128, 0,  0,  0,  0,
                         0, 0,   0, 255, 255, 255, 255, 255, 255, 16, 32, 48, 64};
// The same pixels as 0xAARRGGBB, colours not multiplied by alpha: 16, 32, 48, 64 becomes
// 0x40102030.
const uint32_t kRgbaPixels[] = {0xFFFF0000, 0x8000FF00, 0x00000000, 0xFF0000FF, 0xFFFFFFFF, 0x40102030};

Bytes GoodPng() {
    return PngBuilder().Ihdr(3, 2, 8, 6).Idat(kRgbaRows).Iend().Get();
}

// Encodes one flat colour at quality 95 without chroma subsampling, so the decoded colour stays
// close. Returns no bytes if compression fails, which callers check. TurboJPEG allocates the
// output, so tjFree must release it.
Bytes Jpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < width * height; ++i) rgb.insert(rgb.end(), {r, g, b});
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    int result = tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_444, 95, 0);
    tjDestroy(handle);
    Bytes bytes;
    if (result == 0) bytes.assign(out, out + size);
    tjFree(out);
    return bytes;
}

// The same JPEG with the size in its frame header changed.
Bytes WithJpegSize(Bytes jpeg, uint16_t width, uint16_t height) {
    // Searches past the two start bytes for FF C0, the baseline frame marker. Two bytes of length
    // and one of precision follow it, so height sits at +5 and width at +7. The loop bound keeps
    // at + 8 inside the data.
    for (size_t at = 2; at + 9 <= jpeg.size(); ++at) {
        if (jpeg[at] != 0xFF || jpeg[at + 1] != 0xC0) continue;
        jpeg[at + 5] = uint8_t(height >> 8);
        jpeg[at + 6] = uint8_t(height);
        jpeg[at + 7] = uint8_t(width >> 8);
        jpeg[at + 8] = uint8_t(width);
        return jpeg;
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

std::unique_ptr<Image> Decode(const Bytes& bytes, const std::string& name) {
    return DecodeImage(bytes.data(), bytes.size(), name);
}

TEST(ImageLoader, DecodesPngWithItsAlpha) {
    auto image = Decode(GoodPng(), "a.png");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 3);
    ASSERT_EQ(image->GetHeight(), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(image->GetPixels()[i], kRgbaPixels[i]) << i;
}

TEST(ImageLoader, DecodesPalettedAndGreyPngs) {
    // The tRNS chunk below has one entry for two colours: red gets alpha 128, and blue, without an
    // entry, stays opaque.
    const Bytes palette = {255, 0, 0, 0, 0, 255};  // red, blue
    const Bytes paletted = PngBuilder()
                               .Ihdr(2, 1, 8, 3)
                               .Chunk("PLTE", palette)
                               .Chunk("tRNS", {128})
                               .Idat({0, 0, 1})
                               .Iend()
                               .Get();
    // Sixteen-bit grey, high byte first: 0x8000 must come out as 0x80 in all three colours.
    const Bytes grey = PngBuilder().Ihdr(2, 1, 16, 0).Idat({0, 0x80, 0x00, 0xFF, 0xFF}).Iend().Get();
    const struct {
        const char* name;
        Bytes bytes;
        uint32_t first, second;
    } cases[] = {
        {"paletted.png", paletted, 0x80FF0000, 0xFF0000FF},
        {"grey16.png", grey, 0xFF808080, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        auto image = Decode(c.bytes, c.name);
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->GetPixel(0, 0), c.first) << c.name;
        EXPECT_EQ(image->GetPixel(1, 0), c.second) << c.name;
    }
}

TEST(ImageLoader, DecodesJpegAsOpaqueWhateverItsName) {
    const Bytes jpeg = Jpeg(16, 16, 0x20, 0x80, 0xC0);
    ASSERT_FALSE(jpeg.empty());
    // The second name contradicts the content, so the format has to be told from the bytes.
    for (const char* name : {"a.jpg", "photo.png"}) {
        auto image = Decode(jpeg, name);
        ASSERT_NE(image, nullptr) << name;
        EXPECT_EQ(image->GetWidth(), 16);
        uint32_t p = image->GetPixel(8, 8);
        EXPECT_EQ(p >> 24, 255u);
        EXPECT_NEAR(int(p >> 16 & 255), 0x20, 6);
        EXPECT_NEAR(int(p >> 8 & 255), 0x80, 6);
        EXPECT_NEAR(int(p & 255), 0xC0, 6);
    }
}

TEST(ImageLoader, OnlyPngAndJpegAreRead) {
    // A whole 1x1 BMP and SVG, and the start of an XCF declaring a huge canvas.
    const Bytes bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40, 0, 0,   0, 1, 0,
                       0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,  0, 0,   0, 0, 0,
                       0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 0,  0, 255, 0};
    const std::string svgText = "<svg xmlns='http://www.w3.org/2000/svg' width='2' height='2'/>";
    const Bytes svg(svgText.begin(), svgText.end());
    Bytes xcf = {'g', 'i', 'm', 'p', ' ', 'x', 'c', 'f', ' ', 'f', 'i', 'l', 'e', 0};
    xcf.insert(xcf.end(), {0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0});
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'};
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {{"bmp.png", bmp}, {"svg.png", svg}, {"xcf.png", xcf}, {"gif.png", gif}};
    for (const auto& c : cases) {
        // A new capture for each case, so the count of one line below belongs to this decode
        // alone.
        LogCapture log;
        EXPECT_EQ(Decode(c.bytes, c.name), nullptr) << c.name;
        ASSERT_EQ(log.Lines().size(), 1u) << c.name;
        EXPECT_TRUE(log.Contains(c.name)) << log.Lines()[0];
        EXPECT_TRUE(log.Contains("neither PNG nor JPEG")) << log.Lines()[0];
    }
}

TEST(ImageLoader, OversizedJpegIsRefusedFromItsHeader) {
    const Bytes small = Jpeg(16, 16, 10, 20, 30);
    ASSERT_FALSE(small.empty());
    // The image data is still that of 16 by 16 pixels; only the header claims more. The sizes
    // exceed the limits on both sides, by area with 16384 * 16384 = 268435456 pixels, or by one
    // pixel on one side.
    const struct {
        uint16_t width, height;
    } cases[] = {{65500, 65500}, {16384, 16384}, {Image::kMaxSide + 1, 8}};
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(Decode(WithJpegSize(small, c.width, c.height), "huge.jpg"), nullptr) << c.width;
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_TRUE(log.Contains("huge.jpg") && log.Contains(size) && log.Contains("too large")) << size;
    }
}

TEST(ImageLoader, BrokenJpegsFail) {
    const Bytes jpeg = Jpeg(16, 16, 10, 20, 30);
    // Keeps the cuts meaningful: half of the file is then well beyond the 20 bytes kept by the
    // shorter cut.
    ASSERT_GT(jpeg.size(), 200u);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"cut in the middle", Bytes(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2))},
        {"cut after the start", Bytes(jpeg.begin(), jpeg.begin() + 20)},
        {"no width", WithJpegSize(jpeg, 0, 16)},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(Decode(c.bytes, "broken.jpg"), nullptr) << c.what;
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        EXPECT_TRUE(log.Contains("broken.jpg")) << log.Lines()[0];
    }
}

TEST(ImageLoader, BrokenPngsFailAtOnce) {
    const Bytes good = GoodPng();
    PngBuilder goodStart;
    goodStart.Ihdr(3, 2, 8, 6);
    const Bytes start = goodStart.Get();  // signature and header
    // Completes a builder with good image data and an end chunk, so the chunk added before is the
    // only thing wrong.
    auto after = [&](PngBuilder& png) { return png.Idat(kRgbaRows).Iend().Get(); };
    PngBuilder badCrc = goodStart, longBkgd = goodStart, shortBkgd = goodStart, hugeText = goodStart;
    badCrc.RawChunk("bKGD", {0, 1, 0, 2, 0, 3}, 6, 0x12345678);
    longBkgd.RawChunk("bKGD", {0, 1, 0, 2, 0, 3}, 0x7FFFFFF0, 0);
    shortBkgd.Chunk("bKGD", {0});
    // Declares 0x4000000 bytes, 64 MiB, but supplies three; the decoder has to report the end of
    // the data.
    hugeText.RawChunk("tEXt", {'a', 0, 'b'}, 0x4000000, 0);
    const char* kChecksum = "checksum";
    const char* kEnd = "end of stream";
    // Each reason must appear in the log line. The cut of 20 bytes takes the 12 of IEND, the 4 of
    // the IDAT checksum and the 4 of the Adler-32.
    const struct {
        const char* what;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"bKGD with a wrong checksum", after(badCrc), kChecksum},
        {"bKGD longer than the file", after(longBkgd), kEnd},
        {"text chunk longer than the file", after(hugeText), kEnd},
        {"header with a wrong checksum",
         PngBuilder()
             .RawChunk("IHDR", {0, 0, 0, 3, 0, 0, 0, 2, 8, 6, 0, 0, 0}, 13, 0)
             .Idat(kRgbaRows)
             .Iend()
             .Get(),
         kChecksum},
        {"cut in the image data", Bytes(good.begin(), good.end() - 20), kEnd},
        {"cut after the header", start, kEnd},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(Decode(c.bytes, "broken.png"), nullptr) << c.what;
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        EXPECT_TRUE(log.Contains("broken.png") && log.Contains(c.reason)) << log.Lines()[0];
    }
    // A well-formed chunk with a value that does not fit the image is left out; the pixels stay.
    auto image = Decode(after(shortBkgd), "short_bkgd.png");
    ASSERT_NE(image, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(image->GetPixels()[i], kRgbaPixels[i]) << i;
}

TEST(ImageLoader, OversizedPngIsRefusedFromItsHeader) {
    // The last width, 0x7FFFFFFF, is the largest PNG permits, so it reaches the size check as a
    // valid header value.
    const struct {
        uint32_t width, height;
    } cases[] = {{100000, 100000}, {16384, 16384}, {Image::kMaxSide + 1, 1}, {0x7FFFFFFF, 1}};
    for (const auto& c : cases) {
        LogCapture log;
        Bytes png = PngBuilder().Ihdr(c.width, c.height, 8, 6).Idat(kRgbaRows).Iend().Get();
        EXPECT_EQ(Decode(png, "huge.png"), nullptr) << c.width;
        ASSERT_EQ(log.Lines().size(), 1u) << c.width;
        EXPECT_TRUE(log.Contains("huge.png")) << log.Lines()[0];
    }
}

TEST(ImageLoader, NoBytesGiveNullAndALogLine) {
    const uint8_t signatureOnly[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const uint8_t jpegStart[] = {0xFF, 0xD8, 0xFF};
    // Covers no data, a size of zero with a valid pointer, half a signature, a signature with
    // nothing after it, and the first three bytes of a JPEG. The size given, not the array's,
    // bounds what may be read.
    const struct {
        const uint8_t* bytes;
        size_t size;
    } cases[] = {{nullptr, 0}, {signatureOnly, 0}, {signatureOnly, 4}, {signatureOnly, 8}, {jpegStart, 3}};
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(DecodeImage(c.bytes, c.size, "x.png"), nullptr) << c.size;
        ASSERT_EQ(log.Lines().size(), 1u) << c.size;
        EXPECT_TRUE(log.Contains("x.png"));
    }
}

TEST(ImageLoader, EncodedPngDecodesToTheSamePixels) {
    Image source(3, 2);
    // These pixels include translucent ones, so the round trip also shows that colour and alpha
    // both survive unchanged.
    std::memcpy(source.GetPixels(), kRgbaPixels, sizeof kRgbaPixels);
    const Bytes png = EncodePng(source);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG", 4), 0);
    auto image = Decode(png, "round.png");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 3);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(image->GetPixels()[i], kRgbaPixels[i]) << i;
    EXPECT_TRUE(EncodePng(Image()).empty());
}

}  // namespace
}  // namespace platform
