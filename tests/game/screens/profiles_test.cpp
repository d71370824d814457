// The profile screen, the name input and the difficulty dialog on a settings folder of their own:
// creating, paging, selecting and deleting players, the names a player may type, and the choice
// the difficulty dialog stores and reports.
#include "game/screens/menus/board_profiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/save_file.h"
#include "engine/settings/pref.h"
#include "engine/text/text_variables.h"
#include "game/screens/menus/board_confirm.h"
#include "game/screens/menus/board_input_name.h"
#include "game/screens/menus/board_profile_dif.h"
#include "game/screens/screen_interfaces.h"
#include "support/data_folder_fixture.h"
#include "support/test_screens.h"
#include "support/user_folders.h"
#include "ui/button.h"
#include "ui/edit_widget.h"
#include "ui/text.h"

namespace {

namespace fs = std::filesystem;

// Every list row is a pair of buttons, select_line_N for the chosen player and list_line_N for the
// others, with N from 1 to 5. The delete question, the name input, the difficulty choice and the
// error message are dialogs of their own beside the profile screen.
constexpr const char* kLayouts = R"(<root>
  <element type="dialog" name="profiles" x="0" y="0" width="1024" height="768">
    <element type="button" name="create_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="delete_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="select_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="exit_button" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="button_up" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="button_down" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="text" name="player_text" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="list_line_1" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="list_line_2" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="list_line_3" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="list_line_4" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="list_line_5" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="select_line_1" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="select_line_2" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="select_line_3" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="select_line_4" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="select_line_5" x="0" y="0" width="10" height="10" visible="true"/>
  </element>
  <element type="dialog" name="confirm_delete" x="0" y="0" width="100" height="100">
    <element type="button" name="ok_buton" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="cancel_buton" x="0" y="0" width="10" height="10" visible="true"/>
  </element>
  <element type="dialog" name="input_name" x="0" y="0" width="100" height="100">
    <element type="button" name="btn_ok" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="btn_cancel" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="edit" name="edit_box" x="0" y="0" width="90" height="20" visible="true"/>
  </element>
  <element type="dialog" name="difficult" x="0" y="0" width="100" height="100">
    <element type="button" name="easy" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="normal" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="hard" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="tutor_on_btn" x="0" y="0" width="10" height="10" visible="true"/>
    <element type="button" name="tutor_off_btn" x="0" y="0" width="10" height="10" visible="true"/>
  </element>
  <element type="dialog" name="confirm_profile_error" x="0" y="0" width="100" height="100">
    <element type="button" name="ok_buton" x="0" y="0" width="10" height="10" visible="true"/>
  </element>
</root>)";

// A parent for the difficulty dialog that counts how often it is told of a choice, so a missing or
// doubled report shows up as a wrong number.
class Receiver : public QCDialog, public QIDifficultDialogReceiver {
  public:
    int chosen = 0;
    void OnDifficultyChosen() override { ++chosen; }
};

