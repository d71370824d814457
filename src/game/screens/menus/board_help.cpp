/*
 * Shows one help page at a time: the arrow buttons move mPage within 0 to kPageCount - 1, and
 * ShowPage then brings the pages and arrows in line with it.
 */
#include "game/screens/menus/board_help.h"

const std::array<const char*, QCBoard_Help::kPageCount> QCBoard_Help::kPageNames = {
    "help_page1", "help_page2", "help_page3", "help_page4", "help_page5"};

QCBoard_Help::QCBoard_Help(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "help", {"exit_button"});
}

void QCBoard_Help::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    if (name == "exit_button") mExit = child;
    if (name == "button_left") mLeft = child;
    if (name == "button_right") mRight = child;
    for (int page = 0; page < kPageCount; ++page)
        if (name == kPageNames[size_t(page)]) mPages[size_t(page)] = child;
}

void QCBoard_Help::OnBeforeShow() {
    // Each opening starts at the first page, whatever page was left open.
    mPage = 0;
    ShowPage();
}

void QCBoard_Help::ShowPage() {
    if (mLeft) mLeft->SetDisabled(mPage <= 0);
    if (mRight) mRight->SetDisabled(mPage >= kPageCount - 1);
    // A page the layout lacks has no widget and is skipped; its turn then shows no page.
    for (int page = 0; page < kPageCount; ++page)
        if (QCCandyWidget* widget = mPages[size_t(page)]) widget->ApplyVisibility(page == mPage);
}

void QCBoard_Help::OnButtonClick(platform::Widget* sender) {
    if (sender && sender == mExit) {
        Hide();
    } else if (sender && sender == mLeft) {
        if (mPage >= 1) --mPage;
        ShowPage();
    } else if (sender && sender == mRight) {
        // Bounded here as well as by the disabled button, so mPage does not run past the last
        // page.
        if (mPage < kPageCount - 1) ++mPage;
        ShowPage();
    }
    QCDialog::OnButtonClick(sender);
}
