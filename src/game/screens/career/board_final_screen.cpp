#include "game/screens/career/board_final_screen.h"

#include "game/screens/screen_host.h"

BBoard_FinalScreen::BBoard_FinalScreen(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "final_screen");
}

void BBoard_FinalScreen::OnDialogMouseDown(QCDialog* sender, int x, int y, platform::MouseButton button,
                                           int clickCount) {
    // Once on its way out, a second press does not show the menu again.
    if (!IsVisible() || IsHidePending()) return;
    Hide();
    QIScreenHost* host = GetScreenHost();
    if (!host) return;
    for (QIScreenHost::Screen shown : {QIScreenHost::kMenuBackground, QIScreenHost::kMainMenu})
        if (QCCandyWidget* widget = host->GetScreen(shown)) widget->Show();
}
