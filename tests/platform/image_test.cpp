/*
 * Checks the pixel buffer through its public calls: reads past the edge, the sizes Resize accepts,
 * the opacity query, clearing and a PNG round trip. Pixels are 0xAARRGGBB words stored row by row,
 * so the tests write through GetPixels() by index and read back by coordinate. After such direct
 * writes MarkPixelsChanged() comes before the next IsOpaque().
 */
#include "platform/draw/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/draw/image_loader.h"

#include "support/temp_folder.h"

namespace platform {
namespace {

TEST(Image, PixelsOutsideReadAsTransparent) {
    Image image(3, 2);
    // Index 5 is 1 * 3 + 2, so this is the last pixel, (2, 1).
    image.GetPixels()[5] = 0x80112233;
    EXPECT_EQ(image.GetPixel(2, 1), 0x80112233u);
    EXPECT_EQ(image.GetPixel(3, 1), 0u);
    EXPECT_EQ(image.GetPixel(-1, 0), 0u);
    EXPECT_EQ(image.GetPixel(0, 2), 0u);
    // One negative side empties the whole image, though the other side is valid.
    image.Resize(-4, 5);
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.GetPixel(0, 0), 0u);
}

TEST(Image, SizesFromDataAreBounded) {
    const struct {
        int w, h;
        bool empty;
    } cases[] = {
        {3, 2, false},
        {0, 5, true},
        {-4, 5, true},
        {Image::kMaxSide, 1, false},
        {Image::kMaxSide + 1, 1, true},
        {4096, 4096, false},
        {4097, 4096, true},
        {Image::kMaxSide, Image::kMaxSide, true},
        {1, INT32_MAX, true},
        {INT32_MAX, INT32_MAX, true},
    };
    // Starting from 7x7 shows that a refused size drops the old one to 0 instead of keeping it.
    // Area is limited as well as each side: 4096 x 4096 passes, 4097 x 4096 does not.
    for (const auto& c : cases) {
        Image image(7, 7);
        image.Resize(c.w, c.h);
        EXPECT_EQ(image.IsEmpty(), c.empty) << c.w << "x" << c.h;
        EXPECT_EQ(image.GetWidth(), c.empty ? 0 : c.w) << c.w << "x" << c.h;
    }
}

TEST(Image, OpaqueRectanglesAreThoseWithFullAlphaInside) {
    // 4x3, opaque but for one pixel at (3, 0) of alpha 254.
    Image image(4, 3);
    for (int i = 0; i < 12; ++i) image.GetPixels()[i] = 0xFF000000u | uint32_t(i);
    image.GetPixels()[3] = 0xFE000000u;
    image.MarkPixelsChanged();
    const struct {
        int x, y, w, h;
        bool opaque;
    } cases[] = {
        {0, 0, 3, 3, true},   {0, 0, 4, 3, false}, {3, 1, 1, 2, true},
        {3, 0, 1, 1, false},  {1, 1, 3, 2, true},  {0, 0, 0, 3, false},
        {-1, 0, 2, 2, false}, {2, 2, 2, 2, false}, {0, 0, 3, 3, true},  // asked again
    };
    // Empty rectangles and those reaching outside count as not opaque: (2, 2, 2, 2) would need row
    // 3 of a 3-row image.
    for (const auto& c : cases)
        EXPECT_EQ(image.IsOpaque(c.x, c.y, c.w, c.h), c.opaque)
            << c.x << "," << c.y << " " << c.w << "x" << c.h;

    // Changed pixels are looked at anew.
    image.GetPixels()[5] = 0x00FFFFFFu;
    // Index 5 is (1, 1), inside the rectangle that was opaque before.
    image.MarkPixelsChanged();
    EXPECT_FALSE(image.IsOpaque(0, 0, 3, 3));
    image.Resize(2, 2);
    EXPECT_FALSE(image.IsOpaque(0, 0, 2, 2));
}

TEST(Image, ClearMakesEveryPixelTransparent) {
    Image image(4, 3);
    for (int i = 0; i < 12; ++i) image.GetPixels()[i] = 0xFF123456;
    image.Clear();
    EXPECT_EQ(image.GetWidth(), 4);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(image.GetPixels()[i], 0u) << i;
}

TEST(Image, PngKeepsColoursAndAlpha) {
    TempFolder temp;
    std::string path = (temp.Path() / "out.png").string();
    Image image(3, 2);
    // Pure red and pure blue would expose swapped channels, the differing alphas a lost one.
    const uint32_t pixels[] = {0xFFFF0000, 0x8000FF00, 0x00000000, 0xFF0000FF, 0xFFFFFFFF, 0x40102030};
    for (int i = 0; i < 6; ++i) image.GetPixels()[i] = pixels[i];
    ASSERT_TRUE(image.SavePng(path));

    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::unique_ptr<Image> loaded = DecodeImage(bytes.data(), bytes.size(), path);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetWidth(), 3);
    ASSERT_EQ(loaded->GetHeight(), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(loaded->GetPixels()[i], pixels[i]) << i;

    // SavePng does not create a missing folder, and it refuses an empty image.
    EXPECT_FALSE(image.SavePng((temp.Path() / "missing" / "out.png").string()));
    EXPECT_FALSE(Image().SavePng(path));
}

}  // namespace
}  // namespace platform
