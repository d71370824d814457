/*
 * Plays a short clip through TheoraVideo and checks timing, looping, colours, clipping and the
 * refusal of bad files, then checks VideoManager's ids and handles. Advance takes the seconds that
 * have passed and reports whether it moved on; CopyFrame then writes the current picture into an
 * image. A video that reaches its end without looping closes itself, and one that failed to open
 * can still be called, but neither advances nor draws.
 */
#include "engine/theora_video.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "engine/video_manager.h"
#include "platform/image.h"
#include "temp_folder.h"

namespace {

const std::string kDemoVideo = std::string(BUSTLEWORK_BUILD_DIR) + "/video/demo.ogv";
constexpr int kDemoFrames = 12;
constexpr int kPicWidth = 75, kPicHeight = 45;

std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

struct Channels {
    int r, g, b;
};
Channels At(const platform::Image& image, int x, int y) {
    uint32_t p = image.GetPixel(x, y);
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

TEST(TheoraVideo, DecodesEveryFrameThenStopsWithoutLooping) {
    TheoraVideo video;
    ASSERT_TRUE(video.Open(kDemoVideo, false));
    EXPECT_EQ(video.GetPictureWidth(), kPicWidth);
    EXPECT_EQ(video.GetPictureHeight(), kPicHeight);
    int decoded = 0;
    // The call that finds the end still returns true but closes the video, so a frame is counted
    // only if the video is open afterwards. The bound of 100 ends the loop if it never closes.
    while (video.IsOpen() && decoded < 100) {
        ASSERT_TRUE(video.Advance(video.GetFrameTime()));
        if (video.IsOpen()) ++decoded;
    }
    EXPECT_EQ(decoded, kDemoFrames);
    EXPECT_FALSE(video.Advance(1.0f));
}

TEST(TheoraVideo, LoopingStartsOverAtTheEnd) {
    TheoraVideo video;
    ASSERT_TRUE(video.Open(kDemoVideo, true));
    // 27 calls pass the end twice, and a frame count below 12 shows that it starts over with the
    // clip.
    for (int i = 0; i < kDemoFrames * 2 + 3; ++i) ASSERT_TRUE(video.Advance(video.GetFrameTime()));
    EXPECT_TRUE(video.IsOpen());
    EXPECT_LT(video.GetFrameCount(), kDemoFrames);
}

TEST(TheoraVideo, DecodesAtMostOneFramePerCall) {
    TheoraVideo video;
    ASSERT_TRUE(video.Open(kDemoVideo, false));
    std::vector<int> decodedAt;
    for (int call = 0; call < 12; ++call) {
        // Time left over is carried on. With a frame time of about 0.04 s, call 0 leaves 0.01,
        // calls 1 to 3 raise it to 0.04, and the next frame is due at call 3, then at 7 and 11.
        if (video.Advance(0.01f)) decodedAt.push_back(call);
    }
    // The first call decodes at once (the player starts one frame time ahead), then every fourth.
    EXPECT_EQ(decodedAt, (std::vector<int>{0, 3, 7, 11}));
    EXPECT_TRUE(video.Advance(0.1f));
    EXPECT_EQ(video.GetFrameCount(), 5);
}

TEST(TheoraVideo, ConvertsTheKnownColours) {
    TheoraVideo video;
    ASSERT_TRUE(video.Open(kDemoVideo, false));
    ASSERT_TRUE(video.Advance(0.0f));
    platform::Image image(kPicWidth, kPicHeight);
    video.CopyFrame(image);
    const struct {
        int x, y;
        Channels want;
    } cases[] = {
        {5, 5, {40, 40, 40}},     // top half of frame 0
        {10, 35, {220, 30, 30}},  // red third
        {37, 35, {30, 200, 40}},  // green third
        {65, 35, {30, 40, 220}},  // blue third
    };
    for (const auto& c : cases) {
        Channels got = At(image, c.x, c.y);
        EXPECT_NEAR(got.r, c.want.r, 12) << c.x << "," << c.y;
        EXPECT_NEAR(got.g, c.want.g, 12) << c.x << "," << c.y;
        EXPECT_NEAR(got.b, c.want.b, 12) << c.x << "," << c.y;
        EXPECT_EQ(image.GetPixel(c.x, c.y) >> 24, 0xFFu);
    }
}

TEST(TheoraVideo, CopiesClipToBothSizes) {
    TheoraVideo video;
    ASSERT_TRUE(video.Open(kDemoVideo, false));
    ASSERT_TRUE(video.Advance(0.0f));

    platform::Image small(9, 7);  // odd sizes, smaller than the picture
    video.CopyFrame(small);
    EXPECT_EQ(small.GetPixel(8, 6) >> 24, 0xFFu);

    platform::Image large(kPicWidth + 6, kPicHeight + 5);
    // Its top byte is not 0xFF, so a written, opaque pixel cannot be mistaken for the marker.
    const uint32_t marker = 0x12345678;
    for (int i = 0; i < large.GetWidth() * large.GetHeight(); ++i) large.GetPixels()[i] = marker;
    video.CopyFrame(large);
    EXPECT_EQ(large.GetPixel(kPicWidth - 1, kPicHeight - 1) >> 24, 0xFFu);
    EXPECT_EQ(large.GetPixel(kPicWidth, 0), marker);
    EXPECT_EQ(large.GetPixel(0, kPicHeight), marker);
    EXPECT_EQ(large.GetPixel(kPicWidth + 5, kPicHeight + 4), marker);
}

TEST(TheoraVideo, MissingTruncatedAndBrokenFilesGiveNoFrames) {
    TempFolder folder;
    std::vector<char> bytes = ReadBytes(kDemoVideo);
    ASSERT_GT(bytes.size(), 200u);

    std::vector<char> truncated(bytes.begin(), bytes.begin() + 100);
    WriteBytes(folder.Path() / "truncated.ogv", truncated);
    WriteBytes(folder.Path() / "empty.ogv", {});

    // The first page holds the identification header; a zero frame-rate denominator must be refused.
    std::vector<char> zeroRate = bytes;
    ogg_page page;
    page.header = reinterpret_cast<unsigned char*>(zeroRate.data());
    // An Ogg page header is 27 bytes plus a segment table whose length is in byte 26.
    page.header_len = 27 + static_cast<unsigned char>(zeroRate[26]);
    page.body = page.header + page.header_len;
    page.body_len = 42;
    // The frame rate's numerator starts at byte 22 of the 42-byte header and takes four bytes, so
    // the denominator starts at 26.
    const long denominatorAt = 22 + 4;
    for (int i = 0; i < 4; ++i) page.body[denominatorAt + i] = 0;
    // Without a new checksum the page would be dropped as damaged and the zero would never reach
    // the rate check.
    ogg_page_checksum_set(&page);
    WriteBytes(folder.Path() / "zero_rate.ogv", zeroRate);

    for (const char* name : {"missing.ogv", "truncated.ogv", "empty.ogv", "zero_rate.ogv"}) {
        TheoraVideo video;
        EXPECT_FALSE(video.Open((folder.Path() / name).string(), true)) << name;
        EXPECT_FALSE(video.Advance(1.0f)) << name;
        platform::Image image(4, 4);
        video.CopyFrame(image);
        EXPECT_EQ(image.GetPixel(0, 0), 0u) << name;
    }
}

TEST(VideoManager, OpensRegisteredIdsOnly) {
    pugi::xml_document doc;
    ASSERT_TRUE(
        doc.load_string("<root><video id='demo' file='x'/><video id='demo' file='y'/><video id='nofile'/>"
                        "<video id='gone' file='no\\such\\file.ogv'/></root>"));
    VideoManager manager;
    manager.Load(doc.child("root"));
    EXPECT_TRUE(manager.HasVideo("demo"));
    EXPECT_FALSE(manager.HasVideo("nofile"));
    EXPECT_EQ(manager.OpenVideo("unknown"), nullptr);

    // A registered id gives a handle even when its file cannot be opened; the failure shows only
    // on advancing.
    VideoHandle* gone = manager.OpenVideo("gone");
    ASSERT_NE(gone, nullptr);
    EXPECT_FALSE(manager.AdvanceVideo(gone, 1.0f));
    EXPECT_FALSE(manager.AdvanceVideo(nullptr, 1.0f));
    manager.CopyVideoFrame(gone, nullptr);
    // Lives on the stack and never came from the manager, so closing it must not free it.
    VideoHandle stranger;
    manager.CloseVideo(&stranger);
    manager.CloseVideo(gone);
}

}  // namespace
