#include "platform/image_loader.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/image.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ImageLoader, DecodesPngWithItsAlpha) {
    TempFolder folder;
    Image source(3, 2);
    const uint32_t pixels[] = {0xFFFF0000, 0x8000FF00, 0x00000000, 0xFF0000FF, 0xFFFFFFFF, 0x40102030};
    for (int i = 0; i < 6; ++i) source.GetPixels()[i] = pixels[i];
    ASSERT_TRUE(source.SavePng((folder.Path() / "a.png").string()));
    std::vector<uint8_t> bytes = ReadFile(folder.Path() / "a.png");
    auto image = DecodeImage(bytes.data(), bytes.size(), "a.png");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 3);
    ASSERT_EQ(image->GetHeight(), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(image->GetPixels()[i], pixels[i]) << i;
}

TEST(ImageLoader, DecodesJpegAsOpaque) {
    TempFolder folder;
    std::string path = (folder.Path() / "a.jpg").string();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, 0xFF2080C0);
    ASSERT_EQ(IMG_SaveJPG(surface, path.c_str(), 95), 0);
    SDL_FreeSurface(surface);
    std::vector<uint8_t> bytes = ReadFile(path);
    auto image = DecodeImage(bytes.data(), bytes.size(), "a.jpg");
    ASSERT_NE(image, nullptr);
    uint32_t p = image->GetPixel(8, 8);
    EXPECT_EQ(p >> 24, 255u);
    EXPECT_NEAR(int(p >> 16 & 255), 0x20, 6);
    EXPECT_NEAR(int(p >> 8 & 255), 0x80, 6);
    EXPECT_NEAR(int(p & 255), 0xC0, 6);
}

TEST(ImageLoader, GarbageGivesNullAndALogLine) {
    LogCapture log;
    const uint8_t garbage[] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
    EXPECT_EQ(DecodeImage(garbage, sizeof garbage, "x.png"), nullptr);
    EXPECT_EQ(DecodeImage(nullptr, 0, "empty.png"), nullptr);
    ASSERT_EQ(log.Size(), 2u);
    EXPECT_NE(log.Lines()[0].find("x.png"), std::string::npos);
}

}  // namespace
}  // namespace platform
