#include "ui/video.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/video_manager.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "support/data_folder_fixture.h"
#include "ui/dialog.h"

namespace {

constexpr int kDemoFrames = 12;
constexpr uint32_t kBlack = 0xFF000000u;

// The demo clip: 75x45, a grey top half whose level is 40 + 15 per frame, a yellow corner mark, and
// red, green and blue thirds below.
class VideoWidgetTest : public DataFolderTest {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        std::filesystem::create_directories(mFolder.Path() / "video");
        std::filesystem::copy_file(std::string(BUSTLEWORK_BUILD_DIR) + "/video/demo.ogv",
                                   mFolder.Path() / "video" / "demo.ogv");
        WriteText("video/broken.ogv", "OggS and then nothing a decoder could use");
        mVideos->Load(Root(R"(<root><video id="demo" file="video\demo.ogv"/>
            <video id="gone" file="video\none.ogv"/><video id="broken" file="video\broken.ogv"/></root>)"));
    }
    // A screen holding one video widget of that size, not shown yet.
    QCVideo* Load(const std::string& videoId, int width = 75, int height = 45) {
        mScreen = std::make_unique<QCDialog>();
        mScreen->Load(Root("<root><element type='dialog' name='screen' x='0' y='0' width='1024' height='768'>"
                           "<element type='video' name='clip' x='10' y='20' width='" +
                           std::to_string(width) + "' height='" + std::to_string(height) +
                           "' visible='true' video_id='" + videoId + "'/></element></root>")
                          .child("element"));
        return dynamic_cast<QCVideo*>(mScreen->FindChild("clip", false));
    }
    // The widget drawn alone over black.
    static std::unique_ptr<platform::Image> Draw(QCVideo& video) {
        auto image = std::make_unique<platform::Image>(video.GetWidth(), video.GetHeight());
        for (int i = 0; i < video.GetWidth() * video.GetHeight(); ++i) image->GetPixels()[i] = kBlack;
        platform::Graphics g(image.get());
        video.Paint(g);
        return image;
    }
    // The frame of the clip on screen by its grey, or -1 when nothing is drawn.
    static int ShownFrame(QCVideo& video) {
        int grey = int(Draw(video)->GetPixel(15, 15) >> 8 & 0xFF);
        if (grey < 20) return -1;
        return (grey - 40 + 7) / 15;
    }
    // The frames shown over that many update steps, each once in the order they came.
    static std::vector<int> Play(QCVideo& video, int steps) {
        std::vector<int> frames;
        for (int i = 0; i < steps; ++i) {
            video.Tick();
            int frame = ShownFrame(video);
            if (frames.empty() || frames.back() != frame) frames.push_back(frame);
        }
        return frames;
    }

    ScopedService<VideoManager> mVideos;
    std::unique_ptr<QCDialog> mScreen;
};

TEST_F(VideoWidgetTest, ShowingPlaysTheVideoFromItsFirstFrameAtItsRateAndLoopsAtItsEnd) {
    QCVideo* video = Load("demo");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GetVideoId(), "demo");
    EXPECT_EQ(video->GetVideo(), nullptr);  // off screen
    EXPECT_EQ(mVideos->GetOpenCount(), 0u);

    mScreen->ApplyVisibility(true);
    EXPECT_NE(video->GetVideo(), nullptr);
    EXPECT_EQ(mVideos->GetOpenCount(), 1u);
    EXPECT_EQ(ShownFrame(*video), -1);  // nothing before its first frame

    // 25 frames a second on 10 ms steps: the first frame at once, then one every fourth step.
    std::vector<int> frames;
    int steps = 0;
    while (video->GetShownFrames() < kDemoFrames + 2 && steps < 1000) {
        std::vector<int> shown = Play(*video, 1);
        if (frames.empty() || frames.back() != shown[0]) frames.push_back(shown[0]);
        ++steps;
    }
    std::vector<int> want;
    for (int i = 0; i < kDemoFrames; ++i) want.push_back(i);
    want.insert(want.end(), {0, 1});
    EXPECT_EQ(frames, want);
    EXPECT_NEAR(steps, 4 * (kDemoFrames + 1), 2);
    EXPECT_EQ(mLog.Size(), 0u) << mLog.Text();
}

TEST_F(VideoWidgetTest, HidingClosesTheVideoAndShowingAgainStartsItOver) {
    QCVideo* video = Load("demo");
    ASSERT_NE(video, nullptr);
    mScreen->ApplyVisibility(true);
    Play(*video, 20);
    ASSERT_GE(ShownFrame(*video), 4);

    video->ApplyVisibility(false);
    EXPECT_EQ(video->GetVideo(), nullptr);
    EXPECT_EQ(mVideos->GetOpenCount(), 0u);
    EXPECT_EQ(ShownFrame(*video), -1);
    video->Tick();  // hidden widgets are updated too
    video->ApplyVisibility(true);
    EXPECT_EQ(mVideos->GetOpenCount(), 1u);
    EXPECT_EQ(Play(*video, 1), (std::vector<int>{0}));

    // Through the screen it lies on, the same.
    Play(*video, 20);
    mScreen->ApplyVisibility(false);
    EXPECT_EQ(mVideos->GetOpenCount(), 0u);
    mScreen->ApplyVisibility(true);
    EXPECT_EQ(Play(*video, 1), (std::vector<int>{0}));

    // Destroyed while playing.
    mScreen.reset();
    EXPECT_EQ(mVideos->GetOpenCount(), 0u);
}

