/*
 * Builds a tiny animation and its atlas on disk, loads parts from XML snippets, and checks state
 * selection, placement, drawing, timing and lookups. The shared mOwner supplies position,
 * visibility, hover and tint, and receives the end of an animation; a Directory, where installed,
 * receives part lookups and drawn images. Drawing is judged by reading pixels of mCanvas after
 * DrawnAt. Time comes from the global gFrameTime, which a test sets before calling Update. A part
 * has to be started with PlayAnim before its frames show.
 */
#include "graphics/item_part.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "engine/textures/graphics_cache.h"
#include "graphics/anm_file.h"
#include "platform/draw/image.h"
#include "support/data_folder_fixture.h"

namespace {

class Owner : public QIPartOwner {
  public:
    IntPoint LocalToScreen(IntPoint local) const override { return local + position; }
    bool IsOwnerVisible() const override { return visible; }
    bool IsOwnerHovered() const override { return hovered; }
    int GetOwnerTint() const override { return tint; }
    // The name arrives by reference and is stored only after onEnd has run, so a callback that
    // starts another animation would spoil it if it referred to the part's current name.
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override {
        if (onEnd) onEnd(part);
        ended.push_back(anim);
    }

    IntPoint position{100, 10};
    bool visible = true, hovered = false;
    int tint = -1;
    std::vector<std::string> ended;
    std::function<void(QCItemPart*)> onEnd;  // before the end is written down
};

class Directory : public QIPartDirectory {
  public:
    // Notes the question as "object|part", which shows where the name was split, and answers with
    // whatever found holds, null by default.
    QCItemPart* FindPart(const std::string& object, const std::string& part) override {
        asked.push_back(object + "|" + part);
        return found;
    }
    IntPoint GetMousePosition() const override { return mouse; }
    void AddDrawnImage(QCItemPart*, platform::Image*, const platform::Rect& target, const platform::Rect&,
                       bool) override {
        drawn.push_back(target);
    }
    QCItemPart* found = nullptr;
    IntPoint mouse;
    std::vector<std::string> asked;
    std::vector<platform::Rect> drawn;
};

// "door" animations: each state two 8x8 frames of 100 ms, atlas 0 opaque grey (0x80 each channel).
class ItemPartTest : public DataFolderTest {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        AnmFile file;
        // Both frames are 8x8 with an original offset of (2, 3), so a part of the owner at (100,
        // 10) starts at pixel (102, 13).
        file.frames.push_back({"a", 0, 0, 0, 8, 8, 2, 3});
        file.frames.push_back({"b", 0, 8, 0, 8, 8, 2, 3});
        for (const char* state : {"redblopen", "redopen", "blueblopen", "blueopen", "open", "blopen"})
            file.states.push_back({state, false, {{"a", 100}, {"b", 100}}});
        std::vector<uint8_t> bytes = WriteAnmBinary(file);
        // The folder has to exist before the stream opens, since an ofstream does not create
        // directories. The stream is a temporary, so the file is flushed and closed by the end of
        // the statement.
        std::filesystem::create_directories(mFolder.Path() / "anm");
        std::ofstream(mFolder.Path() / "anm" / "door.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        WritePng("gfx/game/door0.png", 16, 8, [](int, int) { return 0xFF808080u; });
        gFrameTime = 0.0f;
    }
    // gFrameTime is global, so a value left by one test would reach the next.
    void TearDown() override {
        gFrameTime = 0.0f;
        DataFolderTest::TearDown();
    }
    // The attributes are pasted into the element as raw text, so a caller can also close the tag
    // and add children, as the skin exchange test does.
    std::unique_ptr<QCItemPart> Part(const std::string& attributes) {
        auto part = std::make_unique<QCItemPart>(&mOwner);
        part->Load(Root("<root><part name=\"door\" " + attributes + "/></root>").child("part"));
        return part;
    }
    // The canvas pixel after drawing the part on transparent black.
    uint32_t DrawnAt(QCItemPart& part, int x, int y) {
        mCanvas.Clear();
        platform::Graphics g(&mCanvas);
        part.Draw(g);
        return mCanvas.GetPixel(x, y);
    }

