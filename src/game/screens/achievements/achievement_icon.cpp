/*
 * Loads all the achievement pictures as children and shows one of them by switching visibility.
 * LoadByName fills the two picture tables through OnChildAdded, the constructor then hides what
 * was found, and SetState later swaps the picture on show. The pair mUnlocked and mIndex names
 * that picture, so it changes between hiding the old one and showing the new one.
 */
#include "game/screens/achievements/achievement_icon.h"

#include "game/achievement_state.h"

QCAchievementIcon::QCAchievementIcon(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "achievement_icons");
    // One picture at a time is on show.
    for (int index = 0; index < kAchievementCount; ++index)
        for (bool unlocked : {false, true})
            if (QCCandyWidget* picture = GetPicture(unlocked, index)) picture->ApplyVisibility(false);
}

void QCAchievementIcon::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    if (int index = AchievementOfChildName(name, "ico_", "the achievement icon's"); index >= 0)
        mUnlockedPictures[size_t(index)] = child;
    if (int index = AchievementOfChildName(name, "dis_", "the achievement icon's"); index >= 0)
        mLockedPictures[size_t(index)] = child;
}

QCCandyWidget* QCAchievementIcon::GetPicture(bool unlocked, int index) const {
    if (index < 0 || index >= kAchievementCount) return nullptr;
    return unlocked ? mUnlockedPictures[size_t(index)] : mLockedPictures[size_t(index)];
}

void QCAchievementIcon::setPictureVisible(bool visible) {
    if (QCCandyWidget* picture = GetPicture(mUnlocked, mIndex)) picture->ApplyVisibility(visible);
}

void QCAchievementIcon::SetState(bool unlocked, int index) {
    // An index outside the list leaves the icon as it was, picture and visibility alike.
    if (index < 0 || index >= kAchievementCount) return;
    setPictureVisible(false);
    mUnlocked = unlocked;
    mIndex = index;
    setPictureVisible(true);
    ApplyVisibility(true);
}
