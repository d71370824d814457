/*
 * Turns clicks on the pause menu's buttons into calls on the dialog that owns it, or into other
 * screens shown under it. The constructor builds the menu and its questions from the layouts, and
 * each show looks up the owner again. A question's answer arrives as another click with the
 * question itself as the sender, so OnButtonClick handles both the button that asks and the
 * question that replies.
 */
#include "game/screens/ingame/board_pause.h"

#include "game/hud/hud_interfaces.h"
#include "game/screens/menus/board_confirm.h"
#include "game/screens/screen_host.h"
#include "platform/log.h"
#include "world/board_game.h"

namespace {

// The dialog of that name when cfg\ui.xml has it; else, logged, the fallback (empty for none).
std::string layoutOr(XmlNode uiRoot, const std::string& name, const std::string& fallback) {
    // A name equal to its fallback needs no lookup: there is nothing else to fall back on.
    if (name == fallback || FindDialogElement(uiRoot, name)) return name;
    platform::LogLine(
        "pause menu: cfg\\ui.xml has no dialog \"" + platform::Printable(name) + "\"; " +
        (fallback.empty() ? std::string("the application's is used") : "\"" + fallback + "\" is used"));
    return fallback;
}

}  // namespace

BBoard_Pause::BBoard_Pause(XmlNode uiRoot, QCCandyWidget* parent, const std::string& layout)
    : QCDialog(parent) {
    XmlNode description = FindDialogElement(uiRoot, layoutOr(uiRoot, layout, kLayout));
    if (description) Load(description);
    std::string restart = "confirm_restart", exit;
    ReadAttributeString(description, "restart_layout", restart);
    ReadAttributeString(description, "exit_layout", exit);
    auto confirm =
        std::make_unique<BBoard_Confirm>(uiRoot, layoutOr(uiRoot, restart, "confirm_restart"), this);
    confirm->ApplyVisibility(false);
    mRestartConfirm = AddChild("confirm_restart", std::move(confirm));
    // The empty fallback turns a missing exit layout into an empty name, so mOwnExitConfirm stays
    // false and leaving asks the application's question.
    if (exit.empty() || layoutOr(uiRoot, exit, "").empty()) return;
    auto own = std::make_unique<BBoard_Confirm>(uiRoot, exit, this);
    own->ApplyVisibility(false);
    mConfirm = AddChild("confirm", std::move(own));
    // mConfirm can also hold the application's question, so this flag, not the pointer, tells
    // whose it is.
    mOwnExitConfirm = true;
}

void BBoard_Pause::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    const struct {
        const char* name;
        QCCandyWidget** slot;
    } children[] = {
        {"continue_button", &mContinue}, {"restart_button", &mRestart}, {"records_button", &mRecords},
        {"options_button", &mOptions},   {"help_button", &mHelp},       {"exit_button", &mExit},
        {"confirm", &mConfirm},
    };
    for (const auto& entry : children)
        if (name == entry.name) *entry.slot = child;
}

void BBoard_Pause::OnBeforeShow() {
    // Cleared first, since the loop stops at once when mOwner is set and would keep the old owner.
    mOwner = nullptr;
    for (QCCandyWidget* w = GetParentWidget(); w && !mOwner; w = w->GetParentWidget())
        mOwner = dynamic_cast<QIPauseDialog*>(w);
}

void BBoard_Pause::moveUnder(const char* name, int screen) {
    if (QIScreenHost* host = GetScreenHost()) host->MoveScreenUnder(this, name, QIScreenHost::Screen(screen));
}

void BBoard_Pause::OnButtonClick(platform::Widget* sender) {
    if (!sender) return;
    if (sender == mContinue) {
        Hide();
        if (mOwner) mOwner->Resume();
        if (QCBoard_Game* board = GetGameBoard()) board->Resume();
    } else if (sender == mRestart) {
        if (mRestartConfirm) mRestartConfirm->Show();
    } else if (sender == mRestartConfirm) {
        // A no returns before Restart and Hide, so the pause menu stays up.
        if (!mRestartConfirm->IsYes()) return;
        if (mOwner) mOwner->Restart();
        Hide();
    } else if (sender == mRecords) {
        if (QCCandyWidget* own = FindChild("hiscore", false))
            own->Show();
        else
            moveUnder("hiscore", QIScreenHost::kHiScore);
    } else if (sender == mOptions) {
        moveUnder("options", QIScreenHost::kOptions);
    } else if (sender == mHelp) {
        moveUnder("help", QIScreenHost::kHelp);
    } else if (sender == mExit) {
        QIScreenHost* host = GetScreenHost();
        // The application's question is remembered in mConfirm when it is asked, so that its
        // answer is recognised by the branch below.
        if (mOwnExitConfirm)
            mConfirm->Show();
        else if (host)
            mConfirm = host->MoveScreenUnder(this, "confirm", QIScreenHost::kConfirm);
    } else if (sender == mConfirm) {
        // The cast fails for a question of another type, which then counts as a no: only an
        // answered yes leaves the level.
        auto* confirm = dynamic_cast<BBoard_Confirm*>(mConfirm);
        mConfirm->Hide();
        if (!confirm || !confirm->IsAnswered() || !confirm->IsYes()) return;
        Hide();
        if (mOwner) mOwner->ExitToMenu();
    } else {
        QCDialog::OnButtonClick(sender);
    }
}