    ScopedService<GraphicsCache> mGraphics;
    ScopedService<AnimationCache> mAnimations;
    ScopedService<ItemEffectRunner> mRunner;
    Owner mOwner;
    // As wide as the 1024 used in mirrored placement, so that mirrored frames can be brought onto
    // it.
    platform::Image mCanvas{1024, 32};
};

TEST_F(ItemPartTest, StateKeysJoinNameSkinOrientationAndAnimation) {
    auto part = Part("");
    part->SetSkin("red", false);
    // The leading "m" is taken off as the mirror mark, leaving "bl". The state is then "red" +
    // "bl" + "open".
    part->SetOrient("mbl", false);
    EXPECT_EQ(part->GetOrient(), "bl");
    EXPECT_TRUE(part->IsMirrored());
    ASSERT_TRUE(part->PlayAnim("open", true, false));
    EXPECT_EQ(part->GetAnimation().GetCurrentState()->id, "redblopen");
    EXPECT_EQ(part->GetCurrentAnim(), "open");
    part->SetOrient("br", false);
    EXPECT_FALSE(part->IsMirrored());
    part->SetOrient("mx", false);  // not a mirrored code: kept as it is, mirrored all the same
    EXPECT_EQ(part->GetOrient(), "mx");
    EXPECT_TRUE(part->IsMirrored());
    part->SetOrient("", false);  // an empty code keeps the mirror flag
    EXPECT_TRUE(part->IsMirrored());

    auto flat = Part("ignoreorient=\"1\"");
    flat->SetSkin("red", false);
    flat->SetOrient("mbl", false);
    ASSERT_TRUE(flat->PlayAnim("open", false, false));
    EXPECT_EQ(flat->GetAnimation().GetCurrentState()->id, "redopen");
    EXPECT_FALSE(flat->IsMirrored());

    EXPECT_FALSE(part->PlayAnim("", false, false));
    // No state matches "close", and the failed call leaves the running "open" in place.
    EXPECT_FALSE(part->PlayAnim("close", false, false));
    EXPECT_EQ(part->GetCurrentAnim(), "open");
    EXPECT_EQ(part->GetAnimFrameCount(""), -1);
    EXPECT_EQ(flat->GetAnimFrameCount("open"), 2);
}

TEST_F(ItemPartTest, SkinExchangesAndIgnoreSkin) {
    // Closes the part's own tag, gives it an exchange child, and opens a second part to use up the
    // "/>" that Part() appends. Part() loads the first element, the one with the exchange.
    const char* exchange = "><exchange_skin from=\"red\" to=\"blue\"/></part><part name=\"x\"";
    auto part = Part(std::string("x=\"0\"") + exchange);
    part->SetSkin("red", false);
    EXPECT_EQ(part->GetSkin(), "blue");
    auto fixed = Part(std::string("ignoreskin=\"1\"") + exchange);
    fixed->SetSkin("red", false);
    EXPECT_EQ(fixed->GetSkin(), "");
    // The flag true overrides ignoreskin, and the exchange from red to blue still applies to the
    // forced skin.
    fixed->SetSkin("red", true);
    EXPECT_EQ(fixed->GetSkin(), "blue");
}

TEST_F(ItemPartTest, ReplayingUnderANewOrientationKeepsTheLoop) {
    auto part = Part("");
    part->SetSkin("red", false);
    part->SetOrient("bl", false);
    part->PlayAnim("open", true, false);
    // The flag true replays the current animation under the new key: "redblopen" becomes
    // "redopen", with no PlayAnim call from here.
    part->SetOrient("", true);
    EXPECT_EQ(part->GetAnimation().GetCurrentState()->id, "redopen");
    EXPECT_TRUE(part->GetAnimation().IsLooping());
}

TEST_F(ItemPartTest, DrawsNormallyTintedAdditiveAndHovered) {
    auto part = Part("");
    part->PlayAnim("open", true, false);
    // Frame at owner (100, 10) + x_original 2, y_original 3.
    EXPECT_EQ(DrawnAt(*part, 102, 13), 0xFF808080u);
    EXPECT_EQ(DrawnAt(*part, 101, 13), 0u);

    mOwner.tint = 128;  // without use_color_key the colour is (128, 128, 128, 255)
    // 128 * 128 / 255 = 64, which is 0x40 for each colour channel; alpha stays full.
    EXPECT_EQ(DrawnAt(*part, 105, 15), 0xFF404040u);
    mOwner.tint = -1;

    mOwner.hovered = true;  // plus a white additive copy at alpha 50
    uint32_t hovered = DrawnAt(*part, 105, 15);
    // 128 + 128 * 50 / 255 comes to about 153; the tolerance of 2 leaves room for rounding.
    EXPECT_NEAR(int(hovered & 0xFF), 0x80 + 0x80 * 50 / 255, 2);
    mOwner.hovered = false;

    auto glow = Part("force_additive=\"128\"");
    glow->PlayAnim("open", true, false);
    uint32_t additive = DrawnAt(*glow, 105, 15);  // only the additive copy, on black
    EXPECT_NEAR(int(additive & 0xFF), 0x80 * 128 / 255, 2);

    auto faded = Part("alpha=\"0.5\" blend_color=\"0xFFFF0000\"");
    faded->PlayAnim("open", true, false);
    uint32_t red = DrawnAt(*faded, 105, 15);
    EXPECT_EQ((red >> 8) & 0xFF, 0u);  // green cut by the blend colour
    // Alpha 0.5 of 255 is about 0x80, read from the top byte of the ARGB pixel.
    EXPECT_NEAR(int(red >> 24), 0x80, 2);
}

TEST_F(ItemPartTest, MirroredFramesStandOnTheOtherSide) {
    auto part = Part("");
    part->SetOrient("mbl", false);
    part->PlayAnim("open", true, false);
    // 100 + 1024 - 8 - 2 = 1114: off this canvas; an owner further left brings it in.
    mOwner.position = {-100, 10};
    // -100 + 1024 - 8 - 2 = 914 is the left edge, so 913 is still empty.
    EXPECT_EQ(DrawnAt(*part, 914, 13), 0xFF808080u);
    EXPECT_EQ(DrawnAt(*part, 913, 13), 0u);
}

// Values read from XML are clamped to kCoordinateLimit, even 99999999999, which does not fit 32
// bits. The cases then pass extremes through the owner, the setter and the scale. For the mirrored
// part, kMax - 1000 plus 1024 - 8 - 2 would land 14 past the int32 range, and a scale of 1e30
// gives products that no int can hold.
TEST_F(ItemPartTest, PlacementAtTheEndsOfTheRangeStaysOffTheCanvas) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    auto part = Part(R"(offs_x="2147483647" offs_y="-2147483648" scale_point_x="99999999999"
        order0_x="-2147483648" order1_y="2147483647")");
    EXPECT_EQ(part->GetPartOffset(), IntPoint(kCoordinateLimit, -kCoordinateLimit));
    EXPECT_EQ(part->GetOrderPoint(0).x, -kCoordinateLimit);
    EXPECT_EQ(part->GetOrderPoint(1).y, kCoordinateLimit);
    part->SetOrient("mbl", false);
    part->PlayAnim("open", true, false);
    const struct {
        IntPoint position, offset;
        float scale;
    } cases[] = {
        {{kMax, kMax}, {kMax, kMax}, 1.0f}, {{kMin, kMin}, {kMin, kMin}, 1.0f},
        {{kMax - 1000, 0}, {0, 0}, 1.0f},   {{0, 0}, {0, 0}, 1e30f},
        {{0, 0}, {0, 0}, -1e30f},
    };
    for (const auto& c : cases) {
        mOwner.position = c.position;
        part->SetPartOffset(c.offset);
        part->SetScale(c.scale);
        mCanvas.Clear();
        platform::Graphics g(&mCanvas);
        part->Draw(g);
        EXPECT_EQ(mCanvas.GetPixel(0, 0), 0u) << c.position.x << " " << c.scale;
    }
}

