/*
 * Walks a conversation dialog through its lines and checks what the player sees and when the
 * tutorial is told that play begins. The dialog is built from an XML layout after its textures are
 * loaded, is given two speakers with five lines between them, and moves on by clicks. The tests
 * read its state from the current line, the texture behind the face, its visibility and the use
 * counts of the face textures. The calls recorded by the test tutorial show whether closing the
 * dialog started play.
 */
#include "game/screens/ingame/ingame_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/textures/texture_manager.h"
#include "game/game.h"
#include "platform/widgets/widget_manager.h"
#include "support/data_folder_fixture.h"
#include "support/test_tutorial.h"
#include "ui/button.h"

namespace {

constexpr const char* kLayout = R"(<root>
  <texture id="face_blank" file="blank.png"/>
  <texture id="face_cook" file="cook.png"/>
  <texture id="face_rider" file="rider.png"/>
  <element type="dialog" name="dialogs" x="0" y="400" width="1024" height="368" visible="false">
    <element type="dialog" name="face" x="10" y="10" width="218" height="289" visible="true">
      <texture id="normal" texture="face_blank" width="218" height="289"/>
    </element>
    <element type="button" name="dialogFaceName" x="240" y="10" width="300" height="30" visible="true"/>
    <element type="button" name="dialogText" x="240" y="50" width="700" height="200" visible="true"/>
    <element type="button" name="next_buton" x="800" y="300" width="100" height="40" visible="true"/>
    <element type="button" name="skip_buton" x="910" y="300" width="100" height="40" visible="true"/>
  </element>
</root>)";

class IngameDialogTest : public DataFolderTest {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // The layout's texture entries name these files, so they have to be on disk before Load
        // runs.
        for (const char* file : {"blank.png", "cook.png", "rider.png"})
            WritePng(file, 218, 289, [](int, int) { return 0xFF808080u; });
        XmlNode root = Root(kLayout);
        mTextures->Load(root);
        mDialog = std::make_unique<QCIngameDialog>(root);
        mManager.AddWidget(mDialog.get());
        // Two faces with 2 and 3 lines.
        mConversation = {{"face_cook", "name_cook", {"line_a", "line_b"}},
                         {"face_rider", "name_rider", {"line_c", "line_d", "line_e"}}};
    }
    // The manager was given a plain pointer, so the dialog leaves it before being destroyed.
    void TearDown() override {
        mManager.RemoveWidget(mDialog.get());
        mDialog.reset();
        DataFolderTest::TearDown();
    }
    QCButton* Child(const char* name) { return dynamic_cast<QCButton*>(mDialog->FindChild(name, false)); }
    // Reads the texture name from the first frame of the face's background; a frame without an
    // entry gives "-", so the comparison fails instead of following a null pointer.
    std::string FaceTexture() {
        auto* face = dynamic_cast<QCDialog*>(mDialog->FindChild("face", false));
        const TextureEntry* entry = face->GetBackground().GetFrame(0)->GetTexture().GetEntry();
        return entry ? entry->name : "-";
    }

    ScopedService<TextureManager> mTextures;
    TestTutorial mTutorial;
    // Members are built from top to bottom, so the game exists before the slot below installs
    // mTutorial, and the slot is undone before the game goes.
    QCGame_FrostelCasual mGame{XmlNode()};
    // The test's tutorial over the game's own.
    ServiceInstall<QITutorial> mTutorialSlot{&mTutorial};
    platform::WidgetManager mManager{1024, 768};
    std::unique_ptr<QCIngameDialog> mDialog;
    Conversation mConversation;
};

TEST_F(IngameDialogTest, LinesRunThroughTheFacesAndTheFifthClickEndsTheOpening) {
    mDialog->StartConversation(mConversation, true);
    EXPECT_TRUE(mDialog->IsVisible());
    EXPECT_TRUE(mDialog->IsOpening());
    const struct {
        // Lines are counted across faces: the cook's two are 0 and 1, the rider's three are 2 to
        // 4.
        size_t line;
        const char* face;
    } shown[] = {{0, "face_cook"}, {1, "face_cook"}, {2, "face_rider"}, {3, "face_rider"}, {4, "face_rider"}};
    for (const auto& s : shown) {
        EXPECT_EQ(mDialog->GetCurrentLine(), s.line);
        EXPECT_EQ(FaceTexture(), s.face) << s.line;
        EXPECT_TRUE(mDialog->IsVisible()) << s.line;
        EXPECT_TRUE(mTutorial.begun.empty());
        // Clicks alternate between a press on the dialog and its next button.
        if (s.line % 2 == 0)
            mDialog->MouseDown(5, 5, 1);
        else
            mDialog->OnButtonClick(Child("next_buton"));
    }
    EXPECT_FALSE(mDialog->IsVisible());
    EXPECT_EQ(mTutorial.begun.size(), 1u);  // play began once
    // Hiding again tells the game nothing more.
    mDialog->ApplyVisibility(true);
    mDialog->ApplyVisibility(false);
    EXPECT_EQ(mTutorial.begun.size(), 1u);
    // The face shows its texture while on screen only.
    EXPECT_EQ(mTextures->GetUseCount("face_rider"), 0);
}

TEST_F(IngameDialogTest, LinePastTheEndOrAnEmptyConversationIsRefused) {
    mDialog->StartConversation(mConversation, false);
    EXPECT_TRUE(mDialog->ShowLine(4));
    EXPECT_FALSE(mDialog->ShowLine(5));
    EXPECT_EQ(mDialog->GetCurrentLine(), 4u);
    mDialog->Hide();
    EXPECT_TRUE(mTutorial.begun.empty());  // a closing conversation does not begin play

    // With no lines the dialog still opens, and the first click closes it and begins play, because
    // this conversation is an opening.
    mDialog->StartConversation({}, true);
    EXPECT_FALSE(mDialog->ShowLine(0));
    EXPECT_TRUE(mDialog->IsVisible());
    mDialog->MouseDown(5, 5, 1);
    EXPECT_FALSE(mDialog->IsVisible());
    EXPECT_EQ(mTutorial.begun.size(), 1u);
}

TEST_F(IngameDialogTest, SkipEndsTheConversationAsIfItHadRunOut) {
    mDialog->StartConversation(mConversation, true);
    // The face on screen holds one use of its texture, which skipping has to give back.
    EXPECT_EQ(mTextures->GetUseCount("face_cook"), 1);
    mDialog->OnButtonClick(Child("skip_buton"));
    EXPECT_FALSE(mDialog->IsVisible());
    EXPECT_EQ(mTutorial.begun.size(), 1u);
    EXPECT_EQ(mTextures->GetUseCount("face_cook"), 0);
}

}  // namespace