// Runs the profile screen against real profile files in a private folder. The tests compare three
// views of the players: the rows on screen, the list and current player in the options, and the
// names stored inside the files.
class ProfilesTest : public DataFolderTest {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        std::string path;
        // Makes the settings folder the profile files go to; Load and CreateProfile below work
        // inside it.
        ASSERT_TRUE(BuildSettingsPath(path));
        pref().Load();
        XmlNode ui = Root(kLayouts);
        mProfiles = std::make_unique<QCBoard_Profiles>(ui);
        auto input = std::make_unique<BBoard_InputName>(ui);
        auto error = std::make_unique<BBoard_Confirm>(ui, "confirm_profile_error");
        mInput = input.get();
        mError = error.get();
        // The casts give the three screens one common type, which the braced list needs.
        for (QCCandyWidget* screen :
             {(QCCandyWidget*)mProfiles.get(), (QCCandyWidget*)mInput, (QCCandyWidget*)mError})
            screen->ApplyVisibility(false);
        // The host looks screens up here by id, while the two dialogs are owned through held. The
        // plain pointers stay valid over the move.
        mScreens.screens = {{QIScreenHost::kProfiles, mProfiles.get()},
                            {QIScreenHost::kInputName, mInput},
                            {QIScreenHost::kConfirmProfileError, mError}};
        mScreens.held[QIScreenHost::kInputName] = std::move(input);
        mScreens.held[QIScreenHost::kConfirmProfileError] = std::move(error);
    }
    void TearDown() override {
        // The profile screen is destroyed before the held dialogs, and both before the base class
        // removes the data folder.
        mProfiles.reset();
        mScreens.held.clear();
        DataFolderTest::TearDown();
    }
    QCPref& pref() { return mScreens.pref; }

    // Calls the handler directly, so disabled and hidden buttons can be clicked too. Several tests
    // rely on that to show that the screen refuses by itself and not just by greying a button out.
    void Click(QCDialog* dialog, const std::string& button) {
        QCCandyWidget* child = dialog->FindChild(button, true);
        ASSERT_NE(child, nullptr) << button;
        dialog->OnButtonClick(child);
    }
    // Sends the text key by key, so the edit box's own character filter and length limit apply,
    // unlike SetText.
    void Type(const std::u16string& text) {
        for (char16_t c : text) mInput->GetEditBox()->ProcessKey(0, c);
    }
    // A player made through the screen: create, the name typed, ok.
    void Create(const std::u16string& name) {
        Click(mProfiles.get(), "create_button");
        ASSERT_TRUE(mInput->IsVisible());
        // The name lands in an empty box, as the input was opened by the click above.
        Type(name);
        Click(mInput, "btn_ok");
    }
    bool Shown(const std::string& name) const { return mProfiles->FindChild(name, false)->IsVisible(); }
    bool Disabled(const std::string& name) const { return mProfiles->FindChild(name, false)->IsDisabled(); }
    // Rows count from 1. Whichever button of the pair is visible gives the label; with neither
    // shown the row is empty and reads "(none)".
    std::u16string Row(int row) const {
        for (const char* kind : {"select_line_", "list_line_"}) {
            auto* button = dynamic_cast<QCButton*>(mProfiles->FindChild(kind + std::to_string(row), false));
            if (button && button->IsVisible()) return button->GetLabel();
        }
        return u"(none)";
    }
    // The name stored inside a profile file, empty when it does not read.
    std::u16string FileOwner(const std::u16string& name) {
        std::vector<uint8_t> bytes;
        auto image = std::make_unique<ProfileImage>();
        if (!ReadSaveFile(GetProfilePath(name), kProfileSize, bytes) || !ReadProfileImage(bytes, *image))
            return {};
        return image->name;
    }

    // Declared first, so the private folders are there before the members that may use them and
    // are removed after them.
    ScopedUserFolders mUserFolders;
    ScopedService<TextVariables> mVariables;
    MovingScreens mScreens;
    ServiceInstall<QIScreenHost> mHost{&mScreens};
    std::unique_ptr<QCBoard_Profiles> mProfiles;
    BBoard_InputName* mInput = nullptr;
    BBoard_Confirm* mError = nullptr;
};

// 0 gives "PlayerA" and 14 gives "PlayerO", seven characters each, which is within the nine the
// input takes.
std::u16string NameOf(int i) {
    return u"Player" + std::u16string(1, char16_t(u'A' + i));
}

TEST_F(ProfilesTest, CreatesUpToFifteenPlayersAndRefusesTheSixteenth) {
    mProfiles->Show();
    for (int i = 0; i < QCBoard_Profiles::kMaxProfiles; ++i) {
        // The button must still be there before each of the fifteen, including the last, and go
        // away just after that one.
        ASSERT_TRUE(Shown("create_button")) << i;
        Create(NameOf(i));
        EXPECT_FALSE(mInput->IsVisible()) << i;
        // Creating a player also makes that player the current one.
        EXPECT_EQ(pref().GetPlayerName(), NameOf(i));
    }
    EXPECT_EQ(pref().GetProfileCount(), 15);
    EXPECT_FALSE(Shown("create_button"));
    // The limit holds below the screen as well: the name check and CreateProfile both refuse, and
    // no file is left behind.
    EXPECT_FALSE(IsNewProfileNameValid(pref(), u"Another"));
    EXPECT_FALSE(pref().CreateProfile(u"Another"));
    EXPECT_FALSE(fs::exists(GetProfilePath(u"Another")));
}

