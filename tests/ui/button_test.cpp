/*
 * Drives buttons through a real widget manager with simulated mouse input and checks what they
 * report, draw and play. The fixture loads a menu from an XML file with generated pictures and
 * tones, and the menu, being the buttons' listener, records their calls. Input acts at once, while
 * ticks and the tooltip's delay need frames, which Step runs. Looks are checked on an off-screen
 * image or on the button's label image, and sounds by counting live channels on the loopback
 * output.
 */
#include "ui/button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_system.h"
#include "engine/text/localization_table.h"
#include "engine/textures/cursor_manager.h"
#include "engine/textures/font.h"
#include "engine/textures/texture_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/widgets/widget_manager.h"
#include "support/audio_fixture.h"
#include "support/data_folder_fixture.h"
#include "support/log_capture.h"
#include "support/xml_text.h"
#include "ui/dialog.h"
#include "ui/tooltip.h"
#include "ui/ui_fixture.h"
#include "ui/widget_type_registry.h"

namespace {

// Alpha, red, green, blue: the normal frame is blue, the hovered one green, the pressed one red
// and the disabled one grey, so a single pixel tells which frame was drawn.
constexpr uint32_t kNormal = 0xFF0000C0, kOver = 0xFF00C000, kDown = 0xFFC00000, kDisabled = 0xFF606060;

// The menu of the fixture: records what its buttons tell it.
class Menu : public QCDialog {
  public:
    using QCDialog::QCDialog;
    void OnButtonClick(platform::Widget* sender) override { clicks.push_back(sender); }
    // Sent when the mouse goes down, while a click waits for the release; the separate lists let a
    // test see one without the other.
    void ButtonPress(platform::Widget* sender, int clickCount) override { presses.push_back(sender); }
    void ButtonDownTick(platform::Widget* sender) override { ++downTicks; }
    void ButtonMouseEnter(platform::Widget* sender) override { calls.push_back("enter"); }
    void ButtonMouseLeave(platform::Widget* sender) override { calls.push_back("leave"); }
    // Only the kind of call is kept, not its coordinates, so the tests can compare the order of
    // calls as plain words.
    void ButtonMouseMove(platform::Widget* sender, int x, int y) override { calls.push_back("move"); }
    void ButtonMouseDrag(platform::Widget* sender, int x, int y) override { calls.push_back("drag"); }

    std::vector<platform::Widget*> clicks, presses;
    std::vector<std::string> calls;
    int downTicks = 0;
};

// tests/fixtures/ui/buttons.xml loaded as a top-level dialog of a manager, with its textures,
// cursors, font and texts, and the sounds "hover" and "click" on the loopback output.
class ButtonTest : public DataFolderTest, protected UiEffects {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        const struct {
            const char* file;
            uint32_t colour;
        } images[] = {{"ui/btn_normal.png", kNormal}, {"ui/btn_over.png", kOver},
                      {"ui/btn_down.png", kDown},     {"ui/btn_disabled.png", kDisabled},
                      {"ui/pointer.png", kNormal},    {"ui/hand.png", kOver}};
        // Each picture is one solid colour, so it does not matter which of its pixels a test
        // reads.
        for (const auto& image : images) WritePng(image.file, 8, 8, [&](int, int) { return image.colour; });
        std::string path = std::string(BUSTLEWORK_FIXTURES) + "/ui/buttons.xml";
        // The document is a member because the nodes taken from it are only handles into it.
        ASSERT_TRUE(mDocument.load_file(path.c_str())) << path;
        XmlNode root = mDocument.child("root");
        mTextures->Load(root);
        mCursors->Load(root);
        mFonts->Load(root);
        mTexts->LoadFromRoot(root);

        SoundSystemOptions options;
        options.loopback = true;
        options.opener = platform::OpenDiskAudioFile;
        ASSERT_TRUE(StartSoundSystem(options));
        std::string tone = (mFolder.Path() / "tone.wav").string();
        WriteToneFile(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 2000, 8000);
        // Both names share one file: the tests count voices and do not tell the sounds apart by
        // ear.
        mSounds->Load(Root("<root><sounds><sound name='hover' path='" + tone +
                           "'/><sound name='click' path='" + tone + "'/></sounds></root>"));

        mMenu.LoadByName(root, "menu");
        mManager.AddWidget(&mMenu);
        Step();
    }
    void TearDown() override {
        // The manager must let go of the menu here, since the menu is declared after it and is
        // destroyed before it.
        mManager.RemoveWidget(&mMenu);
        StopSoundSystem();
        DataFolderTest::TearDown();
    }