TEST_F(ItemPartTest, StoppedPartsAreNotDrawnAndPausedOnesAre) {
    auto part = Part("");
    EXPECT_EQ(DrawnAt(*part, 105, 15), 0u);  // never started
    part->PlayAnim("open", true, false);
    part->PauseAnim();
    EXPECT_NE(DrawnAt(*part, 105, 15), 0u);
    part->StopAnim();
    EXPECT_EQ(DrawnAt(*part, 105, 15), 0u);
    EXPECT_EQ(part->GetCurrentAnim(), "");
    EXPECT_FALSE(part->PlayAnimRange("open", 0, 1, 10.0f));  // only with custom_controller
    auto controlled = Part("custom_controller=\"1\"");
    // The range may run backwards, here from frame 1 to frame 0.
    EXPECT_TRUE(controlled->PlayAnimRange("open", 1, 0, 10.0f));
}

TEST_F(ItemPartTest, UpdateAdvancesByThePlayStepAndReportsTheEnd) {
    auto part = Part("");
    part->PlayAnim("open", false, false);
    // The animation lasts 200 ms. One update reaches 150 ms, and the second visible one passes the
    // end at 300 ms. Had the hidden update counted, the end would have come there.
    gFrameTime = 0.15f;
    part->Update();
    EXPECT_TRUE(mOwner.ended.empty());
    mOwner.visible = false;  // a hidden owner's parts stand still
    part->Update();
    EXPECT_TRUE(mOwner.ended.empty());
    mOwner.visible = true;
    part->Update();
    EXPECT_EQ(mOwner.ended, std::vector<std::string>{"open"});
}

