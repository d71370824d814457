/*
 * Checks how a text widget expands its label, reports changes and draws itself. The fixture tests
 * load a dialog from a document, drive it with Step, which runs the effects and then the widget
 * manager, and read the result from the widget or from Screen, which draws the dialog into an
 * image. Expansion happens in a frame, and the text image goes when the dialog hides and returns
 * with drawing, so a test steps after changing a label or variable and draws before reading
 * pixels. The expansion table and the registry are tested on widgets made by hand.
 */
#include "ui/text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/text/localization_table.h"
#include "engine/text/text_variables.h"
#include "engine/textures/font.h"
#include "engine/textures/texture_manager.h"
#include "platform/widgets/widget_manager.h"
#include "support/data_folder_fixture.h"
#include "ui/dialog.h"
#include "ui/ui_fixture.h"
#include "ui/widget_type_registry.h"

namespace {

// Both are opaque ARGB. The panel has colour in its blue channel alone, so masking a pixel with
// 255 reads its whole brightness, as the fade test does.
constexpr uint32_t kPanel = 0xFF0000C0, kPanelOff = 0xFF606060;

// Counts the runs of its "onchange" that have ended.
class CountingText : public QCText {
  public:
    using QCText::QCText;
    // Counts every effect end whatever its command, and does not pass the call on to the base
    // class.
    void OnEffectFinished(const std::string& command, QEffectItem* item) override { ++finished; }
    int finished = 0;
};

// tests/fixtures/ui/texts.xml loaded as a top-level dialog of a manager, with its textures, font,
// texts and the variable money at 250.
class TextTest : public DataFolderTest, protected UiEffects {
  protected:
    // The order matters: the images are written before the textures load, and textures, fonts,
    // texts and money are in place before the dialog that uses them. The final Step gives the
    // dialog its first frame, so tests start with expanded text.
    void SetUp() override {
        DataFolderTest::SetUp();
        WritePng("ui/panel.png", 8, 8, [](int, int) { return kPanel; });
        WritePng("ui/panel_off.png", 8, 8, [](int, int) { return kPanelOff; });
        std::string path = std::string(BUSTLEWORK_FIXTURES) + "/ui/texts.xml";
        ASSERT_TRUE(mDocument.load_file(path.c_str())) << path;
        XmlNode root = mDocument.child("root");
        mTextures->Load(root);
        mFonts->Load(root);
        mTexts->LoadFromRoot(root);
        mVariables->SetInt("money", 250);
        mHud.LoadByName(root, "hud");
        mManager.AddWidget(&mHud);
        Step();
    }
    // The dialog is a member, not owned by the manager, so it is taken out while both still exist.
    void TearDown() override {
        mManager.RemoveWidget(&mHud);
        DataFolderTest::TearDown();
    }

    // The cast gives null for a child of another class, so tests that name the right element can
    // use the result directly.
    QCText* Text(const std::string& name) { return dynamic_cast<QCText*>(mHud.FindChild(name, false)); }
    // Each round is one effect frame of 0.01 seconds followed by one manager update, so Step(5)
    // covers 0.05 seconds of effects.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            mManager.UpdateFrame();
        }
    }
    std::unique_ptr<platform::Image> Screen() {
        auto image = std::make_unique<platform::Image>(300, 200);
        // An opaque black ground makes blended results predictable: a half transparent panel comes
        // out at half its brightness.
        for (int i = 0; i < 300 * 200; ++i) image->GetPixels()[i] = 0xFF000000;
        platform::Graphics g(image.get());
        mManager.DrawScreen(g);
        return image;
    }
    // A text loaded from the "money" element, that counts its changes; shown after a few frames.
    CountingText* AddCountingText() {
        // The search takes the first element of that name at any depth. The dialog's own "money"
        // child stays, which is why the copy is added under another name.
        XmlNode node = mDocument.select_node("//element[@name='money']").node();
        auto text = std::make_unique<CountingText>(&mHud);
        text->Load(node);
        return mHud.AddChild("counting", std::move(text));
    }

    // Members are destroyed from the last to the first, so the dialog goes before the manager and
    // the services its widgets draw on.
    pugi::xml_document mDocument;
    ScopedService<TextureManager> mTextures;
    ScopedService<BCFont> mFonts;
    ScopedService<LocalizationTable> mTexts;
    ScopedService<TextVariables> mVariables;
    platform::WidgetManager mManager{1024, 768};
    QCDialog mHud;
};