    QCButton* Button(const std::string& name) {
        // Null when the name is missing or belongs to a widget of another class.
        return dynamic_cast<QCButton*>(mMenu.FindChild(name, false));
    }
    // One frame: the runner, then the widgets.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            mManager.UpdateFrame();
        }
    }
    // No test here renders sound, so a voice once started stays live and the count serves as a
    // running total of plays.
    int Sounds() { return GetAudioDevice()->LiveChannels(); }
    // The screen as the manager draws it, on black.
    std::unique_ptr<platform::Image> Screen() {
        // Covers just the top left 400 by 200 of the manager's 1024 by 768, where the points that
        // the tests use lie.
        auto image = std::make_unique<platform::Image>(400, 200);
        // Opaque black gives half-transparent drawing a known colour to blend with.
        for (int i = 0; i < 400 * 200; ++i) image->GetPixels()[i] = 0xFF000000;
        platform::Graphics g(image.get());
        mManager.DrawScreen(g);
        return image;
    }

    pugi::xml_document mDocument;
    ScopedService<TextureManager> mTextures;
    ScopedService<CursorManager> mCursors;
    ScopedService<BCFont> mFonts;
    ScopedService<LocalizationTable> mTexts;
    ScopedService<SoundManager> mSounds;
    // Declared after the services, so the manager and the menu are destroyed while textures, fonts
    // and sounds still exist.
    platform::WidgetManager mManager{1024, 768};
    Menu mMenu;
};

// Pixels of an image whose alpha is above half, and the nearly opaque ones near a colour.
int Opaque(const platform::Image& image) {
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) count += (image.GetPixel(x, y) >> 24) > 128;
    return count;
}
int NearColour(const platform::Image& image, uint32_t rgb) {
    int count = 0;
    auto close = [](uint32_t a, uint32_t b, int shift) {
        // Each channel may be off by up to 39, which allows for smoothing yet keeps the label
        // colours apart: white and yellow differ by 255 in blue, white and 0x808080 by 127 in
        // every channel.
        return std::abs(int(a >> shift & 255) - int(b >> shift & 255)) < 40;
    };
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            uint32_t p = image.GetPixel(x, y);
            // The alpha test leaves out the half-covered edges of the letters.
            count += (p >> 24) >= 250 && close(p, rgb, 16) && close(p, rgb, 8) && close(p, rgb, 0);
        }
    return count;
}

