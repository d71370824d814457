/*
 * Loads dialog trees from an XML fixture and checks how they are built, shown, made modal, clicked
 * and drawn. Before each DialogTest test the fixture writes two small pictures, parses the
 * document and loads the texture list. A test then builds the "main" tree into a recording top
 * dialog, usually through LoadMain, which also adds it to the widget manager. Input goes in
 * through the manager or straight into a nested dialog and climbs from parent to parent until the
 * recorder notes it. Effects and placement move on only when a test runs frames, so checks that
 * depend on them come after Frames or UpdateFrame.
 */
#include "ui/dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/textures/texture_manager.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "platform/widgets/widget_manager.h"
#include "support/data_folder_fixture.h"
#include "ui/tooltip.h"
#include "ui/ui_fixture.h"
#include "ui/widget_type_registry.h"

namespace {

// A top dialog that records what reaches it; a click from handled stops here.
class Recorder : public QCDialog {
  public:
    using QCDialog::QCDialog;
    // The arguments of one reported press. The point is in the space of the sender, not of the
    // recorder: a press at screen (137, 88) on the knob at (135, 85) is kept as (2, 3).
    struct Press {
        QCDialog* sender;
        int x, y, clickCount;
        platform::MouseButton button;
    };

    // The click is noted before the choice to stop it or pass it on, so a handled click still
    // appears in clicks.
    void OnButtonClick(platform::Widget* sender) override {
        clicks.push_back(sender);
        if (sender != handled) QCDialog::OnButtonClick(sender);
    }
    // The base class is not called, so a press ends at the first recorder it reaches.
    void OnDialogMouseDown(QCDialog* sender, int x, int y, platform::MouseButton button,
                           int clickCount) override {
        presses.push_back({sender, x, y, clickCount, button});
    }
    // Noted in this dialog's own space first, then handed to the base class so that the usual
    // handling of a move still takes place.
    void MouseMove(int x, int y) override {
        moves.push_back({x, y});
        QCDialog::MouseMove(x, y);
    }

    std::vector<platform::Widget*> clicks;
    std::vector<Press> presses;
    std::vector<IntPoint> moves;
    // Compared by address only and never dereferenced. While it is null, a click from a real
    // sender is passed on.
    platform::Widget* handled = nullptr;
};

class DialogTest : public DataFolderTest, protected UiEffects {
  protected:
    // The pictures are written before the texture list is loaded, so the files exist whenever a
    // texture is first read. A failed ASSERT leaves SetUp early, and GoogleTest then skips the
    // test body.
    void SetUp() override {
        DataFolderTest::SetUp();
        WritePng("ui/blue.png", 8, 8, [](int, int) { return 0xFF0000FFu; });
        WritePng("ui/red.png", 8, 8, [](int, int) { return 0xFFFF0000u; });
        std::string path = std::string(BUSTLEWORK_FIXTURES) + "/ui/dialogs.xml";
        ASSERT_TRUE(mDocument.load_file(path.c_str())) << path;
        mTextures->Load(UiRoot());
    }
    XmlNode UiRoot() const { return mDocument.child("root"); }
    // The fixture's "main" dialog, a top-level widget of the manager.
    void LoadMain() {
        mMain.LoadByName(UiRoot(), "main");
        mManager.AddWidget(&mMain);
    }
    template <class T = QCDialog>
    T* Find(const std::string& name) {
        // With true the search goes below the direct children, though not as far as the knob three
        // levels down, which tests look up from "inner". Null means either that the name is
        // missing or that the widget is not a T, so tests assert the result before using it.
        return dynamic_cast<T*>(mMain.FindChild(name, true));
    }

    // Members are destroyed in reverse order: the dialog goes first, then the manager, the
    // textures and the document, so the dialog never outlives what it was built from.
    pugi::xml_document mDocument;
    ScopedService<TextureManager> mTextures;
    platform::WidgetManager mManager{1024, 768};
    Recorder mMain;
};

// A row may name a type without a maker. Of the 21 names, 16 can be built; career_element,
// tutorial_dialog, order, tutorial and hex_hud are known by name only.
TEST(WidgetTypeRegistry, HasTheTwentyOneTypesOfTheDescriptionsInOrder) {
    std::vector<std::string> names, built;
    for (const auto& row : GetWidgetTypes().Rows()) {
        names.push_back(row.name);
        if (row.make) built.push_back(row.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "button", "career_element", "text",     "dialog",   "tutorial_dialog", "upgrade_ico",
                         "bar",    "list",           "scroll",   "checkbox", "slider",          "edit",
                         "order",  "tutorial",       "tooltip",  "progress", "render",          "hex_hud",
                         "marker", "video",          "rot_arrow"}));
    EXPECT_EQ(built, (std::vector<std::string>{"button", "text", "dialog", "upgrade_ico", "bar", "list",
                                               "scroll", "checkbox", "slider", "edit", "tooltip", "progress",
                                               "render", "marker", "video", "rot_arrow"}));
}