TEST_F(ItemPartTest, TheEndedAnimationsNameOutlivesAReplayByTheOwner) {
    auto part = Part("");
    part->PlayAnim("open", false, false);
    mOwner.onEnd = [](QCItemPart* ended) { ended->PlayAnim("blopen", true, false); };
    // 0.25 s is past the whole 0.2 s, so a single update ends the animation.
    gFrameTime = 0.25f;
    part->Update();
    EXPECT_EQ(mOwner.ended, std::vector<std::string>{"open"});
    EXPECT_EQ(part->GetCurrentAnim(), "blopen");
}

TEST_F(ItemPartTest, PixelPickingRecordsTheImageUnderTheMouse) {
    ScopedService<Directory> directory;
    // Installs the fake under the interface type, which is how the part looks it up while drawing.
    ServiceInstall<QIPartDirectory> installed(directory.Get());
    auto part = Part("");
    part->SetPixelPick(true);
    part->PlayAnim("open", true, false);
    directory->mouse = {50, 50};
    DrawnAt(*part, 0, 0);
    EXPECT_TRUE(directory->drawn.empty());
    // The image covers x from 102 to 109, since 102 + 8 = 110 is the first column outside.
    directory->mouse = {110, 13};  // right edge is outside
    DrawnAt(*part, 0, 0);
    EXPECT_TRUE(directory->drawn.empty());
    directory->mouse = {102, 13};
    DrawnAt(*part, 0, 0);
    ASSERT_EQ(directory->drawn.size(), 1u);
    EXPECT_EQ(directory->drawn[0], (platform::Rect{102, 13, 8, 8}));
}

TEST_F(ItemPartTest, FindItemPartSplitsAtTheFirstColon) {
    Directory directory;
    ServiceInstall<QIPartDirectory> installed(&directory);
    // Returns null without asking the directory, which is why the final list has only two entries.
    EXPECT_EQ(FindItemPart("no colon"), nullptr);
    FindItemPart("stove:door:left");
    auto part = Part("parent_z=\"table:top\"");
    part->GetZParent();
    EXPECT_EQ(directory.asked, (std::vector<std::string>{"stove|door:left", "table|top"}));
}

TEST_F(ItemPartTest, TextModeDrawsTheTextInsteadOfFrames) {
    auto part = Part("");
    // An empty text does not switch the part to text mode.
    part->SetText(u"", 10, 10);
    EXPECT_FALSE(part->GetAnimation().IsTextMode());
    part->SetText(u"12", 40, 20);
    EXPECT_TRUE(part->GetAnimation().IsTextMode());
    EXPECT_EQ(part->GetAnimation().GetCurrentFrame()->w, 40);
    DrawnAt(*part, 0, 0);  // no font: an empty text image, nothing drawn
    EXPECT_EQ(DrawnAt(*part, 110, 15), 0u);
}

}  // namespace
