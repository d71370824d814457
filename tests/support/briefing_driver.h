// For the tests that run the real program: a level starts behind its comic, when it has one, and its
// briefing, which the player closes with its continue button; its conversations open and close play.
#pragma once

#include <string>

#include "app/engine_bw.h"
#include "game/screens/career/board_comix.h"
#include "platform/test_driver.h"
#include "ui/candy_widget.h"

// A click on the centre of a widget, the mouse moved there a frame before; false once the program
// is closing.
inline bool ClickWidget(platform::TestDriver& driver, const platform::Widget* widget, int framesAfter = 2) {
    int x = widget->GetAbsX() + widget->GetWidth() / 2, y = widget->GetAbsY() + widget->GetHeight() / 2;
    driver.MouseMove(x, y);
    if (!driver.Step(1)) return false;
    driver.Click(x, y);
    return driver.Step(framesAfter);
}

// Waits for the briefing to fade in, clicks "continue_button" and waits for it to fade out, which
// lets the level go on towards play. False when no briefing is on screen or it does not close.
inline bool CloseBriefing(QCEngine_BW& engine, platform::TestDriver& driver) {
    QCCandyWidget* briefing = engine.GetScreen(QCEngine_BW::kBriefing);
    if (!briefing || !(briefing->IsVisible() || briefing->IsShowPending())) return false;
    QCCandyWidget* button = briefing->FindChild("continue_button", false);
    if (!button || !driver.Step(30) || !ClickWidget(driver, button)) return false;
    for (int i = 0; i < 60 && briefing->IsVisible(); ++i)
        if (!driver.Step(1)) return false;
    return !briefing->IsVisible();
}

// Reads a comic on screen to its end by mouse, page by page and balloon by balloon, then lets the
// frame that shows the briefing run. True at once when no comic is on screen; false when a page has
// no button that goes on, or the comic does not end.
inline bool ReadComic(QCEngine_BW& engine, platform::TestDriver& driver) {
    auto* comix = dynamic_cast<QCBoard_Comix*>(engine.GetScreen(QCEngine_BW::kComix));
    for (int i = 0; i < 200 && comix && comix->IsVisible(); ++i) {
        QCCandyWidget* page = comix->FindChild("comix" + std::to_string(comix->GetCurrentPage()), false);
        if (!page) return false;
        QCCandyWidget* button = page->FindChild("next_button", false);
        if (!button) button = page->FindChild("last_next_button", false);
        if (!button || !driver.Step(10) || !ClickWidget(driver, button)) return false;
    }
    if (comix && comix->IsVisible()) return false;
    return driver.Step(2);
}

// Waits for a level's conversation to come on screen and reads it to its end by "next_buton", then
// lets it fade out. The number of lines read goes to lines. False when none comes within a second or
// it does not end.
inline bool ReadConversation(QCEngine_BW& engine, platform::TestDriver& driver, int* lines = nullptr) {
    QCCandyWidget* dialog = engine.GetScreen(QCEngine_BW::kIngameDialog);
    if (!dialog) return false;
    for (int i = 0; i < 100 && !dialog->IsVisible(); ++i)
        if (!driver.Step(1)) return false;
    QCCandyWidget* next = dialog->FindChild("next_buton", false);
    // It takes no clicks while it fades in.
    if (!dialog->IsVisible() || !next || !driver.Step(30)) return false;
    int read = 0;
    for (; read < 50 && dialog->IsVisible() && !dialog->IsHidePending(); ++read)
        if (!driver.Step(10) || !ClickWidget(driver, next)) return false;
    if (lines) *lines = read;
    for (int i = 0; i < 60 && dialog->IsVisible(); ++i)
        if (!driver.Step(1)) return false;
    return !dialog->IsVisible() && driver.Step(2);
}
