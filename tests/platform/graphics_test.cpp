#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/draw_list.h"
#include "platform/image.h"
#include "platform/renderer.h"

namespace platform {
namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

uint32_t Rgb(uint32_t argb) {
    return argb & 0xFFFFFF;
}

bool Near(uint32_t argb, int r, int g, int b) {
    auto close = [](int a, int e) { return std::abs(a - e) <= 2; };
    return close(int(argb >> 16 & 255), r) && close(int(argb >> 8 & 255), g) && close(int(argb & 255), b);
}

std::unique_ptr<Image> Solid(int w, int h, uint32_t argb) {
    auto image = std::make_unique<Image>(w, h);
    for (int i = 0; i < w * h; ++i) image->GetPixels()[i] = argb;
    image->MarkPixelsChanged();
    return image;
}

enum class Target { Screen, Offscreen, Recorded };

// Each drawing test runs on the screen (read back from a capture), on an off-screen image, and
// recorded into a draw list that is then drawn on the screen.
class GraphicsTest : public ::testing::TestWithParam<Target> {
  protected:
    void SetUp() override {
        if (Offscreen()) {
            mTarget = std::make_unique<Image>(256, 256);
            mGraphics = std::make_unique<Graphics>(mTarget.get());
            for (int i = 0; i < 256 * 256; ++i) mTarget->GetPixels()[i] = 0xFF000000;
            return;
        }
        ASSERT_TRUE(mRenderer.Create("graphics test", 1024, 768, true, true));
        ASSERT_TRUE(mRenderer.BeginCapture());
        mRenderer.Clear();
        if (GetParam() == Target::Recorded)
            mGraphics = std::make_unique<Graphics>(&mRenderer, &mList);
        else
            mGraphics = std::make_unique<Graphics>(&mRenderer);
    }

    bool Offscreen() const { return GetParam() == Target::Offscreen; }
    Graphics& G() { return *mGraphics; }

    // The drawn pixels; call once, after drawing.
    const Image& Result() {
        if (!Offscreen()) {
            mList.Replay(&mRenderer);
            mFrame = std::make_unique<Image>();
            EXPECT_TRUE(mRenderer.EndCapture(*mFrame));
            return *mFrame;
        }
        return *mTarget;
    }