TEST_F(ProfilesTest, ShowsFivePlayersAtATimeAndPagesByOne) {
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(pref().CreateProfile(NameOf(i)));
    // Creating leaves the last player current, so the first is loaded to open the list at the top
    // with row 1 selected.
    ASSERT_TRUE(pref().LoadProfile(0));
    mProfiles->Show();
    EXPECT_EQ(mProfiles->GetFirst(), 0);
    EXPECT_EQ(mProfiles->GetSelected(), 0);
    EXPECT_TRUE(Disabled("button_up"));
    EXPECT_FALSE(Disabled("button_down"));
    EXPECT_EQ(Row(1), NameOf(0));
    EXPECT_TRUE(Shown("select_line_1"));
    EXPECT_FALSE(Shown("list_line_1"));
    // Seven players on five rows leave 0 to 2 as the possible first player. The repeated clicks at
    // each end go through the disabled button and must leave the list where it is.
    const struct {
        const char* button;
        int first;
        bool upDisabled;
        bool downDisabled;
    } steps[] = {{"button_down", 1, false, false}, {"button_down", 2, false, true},
                 {"button_down", 2, false, true},  {"button_up", 1, false, false},
                 {"button_up", 0, true, false},    {"button_up", 0, true, false}};
    for (const auto& step : steps) {
        Click(mProfiles.get(), step.button);
        EXPECT_EQ(mProfiles->GetFirst(), step.first) << step.button;
        EXPECT_EQ(Disabled("button_up"), step.upDisabled) << step.first;
        EXPECT_EQ(Disabled("button_down"), step.downDisabled) << step.first;
        // Rows count from 1 and players from 0: with the first at 2, row 5 shows player 2 + 5 - 1
        // = 6, "PlayerG".
        for (int row = 1; row <= QCBoard_Profiles::kRows; ++row)
            EXPECT_EQ(Row(row), NameOf(step.first + row - 1));
    }
    // The list is back at its start, so row 3 is player 2.
    Click(mProfiles.get(), "list_line_3");
    EXPECT_EQ(mProfiles->GetSelected(), 2);
    EXPECT_TRUE(Shown("select_line_3"));
    EXPECT_FALSE(Shown("select_line_1"));
}

TEST_F(ProfilesTest, FewerThanFivePlayersLeaveTheOtherRowsEmpty) {
    // Two players fill rows 1 and 2; there is nothing further down to page to.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(pref().CreateProfile(NameOf(i)));
    mProfiles->Show();
    EXPECT_EQ(Row(2), NameOf(1));
    for (int row = 3; row <= 5; ++row) EXPECT_EQ(Row(row), u"(none)") << row;
    EXPECT_TRUE(Disabled("button_down"));
}

TEST_F(ProfilesTest, DeletingKeepsEveryFileWithItsPlayerAndSwitchesOnlyADeletedCurrentPlayer) {
    const struct {
        const char* what;
        int current;
        int deleted;
        // Deleting somebody else keeps the current player. Deleting the current one hands over to
        // the player before, as from Carl to Bert, or to the new first when there is none before,
        // as from Anna to Bert.
        const char16_t* currentAfter;
    } cases[] = {
        {"the first while the last plays", 2, 0, u"Carl"},
        {"a middle one while the last plays", 2, 1, u"Carl"},
        {"the last one in use", 2, 2, u"Bert"},
        {"the middle one in use", 1, 1, u"Anna"},
        {"the last while the middle plays", 1, 2, u"Bert"},
        {"the first one in use", 0, 0, u"Bert"},
    };
    const std::u16string names[] = {u"Anna", u"Bert", u"Carl"};
    for (const auto& c : cases) {
        for (const auto& name : names) {
            if (pref().GetProfileCount() < 3) {
                ASSERT_TRUE(pref().CreateProfile(name)) << c.what;
            }
        }
        // Picks who plays in this case, since creating the three left Carl current.
        ASSERT_TRUE(pref().LoadProfile(c.current));
        mProfiles->Show();
        ASSERT_EQ(mProfiles->GetCurrent(), c.current);
        // Three players fit on one page, so the row is the index plus one.
        Click(mProfiles.get(), "list_line_" + std::to_string(c.deleted + 1));
        ASSERT_EQ(mProfiles->GetSelected(), c.deleted);
        Click(mProfiles.get(), "delete_button");
        ASSERT_TRUE(mProfiles->GetConfirmDelete()->IsVisible()) << c.what;
        // The question names its player through this text variable, so it has to be set to the
        // selected player by the time the dialog is open.
        EXPECT_EQ(mVariables->ExpandText(u"%terget_profile%"), names[c.deleted]) << c.what;
        Click(mProfiles->GetConfirmDelete(), "ok_buton");
        EXPECT_FALSE(mProfiles->GetConfirmDelete()->IsVisible());
        // Saving writes the current player to a file. If the index were not moved along with the
        // list, this would overwrite a neighbour, and the owner check below would find the wrong
        // name.
        pref().Save();

        EXPECT_EQ(pref().GetPlayerName(), c.currentAfter) << c.what;
        // The name held in memory and the name at the current index must agree. With Carl at 2 and
        // Anna deleted, the index has to drop to 1.
        EXPECT_EQ(pref().GetProfileName(pref().GetCurrentProfile()), c.currentAfter) << c.what;
        EXPECT_EQ(pref().GetProfileCount(), 2) << c.what;
        EXPECT_FALSE(fs::exists(GetProfilePath(names[c.deleted]))) << c.what;
        for (const auto& name : names)
            if (name != names[c.deleted]) {
                // The survivors' files must still hold their own names after the list closed up.
                EXPECT_EQ(FileOwner(name), name) << c.what;
            }
        EXPECT_EQ(mProfiles->GetSelected(), pref().GetCurrentProfile()) << c.what;
        mProfiles->Hide();
        // Back to three players in order for the next case.
        fs::remove(GetProfilePath(u"Anna"));
        fs::remove(GetProfilePath(u"Bert"));
        // The files are gone by now, yet DeleteProfile must still succeed for the listed players.
        // It takes index 0 until none are left, because the list closes up after each one.
        fs::remove(GetProfilePath(u"Carl"));
        while (pref().GetProfileCount() > 0) ASSERT_TRUE(pref().DeleteProfile(0));
    }
}

