/*
 * Sends each menu button to its screen through the screen host and keeps the player's name label
 * current. Career, endless and options pass CheckProfile first, which opens the name input when no
 * profile exists; the input's close hook then leads back to RefreshUserName. Quitting takes two
 * events: the exit button brings up the confirm dialog, which later arrives as the sender with its
 * answer.
 */
#include "game/screens/menus/board_main_menu.h"

#include <memory>

#include "engine/engine.h"
#include "engine/settings/pref.h"
#include "game/screens/endless/board_choice_infinity.h"
#include "game/screens/menus/board_confirm.h"
#include "game/screens/screen_host.h"
#include "game/screens/screen_interfaces.h"
#include "ui/text.h"

QCBoard_MainMenu::QCBoard_MainMenu(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    auto choice = std::make_unique<QCBoard_ChoiceInfinity>(uiRoot);
    LoadByName(uiRoot, "main_menu", {"career_button", "exit_button"});
    choice->ApplyVisibility(false);
    // The pointer is moved away here, so later code reaches the dialog through mEndlessChoice. It
    // is hidden beforehand so that it does not appear with the menu.
    mEndlessChoice = AddChild("choice_unless", std::move(choice));
}

void QCBoard_MainMenu::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    // Each row ties a layout name to the member that receives the child. Names outside the table
    // are ignored, and a new button needs a row here.
    const struct {
        const char* name;
        QCCandyWidget** slot;
    } buttons[] = {
        {"career_button", &mCareer},   {"unless_game_button", &mEndless}, {"exit_button", &mExit},
        {"options_button", &mOptions}, {"profile_button", &mProfile},     {"achi_button", &mAchievements},
        {"help_button", &mHelp},       {"score_button", &mScores},        {"confirm", &mConfirm},
    };
    for (const auto& button : buttons)
        if (name == button.name) *button.slot = child;
}

namespace {

// The name input's close hook: the menu shows the name of the player it made.
void refreshMainMenuUserName(QCCandyWidget* dialog) {
    // The hook gets only the dialog that closed, so it has to find the menu through the host.
    QIScreenHost* host = GetScreenHost();
    auto* menu = host ? dynamic_cast<QCBoard_MainMenu*>(host->GetScreen(QIScreenHost::kMainMenu)) : nullptr;
    if (menu) menu->RefreshUserName();
}

}  // namespace

void QCBoard_MainMenu::RefreshUserName() {
    mUserName = dynamic_cast<QCText*>(FindChild("user_name", true));
    QIScreenHost* host = GetScreenHost();
    if (mUserName && host) mUserName->SetLabel(host->GetPref().GetPlayerName());
}

void QCBoard_MainMenu::OnBeforeShow() {
    RefreshUserName();
    QIScreenHost* host = GetScreenHost();
    if (host && host->GetPref().GetProfileCount() == 0) CheckProfile();
}

bool QCBoard_MainMenu::CheckProfile() {
    RefreshUserName();
    QIScreenHost* host = GetScreenHost();
    if (!host || host->GetPref().GetProfileCount() > 0) return true;
    QCCandyWidget* input = host->MoveScreenUnder(this, "input_name", QIScreenHost::kInputName);
    if (input) {
        // The first player has to be named, so cancel is switched off. The profile screen switches
        // it on again when it opens the same input.
        if (QCCandyWidget* cancel = input->FindChild("btn_cancel", true)) cancel->SetDisabled(true);
        if (auto* nameInput = dynamic_cast<QINameInput*>(input))
            nameInput->SetCloseHook(refreshMainMenuUserName);
    }
    // Failure drops the click that led here: once the name is entered, the player has to press the
    // button again.
    return false;
}

void QCBoard_MainMenu::OnButtonClick(platform::Widget* sender) {
    QIScreenHost* host = GetScreenHost();
    if (!sender || !host) return QCDialog::OnButtonClick(sender);
    auto show = [host](QIScreenHost::Screen screen) {
        if (QCCandyWidget* widget = host->GetScreen(screen)) widget->Show();
    };
    if (sender == mCareer) {
        // The check comes before Hide so that the menu is still there to hold the name input.
        if (!CheckProfile()) return;
        Hide();
        show(QIScreenHost::kCareer);
    } else if (sender == mEndless) {
        if (CheckProfile()) show(QIScreenHost::kInfinity);
    } else if (sender == mOptions) {
        if (CheckProfile()) host->MoveScreenUnder(this, "options", QIScreenHost::kOptions);
    } else if (sender == mProfile) {
        show(QIScreenHost::kProfiles);
    } else if (sender == mAchievements) {
        show(QIScreenHost::kAchievementWindow);
    } else if (sender == mScores) {
        if (QCCandyWidget* own = FindChild("hiscore", false))
            own->Show();
        else
            host->MoveScreenUnder(this, "hiscore", QIScreenHost::kHiScore);
    } else if (sender == mHelp) {
        host->MoveScreenUnder(this, "help", QIScreenHost::kHelp);
    } else if (sender == mExit) {
        // The dialog is remembered here because its answer comes back as a later event with
        // mConfirm as the sender.
        mConfirm = host->MoveScreenUnder(this, "confirm", QIScreenHost::kConfirm);
    } else if (sender == mConfirm && mConfirm) {
        auto* confirm = dynamic_cast<BBoard_Confirm*>(mConfirm);
        if (!confirm || !confirm->IsYes()) return;
        Hide();
        if (QCEngine* engine = GetEngine()) engine->Shutdown();
    } else {
        QCDialog::OnButtonClick(sender);
    }
}
