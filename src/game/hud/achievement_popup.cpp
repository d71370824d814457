/*
 * Shows one earned achievement at a time over the level and keeps later ones in a waiting list.
 * OnChildAdded collects the name text and pictures from the layout, ShowAchievement fills and
 * shows the dialog, and Tick takes it down or moves on to the next. mShowing decides whether a
 * request is shown or queued.
 */
#include "game/hud/achievement_popup.h"

#include <cstdio>

#include "engine/text/localization_table.h"
#include "game/achievement_state.h"
#include "platform/log.h"
#include "ui/text.h"
#include "world/board_game.h"

namespace {

float levelClock() {
    QCBoard_Game* board = GetGameBoard();
    return board ? board->GetTotalTime() : 0.0f;
}

}  // namespace

QCAchievementPopup::QCAchievementPopup(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "ach_popup");
}

void QCAchievementPopup::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    if (name == "achi_name") {
        mName = dynamic_cast<QCText*>(child);
        return;
    }
    int index = AchievementOfChildName(name, "ach_", "the achievement popup's");
    if (index >= 0) mPictures[size_t(index)] = child;
}

QCCandyWidget* QCAchievementPopup::GetPicture(int index) const {
    return index >= 0 && index < kAchievementCount ? mPictures[size_t(index)] : nullptr;
}

void QCAchievementPopup::setPictureVisible(int index, bool visible) {
    if (QCCandyWidget* picture = GetPicture(index)) picture->ApplyVisibility(visible);
}

void QCAchievementPopup::ShowAchievement(int index) {
    if (index < 0 || index >= kAchievementCount) {
        platform::LogLine("Achievements: the popup has no achievement " + std::to_string(index));
        return;
    }
    if (mShowing) {
        mPending.push_back(index);
        return;
    }
    // The last picture is still switched on here, because Tick hides only the dialog around it.
    setPictureVisible(mShown, false);
    mShowing = true;
    mShown = index;
    mShownAt = levelClock();
    if (mName) {
        char id[16];
        // The text ids count from 1, so index 0 reads "ach_01".
        std::snprintf(id, sizeof id, "ach_%02d", index + 1);
        mName->SetLabel(GetLocalText(id));
    }
    setPictureVisible(index, true);
    Show();
}

void QCAchievementPopup::Tick() {
    QCDialog::Tick();
    if (!mShowing || levelClock() - mShownAt < kShowSeconds) return;
    // Cleared first, or ShowAchievement would put the next one straight back into the waiting
    // list.
    mShowing = false;
    if (mPending.empty()) {
        // A layout whose "onshow" leaves it on screen is taken down here.
        if (IsVisible() && !IsHidePending()) Hide();
        return;
    }
    // With 5 and then 7 waiting, 7 is shown next and 5 follows.
    int next = mPending.back();
    mPending.pop_back();
    ShowAchievement(next);
}

void QCAchievementPopup::EndForLevel() {
    StopActions();
    mShowing = false;
    mPending.clear();
    ApplyVisibility(false);
}
