/*
 * Checks drawing by its pixels: known colours at single points, or whole areas against the same
 * picture made by SDL's software renderer alone or in a plain image. The parameterised fixture
 * prepares a target in SetUp, lets the test draw through G(), and finishes in Result(), which
 * replays the recorded list, ends the capture and hands back an image. A second fixture draws
 * complete frames into a window and reads them back before presenting. The remaining tests cover
 * what passes between images, their textures, the renderer and other threads.
 */
#include "platform/draw/graphics.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/draw/draw_list.h"
#include "platform/draw/image.h"
#include "platform/window/renderer.h"

namespace platform {
namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// Drops the alpha byte, so a black background equals 0 whatever its alpha; the off-screen target,
// for one, starts as 0xFF000000.
uint32_t Rgb(uint32_t argb) {
    return argb & 0xFFFFFF;
}

// Allows each colour channel to be off by 2 and ignores alpha. The slack absorbs rounding in
// blends: 100 * 127 / 255 is 49.8, and both 49 and 50 pass for an expected 50.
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

// A sheet of two frames side by side: the left 8x8 opaque, the right 8x8 of every kind of alpha; no
// two pixels alike.
std::unique_ptr<Image> TwoFrameSheet() {
    auto sheet = std::make_unique<Image>(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            // In the right frame alpha rises by 36 a column and 1 a row: 0 at (8, 0), 40 at (9,
            // 4). In the last column 252 + y passes 255 from row 4 on, and the shift drops the
            // ninth bit, leaving 0 to 3.
            uint32_t alpha = x < 8 ? 255 : uint32_t(x - 8) * 36 + uint32_t(y);
            // The factors keep every colour within its byte, so none spills into its neighbour:
            // red ends at 225, green at 220, and blue falls no lower than 200 - 135 - 49 = 16.
            sheet->GetPixels()[y * 16 + x] = alpha << 24 | uint32_t(x * 15) << 16 |
                                             uint32_t(y * 30 + 10) << 8 | uint32_t(200 - x * 9 - y * 7);
        }
    sheet->MarkPixelsChanged();
    return sheet;
}

// An opaque background of stripes, so that a blend that should not have happened shows.
std::unique_ptr<Image> Stripes(int w, int h) {
    auto stripes = std::make_unique<Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            stripes->GetPixels()[y * w + x] = (x + y) % 3 == 0 ? 0xFF20A040u : 0xFF8030C0u + uint32_t(x % 7);
    stripes->MarkPixelsChanged();
    return stripes;
}

// The same drawing by SDL's software renderer alone, straight into the pixels of an image.
std::unique_ptr<Image> RawSdl(int w, int h, const std::function<void(SDL_Renderer*)>& draw) {
    auto out = std::make_unique<Image>(w, h);
    // The surface uses the image's own memory, so the drawing lands in out without a copy back. It
    // is declared before the renderer and therefore outlives it.
    SdlSurface surface = WrapPixels(*out);
    SdlRenderer renderer(SDL_CreateSoftwareRenderer(surface.get()));
    draw(renderer.get());
    // SDL may queue its commands; without the flush the pixels could still be unwritten when out
    // is returned.
    SDL_RenderFlush(renderer.get());
    return out;
}

// A texture of the whole image for a raw SDL renderer, filtered as the game's are.
SdlTexture RawTexture(SDL_Renderer* renderer, Image& image) {
    SdlSurface surface = WrapPixels(image);
    // SDL copies the pixels into the texture, so the wrapping surface may go when this function
    // returns.
    SdlTexture texture(SDL_CreateTextureFromSurface(renderer, surface.get()));
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    return texture;
}

enum class Target { Screen, Offscreen, Recorded };

// Each drawing test runs on the screen (read back from a capture), on an off-screen image, and
// recorded into a draw list that is then drawn on the screen.
class GraphicsTest : public ::testing::TestWithParam<Target> {
  protected:
    // Also called by hand to get a fresh target between cases. Run by the framework, a failed
    // ASSERT here skips the test body; called by hand, it only leaves SetUp.
    void SetUp() override {
        if (Offscreen()) {
            mTarget = std::make_unique<Image>(256, 256);
            mGraphics = std::make_unique<Graphics>(mTarget.get());
            for (int i = 0; i < 256 * 256; ++i) mTarget->GetPixels()[i] = 0xFF000000;
            return;
        }
        ASSERT_TRUE(mRenderer.Create("graphics test", 1024, 768, true, true));
        // The capture opens before the clear, so the clear belongs to the captured picture, and it
        // stays open until Result() ends it.
        ASSERT_TRUE(mRenderer.BeginCapture());
        mRenderer.Clear();
        // Drops what an earlier SetUp of the same test left recorded; otherwise Result() would
        // replay it into the new frame.
        mList.Clear();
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
            // For the Screen variant the list is empty and this adds nothing. It has to come
            // before EndCapture, or the recorded drawing would miss the frame.
            mList.Replay(&mRenderer);
            mFrame = std::make_unique<Image>();
            EXPECT_TRUE(mRenderer.EndCapture(*mFrame));
            return *mFrame;
        }
        return *mTarget;
    }

