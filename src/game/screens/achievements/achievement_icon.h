// One achievement's picture in a row of the achievement window: the coloured one ("ico_01".."ico_30")
// once the achievement is earned, the greyed one ("dis_01".."dis_30") while it is locked. Built from
// the "achievement_icons" description.
#pragma once

#include <array>
#include <string>

#include "engine/files/xml.h"
#include "engine/settings/pref_image.h"
#include "ui/dialog.h"

class QCAchievementIcon : public QCDialog {
  public:
    explicit QCAchievementIcon(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    // Shows the picture of the achievement (0..29) in its state, in place of the one shown before,
    // and the icon itself.
    void SetState(bool unlocked, int index);

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;

    bool IsUnlocked() const { return mUnlocked; }
    int GetIndex() const { return mIndex; }
    // Null for an index without that picture.
    QCCandyWidget* GetPicture(bool unlocked, int index) const;

  private:
    void setPictureVisible(bool visible);

    std::array<QCCandyWidget*, kAchievementCount> mUnlockedPictures{};
    std::array<QCCandyWidget*, kAchievementCount> mLockedPictures{};
    bool mUnlocked = false;
    int mIndex = 0;
};