    Renderer mRenderer;
    DrawList mList;
    std::unique_ptr<Image> mTarget;
    std::unique_ptr<Image> mFrame;
    std::unique_ptr<Graphics> mGraphics;
};

TEST_P(GraphicsTest, FillRectCoversExactlyItsRectangle) {
    G().SetColor(Color::FromArgb(kRed));
    G().FillRect(10, 10, 5, 4);
    const Image& out = Result();
    EXPECT_EQ(out.GetPixel(10, 10), kRed);
    EXPECT_EQ(out.GetPixel(14, 13), kRed);
    EXPECT_EQ(Rgb(out.GetPixel(9, 10)), 0u);
    EXPECT_EQ(Rgb(out.GetPixel(15, 10)), 0u);
    EXPECT_EQ(Rgb(out.GetPixel(10, 14)), 0u);
}

TEST_P(GraphicsTest, ClipIsLocalTranslatedAndIntersected) {
    G().Translate(20, 30);
    G().ClipRect(0, 0, 10, 10);
    Graphics inner = G();
    inner.Translate(5, 5);
    inner.ClipRect(0, 0, 100, 100);  // cannot widen the outer clip
    inner.SetColor(Color::FromArgb(kGreen));
    inner.FillRect(-50, -50, 200, 200);
    G().SetClipRect(100, 0, 5, 5);  // replaces the clip, in local coordinates
    G().SetColor(Color::FromArgb(kBlue));
    G().FillRect(90, -30, 50, 50);
    EXPECT_EQ(G().GetClipRect(), (Rect{120, 30, 5, 5}));

    const Image& out = Result();
    EXPECT_EQ(out.GetPixel(25, 35), kGreen);
    EXPECT_EQ(out.GetPixel(29, 39), kGreen);
    EXPECT_EQ(Rgb(out.GetPixel(24, 35)), 0u);  // the outer clip starts at 20 but inner draws from 25
    EXPECT_EQ(Rgb(out.GetPixel(30, 35)), 0u);
    EXPECT_EQ(Rgb(out.GetPixel(25, 40)), 0u);
    EXPECT_EQ(out.GetPixel(120, 30), kBlue);
    EXPECT_EQ(out.GetPixel(124, 34), kBlue);
    EXPECT_EQ(Rgb(out.GetPixel(125, 34)), 0u);
    EXPECT_EQ(Rgb(out.GetPixel(119, 30)), 0u);
}

TEST_P(GraphicsTest, OutlinesAndLinesStayOnTheirPixels) {
    G().SetColor(Color::FromArgb(kWhite));
    G().DrawRect(10, 10, 6, 4);
    G().DrawLine(0, 50, 9, 50);
    const Image& out = Result();
    EXPECT_EQ(out.GetPixel(10, 10), kWhite);
    EXPECT_EQ(out.GetPixel(15, 13), kWhite);
    EXPECT_EQ(out.GetPixel(15, 10), kWhite);
    EXPECT_EQ(Rgb(out.GetPixel(12, 11)), 0u);
    EXPECT_EQ(Rgb(out.GetPixel(16, 10)), 0u);
    EXPECT_EQ(out.GetPixel(0, 50), kWhite);
    EXPECT_EQ(out.GetPixel(9, 50), kWhite);
    EXPECT_EQ(Rgb(out.GetPixel(10, 50)), 0u);
}

TEST_P(GraphicsTest, AdditiveAddsAndNormalBlends) {
    G().SetColor({100, 0, 0, 255});
    G().FillRect(0, 0, 8, 8);
    Graphics add = G();
    add.SetDrawMode(DrawMode::Additive);
    add.SetColor({200, 20, 0, 255});
    add.FillRect(0, 0, 4, 8);
    G().SetColor({0, 0, 255, 128});
    G().FillRect(4, 0, 4, 8);
    const Image& out = Result();
    EXPECT_TRUE(Near(out.GetPixel(1, 1), 255, 20, 0)) << std::hex << out.GetPixel(1, 1);
    EXPECT_TRUE(Near(out.GetPixel(5, 1), 50, 0, 128)) << std::hex << out.GetPixel(5, 1);
}

TEST_P(GraphicsTest, ColorizedImagesAreMultipliedByTheColour) {
    auto white = Solid(4, 4, kWhite);
    G().SetColor({255, 128, 0, 255});
    G().DrawImage(white.get(), 0, 0);  // colourising off: drawn as it is
    G().SetColorizeImages(true);
    G().DrawImage(white.get(), 10, 0);
    G().SetColor({0, 255, 0, 128});
    G().DrawImage(white.get(), 20, 0);
    const Image& out = Result();
    EXPECT_EQ(out.GetPixel(1, 1), kWhite);
    EXPECT_TRUE(Near(out.GetPixel(11, 1), 255, 128, 0)) << std::hex << out.GetPixel(11, 1);
    EXPECT_TRUE(Near(out.GetPixel(21, 1), 0, 128, 0)) << std::hex << out.GetPixel(21, 1);
}

TEST_P(GraphicsTest, ImagesAreStretchedMirroredAndCutFromTheSource) {
    auto image = std::make_unique<Image>(2, 1);
    image->GetPixels()[0] = kRed;
    image->GetPixels()[1] = kBlue;
    G().Translate(0, 100);
    G().DrawImage(image.get(), {0, 0, 40, 20}, {0, 0, 2, 1});
    G().DrawImage(image.get(), {50, 0, 40, 20}, {0, 0, 2, 1}, true);
    G().DrawImage(image.get(), {100, 0, 8, 8}, {1, 0, 1, 1});
    G().DrawImageF(image.get(), 120.0f, 0.0f, {0, 0, 2, 1});
    const Image& out = Result();
    EXPECT_EQ(out.GetPixel(2, 102), kRed);
    EXPECT_EQ(out.GetPixel(37, 117), kBlue);
    EXPECT_EQ(Rgb(out.GetPixel(40, 110)), 0u);
    EXPECT_EQ(out.GetPixel(52, 102), kBlue);
    EXPECT_EQ(out.GetPixel(87, 117), kRed);
    EXPECT_EQ(out.GetPixel(100, 100), kBlue);
    EXPECT_EQ(out.GetPixel(107, 107), kBlue);
    EXPECT_EQ(out.GetPixel(120, 100), kRed);
    EXPECT_EQ(out.GetPixel(121, 100), kBlue);
}

TEST_P(GraphicsTest, PositiveAnglesTurnCounterClockwiseAboutTheCentre) {
    auto bar = Solid(40, 6, kRed);
    Rect dest{100, 100, 40, 6};
    // About the bar's left middle: a quarter turn points it up the screen.
    G().DrawImageRotated(bar.get(), dest, {0, 0, 40, 6}, float(M_PI / 2), 0.0f, 3.0f);
    G().SetColor(Color::FromArgb(kGreen));
    G().SetColorizeImages(true);
    auto white = Solid(40, 6, kWhite);
    G().DrawImageRotated(white.get(), {150, 100, 40, 6}, {0, 0, 40, 6}, float(-M_PI / 2), 0.0f, 3.0f, true);
    const Image& out = Result();
    EXPECT_EQ(Rgb(out.GetPixel(100, 80)), Rgb(kRed));
    EXPECT_EQ(Rgb(out.GetPixel(100, 66)), Rgb(kRed));
    EXPECT_EQ(Rgb(out.GetPixel(100, 120)), 0u);
    EXPECT_EQ(Rgb(out.GetPixel(120, 103)), 0u);
    EXPECT_EQ(Rgb(out.GetPixel(150, 120)), Rgb(kGreen));  // clockwise: down the screen
    EXPECT_EQ(Rgb(out.GetPixel(150, 80)), 0u);
}

TEST_P(GraphicsTest, RectanglesReachingPastTheIntRangeStillDrawAndHit) {
    G().Translate(10, 10);
    G().ClipRect(0, 0, INT32_MAX, INT32_MAX);
    G().SetColor(Color::FromArgb(kRed));
    G().FillRect(0, 0, 5, 5);
    G().FillRect(INT32_MAX - 2, 0, 5, 5);  // far off to the right
    const Image& out = Result();
    EXPECT_EQ(out.GetPixel(12, 12), kRed);
    EXPECT_EQ(Rgb(out.GetPixel(9, 9)), 0u);
    EXPECT_EQ(Rgb(out.GetPixel(15, 12)), 0u);

    const Rect wide{100, 0, INT32_MAX, 10};
    EXPECT_TRUE(wide.Contains(200, 5));
    EXPECT_FALSE(wide.Contains(99, 5));
}

TEST_P(GraphicsTest, HugeImagesOffTheTargetCostNothing) {
    auto image = Solid(8, 8, kRed);
    constexpr int kHuge = 1 << 30;
    for (bool mirror : {false, true}) {
        G().DrawImage(image.get(), {-kHuge, 0, kHuge, kHuge}, {0, 0, 8, 8}, mirror);
        G().DrawImage(image.get(), {0, 800, kHuge, kHuge}, {0, 0, 8, 8}, mirror);
    }
    G().DrawImage(image.get(), {0, 0, 4, 4}, {0, 0, 8, 8}, true);
    const Image& out = Result();
    EXPECT_EQ(out.GetPixel(1, 1), kRed);
    EXPECT_EQ(Rgb(out.GetPixel(5, 1)), 0u);
}

TEST_P(GraphicsTest, HugeImagesOnTheTargetStillDrawPlainMirroredAndTurned) {
    // Left half red, right half blue.
    auto halves = Solid(8, 8, kRed);
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x) halves->GetPixels()[y * 8 + x] = kBlue;
    halves->MarkPixelsChanged();
    auto green = Solid(8, 8, kGreen);
    constexpr int kHuge = 1 << 28;
    // Mirrored, the left edge of the target shows the right half of the image.
    G().DrawImage(halves.get(), {0, 0, kHuge, kHuge}, {0, 0, 8, 8}, true);
    G().DrawImageRotated(green.get(), {100, 0, kHuge, kHuge}, {0, 0, 8, 8}, 0.5f, 0.0f, 0.0f);
    G().DrawImage(halves.get(), {200, -kHuge / 2, kHuge, kHuge}, {0, 0, 8, 8}, false);
    const Image& out = Result();
    EXPECT_EQ(Rgb(out.GetPixel(10, 10)), Rgb(kBlue));
    EXPECT_EQ(Rgb(out.GetPixel(150, 10)), Rgb(kGreen));
    EXPECT_EQ(Rgb(out.GetPixel(210, 10)), Rgb(kRed));
}

