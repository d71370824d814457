/*
 * Closes an endless run with its counts and offers another go or the menu. OnBeforeShow reads the
 * board's results, so the level must still be loaded when the dialog is shown. The play button
 * restarts that level, while the back button unloads it and brings the menu back; a failed restart
 * ends in the same way as the back button.
 */
#include "game/screens/endless/board_infinity_debrif.h"

#include <iterator>

#include "engine/settings/pref.h"
#include "game/game.h"
#include "game/screens/screen_host.h"
#include "platform/log.h"
#include "platform/utf.h"
#include "ui/text.h"

namespace {

// The order follows the Child enum, because a name's index is its slot in mChildren. The
// constructor checks only that the counts agree.
constexpr const char* kChildNames[] = {
    "back_button", "play_button", "food_score", "toy_score", "money_score", "bike_score", "stage_score",
};

}  // namespace

QBoard_InfinityDebrif::QBoard_InfinityDebrif(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    static_assert(std::size(kChildNames) == kChildCount);
    LoadByName(uiRoot, "infinity_debrif", {"back_button", "play_button"});
}

void QBoard_InfinityDebrif::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    for (int i = 0; i < kChildCount; ++i)
        if (name == kChildNames[i]) mChildren[i] = child;
}

void QBoard_InfinityDebrif::setCount(Child child, int32_t count) {
    if (auto* text = dynamic_cast<QCText*>(mChildren[child]))
        text->SetLabel(platform::Utf8ToUtf16(std::to_string(count)));
}

void QBoard_InfinityDebrif::OnBeforeShow() {
    QCBoard_Game* board = GetGameBoard();
    // Without a board no high score is entered and the labels keep their earlier texts.
    if (!board) return;
    // The score goes in on each showing, so showing the dialog twice for one run enters the money
    // twice.
    if (QIScreenHost* host = GetScreenHost()) host->GetPref().AddHiscore(kHiscoreTable, board->GetMoney());
    const auto& results = board->GetResults();
    setCount(kMoney, results[QCGame_FrostelCasual::kMoneyEarned]);
    setCount(kToy, results[QCGame_FrostelCasual::kBoxProducts]);
    setCount(kBike, results[QCGame_FrostelCasual::kGroupOrders]);
    setCount(kFood, results[QCGame_FrostelCasual::kSeatedServed]);
    setCount(kStage, results[QCGame_FrostelCasual::kStagesReached]);
}

// Accepts a null board: the unloading is skipped and the menu still comes up. The background is
// shown before the main menu.
void QBoard_InfinityDebrif::leaveForMenu(QCBoard_Game* board) {
    if (board) {
        board->UnloadLevel();
        board->Hide();
    }
    if (QIScreenHost* host = GetScreenHost())
        for (QIScreenHost::Screen screen : {QIScreenHost::kMenuBackground, QIScreenHost::kMainMenu})
            if (QCCandyWidget* widget = host->GetScreen(screen)) widget->Show();
}

void QBoard_InfinityDebrif::OnButtonClick(platform::Widget* sender) {
    QCBoard_Game* board = GetGameBoard();
    if (sender && sender == mChildren[kBack]) {
        Hide();
        leaveForMenu(board);
    } else if (sender && sender == mChildren[kPlay]) {
        Hide();
        // The name is copied before the restart, because the message after a failed restart still
        // needs it.
        std::string levelId = board ? board->GetLevelName() : std::string();
        // A café that does not load again would leave an empty board.
        if (board && !board->RestartLevel()) {
            platform::LogLine("endless: " + levelId + " could not be played again; back to the main menu");
            leaveForMenu(board);
        }
    }
    // Clicks on back and play reach the base handler as well, after their own work is done.
    QCDialog::OnButtonClick(sender);
}
