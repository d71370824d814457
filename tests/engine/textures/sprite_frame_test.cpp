/*
 * Checks single sprite frames, which are rectangles of a texture that can be drawn and hit-tested,
 * and the frame sequences that animate them. A frame is loaded first and its texture acquired
 * afterwards; hit tests fail until that is done. The tests draw from a small two-coloured atlas
 * onto a black target and read back pixels, and they watch the texture's use count to see who
 * holds it. One test reads sizes while another thread swaps the image.
 */
#include "engine/textures/sprite_frame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/textures/frame_sequence.h"
#include "support/data_folder_fixture.h"

namespace {

// Colours are written as alpha, red, green, blue, with the alpha in the top byte.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

class SpriteFrameTest : public DataFolderTest {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // Left half red (one faint pixel at 2,2), right half blue.
        WritePng("atlas.png", 20, 10, [](int x, int y) {
            // The top byte 0x64 is an alpha of 100, which lies below the threshold of 127 used in
            // the hit tests.
            if (x == 2 && y == 2) return 0x64FF0000u;
            return x < 10 ? kRed : kBlue;
        });
        mTextures->Load(Root(R"(<root><texture id="atlas" file="atlas.png"/></root>)"));
        mTarget.Resize(40, 40);
        for (int i = 0; i < 40 * 40; ++i) mTarget.GetPixels()[i] = kBlack;
    }
    void TearDown() override { DataFolderTest::TearDown(); }

    // Loads a frame from one texture element with the given attributes. The texture is not
    // acquired, so a test that draws or hit-tests must do that itself.
    SpriteFrame Frame(const std::string& attributes) {
        SpriteFrame frame;
        frame.Load(Root("<root><texture " + attributes + "/></root>").child("texture"), 0, 0);
        return frame;
    }
    uint32_t At(int x, int y) const { return mTarget.GetPixel(x, y); }

    ScopedService<TextureManager> mTextures;
    platform::Image mTarget;
};

TEST_F(SpriteFrameTest, LoadReadsTheRectangleTimeModeAndThreshold) {
    SpriteFrame frame = Frame(R"(texture="atlas" u="10" v="0" width="10" height="10" time_ms="250"
                                 alpha_threshold="0.5" mode="additive")");
    EXPECT_FALSE(frame.GetTexture().IsEmpty());
    EXPECT_FALSE(frame.GetTexture().IsAcquired());
    // Milliseconds in the file become seconds in the frame: 250 gives 0.25.
    EXPECT_FLOAT_EQ(frame.GetTime(), 0.25f);
    // The threshold is a share of 255 with the fraction cut off: 0.5 gives 127.5, stored as 127.
    EXPECT_EQ(frame.GetAlphaThreshold(), 127);
    EXPECT_TRUE(frame.IsAdditive());
    EXPECT_EQ(frame.GetWidth(), 10);
    EXPECT_FALSE(Frame(R"(texture="atlas" mode="normal")").IsAdditive());
}

TEST_F(SpriteFrameTest, HitTestStaysInsideTheFramesOwnRectangle) {
    SpriteFrame left = Frame(R"(texture="atlas" width="10" height="10" alpha_threshold="0.5")");
    EXPECT_FALSE(left.HitTest(1, 1));  // not acquired
    left.GetTexture().Acquire();
    const struct {
        int x, y;
        bool hit;
    } cases[] = {
        {1, 1, true},   {2, 2, false},  // alpha 100 is below 127
        {12, 1, false},                 // opaque in the atlas, but outside this frame
        {-1, 0, false}, {0, 10, false}, {9, 9, true},
    };
    for (const auto& c : cases) EXPECT_EQ(left.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;

    SpriteFrame right = Frame(R"(texture="atlas" u="10" width="10" height="10")");
    right.GetTexture().Acquire();
    // Hit positions are relative to the frame: with u at 10, the point 1,1 reads atlas pixel 11,1.
    EXPECT_TRUE(right.HitTest(1, 1));
    // Position 10 would read atlas column 20, while the columns end at 19.
    EXPECT_FALSE(right.HitTest(10, 1));  // would be past the atlas
}

TEST_F(SpriteFrameTest, DrawsStretchedAtAFloatPositionAndRotated) {
    platform::Graphics g(&mTarget);
    SpriteFrame right = Frame(R"(texture="atlas" u="10" width="10" height="10")");
    right.GetTexture().Acquire();
    // The 10 by 10 frame is stretched to fill 20 by 20, so 18,18 is covered and 21,21 is not.
    right.Draw(g, platform::Rect{0, 0, 20, 20});
    EXPECT_EQ(At(1, 1), kBlue);
    EXPECT_EQ(At(18, 18), kBlue);
    EXPECT_EQ(At(21, 21), kBlack);

    SpriteFrame left = Frame(R"(texture="atlas" width="10" height="10")");
    left.GetTexture().Acquire();
    // At 25,25 the frame keeps its own size and covers 25 to 34 in both directions, so column 24
    // stays black.
    left.DrawAt(g, 25.0f, 25.0f);
    EXPECT_EQ(At(30, 30), kRed);
    EXPECT_EQ(At(24, 30), kBlack);

    // The whole atlas turned half a circle about its centre: blue comes to the left.
    SpriteFrame whole = Frame(R"(texture="atlas")");
    whole.GetTexture().Acquire();
    // The pivot 10,5 is counted from the frame's corner at 0,25, so the turn is about 10,30 on the
    // target. Target column 3 then shows atlas column 16, which is blue, and column 16 shows
    // column 3, which is red.
    whole.DrawRotated(g, 0.0f, 25.0f, float(M_PI), 10.0f, 5.0f);
    EXPECT_EQ(At(3, 30), kBlue);
    EXPECT_EQ(At(16, 30), kRed);
}

// Unturned, a frame drawn rotated lands on the same pixels as drawn at that float position, also when
// the position is fractional and the graphics are translated.
TEST_F(SpriteFrameTest, RotatedFrameKeepsItsFractionalPosition) {
    SpriteFrame left = Frame(R"(texture="atlas" width="10" height="10")");
    left.GetTexture().Acquire();
    // The first case lands at 9.5, where the two paths could round a half differently. The second
    // lands at -2.3 and -1.8, so the frame is also cut by the target's edge.
    const struct {
        float x, y;
        int translate;
    } cases[] = {{-0.5f, -0.5f, 10}, {2.7f, 3.2f, -5}, {0.25f, 10.75f, 0}, {12.5f, 1.5f, 5}};
    for (const auto& c : cases) {
        // Each way of drawing gets its own image, since on a shared one the second would cover the
        // first and hide a shift.
        platform::Image atX(40, 40), rotated(40, 40);
        platform::Graphics straight(&atX), turned(&rotated);
        straight.Translate(c.translate, c.translate);
        turned.Translate(c.translate, c.translate);
        left.DrawAt(straight, c.x, c.y);
        left.DrawRotated(turned, c.x, c.y, 0.0f, 5.0f, 5.0f);
        int differing = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) differing += atX.GetPixel(x, y) != rotated.GetPixel(x, y);
        EXPECT_EQ(differing, 0) << c.x << "," << c.y;
    }
}

