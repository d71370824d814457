// The overlay of a standard level: the order icons sliding in from the right, the score with its goal
// and expert bars and star displays, the goal, expert, victory and failure splashes, the endless lives
// and upgrade button, and the pause button with its pause menu. Built from the "hud" description.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/files/xml.h"
#include "game/hud/hud_interfaces.h"
#include "game/order_queue.h"
#include "ui/dialog.h"

class BBoard_Pause;
class QCAchievementPopup;
class QCText;
class QCUIOrder;

class QCHud : public QCDialog,
              public QCTutorialHelper,
              public QIHudIconController,
              public QIPauseDialog,
              public QIIconOrders {
  public:
    // Icons stop at this x for the order check of the tutorial; they slide this many pixels a second.
    static constexpr double kOrderCheckX = 720.0;
    static constexpr double kSlideSpeed = 50.0;
    static constexpr float kEndlessSpawnOffset = -130.0f;

    explicit QCHud(XmlNode uiRoot, QCCandyWidget* parent = nullptr);
    ~QCHud() override;

    void Tick() override;
    void OnBeforeShow() override;
    void Activate() override;
    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void OnButtonClick(platform::Widget* sender) override;

    void ShowTutorialDialog(const std::string& name, bool show) override;
    bool HasTutorialDialog(const std::string& name) const override;
    bool CanAddIcon() override;
    void AddOrderIcon(const LevelOrder& order, float staminaMultiplier) override;
    bool IsQueueEmpty() override { return mQueue.empty(); }
    void Resume() override;
    void ExitToMenu() override;
    void Restart() override;

    // Level start: the bars, stars, splashes and icons of a new level; an achievement note of the
    // level before is gone.
    void ResetForLevel();
    // Play stopped: the achievement note and what waited to be shown end with the level.
    void EndLevel();
    void UpdateScore();
    // The order queued with that icon, or null.
    const LevelOrder* GetIconOrder(const QCCandyWidget* widget) const;
    const LevelOrder* GetDraggedOrder(const QIIcon* icon) const override;

    const std::vector<QCUIOrder*>& GetIconPool() const { return mPool; }
    const std::vector<std::pair<QCUIOrder*, LevelOrder>>& GetQueue() const { return mQueue; }
    BBoard_Pause* GetPauseMenu() const { return mPauseMenu; }
    QCAchievementPopup* GetAchievementPopup() const { return mAchievementPopup; }
    float GetProgress() const { return mProgress; }
    bool IsGoalReached() const { return mGoalReached; }
    bool IsExpertReached() const { return mExpertReached; }
    bool IsFinishShown() const { return mFinishShown; }

  private:
    std::vector<QCCandyWidget*> tutorialWidgets(const std::string& name) const;
    void findLateChildren();
    void slideIcons();
    // Steps of the score update; false ends the update for this frame.
    void updateBars(int32_t money, int32_t goal, int32_t expert);
    void updateLives();
    void updateUpgradeButton(int32_t money);
    void openShop();
    void updateStars(int32_t money, int32_t goal, int32_t expert);
    bool updateFinish();
    bool updateGoal(int32_t money, int32_t goal, int32_t expert);
    void updateExpert(int32_t money, int32_t expert);
    bool isEndless() const;

    bool mGoalReached = false, mExpertReached = false, mFinishShown = false;
    QCCandyWidget* mProgressCurrent = nullptr;
    QCCandyWidget* mProgressExpert = nullptr;
    QCCandyWidget* mProgressMaster = nullptr;
    QCCandyWidget* mTimerArrow = nullptr;
    QCCandyWidget* mTimerProgress = nullptr;
    QCCandyWidget* mFillExpert = nullptr;
    QCCandyWidget* mFillGoal = nullptr;
    int32_t mExpertFullWidth = 0, mGoalFullWidth = 0;
    float mProgress = 0.0f;
    QCCandyWidget* mTargetGoal = nullptr;
    QCCandyWidget* mTargetExpert = nullptr;
    QCCandyWidget* mLives[3] = {};
    QCCandyWidget* mPauseButton = nullptr;
    QCCandyWidget* mEndlessUpgrade = nullptr;
    QCCandyWidget* mLevelLabel = nullptr;
    QCCandyWidget* mLevelLabelField = nullptr;
    QCText* mScoreField = nullptr;
    BBoard_Pause* mPauseMenu = nullptr;
    QCAchievementPopup* mAchievementPopup = nullptr;
    QCCandyWidget* mGoodSplash = nullptr;
    QCCandyWidget* mExcellentSplash = nullptr;
    QCCandyWidget* mVictorySplash = nullptr;
    QCCandyWidget* mFailSplash = nullptr;
    std::vector<QCUIOrder*> mPool;
    std::vector<std::pair<QCUIOrder*, LevelOrder>> mQueue;
    float mSpawnOffset = 0.0f;
    ServiceInstall<QIIconOrders> mIconOrdersSlot{this};
};
