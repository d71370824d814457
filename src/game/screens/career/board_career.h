// The career map: the career levels as elements on pages 1024 pixels wide that scroll left and
// right. The next level to play blinks, passed levels show their stars, a chosen level is confirmed
// and, before a player's first level, the difficulty is asked. The debriefing goes on through it to
// the next level.
#pragma once

#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "game/screens/screen_interfaces.h"
#include "ui/dialog.h"

class QCBoard_ConfirmLevel;
class QCCareerElement;

class QCBoard_Career : public QCDialog, public QIDifficultDialogReceiver, public QICareerMap {
  public:
    static constexpr int kPageWidth = 1024;
    static constexpr float kDefaultScrollTime = 5.5f;

    explicit QCBoard_Career(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    // Collects the level elements and refreshes them from the player's records.
    void OnBeforeShow() override;
    void OnButtonClick(platform::Widget* sender) override;
    // A running page scroll moves on before the dialog's own step.
    void Tick() override;

    // Starts the level, asking the difficulty first while the player has none.
    void ChooseLevel(const std::string& levelId);
    void OnDifficultyChosen() override;
    // Starts the level of the element after the one chosen last; false when there is none or the
    // game cannot play it.
    bool PlayNextLevel() override;

    // Each element blinks, opens and shows its stars by the player's record of its level; the map
    // turns to the page of the first blinking one.
    void RefreshElements();

    // The children "confirm_level" and "difficult"; null while there is none.
    QCBoard_ConfirmLevel* GetConfirmation();
    QCCandyWidget* GetDifficultyDialog();

    float GetScrollTime() const { return mScrollTime; }
    const std::vector<std::string>& GetPageNames() const { return mPageNames; }
    int GetCurrentPage() const { return mPage; }
    bool IsScrolling() const { return mScrolling; }
    const std::vector<QCCareerElement*>& GetElements() const { return mElements; }
    const std::string& GetSelectedLevel() const { return mSelected; }

  private:
    void readDescription(XmlNode description);
    void startScroll(bool right);
    void scrollStep();
    // One page on in the scroll's direction, the pages in place.
    void endScroll();
    // Page i's panel at (i - current page) * 1024 + offset.
    void placePages(int offset);
    void updateButtons();
    void startSelectedLevel();

    float mScrollTime = kDefaultScrollTime;
    std::vector<std::string> mPageNames;
    int mPage = 0;
    bool mScrolling = false;
    bool mScrollRight = false;
    float mScrollElapsed = 0.0f;
    std::vector<QCCareerElement*> mElements;
    std::string mSelected = std::string(1, char(0xFF));  // no level chosen yet
    QCCandyWidget* mBack = nullptr;
    QCCandyWidget* mLeft = nullptr;
    QCCandyWidget* mRight = nullptr;
};