// Nearly opaque pixels of an image near a colour (the smoothed edges of a glyph are left out).
int NearColour(const platform::Image& image, uint32_t rgb) {
    // Each channel may differ by up to 39. For 0xFFFFFF that accepts 216 to 255 and for 0x808080
    // it accepts 89 to 167, so one pixel can never count as both the normal and the disabled
    // colour.
    auto close = [&](uint32_t p, int shift) {
        return std::abs(int(p >> shift & 255) - int(rgb >> shift & 255)) < 40;
    };
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            uint32_t p = image.GetPixel(x, y);
            // The comparison adds 0 or 1. Alpha is tested on its own, which is why callers pass
            // colours without it and transparent pixels never count, whatever colour they hold.
            count += (p >> 24) >= 250 && close(p, 16) && close(p, 8) && close(p, 0);
        }
    return count;
}

TEST_F(TextTest, LoadsItsLabelLayersAndFirstFramesAndShowsTheExpandedText) {
    QCText* money = Text("money");
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->GetLabel(), u"Money: %money%$");
    EXPECT_EQ(money->GetShownText(), u"Money: 250$");
    EXPECT_EQ(money->GetTextLayer(kLayerNormal).disabled, platform::Color::FromArgb(0xFF808080));
    // "normal" after "upper" replaces it; "upper" alone is the normal layer.
    EXPECT_EQ(Text("open")->GetTextLayer(kLayerNormal).color, platform::Color::FromArgb(0xFFFFFFFF));
    EXPECT_EQ(Text("open")->GetTextLayer(kLayerUpper).font, nullptr);
    EXPECT_EQ(Text("plain")->GetTextLayer(kLayerNormal).color, platform::Color::FromArgb(0xFF00FF00));
    EXPECT_EQ(mLog.Size(), 0u) << mLog.Text();  // "fps" and "oneshot" are accepted
}

TEST(TextLabel, ExpandsEachVariableBetweenTwoSignsAndDropsAnOpenName) {
    // Signs pair up from the left. In "Profit 5% of %money" the pair encloses " of ", which names
    // no variable and gives nothing, so "money" after the second sign is plain text and the result
    // is "Profit 5money". An empty name, as in "%%x", also gives nothing, and a name with no
    // closing sign is dropped with all that follows.
    const struct {
        const char16_t* label;
        const char16_t* shown;
    } cases[] = {
        {u"Money: %money%$", u"Money: 250$"},
        {u"Profit 5% of all", u"Profit 5"},
        {u"Profit 5% of %money", u"Profit 5money"},
        {u"%", u""},
        {u"%%x", u"x"},
        {u"%missing% left", u" left"},
        {u"%name% has %money%", u"Ann has 250"},
        {u"no variables", u"no variables"},
    };
    ScopedService<TextVariables> variables;
    variables->SetInt("money", 250);
    variables->SetText("name", u"Ann");
    QCText text;
    text.ApplyVisibility(true);
    for (const auto& c : cases) {
        text.SetLabel(c.label);
        // SetLabel does not expand the label; the tick does. No manager runs this widget, so the
        // test ticks it by hand.
        text.Tick();
        EXPECT_EQ(text.GetShownText(), c.shown) << std::string(c.label, c.label + 3);
    }
}

TEST_F(TextTest, AVariableChangeIsShownAndRunsOnchangeOnlyWhileVisible) {
    CountingText* money = AddCountingText();
    Step();
    EXPECT_EQ(money->GetShownText(), u"Money: 250$");  // the first frame on screen
    Step(5);
    // Being shown for the first time counts as a change, so the count starts at 1 and each later
    // check adds to it. Five frames are enough for the effect to end.
    EXPECT_EQ(money->finished, 1);
    mVariables->SetInt("money", 250);  // the same value: no change
    Step(5);
    EXPECT_EQ(money->finished, 1);

    mVariables->SetInt("money", 300);
    Step();
    EXPECT_EQ(money->GetShownText(), u"Money: 300$");
    Step(5);
    EXPECT_EQ(money->finished, 2);

    mHud.Hide();
    mVariables->SetInt("money", 400);
    Step(5);
    // A hidden text neither expands nor runs its effect. The change to 400 is not lost: it is
    // picked up in the first frame after Show and counts once.
    EXPECT_EQ(money->GetShownText(), u"Money: 300$");
    EXPECT_EQ(money->finished, 2);
    mHud.Show();
    Step();
    EXPECT_EQ(money->GetShownText(), u"Money: 400$");
    Step(5);
    EXPECT_EQ(money->finished, 3);

    // A new label runs it at the next frame, variables or not.
    money->SetLabel(u"Broke");
    // Setting a label empties the shown text at once, and the new text appears only with the next
    // frame.
    EXPECT_EQ(money->GetShownText(), u"");
    Step();
    EXPECT_EQ(money->GetShownText(), u"Broke");
    Step(5);
    EXPECT_EQ(money->finished, 4);
}

TEST_F(TextTest, ASingleSignShowsOnlyTheCharactersBeforeIt) {
    EXPECT_EQ(Text("open")->GetShownText(), u"Profit 5");
}

