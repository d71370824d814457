#include "platform/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/image_loader.h"

#include "support/temp_folder.h"

namespace platform {
namespace {

TEST(Image, PixelsOutsideReadAsTransparent) {
    Image image(3, 2);
    image.GetPixels()[5] = 0x80112233;
    EXPECT_EQ(image.GetPixel(2, 1), 0x80112233u);
    EXPECT_EQ(image.GetPixel(3, 1), 0u);
    EXPECT_EQ(image.GetPixel(-1, 0), 0u);
    EXPECT_EQ(image.GetPixel(0, 2), 0u);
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
    for (const auto& c : cases) {
        Image image(7, 7);
        image.Resize(c.w, c.h);
        EXPECT_EQ(image.IsEmpty(), c.empty) << c.w << "x" << c.h;
        EXPECT_EQ(image.GetWidth(), c.empty ? 0 : c.w) << c.w << "x" << c.h;
    }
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

    EXPECT_FALSE(image.SavePng((temp.Path() / "missing" / "out.png").string()));
    EXPECT_FALSE(Image().SavePng(path));
}

}  // namespace
}  // namespace platform
