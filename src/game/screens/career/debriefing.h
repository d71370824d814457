// The result of a career level: victory, expert victory or failure, the score and the goal, the
// stars and the difficulty. It enters the score in the career high-score table, and leads to the
// next level, a replay, the map or the difficulty dialog under it ("difficult").
#pragma once

#include <string>

#include "engine/files/xml.h"
#include "game/screens/screen_interfaces.h"
#include "ui/dialog.h"

class QCText;

class QCDebriefing : public QCDialog, public QIDebriefing, public QIDifficultDialogReceiver {
  public:
    // The level played last before the final screen.
    static constexpr const char* kLastLevel = "w03_l20";

    explicit QCDebriefing(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void OnBeforeShow() override;
    void OnButtonClick(platform::Widget* sender) override;
    void SetLevel(const std::string& levelId, const std::string& status) override;
    void OnDifficultyChosen() override { ShowDifficulty(); }

    // Only the indicator of the profile's difficulty is shown; none for 0.
    void ShowDifficulty();
    // Leaves the level for the career map, or for the final screen after the last level won.
    void ReturnToMap();

    const std::string& GetLevelId() const { return mLevelId; }
    bool HasLeft() const { return mLeft; }
    // The text id "brief_text" shows: the level's own win or fail text, else its status text.
    const std::string& GetResultTextId() const { return mResultText; }

  private:
    enum Child {
        kNextLevel,
        kReplay,
        kExit,
        kDifficultyButton,
        kVictory,
        kExpert,
        kFail,
        kCurrentScore,
        kAllScore,
        kAllScoreText,
        kText,
        kEasy,
        kNormal,
        kHard,
        kDifficult,
        kOneStar,
        kTwoStar,
        kThreeStar,
        kOneStarPic,
        kTwoStarPic,
        kThreeStarPic,
        kNextIcon,
        kChildCount
    };

    void storeResult();
    void playNextLevel();
    void show(Child child, bool shown);
    void setText(Child child, const std::u16string& text);

    QCCandyWidget* mChildren[kChildCount] = {};
    std::string mLevelId;
    std::string mStatus;
    std::string mResultText;
    bool mLeft = false;
};
