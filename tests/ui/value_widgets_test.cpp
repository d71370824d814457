/*
 * Checks three widgets that show a value: a progress that reveals part of a frame, a bar made of
 * segments and a check box. The shared fixture writes images whose colours encode their position,
 * so a drawn pixel tells which part of a texture it came from. Progress and bar tests load a
 * widget from the document, make it visible, set its value and then draw it alone into a black
 * image. The check box tests add the box to a widget manager and send it mouse events. Texture use
 * counts show that a widget holds its textures only while visible.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/textures/texture_manager.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "platform/widgets/widget_manager.h"
#include "support/data_folder_fixture.h"
#include "ui/bar.h"
#include "ui/check_box.h"
#include "ui/progress.h"
#include "ui/ui_fixture.h"

namespace {

// Colours that tell the pieces of the fixture's textures apart.
constexpr uint32_t kGreen = 0xFF00FF00u;
// Marks the empty segments, in the right half of the segment image; green marks the filled ones in
// the left half.
constexpr uint32_t kGrey = 0xFF808080u;
// One 10-pixel look per colour, in the order of the check box's frames.
constexpr uint32_t kLooks[] = {0xFF0000FFu, 0xFF00FFFFu, 0xFFFF00FFu, 0xFFFF0000u, 0xFFFFFF00u, 0xFFFFFFFFu};

class ValueWidgetTest : public DataFolderTest, protected UiEffects {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // The meter's red is its x: a drawn pixel tells which column of the frame it came from.
        WritePng("ui/meter.png", 110, 100,
                 [](int x, int y) { return 0xFF00FF00u | uint32_t(x) << 16 | uint32_t(y); });
        WritePng("ui/segments.png", 20, 8, [](int x, int) { return x < 10 ? kGreen : kGrey; });
        // The image is 60 pixels wide, so x / 10 runs from 0 to 5 and picks each of the six looks
        // once.
        WritePng("ui/boxes.png", 60, 10, [](int x, int) { return kLooks[x / 10]; });
        std::string path = std::string(BUSTLEWORK_FIXTURES) + "/ui/values.xml";
        ASSERT_TRUE(mDocument.load_file(path.c_str())) << path;
        mTextures->Load(UiRoot());
    }
    XmlNode UiRoot() const { return mDocument.child("root"); }
    // Searches only the direct children of the root, by name.
    XmlNode Element(const std::string& name) const {
        return UiRoot().find_child_by_attribute("element", "name", name.c_str());
    }
    // The widget drawn alone into a black image of its size.
    std::unique_ptr<platform::Image> Draw(QCCandyWidget& widget) {
        auto image = std::make_unique<platform::Image>(widget.GetWidth(), widget.GetHeight());
        // Black stands for "not drawn". The meter, the two segment colours and the looks never use
        // it, so the helpers can tell drawn pixels from the ground.
        for (int i = 0; i < widget.GetWidth() * widget.GetHeight(); ++i) image->GetPixels()[i] = 0xFF000000u;
        platform::Graphics g(image.get());
        widget.Paint(g);
        return image;
    }

    pugi::xml_document mDocument;
    ScopedService<TextureManager> mTextures;
};

// Columns of row 0 that show the meter, as the first and last shown x.
std::pair<int, int> ShownColumns(const platform::Image& image) {
    // Both stay -1 when nothing is drawn, which is what the case with a fill of zero expects.
    int first = -1, last = -1;
    for (int x = 0; x < image.GetWidth(); ++x) {
        // The meter's green is 255 in every pixel, so one of its pixels can never be mistaken for
        // the ground.
        if (image.GetPixel(x, 0) == 0xFF000000u) continue;
        if (first < 0) first = x;
        last = x;
    }
    return {first, last};
}

TEST_F(ValueWidgetTest, AProgressRevealsItsFrameInProportionToTheFill) {
    // The fill end is exclusive, so an end of 60 means that column 59 is the last one shown.
    // Filling from the middle grows both ways: at 0.5 it covers 25 columns on each side of 50,
    // giving 25 to 74. Filling from the end keeps the end at 100 and moves the first column
    // instead, to 50 at 0.5.
    const struct {
        const char* name;
        float fill;
        int fillEnd, firstShown, lastShown;
    } cases[] = {
        {"from_start", 0.5f, 60, 0, 59},  // 50 filled plus the start offset of 10
        {"from_middle", 0.5f, 75, 25, 74}, {"from_end", 0.5f, 100, 50, 99},
        {"from_end", 0.0f, 100, -1, -1},   {"from_middle", 1.0f, 100, 0, 99},
    };
    for (const auto& c : cases) {
        QCProgress progress;
        progress.Load(Element(c.name));
        progress.ApplyVisibility(true);
        progress.SetValue(c.fill);
        EXPECT_EQ(progress.GetFillEnd(), c.fillEnd) << c.name << " " << c.fill;
        std::unique_ptr<platform::Image> image = Draw(progress);
        std::pair<int, int> shown = ShownColumns(*image);
        EXPECT_EQ(shown.first, c.firstShown) << c.name << " " << c.fill;
        EXPECT_EQ(shown.second, c.lastShown) << c.name << " " << c.fill;
        // Unstretched: each shown pixel is the frame's pixel of the same column.
        if (shown.first >= 0) {
            // The red channel holds the source column. For "from_middle" at 0.5 it must be 25; a
            // stretched or shifted frame would put another column there.
            EXPECT_EQ(image->GetPixel(shown.first, 0) >> 16 & 255, uint32_t(shown.first));
        }
    }
}

TEST_F(ValueWidgetTest, AProgressTakesOnlyFillsFromZeroToOne) {
    QCProgress progress;
    progress.Load(Element("from_end"));
    progress.SetValue(0.25f);
    // A refused fill leaves the old value and is not clamped to the nearest limit. The NaNs are
    // listed because every ordered comparison with them is false, so a test for "below 0 or above
    // 1" alone would let them in.
    for (float bad : {1.5f, -0.1f, std::nanf(""), -std::nanf(""), INFINITY, -INFINITY}) {
        progress.SetValue(bad);
        EXPECT_FLOAT_EQ(progress.GetValue(), 0.25f) << bad;
    }
}

TEST_F(ValueWidgetTest, AProgressFillsDownInHeightModeAndHasNoEndInNeitherMode) {
    QCProgress down;
    down.Load(Element("downwards"));
    down.SetValue(0.3f);
    // The end is computed from the loaded element and the value alone, so neither drawing nor
    // visibility is needed here.
    EXPECT_EQ(down.GetFillEnd(), 30);
    QCProgress plain;
    plain.Load(Element("plain"));
    plain.SetValue(0.3f);
    // With neither mode set, -1 stands for "no end", whatever the fill.
    EXPECT_EQ(plain.GetFillEnd(), -1);
}

TEST_F(ValueWidgetTest, AProgressHoldsItsTextureOnlyWhileOnScreen) {
    QCProgress progress;
    progress.Load(Element("from_end"));
    // Loading alone takes no hold on the texture; becoming visible does, and hiding gives it back.
    EXPECT_EQ(mTextures->GetUseCount("meter"), 0);
    progress.ApplyVisibility(true);
    EXPECT_EQ(mTextures->GetUseCount("meter"), 1);
    progress.ApplyVisibility(false);
    EXPECT_EQ(mTextures->GetUseCount("meter"), 0);
}

// The colour of each 10-pixel segment of a drawn bar, as 'F' (filled), 'e' (empty) or '.' (nothing).
std::string Segments(const platform::Image& image) {
    std::string segments;
    // Samples the middle of each segment, at x 5, 15, 25 and so on, so a small error at a
    // segment's edge does not matter. An image 100 pixels wide gives ten letters.
    for (int x = 5; x < image.GetWidth(); x += 10) {
        uint32_t pixel = image.GetPixel(x, 4);
        segments += pixel == kGreen ? 'F' : pixel == kGrey ? 'e' : '.';
    }
    return segments;
}

TEST_F(ValueWidgetTest, ABarFillsTheSegmentsBelowItsShareOfTheCount) {
    // Segment i of ten is filled when value / count is greater than i / 10. For 5 of 10 the share
    // is 0.5, which is above 0.4 but not above 0.5, so segments 0 to 4 are filled and the sixth
    // stays empty.
    const struct {
        int count, value;
        const char* segments;
    } cases[] = {
        {4, 1, "FFFeeeeeee"},  // 0.25 > 0, 0.1, 0.2
        {4, 4, "FFFFFFFFFF"},  {4, 0, "eeeeeeeeee"},
        {10, 5, "FFFFFeeeee"}, {0, 3, "eeeeeeeeee"},  // no count: nothing filled
    };
    for (const auto& c : cases) {
        QCBar bar;
        bar.LoadBar(Element("bar"), nullptr);
        bar.ApplyVisibility(true);
        bar.SetCount(c.count);
        bar.SetValue(c.value);
        // The drawn image is a temporary that lives until the whole expression ends, so Segments
        // can read it by reference.
        EXPECT_EQ(Segments(*Draw(bar)), c.segments) << c.count << " " << c.value;
    }
}

TEST_F(ValueWidgetTest, ABarWhoseFillFrameHasNoWidthDrawsNothing) {
    QCBar bar;
    bar.LoadBar(Element("no_width"), nullptr);
    bar.ApplyVisibility(true);
    bar.SetCount(4);
    // By the rule above, 2 of 4 would fill five segments and leave five empty. Without a fill
    // width not even the empty ones are drawn.
    bar.SetValue(2);
    EXPECT_EQ(Segments(*Draw(bar)), "..........");
}

TEST_F(ValueWidgetTest, ABarLoadedAsADialogElementHasNoFrames) {
    QCBar bar;
    // Load is used here in place of LoadBar, and it does not read the bar's frames. The value is
    // full and the bar visible, so any frame it had would show and be counted.
    bar.Load(Element("bar"));
    bar.ApplyVisibility(true);
    bar.SetCount(4);
    bar.SetValue(4);
    EXPECT_EQ(Segments(*Draw(bar)), "..........");
    EXPECT_EQ(mTextures->GetUseCount("segments"), 0);
}

class CheckBoxTest : public ValueWidgetTest {
  protected:
    // The base class goes first, since the box needs the document and its textures already loaded.
    void SetUp() override {
        ValueWidgetTest::SetUp();
        mBox.Load(Element("box"));
        mManager.AddWidget(&mBox);
    }
    // Paints the box directly, without the manager, and reads the middle of its 10-pixel look.
    uint32_t Shown() {
        platform::Image image(10, 10);
        platform::Graphics g(&image);
        mBox.Paint(g);
        return image.GetPixel(5, 5);
    }

    platform::WidgetManager mManager{1024, 768};
    QCCheckBox mBox;
};

TEST_F(CheckBoxTest, AReleaseOverTheBoxTogglesIt) {
    // In the manager's coordinates 15, 15 is over the box and 40, 40 is off it. The move comes
    // first so that the manager knows what the pointer is over.
    mManager.MouseMove(15, 15);
    mManager.MouseDown(15, 15, 1);
    EXPECT_FALSE(mBox.IsChecked());  // not on the press
    mManager.MouseUp(15, 15, 1);
    EXPECT_TRUE(mBox.IsChecked());
    mManager.MouseDown(15, 15, 1);
    mManager.MouseUp(15, 15, 1);
    EXPECT_FALSE(mBox.IsChecked());
}

TEST_F(CheckBoxTest, AReleaseAwayFromTheBoxLeavesIt) {
    mManager.MouseMove(15, 15);
    mManager.MouseDown(15, 15, 1);
    mManager.MouseMove(40, 40);
    mManager.MouseUp(40, 40, 1);
    EXPECT_FALSE(mBox.IsChecked());
}

TEST_F(CheckBoxTest, ADisabledBoxTakesNoPressAndNoRelease) {
    mManager.MouseMove(15, 15);
    mManager.MouseDown(15, 15, 1);
    mBox.SetDisabled(true);  // disabled while held: the release still reaches it
    mManager.MouseUp(15, 15, 1);
    EXPECT_FALSE(mBox.IsChecked());
    mManager.MouseDown(15, 15, 1);
    mManager.MouseUp(15, 15, 1);
    EXPECT_FALSE(mBox.IsChecked());
    // Calls the box itself, in its own coordinates. With no manager in between, this shows that
    // the box checks its disabled state on release.
    mBox.MouseUp(5, 5, 1);
    EXPECT_FALSE(mBox.IsChecked());
}

TEST_F(CheckBoxTest, DrawsTheFrameOfItsStateAndTheMouse) {
    EXPECT_EQ(Shown(), kLooks[0]);
    mManager.MouseMove(15, 15);
    EXPECT_EQ(Shown(), kLooks[0]);  // no over look of its own: the normal one
    mBox.SetChecked(true);
    // The checked box does have an over look. Together the checks here use looks 0, 2, 3, 4 and 5;
    // look 1, for an unchecked box under the mouse, is never expected.
    EXPECT_EQ(Shown(), kLooks[4]);
    mManager.MouseMove(40, 40);
    EXPECT_EQ(Shown(), kLooks[3]);
    mBox.SetDisabled(true);
    EXPECT_EQ(Shown(), kLooks[5]);
    mBox.SetChecked(false);
    EXPECT_EQ(Shown(), kLooks[2]);
}

TEST_F(CheckBoxTest, HoldsItsTexturesOnlyWhileOnScreen) {
    // One hold for each of the five looks the drawing test sees; the missing over look holds
    // nothing.
    EXPECT_EQ(mTextures->GetUseCount("boxes"), 5);
    mBox.ApplyVisibility(false);
    EXPECT_EQ(mTextures->GetUseCount("boxes"), 0);
}

}  // namespace