std::string TargetName(const ::testing::TestParamInfo<Target>& info) {
    switch (info.param) {
        case Target::Screen:
            return "Screen";
        case Target::Offscreen:
            return "Offscreen";
        case Target::Recorded:
            return "Recorded";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(Targets, GraphicsTest,
                         ::testing::Values(Target::Screen, Target::Offscreen, Target::Recorded), TargetName);

TEST(Graphics, DrawingIntoAnImageRefreshesItsScreenTexture) {
    Renderer renderer;
    ASSERT_TRUE(renderer.Create("graphics test", 1024, 768, true, true));
    Image canvas(8, 8);
    Graphics paint(&canvas);
    paint.SetColor(Color::FromArgb(kRed));
    paint.FillRect(0, 0, 8, 8);
    EXPECT_EQ(canvas.GetPixel(3, 3), kRed);  // opaque, in the image's own pixels

    ASSERT_TRUE(renderer.BeginCapture());
    Graphics screen(&renderer);
    screen.DrawImage(&canvas, 0, 0);
    paint.SetColor(Color::FromArgb(kBlue));
    paint.FillRect(0, 0, 8, 8);
    screen.DrawImage(&canvas, 10, 0);
    Image frame;
    ASSERT_TRUE(renderer.EndCapture(frame));
    EXPECT_EQ(frame.GetPixel(3, 3), kRed);
    EXPECT_EQ(frame.GetPixel(13, 3), kBlue);
}

TEST(Graphics, TheScreenIsNotTouchedFromAnotherThread) {
    Renderer renderer;
    ASSERT_TRUE(renderer.Create("graphics test", 1024, 768, true, true));
    auto image = Solid(4, 4, kRed);
    ASSERT_TRUE(renderer.BeginCapture());
    renderer.Clear();
    void* workerTexture = &renderer;
    std::thread worker([&] {
        workerTexture = image->GetTexture(&renderer);
        Graphics screen(&renderer);
        screen.SetColor(Color::FromArgb(kGreen));
        screen.FillRect(0, 0, 8, 8);
        screen.DrawImage(image.get(), 10, 0);
    });
    worker.join();
    EXPECT_EQ(workerTexture, nullptr);
    Image frame;
    ASSERT_TRUE(renderer.EndCapture(frame));
    EXPECT_EQ(Rgb(frame.GetPixel(2, 2)), 0u);
    EXPECT_EQ(Rgb(frame.GetPixel(12, 2)), 0u);
    EXPECT_NE(image->GetTexture(&renderer), nullptr);
}

TEST(Graphics, AnImageFreedOnAnotherThreadLeavesItsTextureToTheMainThread) {
    Renderer renderer;
    ASSERT_TRUE(renderer.Create("graphics test", 1024, 768, true, true));
    auto image = Solid(4, 4, kRed);
    ASSERT_NE(image->GetTexture(&renderer), nullptr);
    std::thread worker([&] { image.reset(); });
    worker.join();
    renderer.Clear();  // the texture is destroyed here, on the renderer's thread
    Graphics screen(&renderer);
    auto other = Solid(4, 4, kGreen);
    screen.DrawImage(other.get(), 0, 0);
    EXPECT_NE(other->GetTexture(&renderer), nullptr);
}

TEST(Graphics, AnImageOutlivingItsRendererIsSafe) {
    Image survivor(4, 4);
    {
        Renderer renderer;
        ASSERT_TRUE(renderer.Create("graphics test", 1024, 768, true, true));
        Graphics screen(&renderer);
        screen.DrawImage(&survivor, 0, 0);
    }
    survivor.MarkPixelsChanged();
    EXPECT_EQ(survivor.GetPixel(0, 0), 0u);
}

}  // namespace
}  // namespace platform