TEST_F(ProfilesTest, DeleteAsksFirstAndNoKeepsThePlayer) {
    ASSERT_TRUE(pref().CreateProfile(u"Anna"));
    ASSERT_TRUE(pref().CreateProfile(u"Bert"));
    mProfiles->Show();
    // No row was clicked: the screen opens with the current player selected, which is Bert, the
    // last one created.
    Click(mProfiles.get(), "delete_button");
    ASSERT_TRUE(mProfiles->GetConfirmDelete()->IsVisible());
    EXPECT_EQ(pref().GetProfileCount(), 2);
    Click(mProfiles->GetConfirmDelete(), "cancel_buton");
    EXPECT_FALSE(mProfiles->GetConfirmDelete()->IsVisible());
    EXPECT_EQ(pref().GetProfileCount(), 2);
    // Bert's file is read again, so a refusal that kept the list but lost the file would show.
    EXPECT_EQ(FileOwner(u"Bert"), u"Bert");
    EXPECT_EQ(pref().GetPlayerName(), u"Bert");
}

TEST_F(ProfilesTest, SelectLoadsTheChosenRowAndDoesNothingWithoutOne) {
    ASSERT_TRUE(pref().CreateProfile(u"Anna"));
    ASSERT_TRUE(pref().CreateProfile(u"Bert"));
    // A player that is none of the list: no row selected.
    pref().ResetProfile(u"unknown");
    pref().ClearCurrentProfile();
    mProfiles->Show();
    // An index of -1 means no row is chosen, because the player in memory is not in the list.
    ASSERT_EQ(mProfiles->GetSelected(), -1);
    // Both buttons act on the selection; without one they must neither close the screen nor open
    // the error or the delete question.
    Click(mProfiles.get(), "select_button");
    Click(mProfiles.get(), "delete_button");
    EXPECT_TRUE(mProfiles->IsVisible());
    EXPECT_FALSE(mError->IsVisible());
    EXPECT_FALSE(mProfiles->GetConfirmDelete()->IsVisible());
    EXPECT_EQ(pref().GetCurrentProfile(), -1);
    EXPECT_EQ(pref().GetProfileCount(), 2);

    // A chosen row is enough to go on: select now loads that player and closes the screen.
    Click(mProfiles.get(), "list_line_1");
    Click(mProfiles.get(), "select_button");
    EXPECT_FALSE(mProfiles->IsVisible());
    EXPECT_EQ(pref().GetCurrentProfile(), 0);
    EXPECT_EQ(pref().GetPlayerName(), u"Anna");
}

