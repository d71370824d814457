// The note over a level that an achievement was earned: the achievement's picture and name, shown
// for a few seconds of the level's clock. Achievements earned meanwhile wait, the last earned first;
// the note and what waits end with the level. Built by the HUD from the "ach_popup" description.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "engine/settings/pref_image.h"
#include "ui/dialog.h"

class QCText;

class QCAchievementPopup : public QCDialog {
  public:
    // Level seconds before the next waiting achievement is shown.
    static constexpr float kShowSeconds = 3.6f;

    explicit QCAchievementPopup(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    // Shows the achievement's picture and name at once, or after the one on show.
    void ShowAchievement(int index);
    // The level ended: the note goes and nothing that waited follows it.
    void EndForLevel();

    void Tick() override;
    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;

    bool IsShowing() const { return mShowing; }
    int GetShownIndex() const { return mShown; }
    const std::vector<int>& GetPending() const { return mPending; }
    // Null for an index without a picture.
    QCCandyWidget* GetPicture(int index) const;
    QCText* GetNameText() const { return mName; }

  private:
    void setPictureVisible(int index, bool visible);

    QCText* mName = nullptr;
    std::array<QCCandyWidget*, kAchievementCount> mPictures{};
    int mShown = 0;
    bool mShowing = false;
    float mShownAt = 0.0f;
    std::vector<int> mPending;
};