    // Members are destroyed in reverse order, so the Graphics goes first, while the renderer, list
    // and image it was given by raw pointer still exist.
    Renderer mRenderer;
    DrawList mList;
    std::unique_ptr<Image> mTarget;
    std::unique_ptr<Image> mFrame;
    std::unique_ptr<Graphics> mGraphics;
};

TEST_P(GraphicsTest, FillRectCoversExactlyItsRectangle) {
    G().SetColor(Color::FromArgb(kRed));
    // Five columns from 10 end at x = 14 and four rows at y = 13. The checks take both corners and
    // the first pixel outside on the left, right and bottom.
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
    // The copy takes the translation and clip along and then changes on its own. Its origin moves
    // to (25, 35), and the outer clip of 20..29 by 30..39 leaves it 25..29 by 35..39.
    Graphics inner = G();
    inner.Translate(5, 5);
    inner.ClipRect(0, 0, 100, 100);  // cannot widen the outer clip
    inner.SetColor(Color::FromArgb(kGreen));
    inner.FillRect(-50, -50, 200, 200);
    // Still under the translation (20, 30), untouched by the copy's own, this becomes (120, 30),
    // and GetClipRect reports it in those translated coordinates. The fill spans 110..159 by
    // 0..49, so only the clip limits the blue area.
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
    // Width and height include the outline itself: 6 by 4 from (10, 10) puts the far corner at
    // (15, 13). A line includes both end points, here ten pixels from 0 to 9.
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
    // The mode changes on a copy, so G() goes on blending normally. The red sum 100 + 200 = 300
    // must stop at 255 and not wrap to 44.
    Graphics add = G();
    add.SetDrawMode(DrawMode::Additive);
    add.SetColor({200, 20, 0, 255});
    add.FillRect(0, 0, 4, 8);
    // Alpha 128 is about half: red becomes 100 * 127 / 255, about 50, and blue 255 * 128 / 255 =
    // 128.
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
    // Each source pixel becomes 20 pixels wide. Filtering mixes red and blue around the middle, so
    // the checks stay near the outer ends, at 2 and 37.
    G().DrawImage(image.get(), {0, 0, 40, 20}, {0, 0, 2, 1});
    G().DrawImage(image.get(), {50, 0, 40, 20}, {0, 0, 2, 1}, true);
    // Takes only the blue pixel. Both corners must be pure blue, so filtering may not pull in the
    // red pixel just outside the source rectangle.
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
    // The pivot (0, 3) is relative to this rectangle, so the bar turns about (100, 103). Its 40
    // pixels then run up from y = 103 to 63: (100, 66) is red, and (120, 103), on the unturned
    // bar, is empty.
    Rect dest{100, 100, 40, 6};
    // About the bar's left middle: a quarter turn points it up the screen.
    G().DrawImageRotated(bar.get(), dest, {0, 0, 40, 6}, float(M_PI / 2), 0.0f, 3.0f);
    G().SetColor(Color::FromArgb(kGreen));
    G().SetColorizeImages(true);
    // Turned the other way about (150, 103), this bar spans y = 103 to 143. Mirroring swaps the
    // pixels inside the rectangle and leaves the pivot where it was.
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
    // From the origin at 10, the right edge of this clip is 10 + 2147483647, which no int holds.
    // Wrapped, it would turn negative and the clip would hide even the small fill.
    G().ClipRect(0, 0, INT32_MAX, INT32_MAX);
    G().SetColor(Color::FromArgb(kRed));
    G().FillRect(0, 0, 5, 5);
    G().FillRect(INT32_MAX - 2, 0, 5, 5);  // far off to the right
    const Image& out = Result();
    EXPECT_EQ(out.GetPixel(12, 12), kRed);
    EXPECT_EQ(Rgb(out.GetPixel(9, 9)), 0u);
    EXPECT_EQ(Rgb(out.GetPixel(15, 12)), 0u);

    // The right edge, 100 + INT32_MAX, does not fit an int either; x = 200 counts as inside only
    // if that sum is taken wider or avoided.
    const Rect wide{100, 0, INT32_MAX, 10};
    EXPECT_TRUE(wide.Contains(200, 5));
    EXPECT_FALSE(wide.Contains(99, 5));
}

