/*
 * Exercises the two kinds of tutorial dialog inside a loaded widget tree: one follows a named
 * sibling and handles button clicks, the other can hide when the mouse is released over it. The
 * fixture loads the layout into a host dialog and puts that host under a widget manager, so a
 * frame update reaches the dialogs through their parent. Clicks travel the other way, from dialog
 * to host, and the recording tutorial service and the host's counter show where they ended.
 */
#include "game/hud/tutorial_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/services.h"
#include "platform/widgets/widget_manager.h"
#include "support/log_capture.h"
#include "support/test_tutorial.h"
#include "support/xml_text.h"
#include "ui/button.h"

namespace {

// A parent that, like the HUD, raises the tutorial button's event for every "tutorial_button" that
// reaches it, and counts the other clicks.
class Host : public QCDialog {
  public:
    using QCDialog::QCDialog;
    void OnButtonClick(platform::Widget* sender) override {
        auto* candy = dynamic_cast<QCCandyWidget*>(sender);
        if (candy && candy->GetName() == "tutorial_button")
            RaiseTutorialEvent(kEventTutorialButton);
        else
            ++others;
    }
    int others = 0;
};

constexpr const char* kLayout = R"(<root>
  <element type="dialog" name="host" x="0" y="0" width="800" height="600" visible="true">
    <element type="dialog" name="machine" x="100" y="200" width="50" height="50" visible="true"/>
    <element type="tutorial_dialog" name="tip" x="0" y="0" width="200" height="100" visible="true"
             pursued="machine" pursued_offset_x="20" pursued_offset_y="-5">
      <element type="button" name="tutorial_button" x="10" y="60" width="80" height="30" visible="true"/>
      <element type="button" name="other" x="100" y="60" width="80" height="30" visible="true"/>
    </element>
    <element type="tutorial_dialog" name="lost" x="7" y="8" width="200" height="100" visible="true"
             pursued="no_such_widget"/>
    <element type="tutorial" name="note" x="300" y="300" width="100" height="50" visible="true"
             clickhide="true"/>
    <element type="tutorial" name="sticky" x="300" y="400" width="100" height="50" visible="true"/>
  </element>
</root>)";

class TutorialDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The types are registered before the layout is loaded, since the layout asks for them by
        // name. The pointers fetched afterwards stay owned by the host, and a failed lookup or
        // cast ends the test here instead of in its body.
        QCTutorialDialog::RegisterWidgetTypes();
        mHost.LoadByName(mXml.Root(kLayout), "host");
        mManager.AddWidget(&mHost);
        tip = dynamic_cast<QCTutorialDialog*>(mHost.FindChild("tip", false));
        lost = dynamic_cast<QCTutorialDialog*>(mHost.FindChild("lost", false));
        note = dynamic_cast<BCTutorialDialog*>(mHost.FindChild("note", false));
        sticky = dynamic_cast<BCTutorialDialog*>(mHost.FindChild("sticky", false));
        machine = mHost.FindChild("machine", false);
        ASSERT_TRUE(tip && lost && note && sticky && machine);
    }
    // The host is declared after the manager and so is destroyed before it; taking it out first
    // leaves the manager no pointer to a dead widget.
    void TearDown() override { mManager.RemoveWidget(&mHost); }

    LogCapture mLog;
    XmlText mXml;
    TestTutorial mTutorial;
    ServiceInstall<QITutorial> mTutorialSlot{&mTutorial};
    platform::WidgetManager mManager{1024, 768};
    Host mHost;
    QCTutorialDialog* tip = nullptr;
    QCTutorialDialog* lost = nullptr;
    BCTutorialDialog* note = nullptr;
    BCTutorialDialog* sticky = nullptr;
    QCCandyWidget* machine = nullptr;
};

TEST_F(TutorialDialogsTest, TutorialButtonRaisesItsEventOnceAndOtherButtonsGoUp) {
    // The host raises this same event for a tutorial button that reaches it, so a dialog that both
    // raised the event and passed the click up would give a count of 2.
    tip->OnButtonClick(tip->FindChild("tutorial_button", false));
    EXPECT_EQ(mTutorial.Count(kEventTutorialButton), 1);
    EXPECT_EQ(mHost.others, 0);
    tip->OnButtonClick(tip->FindChild("other", false));
    EXPECT_EQ(mTutorial.Count(kEventTutorialButton), 1);
    EXPECT_EQ(mHost.others, 1);
}

TEST_F(TutorialDialogsTest, DialogKeepsItsOffsetFromTheWidgetItFollows) {
    EXPECT_EQ(tip->GetPursued(), "machine");
    ASSERT_EQ(tip->GetFollowed(), machine);
    const struct { int x, y; } moves[] = {{100, 200}, {340, 120}, {-30, 700}};
    for (const auto& move : moves) {
        // With offsets 20 and -5 the dialog lands at (120, 195), (360, 115) and (-10, 695).
        machine->SetPos(move.x, move.y);
        mManager.UpdateFrame();
        EXPECT_EQ(tip->GetLogicalRect().x, move.x + 20);
        EXPECT_EQ(tip->GetLogicalRect().y, move.y - 5);
    }
    // Hidden it stays where it is.
    tip->ApplyVisibility(false);
    // The dialog still stands at -10 from the last move, -30 + 20; had it followed while hidden, x
    // would be 20.
    machine->SetPos(0, 0);
    mManager.UpdateFrame();
    EXPECT_EQ(tip->GetLogicalRect().x, -10);
    // A followed widget that leaves the parent is let go.
    tip->ApplyVisibility(true);
    // Holding the returned pointer keeps the widget alive, so the dialog lets go because the
    // widget left the parent, not because it was destroyed.
    std::unique_ptr<QCCandyWidget> gone = mHost.DetachChild(machine);
    mManager.UpdateFrame();
    EXPECT_EQ(tip->GetFollowed(), nullptr);
    EXPECT_EQ(tip->GetLogicalRect().x, -10);

    // A name that is not there: the dialog stays put.
    EXPECT_EQ(lost->GetFollowed(), nullptr);
    EXPECT_EQ(lost->GetLogicalRect().x, 7);
    EXPECT_EQ(lost->GetLogicalRect().y, 8);
}

TEST_F(TutorialDialogsTest, ClickHideDialogHidesWhenReleasedOverIt) {
    EXPECT_TRUE(note->HidesOnClick());
    EXPECT_FALSE(sticky->HidesOnClick());
    // Mouse positions are relative to the dialog, which is 100 wide: x = 150 misses it, while (10,
    // 10) hits although the dialog stands at (300, 300).
    note->MouseUp(150, 10, 1);  // released outside
    EXPECT_TRUE(note->IsVisible());
    note->MouseUp(10, 10, 1);
    EXPECT_FALSE(note->IsVisible());
    sticky->MouseUp(10, 10, 1);
    EXPECT_TRUE(sticky->IsVisible());
}

}  // namespace
