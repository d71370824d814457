/*
 * Drives sliders, scroll bars, check boxes, lists and text fields with mouse and keyboard events
 * and checks their values, the placement of their parts, what they report and what they draw. The
 * base fixture writes the pictures, loads textures and fonts, builds a form from XML and adds it
 * to a widget manager; derived fixtures pick out the list or the text field. Most events enter
 * through the manager in screen coordinates, so the form has to be visible and placed by a frame
 * first. Tests of odd descriptions build a single widget from inline XML and call it directly in
 * its own coordinates.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/textures/font.h"
#include "engine/textures/texture_manager.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "platform/widgets/clipboard.h"
#include "platform/widgets/keys.h"
#include "platform/widgets/widget_manager.h"
#include "support/data_folder_fixture.h"
#include "support/xml_text.h"
#include "ui/bar.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/dialog.h"
#include "ui/edit_widget.h"
#include "ui/list.h"
#include "ui/scroll_bar.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/ui_fixture.h"

namespace {

// The form of the fixture, recording the senders that reach it.
class Form : public QCDialog {
  public:
    using QCDialog::QCDialog;
    // The base class is not called, so a click ends here. An empty list after some input means
    // that no widget reported to the form.
    void OnButtonClick(platform::Widget* sender) override { clicks.push_back(sender); }
    std::vector<platform::Widget*> clicks;
};

class InputWidgetTest : public DataFolderTest, protected UiEffects {
  protected:
    // Textures and fonts are loaded before the form whose widgets use them. The form is then
    // shown, added to the manager and given one frame, which places the widgets for the mouse
    // events to come.
    void SetUp() override {
        DataFolderTest::SetUp();
        WritePng("ui/arrows.png", 20, 20, [](int, int) { return 0xFF00FF00u; });
        WritePng("ui/track.png", 40, 20, [](int x, int) { return x < 20 ? 0xFFFF0000u : 0xFF404040u; });
        WritePng("ui/check.png", 10, 10, [](int, int) { return 0xFFFFFF00u; });
        std::string path = std::string(BUSTLEWORK_FIXTURES) + "/ui/inputs.xml";
        ASSERT_TRUE(mDocument.load_file(path.c_str())) << path;
        mTextures->Load(UiRoot());
        mFonts->Load(UiRoot());
        mForm.LoadByName(UiRoot(), "form");
        mForm.ApplyVisibility(true);
        mManager.AddWidget(&mForm);
        Frame();
    }
    XmlNode UiRoot() const { return mDocument.child("root"); }
    // The raw description of a widget of the form, for tests that load it a second time
    // themselves. A missing name gives an empty node, not an error.
    XmlNode FormElement(const std::string& name) const {
        return UiRoot()
            .find_child_by_attribute("element", "name", "form")
            .find_child_by_attribute("element", "name", name.c_str());
    }
    template <class T>
    T* Find(const std::string& name) {
        // Looks among the direct children only. Null means a missing name or a widget of another
        // type.
        return dynamic_cast<T*>(mForm.FindChild(name, false));
    }
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) mManager.UpdateFrame();
    }
    // A whole click in screen coordinates. The move comes first so that the pointer is already
    // over the widget when the press arrives.
    void Click(int x, int y, int clicks = 1) {
        mManager.MouseMove(x, y);
        mManager.MouseDown(x, y, clicks);
        mManager.MouseUp(x, y, clicks);
    }

    // Destroyed in reverse order: the form goes before the manager, and both before the fonts, the
    // textures and the document.
    pugi::xml_document mDocument;
    ScopedService<TextureManager> mTextures;
    ScopedService<BCFont> mFonts;
    platform::WidgetManager mManager{1024, 768};
    Form mForm;
};

// Slider: a zone of 200 from x 10 (screen x 30) for values 0..10, dead zones of 15 at both ends.
TEST_F(InputWidgetTest, ASliderPressSetsTheValueOfItsZoneAndTheDeadZonesTheEnds) {
    auto* slider = Find<QCSlider>("volume");
    ASSERT_NE(slider, nullptr);
    slider->SetMax(10);
    // The presses run in order on one slider. At x 80 the share is (80 - 30) / 200 * 10 = 2.5, cut
    // to 2, and the last two cases expect that 2 to stay.
    const struct {
        int x, y, value;
    } cases[] = {
        {130, 30, 5},   // half-way along the zone
        {32, 30, 0},    // left of the first dead zone
        {230, 30, 10},  // right of width - the second dead zone
        {80, 30, 2},    // (60 / 200) * 10 = 3 would need x 90
        {250, 30, 2},   // outside the zone: unchanged
        {130, 45, 2},   // below it
    };
    for (const auto& c : cases) {
        Click(c.x, c.y);
        EXPECT_EQ(slider->GetValue(), c.value) << c.x << "," << c.y;
    }
    // The bar follows the slider: it holds the same value, and its count is the slider's maximum.
    EXPECT_EQ(slider->GetBar()->GetValue(), 2);
    EXPECT_EQ(slider->GetBar()->GetCount(), 10);
}

TEST(SliderZone, AZoneAtTheEndsOfTheRangeTakesPressesWithoutOverflow) {
    XmlText xml;
    QCSlider slider;
    // Both 10 + 2147483647 and 2147483647 - (-2147483648) are too large for a 32-bit int, so the
    // ends of the zone need wider arithmetic.
    slider.Load(xml.Root(R"(<root><element type="slider" name="s" x="0" y="0" width="100" height="20"
        mz_x="10" mz_y="0" mz_width="2147483647" mz_height="2147483647" mz_dz1="0"
        mz_dz2="-2147483648"/></root>)")
                    .child("element"));
    slider.SetMax(10);
    // Starting from 3 makes the press visible: 40 of 2147483647 pixels times 10 is nearly 0, so
    // the value has to drop to 0.
    slider.SetValue(3);
    slider.MouseDown(50, 5, 1);
    EXPECT_EQ(slider.GetValue(), 0);  // near the start of a zone far wider than the slider
}

TEST(ScrollBarTrack, ATrackAtTheEndsOfTheRangePlacesTheThumbWithoutOverflow) {
    XmlText xml;
    QCScrollBar bar;
    // The track is 4294967295 long, more than a 32-bit int holds. Its middle is -2147483648 +
    // 2147483647.5 = -0.5, and the thumb is expected at 0. The child named "slider" is the one the
    // bar takes as its thumb.
    bar.Load(xml.Root(R"(<root><element type="scrollbar" name="b" width="20" height="100"
        distx1="-2147483648" distx2="2147483647" disty1="0" disty2="0">
        <element type="button" name="slider" width="10" height="10"/></element></root>)")
                 .child("element"));
    ASSERT_NE(bar.GetThumb(), nullptr);
    bar.SetRange(10);
    bar.SetPosition(5);
    EXPECT_EQ(bar.GetThumb()->GetLogicalRect().x, 0);
}

TEST_F(InputWidgetTest, ASliderPlacesItsThumbAtTheValueAndClampsTheValue) {
    auto* slider = Find<QCSlider>("volume");
    slider->SetMax(10);
    slider->SetValue(5);
    Frame();
    // (220 - 2 * 10) * 0.5 - 10 / 2 = 95, plus the margin.
    EXPECT_EQ(slider->GetThumb()->GetLogicalRect().x, 105);
    // 14 is cut to the maximum of 10. The thumb would then sit at 200 - 5 = 195, but the limit is
    // 220 - 20 - 10 = 190, and the margin of 10 makes that 200.
    slider->SetValue(14);
    Frame();
    EXPECT_EQ(slider->GetValue(), 10);
    EXPECT_EQ(slider->GetThumb()->GetLogicalRect().x, 200);  // at most width - 2 * margin - thumb
    // Here the formula gives 0 - 5 = -5, which is raised to 0, so only the margin of 10 is left.
    slider->SetValue(0);
    Frame();
    EXPECT_EQ(slider->GetThumb()->GetLogicalRect().x, 10);
    // Its parts let the clicks through to it.
    EXPECT_FALSE(slider->GetThumb()->IsMouseVisible());
    EXPECT_FALSE(slider->GetBar()->IsMouseVisible());
}

TEST_F(InputWidgetTest, ASliderTakesItsPartsByNameHoweverTheyJoinIt) {
    QCSlider slider;
    QCCandyWidget elsewhere;
    // The bar starts under another parent and another name. It becomes a part of the slider only
    // when MoveChild brings it in as "bar".
    QCBar* bar = elsewhere.AddChild("meter", std::make_unique<QCBar>(&elsewhere));
    QCText* back = slider.AddChild("back", std::make_unique<QCText>(&slider));
    QCText* thumb = slider.AddChild("thumb", std::make_unique<QCText>(&slider));
    QCText* label = slider.AddChild("label", std::make_unique<QCText>(&slider));
    ASSERT_EQ(slider.MoveChild("bar", bar), bar);
    EXPECT_EQ(slider.GetBack(), back);
    EXPECT_EQ(slider.GetThumb(), thumb);
    EXPECT_EQ(slider.GetBar(), bar);
    // The label has no role in the slider, yet it lets the mouse through like the named parts do.
    for (QCCandyWidget* part : std::vector<QCCandyWidget*>{back, thumb, bar, label})
        EXPECT_FALSE(part->IsMouseVisible()) << part->GetName();
    slider.SetMax(8);
    slider.SetValue(3);
    EXPECT_EQ(bar->GetCount(), 8);
    EXPECT_EQ(bar->GetValue(), 3);

    ASSERT_EQ(elsewhere.MoveChild("meter", bar), bar);  // a part that leaves is forgotten
    // The thumb stays alive in this pointer, so the slider has to forget it because it left, not
    // because it was destroyed.
    std::unique_ptr<QCCandyWidget> taken = slider.DetachChild(thumb);
    EXPECT_EQ(slider.GetBar(), nullptr);
    EXPECT_EQ(slider.GetThumb(), nullptr);
    EXPECT_EQ(slider.GetBack(), back);
    // The bar still exists under its old parent and keeps 3, which shows that the slider no longer
    // writes to it.
    slider.SetValue(5);
    EXPECT_EQ(bar->GetValue(), 3);
}

// A share of a zone of width 0 would mean dividing by zero. Presses before, at and after its start
// must all leave the value at 4.
TEST_F(InputWidgetTest, ASliderWhoseZoneHasNoWidthKeepsItsValue) {
    QCSlider slider;
    slider.Load(Root(R"(<root><element mz_x="10" mz_width="0" mz_height="20" mz_dz1="0" mz_dz2="0"
                        width="100" height="20"/></root>)")
                    .child("element"));
    slider.SetMax(10);
    slider.SetValue(4);
    for (int x : {5, 10, 11}) {
        slider.MouseDown(x, 5, 1);
        EXPECT_EQ(slider.GetValue(), 4) << x;
    }
}

// Scroll bar "music": buttons at x 20 and 220 on screen, a thumb from x 20 to x 180 of the bar.
TEST_F(InputWidgetTest, AScrollBarStepsByItsButtonsOnePerPress) {
    auto* bar = Find<QCScrollBar>("music");
    ASSERT_NE(bar, nullptr);
    // The range is the highest position, not a count: a range of 3 allows 0, 1, 2 and 3.
    bar->SetRange(3);
    bar->SetPosition(1);
    Click(25, 65);  // up
    EXPECT_EQ(bar->GetPosition(), 0);
    Click(25, 65);
    EXPECT_EQ(bar->GetPosition(), 0);  // not below 0
    // The button is pressed by hand here, not with Click, so that 30 frames can pass before the
    // release.
    mManager.MouseMove(225, 65);
    mManager.MouseDown(225, 65, 1);
    Frame(30);  // held: still one step
    mManager.MouseUp(225, 65, 1);
    EXPECT_EQ(bar->GetPosition(), 1);
    for (int i = 0; i < 4; ++i) Click(225, 65);
    EXPECT_EQ(bar->GetPosition(), 3);   // not past the range
    EXPECT_TRUE(mForm.clicks.empty());  // the buttons report to the bar, not to the dialog
}

// The thumb is at 20 + 160 * position / range. Position 150 lies past the range of 100, so the
// thumb stops at the end of the track.
TEST_F(InputWidgetTest, AScrollBarPlacesItsThumbAlongTheTrack) {
    auto* bar = Find<QCScrollBar>("music");
    bar->SetRange(100);
    bar->SetPosition(50);
    EXPECT_EQ(bar->GetThumb()->GetLogicalRect().x, 100);  // half-way from 20 to 180
    bar->SetPosition(150);
    EXPECT_EQ(bar->GetThumb()->GetLogicalRect().x, 180);
}

TEST_F(InputWidgetTest, AScrollBarWithoutRangeIsDisabledWithItsThumbHiddenAtItsStart) {
    auto* bar = Find<QCScrollBar>("music");
    // With a range of 0 there is no share to compute, so any position has to leave the thumb at
    // its start. A later range above 0 enables the bar and shows the thumb again.
    bar->SetRange(0);
    EXPECT_TRUE(bar->IsDisabled());
    EXPECT_TRUE(bar->GetUpButton()->IsDisabled());
    EXPECT_TRUE(bar->GetDownButton()->IsDisabled());
    EXPECT_FALSE(bar->GetThumb()->IsVisible());
    bar->SetPosition(7);
    EXPECT_EQ(bar->GetThumb()->GetLogicalRect().x, 20);
    bar->SetRange(5);
    EXPECT_FALSE(bar->IsDisabled());
    EXPECT_TRUE(bar->GetThumb()->IsVisible());
}

TEST_F(InputWidgetTest, DraggingTheThumbSetsThePositionAndTellsTheDialog) {
    auto* bar = Find<QCScrollBar>("music");
    // The range equals the 160 pixels of the track, so one pixel of travel is one position.
    bar->SetRange(160);
    bar->SetPosition(0);
    Frame();
    mManager.MouseMove(45, 70);  // the thumb's screen x is 20 + 20
    mManager.MouseDown(45, 70, 1);
    // The press only begins the drag, and the first move after it sets the point from which travel
    // is counted. The next move to 126 is 80 further, so the thumb goes from 20 to 100.
    mManager.MouseMove(46, 70);  // the grab point
    mManager.MouseMove(126, 70);
    EXPECT_EQ(bar->GetThumb()->GetLogicalRect().x, 100);
    EXPECT_EQ(bar->GetPosition(), 80);
    ASSERT_FALSE(mForm.clicks.empty());
    EXPECT_EQ(mForm.clicks.back(), bar);
    mManager.MouseMove(600, 70);  // past the end of the track
    EXPECT_EQ(bar->GetThumb()->GetLogicalRect().x, 180);
    EXPECT_EQ(bar->GetPosition(), 160);
    mManager.MouseUp(600, 70, 1);
    Frame();
    EXPECT_FALSE(bar->IsDragging());
}

// Wherever the thumb is dragged, the position is the share of the track it has travelled, counted
// exactly: the thumb at 3/10 of the track of a range of 100 reads 30, never 29.
TEST_F(InputWidgetTest, TheDraggedThumbReadsTheExactShareOfItsTrack) {
    auto* bar = Find<QCScrollBar>("music");
    bar->SetRange(100);
    // The track is now 200 pixels long for a range of 100, so two pixels make one position.
    bar->SetTrack(20, 220, 0, 0);
    // Each round goes back to position 0 and starts a new drag, so no travel carries over. An odd
    // travel is cut: 61 pixels read 30.
    for (int travel = 0; travel <= 200; ++travel) {
        bar->SetPosition(0);
        Frame();
        mManager.MouseMove(45, 70);
        mManager.MouseDown(45, 70, 1);
        mManager.MouseMove(46, 70);
        mManager.MouseMove(46 + travel, 70);
        mManager.MouseUp(46 + travel, 70, 1);
        ASSERT_EQ(bar->GetThumb()->GetLogicalRect().x, 20 + travel);
        EXPECT_EQ(bar->GetPosition(), travel / 2) << travel;
    }
}

// The track of this bar has no length, so a drag has no share to read. The thumb, the position and
// the form all have to stay as they were, instead of the position falling to 0.
TEST_F(InputWidgetTest, ThumbWithoutTravelDoesNotMove) {
    auto* bar = Find<QCScrollBar>("stuck");
    bar->SetRange(10);
    bar->SetPosition(4);
    mManager.MouseMove(75, 110);
    mManager.MouseDown(75, 110, 1);
    mManager.MouseMove(76, 110);
    mManager.MouseMove(120, 110);
    mManager.MouseUp(120, 110, 1);
    EXPECT_EQ(bar->GetThumb()->GetLogicalRect().x, 50);
    EXPECT_EQ(bar->GetPosition(), 4);
    EXPECT_TRUE(mForm.clicks.empty());
}

// Both boxes get the same click, and only the one that is not disabled changes.
TEST_F(InputWidgetTest, CheckBoxesOfTheFormToggleUnlessDisabled) {
    auto* sound = Find<QCCheckBox>("sound_on");
    auto* screen = Find<QCCheckBox>("full_screen");
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(screen, nullptr);
    Click(25, 145);
    Click(65, 145);
    EXPECT_TRUE(sound->IsChecked());
    EXPECT_FALSE(screen->IsChecked());
    EXPECT_TRUE(mForm.clicks.empty());  // nobody is told
}

// Fills the form's list with 36 lines, far more than fit, so that scrolling is always possible.
class ListTest : public InputWidgetTest {
  protected:
    void SetUp() override {
        InputWidgetTest::SetUp();
        // A plain pointer: the form owns the list and outlives each test body.
        mList = Find<QCList>("profiles");
        ASSERT_NE(mList, nullptr);
        mList->LoadList(FormElement("profiles"), nullptr);
        // The letters start again after Z, so the last ten lines repeat the names from A to J.
        // Tests tell lines apart by index, not by text.
        for (int i = 0; i < 36; ++i) mList->AddItem(u"Player " + std::u16string(1, char16_t(u'A' + i % 26)));
        Frame();
    }
    // The colour at the left of a row of the drawn list.
    uint32_t RowPixel(int row, int x = 2) {
        // Draws the whole screen into a fresh image. The list lies at (300, 20) with rows of 20,
        // so the sample is taken at the middle of the row; a pixel that nothing painted reads 0.
        platform::Image image(1024, 768);
        platform::Graphics g(&image);
        mManager.DrawScreen(g);
        return image.GetPixel(300 + x, 20 + row * 20 + 10);
    }
    QCList* mList = nullptr;
};

TEST_F(ListTest, ShowsFiveLinesOfTwentyAndScrollsOverTheRest) {
    // One line more than the 100 / 20 = 5 that fit, so that a row cut at the bottom is drawn too.
    // The scroll range counts whole rows only.
    EXPECT_EQ(mList->GetShownLineCount(), 6);
    ASSERT_NE(mList->GetScrollBar(), nullptr);
    EXPECT_EQ(mList->GetScrollBar()->GetRange(), 36 - 5);
    EXPECT_EQ(mList->GetScrollBar()->GetLogicalRect(), (platform::Rect{180, 0, 20, 100}));
    EXPECT_EQ(mList->GetScrollBar()->GetDownButton()->GetLogicalRect().y, 80);
    // The bar takes the right 20 pixels of the list and its down button the lowest 20, so (490,
    // 110) is the middle of that button. Three steps move the thumb by 3 * 50 / 31 = 4 pixels.
    for (int i = 0; i < 3; ++i) Click(490, 110);  // the down button
    Frame();
    EXPECT_EQ(mList->GetFirstShown(), 3);
    // The thumb moves down the track: from 20 to 100 - 20 - 10.
    EXPECT_EQ(mList->GetScrollBar()->GetThumb()->GetLogicalRect().y, 20 + 3 * 50 / 31);
}

TEST_F(ListTest, ItsThumbHasNoTravelAcrossAndDoesNotMoveWhenDragged) {
    QCScrollBar* bar = mList->GetScrollBar();
    bar->SetPosition(2);
    Frame();
    platform::Rect thumb = bar->GetThumb()->GetLogicalRect();
    int x = 300 + 180 + 5, y = 20 + thumb.y + 5;
    mManager.MouseMove(x, y);
    mManager.MouseDown(x, y, 1);
    // Shows that the press did hit the thumb. Without this check, a press that missed it would
    // pass the rest of the test as well.
    EXPECT_TRUE(bar->IsDragging());
    mManager.MouseMove(x + 1, y + 1);
    mManager.MouseMove(x - 60, y + 40);
    mManager.MouseUp(x - 60, y + 40, 1);
    Frame();
    EXPECT_EQ(bar->GetThumb()->GetLogicalRect(), thumb);
    EXPECT_EQ(bar->GetPosition(), 2);
    EXPECT_EQ(mList->GetFirstShown(), 2);
}

TEST_F(ListTest, AClickSelectsTheLineUnderItAmongTheShownOnes) {
    Click(350, 20 + 45);
    EXPECT_EQ(mList->GetSelected(), 2);
    for (int i = 0; i < 4; ++i) Click(490, 110);
    Frame();
    Click(350, 20 + 5);
    EXPECT_EQ(mList->GetSelected(), 4);
}

TEST_F(ListTest, AClickOnTheCutLastRowScrollsItIntoView) {
    // Rows 0 to 3 fill 80 pixels and row 4 has only 10 of its 20. Selecting it moves the list down
    // by one line, and the scroll bar has to follow.
    mList->SetRect(300, 20, 200, 90);  // the fifth row is cut at 90
    Frame();
    Click(350, 20 + 85);
    EXPECT_EQ(mList->GetSelected(), 4);
    EXPECT_EQ(mList->GetFirstShown(), 1);
    EXPECT_EQ(mList->GetScrollBar()->GetPosition(), 1);
}

TEST_F(ListTest, AClickPastTheLastLineSelectsNothingNew) {
    mList->ClearItems();
    mList->AddItem(u"Only");
    mList->SetSelected(0);
    // 65 pixels down is row 3, but there is only one line, so the earlier selection stays. One
    // line also fits without scrolling, so the range is 0 and not negative.
    Click(350, 20 + 65);
    EXPECT_EQ(mList->GetSelected(), 0);
    EXPECT_EQ(mList->GetScrollBar()->GetRange(), 0);
    EXPECT_TRUE(mList->GetScrollBar()->IsDisabled());
}

TEST_F(ListTest, DrawsTheSelectionBarAndTheCheckSign) {
    mList->SetSelected(1);
    mList->SetTickedLine(2);
    mList->AddItem(u"x");  // the image is rebuilt
    // Blue is the selection bar, and yellow is the colour of the check picture written in SetUp.
    // Row 0 has neither and stays unpainted at the left edge.
    EXPECT_EQ(RowPixel(1), 0xFF0000FFu);
    EXPECT_EQ(RowPixel(2), 0xFFFFFF00u);
    EXPECT_EQ(RowPixel(0), 0u);
    EXPECT_EQ(RowPixel(1, 178), 0xFF0000FFu);  // up to the scroll bar
}

TEST_F(ListTest, ALineSpacingOfZeroOrBelowTakesTheFontHeight) {
    platform::Font* font = GetFont("plain");
    ASSERT_NE(font, nullptr);
    for (const char* spacing : {"0", "-1"}) {
        // A new list for each spacing, so nothing carries over from the one before. The line count
        // is 100 / height + 1, which cannot be computed from a spacing of 0.
        QCList list;
        list.LoadList(Root(std::string("<root><element width='100' height='100' line_spacing='") + spacing +
                           "'><textattr id='normal' font='plain'/></element></root>")
                          .child("element"),
                      nullptr);
        EXPECT_EQ(list.GetLineSpacing(), font->GetHeight()) << spacing;
        EXPECT_EQ(list.GetShownLineCount(), 100 / font->GetHeight() + 1) << spacing;
        list.AddItem(u"a");
        list.MouseDown(5, 5, 1);
        EXPECT_EQ(list.GetSelected(), 0);
    }
}

TEST_F(ListTest, LayersWithoutAFontDrawNothing) {
    QCList list;
    list.LoadList(Root("<root><element width='100' height='100' line_spacing='0'><textattr id='normal'/>"
                       "</element></root>")
                      .child("element"),
                  nullptr);
    list.ApplyVisibility(true);
    list.AddItem(u"a");
    platform::Image image(100, 100);
    platform::Graphics g(&image);
    // Painted directly, without the manager, into an image of the list's own size. All its pixels
    // have to keep their starting value of 0.
    list.Paint(g);
    for (int i = 0; i < 100 * 100; ++i) ASSERT_EQ(image.GetPixels()[i], 0u);
}

class EditTest : public InputWidgetTest {
  protected:
    void SetUp() override {
        InputWidgetTest::SetUp();
        mEdit = Find<QCEditWidget>("name");
        ASSERT_NE(mEdit, nullptr);
        // Keys go to the focused widget, so every test below starts with the field in focus.
        mManager.SetFocus(mEdit);
    }
    // Sends characters alone, with no key down or up around them.
    void Type(const std::u16string& text) {
        for (char16_t ch : text) mManager.KeyChar(ch);
    }
    // Sends a key without a character, as for the arrows, Home or Delete.
    void Key(int code) {
        mManager.KeyDown(code);
        mManager.KeyUp(code);
    }
    // A key with a modifier held.
    void KeyWith(int modifier, int code) {
        // The modifier is released at the end, so the next key is a plain one. Tests that need it
        // held over several keys press and release it themselves.
        mManager.KeyDown(modifier);
        Key(code);
        mManager.KeyUp(modifier);
    }
    // Takes the control character and not the letter: Ctrl with a letter sends the letter's place
    // in the alphabet, so 3 is copy, 22 paste, 24 cut and 26 undo.
    void Control(char16_t ch) {
        mManager.KeyDown(platform::kVkControl);
        mManager.KeyChar(ch);
        mManager.KeyUp(platform::kVkControl);
    }
    QCEditWidget* mEdit = nullptr;
};

TEST_F(EditTest, TakesOnlyTheCharactersOfAName) {
    // The last case mixes an accented Latin letter, a tab and a letter that lies before the run
    // from U+0410 to U+044F, which holds the basic Cyrillic letters.
    const struct {
        std::u16string typed, text;
    } cases[] = {
        {u"Anna_7", u"Anna_7"},
        {u"a b.c-d!", u"abcd"},
        {u"Иван", u"Иван"},
        {u"é\tЁ", u""},  // outside the basic Cyrillic letters
    };
    for (const auto& c : cases) {
        mEdit->SetText(u"", true);
        Type(c.typed);
        EXPECT_EQ(mEdit->GetText(), c.text);
    }
}

TEST_F(EditTest, ARejectedCharacterSendsNoNotification) {
    mForm.clicks.clear();
    Type(u" .");
    EXPECT_TRUE(mForm.clicks.empty());
    Type(u"a");
    // Moving the caret notifies the form just like a change of the text, hence two entries for one
    // letter and one arrow.
    Key(platform::kVkLeft);
    EXPECT_EQ(mForm.clicks, (std::vector<platform::Widget*>{mEdit, mEdit}));
}

TEST_F(EditTest, StopsAtItsMaximumLength) {
    mEdit->SetMaxLength(9);
    // Eleven letters are typed and the last two are dropped. SetText below is cut to the same
    // nine.
    Type(u"Bartholomew");
    EXPECT_EQ(mEdit->GetText(), u"Bartholom");
    KeyWith(platform::kVkShift, platform::kVkLeft);
    Type(u"x");  // replacing the selection keeps it within the length
    EXPECT_EQ(mEdit->GetText(), u"Bartholox");
    mEdit->SetText(u"Maximilianus", true);
    EXPECT_EQ(mEdit->GetText(), u"Maximilia");
}

TEST_F(EditTest, MovesTheCaretByCharactersWordsAndEnds) {
    Type(u"ab");
    mManager.KeyChar(u' ');  // rejected: words are cut by other means
    // SetText takes the dots that typing would reject, which gives the test a text with two words.
    mEdit->SetText(u"one..two", true);
    Key(platform::kVkHome);
    EXPECT_EQ(mEdit->GetCaret(), 0);
    // The word takes 0 to 2 and the dots 3 and 4, so the next word starts at 5. Going back from
    // the end at 8 stops at the same place.
    KeyWith(platform::kVkControl, platform::kVkRight);
    EXPECT_EQ(mEdit->GetCaret(), 5);  // over the word and the dots
    KeyWith(platform::kVkControl, platform::kVkLeft);
    EXPECT_EQ(mEdit->GetCaret(), 0);
    Key(platform::kVkEnd);
    EXPECT_EQ(mEdit->GetCaret(), 8);
    KeyWith(platform::kVkControl, platform::kVkLeft);
    EXPECT_EQ(mEdit->GetCaret(), 5);
    Key(platform::kVkRight);
    Key(platform::kVkRight);
    EXPECT_EQ(mEdit->GetCaret(), 7);
    Key(platform::kVkLeft);
    EXPECT_EQ(mEdit->GetCaret(), 6);
    // A highlight of -1 means that nothing is selected.
    EXPECT_EQ(mEdit->GetHighlight(), -1);
}

TEST_F(EditTest, ShiftWithTheArrowsExtendsTheSelectionFromTheCaret) {
    Type(u"abcdef");
    mManager.KeyDown(platform::kVkShift);
    Key(platform::kVkLeft);
    Key(platform::kVkLeft);
    mManager.KeyUp(platform::kVkShift);
    // The caret moves while the highlight stays where the selection began. Together they enclose
    // positions 4 to 6, and one backspace removes both letters.
    EXPECT_EQ(mEdit->GetCaret(), 4);
    EXPECT_EQ(mEdit->GetHighlight(), 6);
    Key(platform::kVkBack);
    EXPECT_EQ(mEdit->GetText(), u"abcd");
    EXPECT_EQ(mEdit->GetCaret(), 4);
    Type(u"xy");
    mManager.KeyDown(platform::kVkShift);
    Key(platform::kVkHome);
    mManager.KeyUp(platform::kVkShift);
    // The selection runs from caret 0 to highlight 6. A plain Right drops it and goes to its end
    // at 6, not one step on to 1.
    Key(platform::kVkRight);  // without shift: to the selection's end
    EXPECT_EQ(mEdit->GetCaret(), 6);
    EXPECT_EQ(mEdit->GetHighlight(), -1);
}

TEST_F(EditTest, CopyKeepsTheSelectionCutRemovesItPasteDoesNothing) {
    Type(u"Hello");
    mManager.KeyDown(platform::kVkShift);
    for (int i = 0; i < 3; ++i) Key(platform::kVkLeft);
    mManager.KeyUp(platform::kVkShift);
    Control(3);
    EXPECT_EQ(platform::GetClipboardText(), u"llo");
    // Copying leaves both ends of the selection in place, which the cut further down relies on.
    EXPECT_EQ(mEdit->GetHighlight(), 5);
    EXPECT_EQ(mEdit->GetCaret(), 2);
    mForm.clicks.clear();
    // The field ignores paste even with text on the clipboard: the selection is not replaced and
    // the form hears nothing.
    Control(22);
    EXPECT_EQ(mEdit->GetText(), u"Hello");
    EXPECT_TRUE(mForm.clicks.empty());
    Control(24);
    EXPECT_EQ(mEdit->GetText(), u"He");
    EXPECT_EQ(mEdit->GetCaret(), 2);
    EXPECT_EQ(mEdit->GetHighlight(), -1);
    Control(26);  // the cut was one step
    EXPECT_EQ(mEdit->GetText(), u"Hello");
}

TEST_F(EditTest, UndoTakesBackATypedRunWithItsBackspacesAndRedoes) {
    Type(u"abc");
    Key(platform::kVkBack);
    Type(u"d");
    EXPECT_EQ(mEdit->GetText(), u"abd");
    // The letters, the backspace and the last letter form one step, so a single undo empties the
    // field. A second undo takes back the first one instead of going further into the past.
    Control(26);
    EXPECT_EQ(mEdit->GetText(), u"");
    Control(26);
    EXPECT_EQ(mEdit->GetText(), u"abd");
}

TEST_F(EditTest, DeleteRemovesAtTheCaretAndBackspaceBeforeIt) {
    Type(u"abcd");
    Key(platform::kVkHome);
    Key(platform::kVkDelete);
    EXPECT_EQ(mEdit->GetText(), u"bcd");
    Key(platform::kVkBack);  // nothing before the caret
    EXPECT_EQ(mEdit->GetText(), u"bcd");
    Key(platform::kVkEnd);
    Key(platform::kVkDelete);  // nothing after it
    Key(platform::kVkBack);
    EXPECT_EQ(mEdit->GetText(), u"bc");
}

TEST_F(EditTest, SetTextSelectsTheWholeTextSoTheNextKeyReplacesIt) {
    // The selection runs from highlight 0 to the caret at the end, so the next typed letter
    // replaces all of it.
    mEdit->SetText(u"Player", true);
    EXPECT_EQ(mEdit->GetCaret(), 6);
    EXPECT_EQ(mEdit->GetHighlight(), 0);
    Type(u"Z");
    EXPECT_EQ(mEdit->GetText(), u"Z");
}

// As the platform delivers a typed key: key down, its character, key up.
TEST_F(EditTest, AKeyTypedAfterSetTextReplacesTheWholeText) {
    const struct {
        int code;
        char16_t ch;
    } keys[] = {{platform::kVkA, u'a'}, {platform::kVkA + 24, u'y'}, {platform::kVkZ, u'z'},
                {platform::kVk0, u'0'}, {platform::kVk0 + 5, u'5'},  {platform::kVk9, u'9'}};
    for (const auto& k : keys) {
        mEdit->SetText(u"Player", true);
        // The key down comes before its character. If it dropped the selection, the letter would
        // be added to the old name instead of replacing it.
        mManager.KeyDown(k.code);
        mManager.KeyChar(k.ch);
        mManager.KeyUp(k.code);
        EXPECT_EQ(mEdit->GetText(), std::u16string(1, k.ch)) << k.code;
    }
}

TEST_F(EditTest, ADoubleClickSelectsTheWordUnderTheMouse) {
    mEdit->SetText(u"red..green", true);
    platform::Font* font = GetFont("plain");
    int x = 300 + int(font->StringWidth(u"red..gr")) - 5;  // GetCharAt adds 5 to each middle
    mManager.MouseMove(x, 210);
    mManager.MouseDown(x, 210, 1);
    mManager.MouseUp(x, 210, 1);
    // The first press only places the caret; the one with a click count of 2 selects the word. The
    // second word runs from 5, after the dots, to 10.
    mManager.MouseDown(x, 210, 2);
    mManager.MouseUp(x, 210, 2);
    EXPECT_EQ(mEdit->GetHighlight(), 5);
    EXPECT_EQ(mEdit->GetCaret(), 10);
}

TEST_F(EditTest, DraggingSelectsFromThePressToTheMouse) {
    mEdit->SetText(u"abcdef", true);
    platform::Font* font = GetFont("plain");
    int start = 300 + int(font->StringWidth(u"a"));
    int end = 300 + int(font->StringWidth(u"abcd"));
    mManager.MouseMove(start, 210);
    mManager.MouseDown(start, 210, 1);
    mManager.MouseMove(end, 210);
    mManager.MouseUp(end, 210, 1);
    // Only the two ends matter here, not which of them is the caret.
    EXPECT_EQ(std::min(mEdit->GetCaret(), mEdit->GetHighlight()), 1);
    EXPECT_EQ(std::max(mEdit->GetCaret(), mEdit->GetHighlight()), 4);
}

TEST_F(EditTest, TheCaretBlinksWhileFocused) {
    EXPECT_TRUE(mEdit->IsCaretShown());
    // Long enough to pass one change of the caret and too short to reach the next.
    Frame(41);
    EXPECT_FALSE(mEdit->IsCaretShown());
    Frame(41);
    EXPECT_TRUE(mEdit->IsCaretShown());
    // The caret was just shown, so it is the loss of focus that hides it here, not the blinking.
    mManager.SetFocus(nullptr);
    EXPECT_FALSE(mEdit->IsCaretShown());
}

TEST_F(EditTest, ALongTextScrollsToKeepTheCaretInView) {
    // 52 letters are wider than the field, so its start has to scroll out of view while the caret
    // stays at the end. Home brings the start back.
    Type(u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz");
    EXPECT_GT(mEdit->GetFirstShown(), 0);
    Key(platform::kVkHome);
    EXPECT_EQ(mEdit->GetFirstShown(), 0);
}

TEST_F(EditTest, FocusCursorEndsWhenNoCharacterFitsTheWidth) {
    mEdit->SetRect(300, 200, 9, 30);  // 1 pixel for the text
    Frame();
    // No letter fits into one pixel, so scrolling cannot bring a whole one into view. It still has
    // to end, with the first shown character not past the caret.
    mEdit->SetText(u"WWWWWWWW", false);
    EXPECT_LE(mEdit->GetFirstShown(), mEdit->GetCaret());
    Type(u"W");
    Key(platform::kVkHome);
    EXPECT_EQ(mEdit->GetFirstShown(), 0);
}

TEST_F(EditTest, DrawsTheCaretStripeInTheHighlightColour) {
    Type(u"ab");
    platform::Image image(1024, 768);
    platform::Graphics g(&image);
    mManager.DrawScreen(g);
    // The text starts 4 pixels inside the field, so the caret stands at 304 plus the width of the
    // typed letters. Three pixels further on, the stripe must already be over.
    int caretX = 300 + 4 + int(GetFont("plain")->StringWidth(u"ab"));
    EXPECT_EQ(image.GetPixel(caretX, 215), 0xFF0000FFu);
    EXPECT_EQ(image.GetPixel(caretX + 3, 215), 0u);
}

TEST_F(EditTest, WithoutAFontItTakesKeysAndDrawsNothing) {
    QCEditWidget edit;
    edit.Load(
        Root("<root><element width='100' height='30' visible='true'><textattr id='normal'/></element></root>")
            .child("element"));
    // The first argument is a key code and the second a character; each call sets one of them and
    // leaves the other 0.
    edit.ProcessKey(0, u'a');
    edit.ProcessKey(platform::kVkLeft, 0);
    EXPECT_EQ(edit.GetText(), u"a");
    // Without a font there are no widths to measure, and the point is taken as lying after the
    // only letter.
    EXPECT_EQ(edit.GetCharAt(50, 5), 1);
    platform::Image image(100, 30);
    platform::Graphics g(&image);
    edit.Paint(g);
    for (int i = 0; i < 100 * 30; ++i) ASSERT_EQ(image.GetPixels()[i], 0u);
}

}  // namespace