TEST_F(ProfilesTest, AProfileThatFailsToLoadShowsTheErrorDialog) {
    ASSERT_TRUE(pref().CreateProfile(u"Anna"));
    ASSERT_TRUE(pref().CreateProfile(u"Bert"));
    ASSERT_TRUE(pref().LoadProfile(0));
    // Half a file no longer matches the size that reading expects, so Bert stays in the list but
    // cannot be loaded.
    fs::resize_file(GetProfilePath(u"Bert"), kProfileSize / 2);
    mProfiles->Show();
    Click(mProfiles.get(), "list_line_2");
    Click(mProfiles.get(), "select_button");
    EXPECT_TRUE(mProfiles->IsVisible());
    ASSERT_TRUE(mError->IsVisible());
    EXPECT_EQ(mError->GetParentWidget(), mProfiles.get());
    // The error message names the player who failed, not the one who was playing before.
    EXPECT_EQ(mVariables->ExpandText(u"%profile_name%"), u"Bert");
    // After a failed load nobody is in use: Anna, who was playing, is not kept on, and the memory
    // holds the unnamed player.
    EXPECT_EQ(pref().GetPlayerName(), u"unknown");
    EXPECT_EQ(pref().GetCurrentProfile(), -1);
    EXPECT_EQ(mProfiles->GetSelected(), mProfiles->GetFirst());
    // With no current player a save has no file to go to. Anna's file must come through with her
    // own name and not that of the player in memory.
    pref().Save();
    EXPECT_EQ(FileOwner(u"Anna"), u"Anna");
}

// With no player in use a delete hands over to nobody. The player in use deleted, and the one who
// should take over does not load: the same as a player who fails to load when selected.
TEST_F(ProfilesTest, APlayerWhoFailsToTakeOverAfterADeleteShowsTheErrorDialog) {
    for (const char16_t* name : {u"Anna", u"Bert"}) ASSERT_TRUE(pref().CreateProfile(name));
    pref().ResetProfile(u"unknown");
    pref().ClearCurrentProfile();
    mProfiles->Show();
    Click(mProfiles.get(), "list_line_2");
    Click(mProfiles.get(), "delete_button");
    Click(mProfiles->GetConfirmDelete(), "ok_buton");
    // The delete itself goes through, but nobody is loaded in the deleted player's place, so no
    // error can arise.
    EXPECT_EQ(pref().GetProfileCount(), 1);
    EXPECT_EQ(pref().GetCurrentProfile(), -1);
    EXPECT_EQ(pref().GetPlayerName(), u"unknown");
    EXPECT_FALSE(mError->IsVisible());
    mProfiles->Hide();
    ASSERT_TRUE(pref().DeleteProfile(0));

    const struct {
        int current;  // deleted too
        // The player due to take over: Anna comes before the deleted Bert, and Bert is the new
        // first once Anna is gone.
        const char16_t* broken;
    } cases[] = {{1, u"Anna"}, {0, u"Bert"}};
    for (const auto& c : cases) {
        for (const char16_t* name : {u"Anna", u"Bert", u"Carl"}) ASSERT_TRUE(pref().CreateProfile(name));
        ASSERT_TRUE(pref().LoadProfile(c.current));
        // Damaged after the load above, so the failure comes at the handover and not earlier.
        fs::resize_file(GetProfilePath(c.broken), kProfileSize / 2);
        mProfiles->Show();
        // The screen opened on the current player, so this deletes the one in use without a row
        // being clicked.
        Click(mProfiles.get(), "delete_button");
        Click(mProfiles->GetConfirmDelete(), "ok_buton");
        // The delete stands even though the handover failed: three players became two, the broken
        // one still among them.
        EXPECT_EQ(pref().GetProfileCount(), 2) << c.current;
        EXPECT_EQ(pref().GetCurrentProfile(), -1) << c.current;
        EXPECT_EQ(pref().GetPlayerName(), u"unknown") << c.current;
        ASSERT_TRUE(mError->IsVisible()) << c.current;
        EXPECT_EQ(mVariables->ExpandText(u"%profile_name%"), c.broken) << c.current;
        EXPECT_EQ(mProfiles->GetSelected(), mProfiles->GetFirst()) << c.current;
        mError->Hide();
        mProfiles->Hide();
        while (pref().GetProfileCount() > 0) ASSERT_TRUE(pref().DeleteProfile(0));
    }
}