TEST_F(TextTest, DisablingRedrawsInTheDisabledColourOverTheDisabledFrame) {
    QCText* money = Text("money");
    std::unique_ptr<platform::Image> before = Screen();
    EXPECT_EQ(before->GetPixel(12, 12), kPanel);  // the first "normal" frame
    ASSERT_NE(money->GetTextImage(), nullptr);
    EXPECT_GT(NearColour(*money->GetTextImage(), 0xFFFFFF), 20);
    // The zero counts here and below matter as much as the positive ones: they show that the text
    // is drawn anew in one colour, not painted over the old one.
    EXPECT_EQ(NearColour(*money->GetTextImage(), 0x808080), 0);

    money->SetDisabled(true);
    // No Step comes between disabling and drawing, so the change has to show without a frame
    // update.
    std::unique_ptr<platform::Image> after = Screen();
    EXPECT_EQ(after->GetPixel(12, 12), kPanelOff);
    EXPECT_EQ(NearColour(*money->GetTextImage(), 0xFFFFFF), 0);
    EXPECT_GT(NearColour(*money->GetTextImage(), 0x808080), 20);
}

TEST_F(TextTest, ASixDigitLayerAndATextWithoutFontsWriteNothing) {
    Screen();
    const platform::Image* plain = Text("plain")->GetTextImage();
    ASSERT_NE(plain, nullptr);
    EXPECT_GT(NearColour(*plain, 0x00FF00), 20);
    EXPECT_EQ(NearColour(*plain, 0xFFFFFF), 0);
    const platform::Image* nameless = Text("nameless")->GetTextImage();
    ASSERT_NE(nameless, nullptr);
    // The image exists although no glyph was written. Its empty pixels are not taken for black
    // ones because NearColour asks for nearly full alpha.
    EXPECT_EQ(NearColour(*nameless, 0xFFFFFF) + NearColour(*nameless, 0), 0);
}

TEST_F(TextTest, AHeadlessFrameShowsTheTextOverItsFrameFadedWithItsDialog) {
    std::unique_ptr<platform::Image> screen = Screen();
    int white = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 210; ++x) white += (screen->GetPixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_GT(white, 20);
    mHud.SetAlpha(0.5f);
    // The panel's blue is 0xC0, or 192; at half alpha over black it becomes 96, and the margin of
    // 2 allows for rounding.
    EXPECT_NEAR(int(Screen()->GetPixel(12, 12) & 255), 0xC0 / 2, 2);
    // Off screen the text image goes; it comes back when drawn.
    mHud.Hide();
    EXPECT_EQ(Text("money")->GetTextImage(), nullptr);
}

TEST_F(TextTest, FramesSetInCodeDrawAndAnAlignmentBeyondTheThreeWritesNothing) {
    QCText* money = Text("money");
    money->SetTexture(mTextures->GetTexture("panel_off"));
    EXPECT_EQ(Screen()->GetPixel(12, 12), kPanelOff);
    // The left half of a two-coloured image, stretched over the whole text.
    WritePng("ui/halves.png", 8, 8, [](int x, int) { return x < 4 ? kPanel : kPanelOff; });
    mTextures->Load(Root("<root><texture id='halves' file='ui\\halves.png'/></root>"));
    // The rectangle picks the four left columns, which are all panel coloured. The two pixels
    // checked below lie near opposite corners, so using the whole texture would show the other
    // colour at 205, 35.
    money->SetFrame(QCText::kNormalFrame, mTextures->GetTexture("halves"), {0, 0, 4, 8});
    std::unique_ptr<platform::Image> screen = Screen();
    EXPECT_EQ(screen->GetPixel(12, 12), kPanel);
    EXPECT_EQ(screen->GetPixel(205, 35), kPanel);

    XmlNode node = Root("<root valign='2'><textattr id='normal' color='FFFFFFFF' font='label'/></root>");
    auto odd = std::make_unique<QCText>(&mHud);
    odd->Load(node);
    odd->SetRect(10, 130, 200, 30);
    odd->SetLabel(u"Nowhere");
    odd->ApplyVisibility(true);
    QCText* added = mHud.AddChild("odd", std::move(odd));
    // The label is expanded in this frame. Without it the text would still be empty, and finding
    // no white pixels would prove nothing about the alignment.
    Step();
    Screen();
    ASSERT_NE(added->GetTextImage(), nullptr);
    EXPECT_EQ(NearColour(*added->GetTextImage(), 0xFFFFFF), 0);
}

TEST(TextRegistry, TheTextRowMakesAText) {
    QCDialog parent;
    std::unique_ptr<QCCandyWidget> text = GetWidgetTypes().Make("text", nullptr, &parent);
    // The registry hands back a base class pointer, so the cast is what proves the class that was
    // made.
    ASSERT_NE(dynamic_cast<QCText*>(text.get()), nullptr);
    EXPECT_EQ(text->GetParentWidget(), &parent);
}

}  // namespace