TEST(WidgetTypeRegistry, MakesItsWidgetUnderTheDialog) {
    QCDialog parent;
    // The test owns the new widget. It is declared after the parent and so destroyed before it,
    // while the parent it points to still exists.
    std::unique_ptr<QCCandyWidget> tooltip = GetWidgetTypes().Make("tooltip", nullptr, &parent);
    ASSERT_NE(dynamic_cast<QCTooltip*>(tooltip.get()), nullptr);
    EXPECT_EQ(tooltip->GetParentWidget(), &parent);
}

TEST_F(DialogTest, ADescriptionBuildsItsWholeTreeAroundGapsAndDuplicates) {
    LoadMain();
    EXPECT_EQ(mMain.GetName(), "main");
    EXPECT_EQ(mMain.GetLogicalRect(), (platform::Rect{100, 50, 200, 150}));
    EXPECT_FALSE(mMain.IsVisible());
    EXPECT_EQ(mMain.GetBackground().GetFrameCount(), 1u);
    // panel, twin, twin, hint, blinker, confirm: the unknown type and the nameless ones are left out.
    EXPECT_EQ(mMain.GetChildren().size(), 6u);
    // Two lines in all: one for the unknown type and one for the second "twin", which is reported
    // but still added. The nameless elements are dropped without a line.
    EXPECT_EQ(LogCount("Error! undefined ui-type element <sprocket>"), 1);
    EXPECT_EQ(LogCount("Окно с именем <twin> уже присутствует"), 1);
    EXPECT_EQ(mLog.Size(), 2u) << mLog.Text();

    ASSERT_NE(Find("twin"), nullptr);
    EXPECT_EQ(Find("twin")->GetLogicalRect().x, 150);  // the first of the name
    QCDialog* panel = Find("panel");
    ASSERT_NE(panel, nullptr);
    QCDialog* inner = Find("inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetParentWidget(), panel);
    EXPECT_EQ(inner->GetParent(), panel);
    EXPECT_EQ(Find("knob"), nullptr);  // three levels down
    ASSERT_NE(inner->FindChild("knob", false), nullptr);
    // The dialog's own flag is set, but the top dialog above it is still hidden, so it is not
    // visible in the tree.
    EXPECT_TRUE(inner->IsVisible());
    EXPECT_FALSE(inner->IsVisibleInTree());
    QCTooltip* hint = Find<QCTooltip>("hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->IsVisible());
    ASSERT_NE(Find("confirm"), nullptr);
    // This is only the flag from the description. Nothing is on screen yet, so the manager is not
    // asked for its modal widget here.
    EXPECT_TRUE(Find("confirm")->IsModal());
    EXPECT_FALSE(mMain.IsModal());
}

TEST_F(DialogTest, LoadByNameFindsOnlyADialogOfThatName) {
    QCDialog none;
    none.LoadByName(UiRoot(), "nowhere");
    // The name holds both kinds of quote, so it would break a lookup that pasted it between either
    // kind. Like the plain missing name, it must leave the dialog untouched and log nothing.
    none.LoadByName(UiRoot(), "it's \"quoted\"");
    EXPECT_EQ(none.GetName(), "undefined");
    EXPECT_TRUE(none.GetChildren().empty());
    EXPECT_EQ(none.GetBackground().GetFrameCount(), 0u);
    EXPECT_EQ(mLog.Size(), 0u);
    QCDialog other;
    other.LoadByName(UiRoot(), "other");
    EXPECT_EQ(other.GetLogicalRect(), (platform::Rect{0, 0, 50, 50}));
}

// The registry knows hex_hud but has no maker for it. The refusal costs only that element: the
// dialog after it is still built.
TEST_F(DialogTest, AnUnbuiltTypeIsRefusedWithOneLineNamingIt) {
    QCDialog dialog;
    dialog.Load(Root(R"(<root><element type="hex_hud" name="b"/><element type="dialog" name="d"/></root>)"));
    EXPECT_EQ(mLog.Size(), 1u) << mLog.Text();
    EXPECT_EQ(LogCount("\"hex_hud\""), 1);
    EXPECT_EQ(dialog.FindChild("b", false), nullptr);
    EXPECT_NE(dialog.FindChild("d", false), nullptr);
}

TEST_F(DialogTest, DialogsNestedDeeperThanThirtyTwoAreSkippedWithOneLine) {
    // Two chains of 30,000 dialogs each, with a button at the bottom.
    auto chain = [](const std::string& name) {
        std::string text;
        for (int i = 0; i < 30000; ++i) text += "<element type=\"dialog\" name=\"" + name + "\">";
        text += "<element type=\"button\" name=\"b\"/>";
        for (int i = 0; i < 30000; ++i) text += "</element>";
        return text;
    };
    XmlNode root =
        Root("<root><element type=\"dialog\" name=\"top\">" + chain("d") + chain("e") + "</element></root>");
    // Declared outside the thread, so the tree outlives the load. The join comes before the first
    // look at it, so no two threads touch it at once.
    QCDialog dialog;
    // On a thread, as the screens load.
    std::thread([&] { dialog.LoadByName(root, "top"); }).join();
    ASSERT_EQ(dialog.GetChildren().size(), 2u);
    // Follows the first child down each chain. The outermost dialog counts as 1 and each step adds
    // 1, so 31 dialogs of a chain bring the depth to 32.
    for (const auto& first : dialog.GetChildren()) {
        int depth = 1;
        for (auto* w = dynamic_cast<QCCandyWidget*>(first.get()); w; ++depth)
            w = w->GetChildren().empty() ? nullptr : dynamic_cast<QCCandyWidget*>(w->GetChildren()[0].get());
        EXPECT_EQ(depth, 32);  // the first 31 of the chain, under the outermost
    }
    // Both chains are cut, but only the first writes a line: the 32nd "d" has the outermost dialog
    // and 31 others above it. The cut in "e" stays silent.
    EXPECT_EQ(mLog.Size(), 1u) << mLog.Text();
    EXPECT_EQ(LogCount("ui dialog \"d\" lies 32 dialogs deep"), 1);
}

TEST_F(DialogTest, OnCreateStartsOnTheMainThreadAfterALoadingThread) {
    // Here the tree is loaded on another thread and not given to the manager. The effects wait
    // until the first frame, which the test runs on its own thread.
    std::thread([this] { mMain.LoadByName(UiRoot(), "main"); }).join();
    EXPECT_EQ(Runner().GetInstanceCount(), 0u);  // nothing started on the loading thread
    QCDialog* blinker = Find("blinker");
    QCDialog* panel = Find("panel");
    ASSERT_NE(blinker, nullptr);
    ASSERT_NE(panel, nullptr);
    Frames(1);
    EXPECT_EQ(blinker->GetRunningCount(), 1u);
    // The panel's creation effect has already set its alpha after one frame; the drawing test
    // below relies on the same half alpha.
    EXPECT_FLOAT_EQ(panel->GetAlpha(), 0.5f);
    Frames(10);
    EXPECT_LT(blinker->GetAlpha(), 1.0f);
    EXPECT_EQ(blinker->GetRunningCount(), 1u);  // it loops
}

TEST_F(DialogTest, AModalDialogIsModalExactlyWhileOnScreen) {
    LoadMain();
    QCDialog* confirm = Find("confirm");
    ASSERT_NE(confirm, nullptr);
    // Showing the parent is not enough: the confirmation is itself still hidden, so it must not
    // become modal.
    mMain.ApplyVisibility(true);
    EXPECT_FALSE(confirm->IsRegisteredModal());
    EXPECT_EQ(mManager.GetModal(), nullptr);
    confirm->Show();
    EXPECT_TRUE(confirm->IsRegisteredModal());
    EXPECT_EQ(mManager.GetModal(), confirm);
    confirm->Hide();
    EXPECT_EQ(mManager.GetModal(), nullptr);

    // The confirmation keeps its own visible flag while the parent is off screen, so showing the
    // parent again makes it modal without another Show.
    confirm->Show();
    mMain.ApplyVisibility(false);  // off screen with its parent
    EXPECT_EQ(mManager.GetModal(), nullptr);
    mMain.ApplyVisibility(true);
    EXPECT_EQ(mManager.GetModal(), confirm);

    confirm->SetModal(false);  // at once, on screen or not
    EXPECT_EQ(mManager.GetModal(), nullptr);
    confirm->Hide();
    confirm->SetModal(true);
    EXPECT_EQ(mManager.GetModal(), confirm);
    confirm->SetModal(false);
    EXPECT_EQ(mManager.GetModal(), nullptr);
}

TEST_F(DialogTest, AModalDialogDestroyedOnScreenLeavesTheManager) {
    LoadMain();
    mMain.ApplyVisibility(true);
    QCDialog* confirm = Find("confirm");
    confirm->Show();
    ASSERT_EQ(mManager.GetModal(), confirm);
    // The returned owner is dropped at the end of this statement, so confirm dangles from here on.
    // The next check compares the manager's pointer with null and does not touch the dialog.
    mMain.DetachChild(confirm);  // and deleted
    EXPECT_EQ(mManager.GetModal(), nullptr);
}

// As the application moves a shared dialog under the screen that needs it.
TEST_F(DialogTest, AModalDialogMovedBetweenScreensIsModalOnlyUnderTheOneOnScreen) {
    LoadMain();
    mMain.ApplyVisibility(true);
    QCDialog* confirm = Find("confirm");
    confirm->Show();
    ASSERT_EQ(mManager.GetModal(), confirm);
    QCDialog other;
    mManager.AddWidget(&other);
    // The new parent is not shown yet, so the move itself must end the modal state that the dialog
    // had under the main one.
    ASSERT_EQ(other.MoveChild("confirm", confirm), confirm);
    EXPECT_EQ(mManager.GetModal(), nullptr);
    EXPECT_FALSE(confirm->IsRegisteredModal());
    other.ApplyVisibility(true);
    EXPECT_EQ(mManager.GetModal(), confirm);
    other.ApplyVisibility(false);
    // The main dialog stayed visible all along, so the dialog becomes modal as soon as it returns.
    // Moving it back also keeps it alive when "other" is destroyed at the end of the test.
    ASSERT_EQ(mMain.MoveChild("confirm", confirm), confirm);
    EXPECT_EQ(mManager.GetModal(), confirm);
}

TEST_F(DialogTest, AnUnhandledClickClimbsToTheTopDialog) {
    LoadMain();
    QCDialog* inner = Find("inner");
    QCDialog* panel = Find("panel");
    auto* knob = dynamic_cast<QCDialog*>(inner->FindChild("knob", false));
    ASSERT_NE(knob, nullptr);

    // The button belongs to no dialog. It serves only as the sender, and the click climbs from the
    // knob through "inner" and "panel" to the top.
    QCCandyWidget button;
    platform::ButtonListener* listener = knob;  // what a button of the knob dialog calls
    listener->ButtonDepress(&button);
    EXPECT_EQ(mMain.clicks, std::vector<platform::Widget*>{&button});

    knob->NotifyParent();  // the knob reports itself to the inner dialog, which passes it up
    EXPECT_EQ(mMain.clicks.back(), knob);

    // A dialog between that handles the sender keeps it.
    auto handler = std::make_unique<Recorder>(panel);
    // AddChild takes the ownership and returns a plain pointer, which stays valid as long as the
    // parent keeps the child.
    Recorder* middle = panel->AddChild("middle", std::move(handler));
    auto leaf = std::make_unique<QCDialog>(middle);
    QCDialog* leafDialog = middle->AddChild("leaf", std::move(leaf));
    middle->handled = &button;
    // Later checks compare against this count, since the top dialog already holds the two clicks
    // from above.
    size_t before = mMain.clicks.size();
    leafDialog->ButtonDepress(&button);
    EXPECT_EQ(middle->clicks, std::vector<platform::Widget*>{&button});
    EXPECT_EQ(mMain.clicks.size(), before);

    QCDialog lonely;
    lonely.ButtonDepress(&button);  // no parent: dropped
}

TEST_F(DialogTest, PressesAndMovesAreReportedUpTheDialogs) {
    LoadMain();
    mMain.ApplyVisibility(true);
    // The hit test needs widgets that are both visible and placed, so the frame has to run before
    // the first mouse event.
    mManager.UpdateFrame();  // places every widget
    QCDialog* knob = dynamic_cast<QCDialog*>(Find("inner")->FindChild("knob", false));
    ASSERT_NE(knob, nullptr);
    // knob: main (100, 50) + panel (20, 20) + inner (10, 10) + its own (5, 5).
    mManager.MouseMove(137, 88);
    ASSERT_EQ(mManager.GetOverWidget(), knob);
    ASSERT_FALSE(mMain.moves.empty());
    EXPECT_EQ(mMain.moves.back(), IntPoint(37, 38));  // each dialog passes the point on in its parent's space
    mManager.MouseDown(137, 88, -1);
    // Unlike a move, a press keeps the point of the dialog it hit: 137 - 135 = 2 and 88 - 85 = 3.
    // The click count of -1 is what makes it a press of the right button.
    ASSERT_EQ(mMain.presses.size(), 1u);
    EXPECT_EQ(mMain.presses[0].sender, knob);
    EXPECT_EQ(mMain.presses[0].x, 2);
    EXPECT_EQ(mMain.presses[0].y, 3);
    EXPECT_EQ(mMain.presses[0].clickCount, -1);
    EXPECT_EQ(mMain.presses[0].button, platform::MouseButton::Right);
    mManager.MouseUp(137, 88, -1);
}

// Compares red, green and blue and ignores alpha. The slack of 3 per channel absorbs the rounding
// of blending and of the fade; 0xFF0000FF matches (0, 0, 255).
bool Near(uint32_t argb, int r, int g, int b) {
    auto close = [](int a, int e) { return std::abs(a - e) <= 3; };
    return close(int(argb >> 16 & 255), r) && close(int(argb >> 8 & 255), g) && close(int(argb & 255), b);
}

TEST_F(DialogTest, AFrameDrawsTheBackgroundsWithTheAlphaOfTheTree) {
    LoadMain();
    mMain.Show();  // fades in over 0.2 s
    // One step of the effects, then one of the manager, so a drawn frame shows the alpha just
    // computed.
    auto frame = [this] {
        Frames(1);
        mManager.UpdateFrame();
    };
    auto draw = [this] {
        auto image = std::make_unique<platform::Image>(400, 300);
        // The image starts as opaque black, so a half transparent blue reads as 255 / 2 = 127 and
        // undrawn places read as zero.
        for (int i = 0; i < 400 * 300; ++i) image->GetPixels()[i] = 0xFF000000;
        platform::Graphics g(image.get());
        mManager.DrawScreen(g);
        return image;
    };
    for (int i = 0; i < 11; ++i) frame();
    std::unique_ptr<platform::Image> half = draw();
    EXPECT_TRUE(Near(half->GetPixel(105, 55), 0, 0, 127)) << std::hex << half->GetPixel(105, 55);

    // Far more frames than the rest of the fade needs, so the blue is at full strength.
    for (int i = 0; i < 30; ++i) frame();
    std::unique_ptr<platform::Image> shown = draw();
    EXPECT_TRUE(Near(shown->GetPixel(105, 55), 0, 0, 255)) << std::hex << shown->GetPixel(105, 55);
    // The panel, created at half alpha, over the blue.
    EXPECT_TRUE(Near(shown->GetPixel(125, 75), 128, 0, 127)) << std::hex << shown->GetPixel(125, 75);
    EXPECT_TRUE(Near(shown->GetPixel(50, 20), 0, 0, 0));  // outside
    // The last pixel inside: the dialog covers x 100 to 299 and y 50 to 199, so (300, 200) is the
    // first one outside.
    EXPECT_TRUE(Near(shown->GetPixel(299, 199), 0, 0, 255));
    EXPECT_TRUE(Near(shown->GetPixel(300, 200), 0, 0, 0));
    EXPECT_TRUE(Near(shown->GetPixel(135, 165), 0, 0, 255));  // the hidden confirmation draws nothing

    mMain.Hide();
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_FALSE(mMain.IsVisible());
    // A hidden dialog gives its textures back, so the use counts return to zero for its own blue
    // and for the red of the panel inside it.
    EXPECT_EQ(mTextures->GetUseCount("blue"), 0);
    EXPECT_EQ(mTextures->GetUseCount("red"), 0);
    std::unique_ptr<platform::Image> hidden = draw();
    EXPECT_TRUE(Near(hidden->GetPixel(105, 55), 0, 0, 0));
}

}  // namespace
