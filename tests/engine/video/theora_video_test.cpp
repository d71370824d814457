/*
 * Runs a known clip, and copies of it with bytes changed, through TheoraVideo, then checks
 * VideoManager's ids and handles. Advance is given the seconds that have passed and decodes at
 * most one frame; CopyFrame writes the current one into an image of a size the caller picks.
 * Copies changed inside a page go through ResealPages first, because libogg drops a page whose
 * checksum is wrong and the change would never reach the decoder. PlayThrough then drives a file
 * from opening to its end, with an upper limit on calls.
 */
#include "engine/video/theora_video.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/video/video_manager.h"
#include "platform/draw/image.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "support/xml_text.h"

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

// Gives every whole Ogg page a fresh checksum, so that changed bytes reach the decoder.
void ResealPages(std::vector<char>& bytes) {
    size_t at = 0;
    // Goes from page to page by their own lengths and stops at the first place without the OggS
    // mark; pages after that keep their old checksums.
    while (at + 27 <= bytes.size() && std::memcmp(&bytes[at], "OggS", 4) == 0) {
        ogg_page page;
        page.header = reinterpret_cast<unsigned char*>(&bytes[at]);
        // 27 fixed bytes, then a segment table whose length is in byte 26.
        page.header_len = 27 + page.header[26];
        // Checked before the table is read, since a changed length byte can point past the end.
        if (at + size_t(page.header_len) > bytes.size()) return;
        page.body_len = 0;
        // The body is as long as the table's entries together: 255 and 10 give 265 bytes.
        for (int i = 0; i < page.header[26]; ++i) page.body_len += page.header[27 + i];
        if (at + size_t(page.header_len + page.body_len) > bytes.size()) return;
        page.body = page.header + page.header_len;
        ogg_page_checksum_set(&page);
        at += size_t(page.header_len + page.body_len);
    }
}

// Plays a file to its end (or a bound) with a copy into an image after every frame.
int PlayThrough(const std::string& path, bool loop) {
    TheoraVideo video;
    if (!video.Open(path, loop)) return 0;
    platform::Image image(kPicWidth, kPicHeight);
    int frames = 0;
    // A looping clip does not close at its end, so the number of calls is limited; 40 is enough
    // for the 12 frames three times.
    for (int call = 0; call < 40 && video.IsOpen(); ++call) {
        // The call that runs into the end returns true and closes the video; it brought no new
        // frame and is not counted.
        if (!video.Advance(1.0f) || !video.IsOpen()) continue;
        ++frames;
        video.CopyFrame(image);
    }
    return frames;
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
    platform::Image image(kPicWidth, kPicHeight);
    std::vector<int> greys;  // the top half's grey tells the frames apart
    // 25 calls: two whole passes and the first frame of a third.
    for (int i = 0; i < kDemoFrames * 2 + 1; ++i) {
        ASSERT_TRUE(video.Advance(video.GetFrameTime()));
        video.CopyFrame(image);
        // The point lies clear of the corner mark, and one channel is enough for a grey.
        greys.push_back(int((image.GetPixel(15, 15) >> 8) & 0xFF));
    }
    EXPECT_TRUE(video.IsOpen());
    // Each frame is 15 lighter than the one before: frame 11 is 40 + 15 * 11 = 205.
    EXPECT_NEAR(greys[kDemoFrames - 1], 40 + 15 * (kDemoFrames - 1), 12);
    EXPECT_NEAR(greys[kDemoFrames], 40, 12);  // the first frame again
    EXPECT_NEAR(greys[kDemoFrames * 2], 40, 12);
    EXPECT_EQ(video.GetFrameCount(), 0);
}