TEST_F(ProfilesTest, TheNameInputLetsThroughOnlyANewNameOfNineAllowedCharacters) {
    ASSERT_TRUE(pref().CreateProfile(u"Anna"));
    // Each row gives the keys typed, what the box keeps and whether ok is offered. "TenLetters"
    // loses its tenth character, the accented letter is dropped while the Cyrillic ones stay, and
    // "a/../b" shrinks to "ab". "anna" is new beside "Anna", since names are compared with their
    // case.
    const struct {
        const char16_t* typed;
        const char16_t* kept;
        bool valid;
    } cases[] = {
        {u"", u"", false},
        {u"Nine_Char", u"Nine_Char", true},
        {u"TenLetters", u"TenLetter", true},
        {u"\u0410\u043d\u044f", u"\u0410\u043d\u044f", true},
        {u"Zo\u00e9", u"Zo", true},
        {u"/", u"", false},
        {u"..", u"", false},
        {u"a/../b", u"ab", true},
        {u"\x01\x1f", u"", false},
        {u"Anna", u"Anna", false},
        {u"anna", u"anna", true},
    };
    mProfiles->Show();
    for (const auto& c : cases) {
        // Opening the input again must empty the box, or the text of the previous case would still
        // stand in front of the new one.
        Click(mProfiles.get(), "create_button");
        ASSERT_TRUE(mInput->IsVisible());
        // Cancel is offered because a player already exists.
        EXPECT_FALSE(mInput->FindChild("btn_cancel", false)->IsDisabled());
        Type(c.typed);
        EXPECT_EQ(mInput->GetEditBox()->GetText(), c.kept);
        EXPECT_EQ(mInput->FindChild("btn_ok", false)->IsDisabled(), !c.valid);
        Click(mInput, "btn_cancel");
        EXPECT_FALSE(mInput->IsVisible());
    }
    // Typing and cancelling must not create anybody.
    EXPECT_EQ(pref().GetProfileCount(), 1);
}

TEST_F(ProfilesTest, ANameSetAroundTheEditBoxIsRefusedAndNothingLeavesTheProfileFolder) {
    ASSERT_TRUE(pref().CreateProfile(u"Anna"));
    // A file of another player not listed yet.
    fs::copy_file(GetProfilePath(u"Anna"), GetProfilePath(u"Stray"));
    const std::u16string names[] = {u"", u"/", u"..", u"../up", u"a/b", u"a\\b", u"tab\t", u"Anna", u"Stray"};
    // The edit box cuts a longer text to its nine characters.
    EXPECT_FALSE(IsNewProfileNameValid(pref(), u"TenLetters"));
    mProfiles->Show();
    for (const auto& name : names) {
        // "Anna" is refused for being in the list and "Stray" for its file on disk, which a new
        // player of that name would write over.
        EXPECT_FALSE(IsNewProfileNameValid(pref(), name));
        Click(mProfiles.get(), "create_button");
        // SetText puts the whole name in without the key filter, so characters the keyboard could
        // not enter reach the dialog's own check.
        mInput->GetEditBox()->SetText(name, true);
        // The edit box passed as the sender makes the dialog look at its text again and set the ok
        // button.
        mInput->OnButtonClick(mInput->GetEditBox());
        EXPECT_TRUE(mInput->FindChild("btn_ok", false)->IsDisabled());
        // The click reaches the handler although ok is disabled, so the name has to be refused a
        // second time there.
        Click(mInput, "btn_ok");
        EXPECT_TRUE(mInput->IsVisible());
        Click(mInput, "btn_cancel");
    }
    EXPECT_EQ(pref().GetPlayerName(), u"Anna");
    // "../up" joined to the profile folder would end up as this file one level higher.
    EXPECT_FALSE(fs::exists(fs::path(GetProfileFolder()).parent_path() / "up.prf"));
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(GetProfileFolder()))
        files.push_back(entry.path().filename().string());
    // A folder is listed in no fixed order, so the names are sorted before being compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Anna.prf", "Stray.prf", "settings.ini"}));
}