TEST_F(SpriteFrameTest, AdditiveFrameLeavesTheCallersModeAsItWas) {
    platform::Graphics g(&mTarget);
    SpriteFrame glow = Frame(R"(texture="atlas" width="10" height="10" mode="additive")");
    glow.GetTexture().Acquire();
    glow.Draw(g, platform::Rect{0, 0, 10, 10});
    glow.Draw(g, platform::Rect{0, 0, 10, 10});
    // Draw switches to additive for its own pixels and must restore the mode, or later drawing
    // with the same graphics would add too.
    EXPECT_EQ(g.GetDrawMode(), platform::DrawMode::Normal);
    EXPECT_EQ(At(5, 5), kRed);  // red added to black, twice, stays red
    // A frame that was never loaded draws nothing and needs no check by the caller.
    SpriteFrame empty;
    empty.Draw(g, platform::Rect{20, 20, 10, 10});
    EXPECT_EQ(At(25, 25), kBlack);
}

// The level-loading thread may swap a texture variable's image while the main thread measures and
// sets frames on it: every size read is one of the two images', and no image goes while it is read.
TEST_F(SpriteFrameTest, SizesStayReadableWhileAnotherThreadAliasesTheTexture) {
    WritePng("wide.png", 8, 4, [](int, int) { return kBlue; });
    mTextures->Load(Root(R"(<root>
        <texture id="wide" file="wide.png"/>
        <variables variable="skin" texture_id="atlas"/>
    </root>)"));
    SpriteFrame frame = Frame(R"(texture="skin")");
    frame.GetTexture().Acquire();
    // The sequence reads the same variable through its own frame, so both the single frame and the
    // sequence are measured during the swaps.
    FrameSequence sequence;
    sequence.Load(Root(R"(<root><texture id="s" texture="skin"/></root>)"), "s", 0, 0);
    sequence.AcquireTextures();

    std::atomic<bool> done{false};
    std::thread aliasing([&] {
        for (int i = 0; i < 2000; ++i) mTextures->SetImageAlias("skin", i % 2 ? "atlas" : "wide");
        // The release store pairs with the acquire load in the loop below, which ends once the
        // last swap is done.
        done.store(true, std::memory_order_release);
    });
    auto known = [](int32_t size, int32_t a, int32_t b) { return size == a || size == b; };
    int odd = 0;
    SpriteFrame set;
    while (!done.load(std::memory_order_acquire)) {
        // Width and height are read by separate calls, so a swap may fall between them. Each is
        // checked alone, and 20 by 4 counts as valid.
        odd += !known(frame.GetWidth(), 20, 8) + !known(frame.GetHeight(), 10, 4);
        odd += !known(sequence.GetFrameWidth(0), 20, 8) + !known(sequence.GetFrameHeight(0), 10, 4);
        // A width and height of 0 make Set take the image's own size, so this call also reads the
        // image while it may be swapped.
        set.Set("skin", 0, 0, 0, 0, "");
        odd += !known(set.GetWidth(), 20, 8);
    }
    aliasing.join();
    EXPECT_EQ(odd, 0);
}

TEST_F(SpriteFrameTest, SequenceAdvancesOneFramePerUpdateAndDropsTheOvershoot) {
    FrameSequence sequence;
    sequence.Load(Root(R"(<root>
        <texture id="idle" texture="atlas" width="10" height="10" time_ms="100"/>
        <texture id="over" texture="atlas" u="10" width="10" height="10" time_ms="100"/>
        <texture id="idle" texture="atlas" u="10" width="10" height="10" time_ms="200"/>
    </root>)"),
                  "idle", 0, 0);
    // The element with the id over stands between the two idle ones and is left out, so only two
    // frames are loaded.
    ASSERT_EQ(sequence.GetFrameCount(), 2u);
    // The first frame lasts 0.1 seconds. Half a second moves on by one frame only, and the
    // remaining 0.4 is dropped, so the second frame starts with its full 0.2.
    sequence.Update(0.5f);
    EXPECT_EQ(sequence.GetCurrentFrame(), 1u);
    EXPECT_FLOAT_EQ(sequence.GetTimeLeft(), 0.2f);
    sequence.Update(0.1f);
    EXPECT_EQ(sequence.GetCurrentFrame(), 1u);
    // 0.1 seconds were left, so 0.15 passes the end by 0.05; that rest is dropped too and the
    // first frame starts with its full 0.1.
    sequence.Update(0.15f);
    EXPECT_EQ(sequence.GetCurrentFrame(), 0u);  // after the last comes the first
    EXPECT_FLOAT_EQ(sequence.GetTimeLeft(), 0.1f);
}

TEST_F(SpriteFrameTest, FrameWithoutTimeNeverAdvances) {
    FrameSequence sequence;
    sequence.Load(Root(R"(<root><texture id="s" texture="atlas"/><texture id="s" texture="atlas"/></root>)"),
                  "s", 0, 0);
    // A frame time of zero means the frame is held, not that it ends at once, however much time
    // passes.
    for (int i = 0; i < 5; ++i) sequence.Update(10.0f);
    EXPECT_EQ(sequence.GetCurrentFrame(), 0u);
}

TEST_F(SpriteFrameTest, SequenceCopyStartsAtTheFirstFrameWithoutUses) {
    FrameSequence sequence;
    // AddFrame acquires the texture at once, one use per frame, unlike Load, which leaves that to
    // AcquireTextures.
    sequence.AddFrame("atlas", 0, 0, 0, 0, "");
    sequence.AddFrame("atlas", 10, 0, 10, 10, "additive");
    EXPECT_EQ(mTextures->GetUseCount("atlas"), 2);
    EXPECT_EQ(sequence.GetFrameWidth(0), 20);  // 0 became the image's width
    // Index 2 is past the last frame and gives 0 instead of reading beyond the list.
    EXPECT_EQ(sequence.GetFrameWidth(2), 0);
    // Moving to the second frame makes the check below meaningful: the copy must start at 0, not
    // at the source's 1.
    sequence.SetFrame(1);
    {
        FrameSequence copy(sequence);
        EXPECT_EQ(copy.GetCurrentFrame(), 0u);
        EXPECT_FALSE(copy.GetFrame(0)->GetTexture().IsAcquired());
        EXPECT_FALSE(copy.HitTest(1, 1));
        // The copy takes two uses of its own, making four, and gives them back when the block
        // ends.
        copy.AcquireTextures();
        EXPECT_EQ(mTextures->GetUseCount("atlas"), 4);
    }
    EXPECT_EQ(mTextures->GetUseCount("atlas"), 2);
    EXPECT_TRUE(sequence.HitTest(1, 1));
    // Detaching gives up the uses and empties the frames' textures, but the frames themselves
    // remain until Clear.
    sequence.DetachTextures();
    EXPECT_EQ(mTextures->GetUseCount("atlas"), 0);
    EXPECT_TRUE(sequence.GetFrame(0)->GetTexture().IsEmpty());
    sequence.Clear();
    EXPECT_FALSE(sequence.HitTest(1, 1));
}

TEST_F(SpriteFrameTest, SequencesMovedInAGrowingListKeepTheirUses) {
    // A vector without reserved room relocates its elements as it grows. It moves them only if the
    // move constructor cannot throw and copies them otherwise; since copies hold no uses, the
    // count would then fall below 5.
    std::vector<FrameSequence> states;
    for (int i = 0; i < 5; ++i) {
        states.emplace_back();
        states.back().AddFrame("atlas", 0, 0, 10, 10, "");
    }
    EXPECT_EQ(mTextures->GetUseCount("atlas"), 5);
    // The move hands over the frames together with their use, so the total stays at 5 and the
    // source is left with no frames.
    FrameSequence taken = std::move(states[0]);
    EXPECT_EQ(states[0].GetFrameCount(), 0u);
    EXPECT_TRUE(taken.HitTest(1, 1));
    EXPECT_EQ(mTextures->GetUseCount("atlas"), 5);
    // The four remaining sequences give back their uses, and only the one held by taken is left.
    states.clear();
    EXPECT_EQ(mTextures->GetUseCount("atlas"), 1);
}

}  // namespace