TEST(TheoraVideo, DecodesAtMostOneFramePerCall) {
    TheoraVideo video;
    ASSERT_TRUE(video.Open(kDemoVideo, false));
    std::vector<int> decodedAt;
    for (int call = 0; call < 12; ++call) {
        // Time not used up carries over: with about 0.04 s per frame, 0.01 is left after call 0
        // and reaches 0.04 at call 3.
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
    // The samples at 8,2 and 2,7 bound the corner mark, so a picture taken from the wrong offset
    // would move it and fail. The thirds are 25 pixels wide and sampled well inside; the tolerance
    // of 12 allows for lossy coding.
    const struct {
        int x, y;
        Channels want;
    } cases[] = {
        {2, 2, {230, 220, 40}},   // the corner mark, starting at the picture's offset in the frame
        {8, 2, {40, 40, 40}},     // beside it
        {2, 7, {40, 40, 40}},     // below it
        {15, 15, {40, 40, 40}},   // top half of frame 0
        {10, 35, {220, 30, 30}},  // red third
        {37, 35, {30, 200, 40}},  // green third
        {65, 35, {30, 40, 220}},  // blue third
        {74, 44, {30, 40, 220}},  // the picture's last pixel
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

    platform::Image whole(kPicWidth, kPicHeight);
    video.CopyFrame(whole);
    platform::Image small(9, 7);  // odd sizes, smaller than the picture: its top-left part
    video.CopyFrame(small);
    // Compared pixel by pixel, so a copy that scaled or shifted the picture to fit 9x7 would fail.
    for (int y = 0; y < small.GetHeight(); ++y)
        for (int x = 0; x < small.GetWidth(); ++x) ASSERT_EQ(small.GetPixel(x, y), whole.GetPixel(x, y));

    platform::Image large(kPicWidth + 6, kPicHeight + 5);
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

    // The first page holds the identification header; a zero frame-rate term must be refused.
    for (const auto& [name, at] :
         {std::pair{"zero_numerator.ogv", 22}, std::pair{"zero_denominator.ogv", 26}}) {
        std::vector<char> zeroRate = bytes;
        // Where the identification header starts in the file. The rate's numerator is at its byte
        // 22 and the denominator at 26, four bytes each.
        const size_t body = 27 + static_cast<unsigned char>(zeroRate[26]);
        std::fill_n(zeroRate.begin() + long(body) + at, 4, 0);
        ResealPages(zeroRate);
        WriteBytes(folder.Path() / name, zeroRate);
    }

    for (const char* name :
         {"missing.ogv", "truncated.ogv", "empty.ogv", "zero_numerator.ogv", "zero_denominator.ogv"}) {
        TheoraVideo video;
        EXPECT_FALSE(video.Open((folder.Path() / name).string(), true)) << name;
        EXPECT_FALSE(video.Advance(1.0f)) << name;
        platform::Image image(4, 4);
        video.CopyFrame(image);
        EXPECT_EQ(image.GetPixel(0, 0), 0u) << name;
    }
}

TEST(TheoraVideo, OversizedFramesAreRefusedBeforeDecoding) {
    TempFolder folder;
    const std::vector<char> bytes = ReadBytes(kDemoVideo);
    ASSERT_GT(bytes.size(), 200u);
    // The frame size in the identification header counts 16-pixel macroblocks; the picture inside
    // it stays 75x45.
    const struct {
        int widthBlocks, heightBlocks;
    } cases[] = {{1024, 1024}, {8200, 1041}, {1025, 3}, {5, 1025}};
    // 8200x1041 blocks is 131200x16656 pixels, 2,185,267,200 in all, too many for a signed 32-bit
    // int. The last two cases have only one side too long: 1025x3 is 16400x48, still large enough
    // for the picture.
    for (const auto& c : cases) {
        std::vector<char> patched = bytes;
        const size_t body = 27 + static_cast<unsigned char>(patched[26]);
        // Both sizes are 16-bit with the high byte first: 8200 is 0x2008, so bytes 10 and 11
        // become 0x20 and 0x08.
        patched[body + 10] = char(c.widthBlocks >> 8);
        patched[body + 11] = char(c.widthBlocks);
        patched[body + 12] = char(c.heightBlocks >> 8);
        patched[body + 13] = char(c.heightBlocks);
        ResealPages(patched);
        const std::string path = (folder.Path() / "oversized.ogv").string();
        WriteBytes(path, patched);
        const std::string size =
            std::to_string(c.widthBlocks * 16) + "x" + std::to_string(c.heightBlocks * 16);
        LogCapture log;
        TheoraVideo video;
        EXPECT_FALSE(video.Open(path, true)) << size;
        EXPECT_TRUE(log.Contains(size)) << log.Text();
        EXPECT_FALSE(video.Advance(1.0f)) << size;
        platform::Image image(4, 4);
        video.CopyFrame(image);
        EXPECT_EQ(image.GetPixel(0, 0), 0u) << size;
    }
}

TEST(TheoraVideo, JunkBetweenPagesIsSkipped) {
    TempFolder folder;
    std::vector<char> bytes = ReadBytes(kDemoVideo);
    // Junk before the last page, inside the same read block as the pages around it.
    size_t last = bytes.size();
    for (size_t at = 0; at + 4 <= bytes.size(); ++at)
        if (std::memcmp(&bytes[at], "OggS", 4) == 0) last = at;
    // None of the 37 bytes can begin an OggS mark, so the reader has to search on past them all.
    bytes.insert(bytes.begin() + long(last), 37, char(0x5A));
    const std::string path = (folder.Path() / "junk.ogv").string();
    WriteBytes(path, bytes);
    EXPECT_EQ(PlayThrough(path, false), kDemoFrames);
}

TEST(TheoraVideo, DamagedCopiesAreSafe) {
    TempFolder folder;
    const std::vector<char> bytes = ReadBytes(kDemoVideo);
    const std::string path = (folder.Path() / "damaged.ogv").string();
    for (size_t length : {size_t(60), size_t(100), size_t(400), bytes.size() / 2, bytes.size() - 1}) {
        WriteBytes(path, {bytes.begin(), bytes.begin() + long(length)});
        // Looping is on, so a cut copy that kept starting over could reach 12 frames within the 40
        // calls; staying below means play ended at the cut.
        EXPECT_LT(PlayThrough(path, true), kDemoFrames) << length;
    }
    // A fixed seed makes the same damage on each run, so a failure can be repeated.
    std::mt19937 random(20240611);
    for (int copy = 0; copy < 40; ++copy) {
        std::vector<char> damaged = bytes;
        std::uniform_int_distribution<size_t> where(0, damaged.size() - 1);
        // Between 1 and 6 bytes are overwritten: copy 0 gets 1, copy 5 gets 6, copy 6 starts at 1
        // again.
        for (int i = 0; i < 1 + copy % 6; ++i) damaged[where(random)] = char(random());
        ResealPages(damaged);
        WriteBytes(path, damaged);
        // How many frames survive depends on the damage, so the count is ignored; the test is that
        // playing returns, with looping on for even copies.
        PlayThrough(path, copy % 2 == 0);
    }
}

TEST(VideoManager, OpensRegisteredIdsOnly) {
    const std::string longId(300, 'v');
    XmlText xml;
    VideoManager manager;
    manager.Load(
        xml.Root("<root><video id='demo' file='x'/><video id='demo' file='y'/><video id='nofile'/>"
                 "<video id='gone' file='no\\such\\file.ogv'/><video id='" +
                 longId + "' file='x'/></root>"));
    EXPECT_TRUE(manager.HasVideo("demo"));
    EXPECT_TRUE(manager.HasVideo(longId.substr(0, 259)));
    EXPECT_FALSE(manager.HasVideo("nofile"));
    EXPECT_EQ(manager.OpenVideo("unknown"), nullptr);

    VideoHandle* gone = manager.OpenVideo("gone");
    ASSERT_NE(gone, nullptr);
    EXPECT_FALSE(manager.AdvanceVideo(gone, 1.0f));
    EXPECT_FALSE(manager.AdvanceVideo(nullptr, 1.0f));
    manager.CopyVideoFrame(gone, nullptr);
    // Never given out by the manager and not on the heap, so closing it must leave it alone.
    VideoHandle stranger;
    manager.CloseVideo(&stranger);
    manager.CloseVideo(gone);
}

}  // namespace