// A settings folder that cannot be made: the new player plays this run from memory, so the name
// input, which the first player cannot cancel, still takes a name.
TEST_F(ProfilesTest, WithoutAProfileFolderTheNameInputStillTakesANewPlayer) {
    // A plain file sits where a folder is needed, once at the top of the data tree and once
    // further down, so making the settings folder fails at different depths.
    for (const char* blocked : {"data", "data/Corvantis/Pexlon/Gizmoworks"}) {
        fs::path file = mUserFolders.Data().parent_path() / blocked;
        // Clears what SetUp or the previous round made, since an existing folder would let
        // BuildSettingsPath succeed.
        fs::remove_all(mUserFolders.Data());
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "not a folder";
        std::string path;
        ASSERT_FALSE(BuildSettingsPath(path)) << blocked;
        EXPECT_TRUE(IsNewProfileNameValid(pref(), u"Anna")) << blocked;
        mInput->Show();
        Type(u"Anna");
        EXPECT_FALSE(mInput->FindChild("btn_ok", false)->IsDisabled()) << blocked;
        Click(mInput, "btn_ok");
        EXPECT_FALSE(mInput->IsVisible()) << blocked;
        // The player is in use although nothing could be written.
        EXPECT_EQ(pref().GetPlayerName(), u"Anna") << blocked;
        // The name is now taken through the list alone, as there is no file to find.
        EXPECT_FALSE(IsNewProfileNameValid(pref(), u"Anna")) << blocked;
        while (pref().GetProfileCount() > 0) ASSERT_TRUE(pref().DeleteProfile(0));
    }
}

TEST_F(ProfilesTest, TheNameInputCallsItsCloseHookOnceWhenItHides) {
    // The hook is a lambda without captures, so the counter has to be static. It is set to 0 here
    // because a static keeps its value when the test is repeated in one run.
    static int calls = 0;
    calls = 0;
    mInput->SetCloseHook([](QCCandyWidget*) { ++calls; });
    // Hiding an input that is already hidden is no closing, so the hook stays quiet.
    mInput->Hide();
    EXPECT_EQ(calls, 0);
    mInput->Show();
    Type(u"Emil");
    Click(mInput, "btn_ok");
    // Accepting a name hides the input and must report that once.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pref().GetPlayerName(), u"Emil");
    EXPECT_EQ(FileOwner(u"Emil"), u"Emil");
}

TEST_F(ProfilesTest, TheDifficultyDialogStoresTheChoiceAndTellsItsParent) {
    ASSERT_TRUE(pref().CreateProfile(u"Anna"));
    Receiver parent;
    // The parent owns the dialog, and the returned pointer is good as long as the parent lives.
    auto* dialog = parent.AddChild("difficult", std::make_unique<QCBoard_ProfileDif>(Root(kLayouts)));
    dialog->ApplyVisibility(false);
    // Hiding a dialog that was not open counts as no choice, so the parent hears nothing.
    dialog->Hide();
    EXPECT_EQ(parent.chosen, 0);
    dialog->Show();
    // A new player starts with the tutorial on, and the button shown names that state; clicking it
    // turns the tutorial off.
    EXPECT_TRUE(dialog->FindChild("tutor_on_btn", false)->IsVisible());
    EXPECT_FALSE(dialog->FindChild("tutor_off_btn", false)->IsVisible());
    Click(dialog, "tutor_on_btn");
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_FALSE(dialog->FindChild("tutor_on_btn", false)->IsVisible());
    EXPECT_TRUE(dialog->FindChild("tutor_off_btn", false)->IsVisible());
    // The tutorial switch leaves the dialog open and does not report; picking a difficulty closes
    // it and does.
    EXPECT_EQ(parent.chosen, 0);
    Click(dialog, "hard");
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_EQ(parent.chosen, 1);

    // Both are in the file.
    ASSERT_TRUE(pref().LoadProfile(0));
    // Loading replaced the profile in memory with the one on disk, so these values were saved.
    // Hard is stored as 3 and easy, further down, as 1.
    EXPECT_EQ(pref().GetProfile().difficult, 3);
    EXPECT_EQ(pref().GetProfile().tutorial, 0);
    // Opened again, the dialog takes the tutorial state from the profile, which now has it off.
    dialog->Show();
    EXPECT_TRUE(dialog->FindChild("tutor_off_btn", false)->IsVisible());
    Click(dialog, "tutor_off_btn");
    Click(dialog, "easy");
    // One report for each of the two difficulties picked; the two tutorial clicks added none.
    EXPECT_EQ(parent.chosen, 2);
    ASSERT_TRUE(pref().LoadProfile(0));
    EXPECT_EQ(pref().GetProfile().difficult, 1);
    EXPECT_EQ(pref().GetProfile().tutorial, 1);
}

}  // namespace
