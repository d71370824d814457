/*
 * Starts an endless café from its button. PlayCafe makes the level id, checks it against the
 * levels list, hides the screens in front and loads the level on the game board. The checks come
 * first, so an early refusal changes nothing on screen, while a failed load has to undo the
 * hiding.
 */
#include "game/screens/endless/board_infinity.h"

#include <cstdio>

#include "engine/engine.h"
#include "game/screens/screen_host.h"
#include "platform/log.h"
#include "world/board_game.h"

namespace {

// Index 0 is café 1, so a click on mCafes[i] plays café i + 1.
constexpr const char* kCafeButtons[QBoard_Infinity::kCafeCount] = {
    "infiniti_cafe01_button",
    "infiniti_cafe02_button",
    "infiniti_cafe03_button",
};

QCCandyWidget* menuBackground() {
    QIScreenHost* host = GetScreenHost();
    return host ? host->GetScreen(QIScreenHost::kMenuBackground) : nullptr;
}

}  // namespace

QBoard_Infinity::QBoard_Infinity(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "infinity", {"back_button"});
}

void QBoard_Infinity::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    if (name == "back_button") mBack = child;
    for (int i = 0; i < kCafeCount; ++i)
        if (name == kCafeButtons[i]) mCafes[i] = child;
}

std::string QBoard_Infinity::CafeLevelId(int cafe) {
    char id[16];
    // Café 2 gives "w02". The leading zero is fixed, so the pattern suits one-digit numbers.
    std::snprintf(id, sizeof id, "w0%d", cafe);
    return id;
}

bool QBoard_Infinity::PlayCafe(int cafe) {
    std::string levelId = CafeLevelId(cafe);
    // Without an application there is no levels list, and the board reads the id as its file.
    QCEngine* engine = GetEngine();
    if (engine && engine->GetLevelInfo(levelId).level_id.empty()) {
        platform::LogLine("endless: the level \"" + levelId + "\" of cafe " + std::to_string(cafe) +
                          " is not in the levels list; the choice stays on screen");
        return false;
    }
    QCBoard_Game* board = GetGameBoard();
    if (!board) {
        platform::LogLine("endless: there is no game board to play " + levelId + " on");
        return false;
    }
    Hide();
    // The background is optional and is kept in a variable, so that the same widget can be shown
    // again if the load fails.
    QCCandyWidget* menu = menuBackground();
    if (menu) menu->Hide();
    if (board->PlayLevel(levelId)) return true;
    // During a shut-down the level did not play either, but the screens are not brought back
    // because the application is closing.
    if (engine && engine->IsShuttingDown()) return false;
    platform::LogLine("endless: " + levelId + " did not load; back to the cafe choice");
    if (menu) menu->Show();
    Show();
    return false;
}

void QBoard_Infinity::OnButtonClick(platform::Widget* sender) {
    if (sender && sender == mBack) Hide();
    for (int i = 0; i < kCafeCount; ++i)
        if (sender && sender == mCafes[i]) PlayCafe(i + 1);
    QCDialog::OnButtonClick(sender);
}