TEST_F(VideoWidgetTest, AMissingBrokenOrUnknownVideoLogsOnceAndDrawsNothing) {
    const struct {
        const char* id;
        const char* logged;  // null: nothing
        bool handle;
    } cases[] = {
        {"gone", "File open error! video\\none.ogv", true},
        {"broken", "is not a playable Theora video", true},
        {"unknown", nullptr, false},
        {"", nullptr, false},
    };
    for (const auto& c : cases) {
        mLog.Clear();
        QCVideo* video = Load(c.id);
        ASSERT_NE(video, nullptr) << c.id;
        mScreen->ApplyVisibility(true);
        EXPECT_EQ(video->GetVideo() != nullptr, c.handle) << c.id;
        for (int i = 0; i < 100; ++i) video->Tick();
        EXPECT_EQ(video->GetShownFrames(), 0) << c.id;
        EXPECT_EQ(ShownFrame(*video), -1) << c.id;
        std::unique_ptr<platform::Image> image = Draw(*video);
        EXPECT_EQ(image->GetPixel(40, 35), kBlack) << c.id;
        EXPECT_EQ(mLog.Size(), c.logged ? 1u : 0u) << c.id << "\n" << mLog.Text();
        if (c.logged) {
            EXPECT_EQ(mLog.Count(c.logged), 1) << c.id << "\n" << mLog.Text();
        }
        mScreen.reset();
        EXPECT_EQ(mVideos->GetOpenCount(), 0u) << c.id;
    }
}

TEST_F(VideoWidgetTest, TheFrameIsDrawnUnscaledAtTheWidgetsSizeWithTheTreeAlpha) {
    const struct {
        int width, height;
        float screenAlpha;
        int x, y;
        uint32_t want;  // the pixel drawn over black, each channel within 12
    } cases[] = {
        {75, 45, 1.0f, 2, 2, 0xFFE6DC28u},     // the corner mark
        {75, 45, 1.0f, 65, 35, 0xFF1E28DCu},   // the blue third
        {75, 45, 0.5f, 65, 35, 0xFF0F146Eu},   // half faded
        {100, 60, 1.0f, 90, 50, kBlack},       // past the picture, nothing
        {100, 60, 1.0f, 74, 44, 0xFF1E28DCu},  // the picture's last pixel
        {40, 30, 1.0f, 2, 2, 0xFFE6DC28u},     // a smaller widget shows the top left
        {40, 30, 1.0f, 39, 29, 0xFF1EC828u},   // ... its last pixel in the green third
    };
    for (const auto& c : cases) {
        QCVideo* video = Load("demo", c.width, c.height);
        ASSERT_NE(video, nullptr);
        mScreen->SetAlpha(c.screenAlpha);
        mScreen->ApplyVisibility(true);
        video->Tick();
        std::unique_ptr<platform::Image> image = Draw(*video);
        ASSERT_EQ(image->GetWidth(), c.width);
        uint32_t got = image->GetPixel(c.x, c.y);
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int(got >> shift & 0xFF), int(c.want >> shift & 0xFF), 12)
                << c.width << "x" << c.height << " " << c.screenAlpha << " at " << c.x << "," << c.y
                << std::hex << " got " << got;
    }
}

}  // namespace

// A size no image can have: the video draws nothing, said once when it shows, not on every frame.
// Shown and hidden on every step, it never holds more than the one video.
TEST_F(VideoWidgetTest, ASizeNoImageCanHaveIsSaidOnceAndFlickeringHoldsOneVideo) {
    const struct {
        int width, height;
        int lines;
    } cases[] = {{0, 0, 0}, {-5, 10, 0}, {1, 1, 0}, {100000, 100000, 1}, {20000, 10, 1}};
    for (const auto& c : cases) {
        mLog.Clear();
        QCVideo* video = Load("demo", c.width, c.height);
        ASSERT_NE(video, nullptr);
        mScreen->ApplyVisibility(true);
        for (int i = 0; i < 100; ++i) video->Tick();
        EXPECT_GT(video->GetShownFrames(), 20);
        EXPECT_EQ(mLog.Count("too large"), c.lines) << c.width << "x" << c.height << ": " << mLog.Text();
    }
    QCVideo* video = Load("demo");
    for (int i = 0; i < 60; ++i) {
        mScreen->ApplyVisibility(i % 2 == 0);
        video->ApplyVisibility(i % 3 != 0);
        video->Tick();
        EXPECT_LE(mVideos->GetOpenCount(), 1u);
    }
    mScreen.reset();
    EXPECT_EQ(mVideos->GetOpenCount(), 0u);
}