TEST_P(GraphicsTest, HugeImagesOffTheTargetCostNothing) {
    auto image = Solid(8, 8, kRed);
    constexpr int kHuge = 1 << 30;
    for (bool mirror : {false, true}) {
        // The right edge is -2^30 + 2^30 = 0, exactly where the target begins, so no column is
        // visible. The next draw starts at y = 800, below the 256 rows of the image and the 768 of
        // the screen.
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
    // Each of the 8 source pixels becomes 2^28 / 8 = 33554432 pixels wide, so the visible part
    // shows a single source column. Such coordinates also strain a float, whose steps just above
    // 2^28 are 32.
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

// Frames of a sheet drawn in every way the game draws them give the pixels that SDL gives drawing them
// blended from the whole sheet, whatever the game saves on the way (no blending for opaque frames, only
// the frame's pixels handed to SDL off screen).
TEST_P(GraphicsTest, FramesOfASheetGiveThePixelsOfABlendedCopyFromTheWholeSheet) {
    // The visible part of every destination lies in the top left 160 by 128 pixels, the area
    // compared below; a case placed outside it would pass unseen. Fields left out of a row take
    // the defaults given here.
    const struct {
        const char* name;
        Rect dest, src;
        bool mirror = false;
        float angle = 0;
        Color color{};
        DrawMode mode = DrawMode::Normal;
    } cases[] = {
        {"opaque frame", {10, 10, 8, 8}, {0, 0, 8, 8}},
        {"opaque frame stretched", {30, 10, 20, 13}, {0, 0, 8, 8}},
        {"opaque frame shrunk", {60, 10, 5, 3}, {0, 0, 8, 8}},
        {"opaque frame mirrored", {80, 10, 8, 8}, {0, 0, 8, 8}, true},
        {"opaque frame stretched and mirrored", {100, 10, 17, 9}, {0, 0, 8, 8}, true},
        {"part of the opaque frame", {120, 10, 3, 5}, {2, 1, 3, 5}},
        {"translucent frame", {10, 30, 8, 8}, {8, 0, 8, 8}},
        {"translucent frame stretched", {30, 30, 20, 13}, {8, 0, 8, 8}},
        {"frame across both", {60, 30, 8, 8}, {4, 0, 8, 8}},
        {"whole sheet stretched", {80, 30, 40, 20}, {0, 0, 16, 8}},
        {"frame reaching past the sheet", {130, 30, 8, 8}, {12, 2, 8, 8}},
        {"translucent frame turned and mirrored", {130, 60, 8, 8}, {8, 0, 8, 8}, true, -0.7f},
        {"opaque frame at half alpha", {10, 60, 8, 8}, {0, 0, 8, 8}, false, 0, {255, 255, 255, 128}},
        {"opaque frame coloured", {30, 60, 8, 8}, {0, 0, 8, 8}, false, 0, {200, 100, 50, 255}},
        {"opaque frame added",
         {50, 60, 8, 8},
         {0, 0, 8, 8},
         false,
         0,
         {255, 255, 255, 160},
         DrawMode::Additive},
        {"opaque frame turned", {70, 60, 8, 8}, {0, 0, 8, 8}, false, 0.3f},
        {"opaque frame over the edge", {-3, -2, 8, 8}, {0, 0, 8, 8}},
        {"opaque frame stretched over the edge", {-6, 80, 20, 13}, {0, 0, 8, 8}},
    };
    auto sheet = TwoFrameSheet();
    bool fresh = true;  // the fixture's target for the first case, a new one for each after it
    for (const auto& c : cases) {
        // Result() has ended the capture and works once only, so a further case needs the whole
        // fixture set up again.
        if (!fresh) SetUp();
        fresh = false;
        int w = Offscreen() ? 256 : 1024, h = Offscreen() ? 256 : 768;
        auto background = Stripes(w, h);
        G().DrawImage(background.get(), 0, 0);
        G().SetColor(c.color);
        G().SetColorizeImages(true);
        G().SetDrawMode(c.mode);
        if (c.angle != 0)
            G().DrawImageRotated(sheet.get(), c.dest, c.src, c.angle, 4.0f, 4.0f, c.mirror);
        else
            G().DrawImage(sheet.get(), c.dest, c.src, c.mirror);
        const Image& out = Result();

        auto expected = RawSdl(w, h, [&](SDL_Renderer* raw) {
            SdlTexture back = RawTexture(raw, *background);
            SDL_RenderCopy(raw, back.get(), nullptr, nullptr);
            SdlTexture texture = RawTexture(raw, *sheet);
            SDL_SetTextureBlendMode(texture.get(),
                                    c.mode == DrawMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(texture.get(), c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(texture.get(), c.color.a);
            SDL_Rect from{c.src.x, c.src.y, c.src.w, c.src.h};
            SDL_FRect to{float(c.dest.x), float(c.dest.y), float(c.dest.w), float(c.dest.h)};
            SDL_FPoint centre{4.0f, 4.0f};
            // SDL counts degrees clockwise, the game radians counter-clockwise, hence the sign and
            // the factor: 0.3 becomes about -17.2 degrees. The centre must match the 4.0f, 4.0f
            // given to DrawImageRotated.
            SDL_RenderCopyExF(raw, texture.get(), &from, &to, -double(c.angle) * 180.0 / M_PI, &centre,
                              c.mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        });
        int wrong = 0;
        std::string first;
        // The comparison is exact and includes alpha. The increment stands behind the inequality,
        // so wrong counts mismatches only, and first keeps the earliest one for the message.
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 160; ++x)
                if (out.GetPixel(x, y) != expected->GetPixel(x, y) && wrong++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y);
        EXPECT_EQ(wrong, 0) << c.name << ": first at " << first;
    }
}

// Gives the last part of the test names, as in
// Targets/GraphicsTest.FillRectCoversExactlyItsRectangle/Screen. GoogleTest wants it non-empty,
// unique and made of letters, digits and underscores.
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
    // The first draw must keep its red although the image is repainted before the capture ends.
    // The second must show blue although the test never calls MarkPixelsChanged.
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
    // Starts as some non-null pointer, so nullptr afterwards proves that the worker's GetTexture
    // ran and refused.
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
    // The refusal must not stick to the image: the same request on this thread still yields a
    // texture.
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
    // Declared outside the block, so the renderer goes first and the image is changed, read and
    // destroyed without it.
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

// The window's own pixels, without alpha, after a frame drawn by the game's renderer: the window
// white before, so that a clear that was wrongly left out shows.
class ScreenFrameTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(mRenderer.Create("graphics test", 1024, 768, true, true)); }

    std::unique_ptr<Image> Frame(const std::function<void(Graphics&)>& draw) {
        mRenderer.Clear();
        mRenderer.Present();
        SDL_Surface* window = SDL_GetWindowSurface(mRenderer.GetWindow());
        // SDL_FillRect keeps to the surface's clip rectangle; one left over would leave parts of
        // the window unpainted.
        SDL_SetClipRect(window, nullptr);
        SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 255, 255, 255));
        mRenderer.Clear();
        Graphics screen(&mRenderer);
        draw(screen);
        auto out = std::make_unique<Image>();
        EXPECT_TRUE(mRenderer.ReadOutput(*out));
        mRenderer.Present();
        for (int i = 0; i < out->GetWidth() * out->GetHeight(); ++i) out->GetPixels()[i] &= 0xFFFFFF;
        return out;
    }

    Renderer mRenderer;
};