TEST_F(ButtonTest, LoadsItsLabelFramesLayersAndTheRegistryMakesTheDialogItsListener) {
    QCButton* play = Button("play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetLabel(), u"Play");
    EXPECT_EQ(play->GetListener(), &mMenu);
    // Having a frame for every state, this button never needs a fallback; "plain" below has none
    // for hovering.
    for (auto state : {QCButton::kNormal, QCButton::kOver, QCButton::kDown, QCButton::kDisabled})
        EXPECT_EQ(play->GetFrames(state).GetFrameCount(), 1u) << state;
    const TextLayer& normal = play->GetTextLayer(kLayerNormal);
    EXPECT_NE(normal.font, nullptr);
    EXPECT_EQ(normal.color, platform::Color::FromArgb(0xFFFFFFFF));
    EXPECT_EQ(normal.hover, platform::Color::FromArgb(0xFFFFFF00));
    EXPECT_EQ(normal.disabled, platform::Color::FromArgb(0xFF808080));
    EXPECT_EQ(play->GetTextLayer(kLayerShadow).font, nullptr);

    QCButton* plain = Button("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetFrames(QCButton::kOver).GetFrameCount(), 0u);
    // hcolor and dcolor default to color; six digits leave the alpha at zero.
    EXPECT_EQ(plain->GetTextLayer(kLayerNormal).hover, platform::Color::FromArgb(0x00FFFFFF));
    EXPECT_EQ(plain->GetTextLayer(kLayerNormal).disabled, platform::Color::FromArgb(0x00FFFFFF));
    // A font that is not defined leaves its layer without one.
    EXPECT_EQ(Button("layered")->GetTextLayer(kLayerUpper).font, nullptr);
    EXPECT_TRUE(Button("level_button")->IsDisabled());
}

// Six digits are read as a plain number, so the top byte, the alpha, is zero. Text that is not a
// number leaves the colour as it was before the call, here 0x11223344, and logs a line; "zz" and
// the empty text account for the two lines expected.
TEST(ButtonColour, IsHexadecimalAlphaRedGreenBlue) {
    const struct {
        const char* text;
        uint32_t argb;
    } cases[] = {
        {"FF102030", 0xFF102030}, {"0xFF102030", 0xFF102030}, {"80ffffff", 0x80FFFFFF},
        {"102030", 0x00102030},   {"zz", 0x11223344},         {"", 0x11223344},
    };
    LogCapture log;
    XmlText xml;
    for (const auto& c : cases) {
        platform::Color colour = platform::Color::FromArgb(0x11223344);
        ReadAttributeColor(xml.Root(std::string("<root color='") + c.text + "'/>"), "color", colour);
        EXPECT_EQ(colour, platform::Color::FromArgb(c.argb)) << c.text;
    }
    EXPECT_EQ(log.Count("is not hexadecimal"), 2) << log.Text();
}

// "plain" has only its normal frame and shows it throughout. "nodown" lacks the pressed frame, so
// a press keeps the hovered one.
TEST_F(ButtonTest, DrawsTheFramesOfItsStateFallingBackToOverThenNormal) {
    const struct {
        const char* button;
        QCButton::State hovered, pressed;
    } cases[] = {
        {"play", QCButton::kOver, QCButton::kDown},
        {"plain", QCButton::kNormal, QCButton::kNormal},
        {"nodown", QCButton::kOver, QCButton::kOver},
    };
    for (const auto& c : cases) {
        QCButton* button = Button(c.button);
        platform::Rect r = button->GetRect();
        // A point off the buttons, which ends the hovering before the idle state is read.
        mManager.MouseMove(0, 199);
        EXPECT_EQ(button->GetDrawnState(), QCButton::kNormal) << c.button;
        mManager.MouseMove(r.x + 5, r.y + 5);
        EXPECT_EQ(button->GetDrawnState(), c.hovered) << c.button;
        mManager.MouseDown(r.x + 5, r.y + 5, 1);
        EXPECT_EQ(button->GetDrawnState(), c.pressed) << c.button;
        mManager.MouseMove(0, 199);  // held, off the button
        EXPECT_EQ(button->GetDrawnState(), QCButton::kNormal) << c.button;
        // Lets go of the button so that the next row does not start with the mouse still held.
        mManager.MouseUp(0, 199, 1);
    }
    EXPECT_EQ(Button("level_button")->GetDrawnState(), QCButton::kDisabled);
}

TEST_F(ButtonTest, AReleaseOverTheButtonItWasPressedOnClicksWithTheButtonAsSender) {
    QCButton* play = Button("play");
    mManager.MouseMove(20, 20);
    mManager.MouseDown(20, 20, 1);
    // The press is reported already, but the click list stays empty until the release.
    EXPECT_EQ(mMenu.presses, std::vector<platform::Widget*>{play});
    EXPECT_TRUE(mMenu.clicks.empty());
    mManager.MouseUp(20, 20, 1);
    EXPECT_EQ(mMenu.clicks, std::vector<platform::Widget*>{play});
}

TEST_F(ButtonTest, NoClickWithoutPressAndReleaseOnTheSameButtonInTheFocusedWindow) {
    const struct {
        const char* what;
        IntPoint press, release;
        bool focused;
    } cases[] = {
        {"released outside", {20, 20}, {20, 100}, true},
        {"pressed outside", {20, 100}, {20, 20}, true},
        {"pressed on another button", {160, 20}, {20, 20}, true},
        {"window without the focus", {20, 20}, {20, 20}, false},
    };
    for (const auto& c : cases) {
        mMenu.clicks.clear();
        // The last row takes the focus away, so each row sets it again rather than rely on the one
        // before.
        mManager.SetAppFocus(true);
        mManager.MouseMove(c.press.x, c.press.y);
        mManager.MouseDown(c.press.x, c.press.y, 1);
        mManager.MouseMove(c.release.x, c.release.y);
        // Changed between press and release: in the last row both are on the button, and the lost
        // focus alone must stop the click.
        mManager.SetAppFocus(c.focused);
        mManager.MouseUp(c.release.x, c.release.y, 1);
        EXPECT_TRUE(mMenu.clicks.empty()) << c.what;
    }
    // Moved off and back on while held: a click.
    mManager.SetAppFocus(true);
    // Leaving the button does not cancel the press; only where the release happens counts.
    mManager.MouseMove(20, 20);
    mManager.MouseDown(20, 20, 1);
    mManager.MouseMove(20, 100);
    mManager.MouseMove(20, 20);
    mManager.MouseUp(20, 20, 1);
    EXPECT_EQ(mMenu.clicks, std::vector<platform::Widget*>{Button("play")});
}

TEST_F(ButtonTest, ADisabledButtonTakesNoPressAndNoRelease) {
    QCButton* locked = Button("level_button");
    // Straight to the button, as a caller outside the manager could.
    locked->MouseDown(5, 5, 1);
    // These coordinates are the button's own, while the manager's calls take screen ones.
    locked->MouseUp(5, 5, 1);
    // Through the manager: a disabled widget is passed over.
    mManager.MouseMove(300, 20);
    mManager.MouseDown(300, 20, 1);
    mManager.MouseUp(300, 20, 1);
    EXPECT_TRUE(mMenu.presses.empty());
    EXPECT_TRUE(mMenu.clicks.empty());
    EXPECT_EQ(Sounds(), 0);  // no click sound either
}

TEST_F(ButtonTest, AButtonDisabledWhileHeldDoesNotClickOnRelease) {
    QCButton* play = Button("play");
    mManager.MouseMove(20, 20);
    mManager.MouseDown(20, 20, 1);
    play->SetDisabled(true);
    mManager.MouseUp(20, 20, 1);
    EXPECT_TRUE(mMenu.clicks.empty());
    // Enabled again, a press from before the change does not count either.
    play->SetDisabled(false);
    // Sent straight to the button, because the manager has already had its release. Without a
    // fresh press it must do nothing, even though the button is enabled again.
    play->MouseUp(5, 5, 1);
    EXPECT_TRUE(mMenu.clicks.empty());
}

TEST_F(ButtonTest, HeldOverItTicksEveryFrame) {
    mManager.MouseMove(20, 20);
    mManager.MouseDown(20, 20, 1);
    Step(3);
    EXPECT_EQ(mMenu.downTicks, 3);
    mManager.MouseMove(20, 100);
    // Still held but no longer over the button, so these two frames add no tick.
    Step(2);
    EXPECT_EQ(mMenu.downTicks, 3);
    mManager.MouseUp(20, 100, 1);
}

TEST_F(ButtonTest, HoverSetsTheActiveCursorAndPlaysTheHoverSoundAPressTheClickSound) {
    mManager.MouseMove(20, 20);
    EXPECT_EQ(mCursors->GetCurrentMode(), "active");
    EXPECT_EQ(Sounds(), 1);
    EXPECT_TRUE(Button("play")->IsHovered());
    mManager.MouseDown(20, 20, 1);
    // The hover voice is still live, so the press brings the count to two.
    EXPECT_EQ(Sounds(), 2);
    mManager.MouseUp(20, 20, 1);
    mManager.MouseMove(20, 100);
    EXPECT_EQ(mCursors->GetCurrentMode(), "normal");
    EXPECT_FALSE(Button("play")->IsHovered());
    // A button without sounds plays none.
    mManager.MouseMove(160, 20);
    EXPECT_EQ(Sounds(), 2);
    // Arriving on a button gives "enter" and then "move", going off it gives "leave" alone. There
    // is no "drag", since the mouse never moves while held.
    EXPECT_EQ(mMenu.calls, (std::vector<std::string>{"enter", "move", "leave", "enter", "move"}));
}

TEST_F(ButtonTest, HoveringRecoloursTheLabelAtOnce) {
    QCButton* play = Button("play");
    // The label image is looked at only after a draw, here and after each change below. No Step
    // comes between, so the new colour cannot depend on a passing frame.
    Screen();
    ASSERT_NE(play->GetLabelImage(), nullptr);
    EXPECT_GT(NearColour(*play->GetLabelImage(), 0xFFFFFF), 20);
    EXPECT_EQ(NearColour(*play->GetLabelImage(), 0xFFFF00), 0);
    mManager.MouseMove(20, 20);
    Screen();
    EXPECT_GT(NearColour(*play->GetLabelImage(), 0xFFFF00), 20);
    // The pointer is still over the button, so this also shows that the disabled colour wins over
    // the hover colour.
    play->SetDisabled(true);
    Screen();
    EXPECT_EQ(NearColour(*play->GetLabelImage(), 0xFFFF00), 0);
    EXPECT_GT(NearColour(*play->GetLabelImage(), 0x808080), 20);
}

TEST_F(ButtonTest, AColourOfSixDigitsMakesItsLayerInvisible) {
    Screen();
    ASSERT_NE(Button("plain")->GetLabelImage(), nullptr);
    // The image exists but its text has zero alpha; the label of "play" shows that the same count
    // does find visible text.
    EXPECT_EQ(Opaque(*Button("plain")->GetLabelImage()), 0);
    EXPECT_GT(Opaque(*Button("play")->GetLabelImage()), 20);
}

TEST_F(ButtonTest, TheLabelImageIsShiftedAndBottomAlignedAndOnlyWhileOnScreen) {
    QCButton* layered = Button("layered");
    Screen();
    const platform::Image* label = layered->GetLabelImage();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetWidth(), 180);
    EXPECT_EQ(label->GetHeight(), 80);
    // Two lines at the bottom, right-justified: the top rows and the left edge stay empty.
    int top = 0, bottom = 0;
    for (int x = 0; x < 180; ++x) {
        // Sums the alpha along one row near the top and one near the bottom of the 80, so a single
        // faint pixel is enough to make a sum nonzero.
        top += label->GetPixel(x, 2) >> 24;
        bottom += label->GetPixel(x, 70) >> 24;
    }
    EXPECT_EQ(top, 0);
    EXPECT_GT(bottom, 0);
    layered->Hide();
    // Hiding the button drops its label image, so the pointer taken above must not be used from
    // here on.
    EXPECT_EQ(layered->GetLabelImage(), nullptr);
}

TEST_F(ButtonTest, TheTooltipShowsAfterOneSecondOfRestAndHidesOnTheNextMove) {
    auto* tip = dynamic_cast<QCTooltip*>(mMenu.FindChild("play_tip", false));
    ASSERT_NE(tip, nullptr);
    mManager.MouseMove(20, 20);
    // 95 frames are just short of the delay and the 6 after them just past it, which pins it near
    // 100 frames without relying on the exact one.
    Step(95);
    EXPECT_FALSE(tip->IsVisible());
    Step(6);
    EXPECT_TRUE(tip->IsVisible());
    // One pixel is enough to count as a move, and the tooltip goes without waiting for a frame.
    mManager.MouseMove(21, 20);
    EXPECT_FALSE(tip->IsVisible());
    Step(50);
    EXPECT_FALSE(tip->IsVisible());  // the count starts again
    // Held down, the rest does not count.
    mManager.MouseDown(21, 20, 1);
    // Well over the delay, so only the held button can be keeping the tooltip away.
    Step(150);
    EXPECT_FALSE(tip->IsVisible());
    mManager.MouseUp(21, 20, 1);

    // A tooltip id that names a dialog of another class shows nothing.
    QCCandyWidget* panel = mMenu.FindChild("panel", false);
    mManager.MouseMove(20, 120);
    // The same wait that is enough for a real tooltip leaves the panel hidden.
    Step(100);
    EXPECT_FALSE(panel->IsVisible());
}

TEST_F(ButtonTest, AHeadlessFrameShowsEachStateTheLabelAndTheFadedAlpha) {
    std::unique_ptr<platform::Image> idle = Screen();
    // Near the button's corner, clear of the label, so the pixel is the frame's own colour.
    EXPECT_EQ(idle->GetPixel(12, 12), kNormal);
    EXPECT_EQ(idle->GetPixel(292, 12), kDisabled);
    // The label: white pixels in the middle of the button.
    int white = 0;
    for (int x = 10; x < 130; ++x) white += (idle->GetPixel(x, 30) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_GT(white, 2);

    mManager.MouseMove(12, 12);
    EXPECT_EQ(Screen()->GetPixel(12, 12), kOver);
    mManager.MouseDown(12, 12, 1);
    EXPECT_EQ(Screen()->GetPixel(12, 12), kDown);
    mManager.MouseUp(12, 12, 1);

    mMenu.SetAlpha(0.5f);
    // Read from another button, as the pointer still rests on the first and keeps it in its
    // hovered colour.
    uint32_t faded = Screen()->GetPixel(152, 12);
    // 0xC0 is 192, so about 96 is expected; the margin of 2 allows for rounding in the blend.
    EXPECT_NEAR(int(faded & 255), 0xC0 / 2, 2);  // half the normal blue over black
}

}  // namespace
