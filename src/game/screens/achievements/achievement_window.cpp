/*
 * Shows the achievements in five fixed rows whose widgets are reused: turning the page refills
 * them with other texts, pictures and ticks. OnChildAdded sorts the loaded children into rows by
 * name, and the constructor then adds the icons, which are built in code. What the rows show
 * follows from mPage and gAchievementState, both read in ShowPage, so a changed record appears at
 * the next ShowPage.
 */
#include "game/screens/achievements/achievement_window.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/text/localization_table.h"
#include "game/achievement_state.h"
#include "game/screens/achievements/achievement_icon.h"
#include "ui/button.h"
#include "ui/text.h"

namespace {

// Where the rows' pictures stand in the window.
constexpr int kIconX = 340;
constexpr int kIconYs[QCAchievementWindow::kRows] = {250, 308, 366, 426, 484};
constexpr int kIconWidth = 56, kIconHeight = 54;
constexpr int kTooltipLineSpacing = 12;

// Ids count from 1 with two digits: achievement 0 gives "ach_01", and achievement 29 with "_desc"
// gives "ach_30_desc".
std::string textId(int achievement, const char* suffix) {
    char id[24];
    std::snprintf(id, sizeof id, "ach_%02d%s", achievement + 1, suffix);
    return id;
}

// The row (0..4) a name of that prefix and a number 1..5 stands for, or -1.
int rowOf(const std::string& name, const std::string& prefix) {
    // The name must be the prefix and exactly one more character, so "check_3" gives row 2 while
    // "check_12" and "check_9" give -1.
    if (name.size() != prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0) return -1;
    int row = name.back() - '1';
    return row >= 0 && row < QCAchievementWindow::kRows ? row : -1;
}

}  // namespace

QCAchievementWindow::QCAchievementWindow(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "achievement_window", {"back_button"});
    for (int row = 0; row < kRows; ++row) {
        auto icon = std::make_unique<QCAchievementIcon>(uiRoot, this);
        icon->SetRect(kIconX, kIconYs[row], kIconWidth, kIconHeight);
        // The window's child list takes the icon over; mIcons keeps a plain pointer for refilling
        // the row.
        mIcons[size_t(row)] = AddChild("ach_icon_" + std::to_string(row + 1), std::move(icon));
    }
}

void QCAchievementWindow::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    if (int row = rowOf(name, "ach_text_"); row >= 0)
        mRows[size_t(row)].name = dynamic_cast<QCButton*>(child);
    if (int row = rowOf(name, "check_"); row >= 0) mRows[size_t(row)].tick = child;
    if (int row = rowOf(name, "ach_tooltip_"); row >= 0) mRows[size_t(row)].tooltip = child;
    if (name == "button_up") mUp = child;
    if (name == "button_down") mDown = child;
    if (name == "back_button") mBack = child;
}

void QCAchievementWindow::OnBeforeShow() {
    ShowPage(0);
}

void QCAchievementWindow::ShowPage(int page) {
    // The clamp keeps the achievement numbers below within 0 to 29: page 5, row 4 gives 5 * 5 + 4
    // = 29.
    mPage = std::clamp(page, 0, kLastPage);
    if (mUp) mUp->SetDisabled(mPage == 0);
    if (mDown) mDown->SetDisabled(mPage == kLastPage);
    for (int row = 0; row < kRows; ++row) {
        int achievement = mPage * kRows + row;
        bool unlocked = gAchievementState->IsUnlocked(achievement);
        const Row& parts = mRows[size_t(row)];
        if (parts.name) parts.name->SetLabel(GetLocalText(textId(achievement, "")));
        if (QCAchievementIcon* icon = mIcons[size_t(row)]) icon->SetState(unlocked, achievement);
        if (parts.tick) parts.tick->ApplyVisibility(unlocked);
        auto* text =
            parts.tooltip ? dynamic_cast<QCText*>(parts.tooltip->FindChild("target_text", true)) : nullptr;
        if (text) {
            text->SetLineSpacing(kTooltipLineSpacing);
            text->SetLabel(GetLocalText(textId(achievement, "_desc")));
        }
    }
}

void QCAchievementWindow::OnButtonClick(platform::Widget* sender) {
    // A button the description lacks is a null member, so a null sender has to leave before the
    // comparisons or it would match that button.
    if (!sender) return QCDialog::OnButtonClick(sender);
    if (sender == mBack) {
        Hide();
    } else if (sender == mUp) {
        if (mPage > 0) ShowPage(mPage - 1);
    } else if (sender == mDown) {
        if (mPage <= kLastPage - 1) ShowPage(mPage + 1);
    } else {
        QCDialog::OnButtonClick(sender);
    }
}