// Whatever covers the screen first, the frame equals the same drawing on a cleared black screen.
TEST_F(ScreenFrameTest, AFrameIsBlackWhereverItsFirstDrawsLeaveTheScreen) {
    auto stripes = Stripes(1024, 768);
    auto holed = Stripes(1024, 768);
    // One pixel at (500, 300) with alpha 0x80 is enough to make this screen not opaque; black has
    // to show through there.
    holed->GetPixels()[1024 * 300 + 500] = 0x80FF0000u;
    holed->MarkPixelsChanged();
    auto small = Solid(16, 16, kRed);
    const struct {
        const char* name;
        std::function<void(Graphics&)> draw;
    } cases[] = {
        {"nothing", [](Graphics&) {}},
        {"a small image", [&](Graphics& g) { g.DrawImage(small.get(), 10, 10); }},
        {"an opaque screen", [&](Graphics& g) { g.DrawImage(stripes.get(), 0, 0); }},
        {"a screen with a translucent pixel", [&](Graphics& g) { g.DrawImage(holed.get(), 0, 0); }},
        {"an opaque screen at half alpha",
         [&](Graphics& g) {
             g.SetColorizeImages(true);
             g.SetColor({255, 255, 255, 128});
             g.DrawImage(stripes.get(), 0, 0);
         }},
        {"an opaque screen added",
         [&](Graphics& g) {
             g.SetDrawMode(DrawMode::Additive);
             g.DrawImage(stripes.get(), 0, 0);
         }},
        {"an opaque screen clipped",
         [&](Graphics& g) {
             g.ClipRect(0, 0, 500, 768);
             g.DrawImage(stripes.get(), 0, 0);
         }},
        {"an opaque screen moved", [&](Graphics& g) { g.DrawImage(stripes.get(), 3, 0); }},
        {"an opaque screen turned",
         [&](Graphics& g) {
             // This small turn about the top left corner lifts the right end by about 1024 * 0.01
             // = 10 pixels and bares thin wedges along the bottom and left edges.
             g.DrawImageRotated(stripes.get(), {0, 0, 1024, 768}, {0, 0, 1024, 768}, 0.01f, 0, 0);
         }},
        {"an opaque screen stretched past the edges",
         [&](Graphics& g) {
             g.DrawImage(stripes.get(), {-10, -10, 1044, 788}, {0, 0, 1024, 768});
         }},
        {"a small image, then an opaque screen",
         [&](Graphics& g) {
             g.DrawImage(small.get(), 10, 10);
             g.DrawImage(stripes.get(), 0, 0);
         }},
        {"an opaque fill",
         [](Graphics& g) {
             g.SetColor({10, 20, 30, 255});
             g.FillRect(0, 0, 1024, 768);
         }},
        {"a translucent fill",
         [](Graphics& g) {
             g.SetColor({200, 20, 30, 100});
             g.FillRect(0, 0, 1024, 768);
         }},
    };
    for (const auto& c : cases) {
        auto out = Frame(c.draw);
        // The reference is the same callback drawn into an image that starts opaque black. Only
        // this side goes through Rgb() below, as Frame() has already masked its own result.
        Image expected(1024, 768);
        for (int i = 0; i < 1024 * 768; ++i) expected.GetPixels()[i] = 0xFF000000u;
        Graphics cleared(&expected);
        c.draw(cleared);
        ASSERT_EQ(out->GetWidth(), 1024) << c.name;
        int wrong = 0;
        std::string first;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                if (out->GetPixel(x, y) != Rgb(expected.GetPixel(x, y)) && wrong++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y);
        EXPECT_EQ(wrong, 0) << c.name << ": first at " << first;
    }
}

// A window larger than the screen shows the picture scaled between black bars, as if every image had
// been scaled on its own: the same colours inside each flat patch, the bars black.
TEST_F(ScreenFrameTest, AScaledWindowShowsThePictureScaledBetweenBlackBars) {
    // The width limits the scale: 1280 / 1024 = 1.25 against 1024 / 768 = 1.33. The picture
    // becomes 1280 by 960, which leaves 32 rows above and 32 below.
    SDL_SetWindowSize(mRenderer.GetWindow(), 1280, 1024);
    SDL_PumpEvents();
    auto red = Solid(64, 48, kRed);
    auto glass = Solid(40, 40, 0x80FFFFFFu);
    auto sheet = TwoFrameSheet();
    auto draw = [&](Graphics& g) {
        g.SetColor({20, 30, 90, 255});
        g.FillRect(0, 0, 1024, 768);
        g.DrawImage(red.get(), 200, 160);
        g.DrawImage(glass.get(), 220, 180);
        g.DrawImage(sheet.get(), {600, 300, 160, 80}, {0, 0, 16, 8});
        g.SetColor({0, 200, 0, 255});
        // Scaled, its corner lands at x = 1000 * 1.25 = 1250 and y = 740 * 1.25 + 32 = 957.
        g.FillRect(1000, 740, 24, 28);
    };
    auto out = Frame(draw);
    ASSERT_EQ(out->GetWidth(), 1280);
    ASSERT_EQ(out->GetHeight(), 1024);

    // Every image scaled by itself, straight onto a cleared window.
    auto expected = RawSdl(1280, 1024, [&](SDL_Renderer* raw) {
        // SDL scales and centres everything drawn after this, so the coordinates below stay those
        // of the 1024 by 768 screen. The images must match those in draw in place and order.
        SDL_RenderSetLogicalSize(raw, 1024, 768);
        SDL_SetRenderDrawColor(raw, 0, 0, 0, 255);
        SDL_RenderClear(raw);
        SDL_SetRenderDrawBlendMode(raw, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(raw, 20, 30, 90, 255);
        SDL_Rect back{0, 0, 1024, 768};
        SDL_RenderFillRect(raw, &back);
        for (auto [image, to] : {std::pair{red.get(), SDL_Rect{200, 160, 64, 48}},
                                 std::pair{glass.get(), SDL_Rect{220, 180, 40, 40}},
                                 std::pair{sheet.get(), SDL_Rect{600, 300, 160, 80}}}) {
            SdlTexture texture = RawTexture(raw, *image);
            SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
            SDL_RenderCopy(raw, texture.get(), nullptr, &to);
        }
        SDL_SetRenderDrawColor(raw, 0, 200, 0, 255);
        SDL_Rect corner{1000, 740, 24, 28};
        SDL_RenderFillRect(raw, &corner);
    });
    // Pixels whose neighbours within two pixels all have their colour: filtering leaves them alone.
    auto flat = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (expected->GetPixel(std::clamp(x + dx, 0, 1279), std::clamp(y + dy, 0, 1023)) !=
                    expected->GetPixel(x, y))
                    return false;
        return true;
    };
    int compared = 0, wrong = 0;
    std::string first;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1280; ++x) {
            bool bar = y < 32 || y >= 992;
            if (bar) {
                if (out->GetPixel(x, y) != 0 && wrong++ == 0)
                    first = "bar " + std::to_string(x) + "," + std::to_string(y);
                continue;
            }
            if (!flat(x, y)) continue;
            ++compared;
            uint32_t want = Rgb(expected->GetPixel(x, y)), got = out->GetPixel(x, y);
            if (!Near(got, int(want >> 16), int(want >> 8 & 255), int(want & 255)) && wrong++ == 0)
                first = std::to_string(x) + "," + std::to_string(y);
        }
    // Keeps the test from passing by skipping nearly everything: the picture has 1280 * 960 =
    // 1228800 pixels, so fewer than 28800 may be left out as not flat.
    EXPECT_GT(compared, 1200000);
    EXPECT_EQ(wrong, 0) << "first at " << first;
    // The green corner patch from (1250, 957) on, where the scaled screen puts it.
    EXPECT_EQ(out->GetPixel(1253, 960), 0x00C800u);
    EXPECT_EQ(out->GetPixel(1246, 953), Rgb(0xFF141E5Au));
}

}  // namespace
}  // namespace platform
