// The game board of every standard level, career or endless: reads the game tables, the level's
// goals, orders or stages and conversations, leads from the briefing through the shop and the
// opening conversation into play, sends the title character to clicked objects, counts stars and
// endless lives, decides when a level is over and completes it, and answers the level objects'
// look-ups (difficulty, colours, bike types, stage hostility).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services.h"
#include "game/config_tables.h"
#include "game/order_queue.h"
#include "game/screens/screen_interfaces.h"
#include "game/tutorial_manager.h"
#include "game/upgrade_manager.h"
#include "world/board_game.h"

class BBoard_Upgrade;
class QIHudIconController;

struct LevelGoals {
    int32_t normal = 0;  // the goal score: one star, level passed
    int32_t expert = 0;  // two stars
    std::vector<std::string> finishObjects;
    int32_t assist_charge = 10;
    std::string assist_flag;
    std::string debriefingCompleteText;
    std::string debriefingFailText;
    float delivery_time = 0.0f;
    int32_t delivery_value = 0;
    int32_t desert_value = 0;
};

class QCGame_FrostelCasual : public QCBoard_Game, public QILevelRules, public QILevelResults {
  public:
    struct DifficultyMultipliers {
        float cookTime = 1, orderTime = 1, staminaTime = 1, repairTime = 1;
    };
    // The level result counters of the board's record.
    enum Result { kMoneyEarned, kSeatedServed, kGroupOrders, kBoxProducts, kStagesReached };
    // The lives of an endless level, one a heart of the HUD; a level's "lives" may give fewer.
    static constexpr int32_t kLives = 3;

    // The board's description is the root of cfg\ui.xml.
    explicit QCGame_FrostelCasual(XmlNode uiRoot = XmlNode());
    ~QCGame_FrostelCasual() override;

    // Game slots.
    void OnBeforeShow() override;
    void OnBeforeHide() override;
    void OnLevelFinished() override;
    float GetUpgradeModifier(const std::string& id) override;
    bool IsLevelFinished() override;
    void StartLevel() override;
    void CompleteLevel() override;
    void ExitLevel() override;
    void LoadLevelUpgrades(XmlNode root, XmlNode level) override;
    void OnLevelLoaded(XmlNode root, XmlNode level) override;
    void OnLevelUnload() override;
    void OnObjectClicked(QCItem* object) override;
    void UpdateLevel() override;
    void LoadConfig(XmlNode root) override;
    void ClearConfig() override;
    void OnMoneyChanged(int32_t delta) override;
    bool HandleLevelEvent(const LevelEvent& event) override { return false; }
    // An order icon dropped on a dock: the docked bike takes it; every bike offered an order is
    // released either way.
    bool OnDock(QCItem* object, QIIcon* icon) override;
    float GetBikeFatigue(const std::string& bikeType) const override;
    float GetBikeHappyStamina(const std::string& bikeType) const override;
    std::string GetBikeSkin(const std::string& bikeType) const;
    void ShowOrderFocus(int param);
    void HideOrderFocus();

    // From the screens around play, on the main thread.
    void OnBriefingClosed();
    void OnUpgradeShopClosed();
    void AfterConversation(bool opening);
    bool HasUpgradesToBuy() const;
    void PlayLevelMusic();

    // Buying, as the upgrade shop does: in an endless level the endless cost comes off the board's
    // money; the bought upgrade takes effect on the scene at once.
    BuyResult BuyUpgrade(const std::string& id);
    QCUpgradeManager& GetUpgrades() { return mUpgrades; }
    const QCUpgradeManager& GetUpgrades() const { return mUpgrades; }

    // What the debriefing shows of the level just played.
    enum class LevelOutcome { kFailure, kVictory, kExpertVictory };
    // By the stars with the bonus: none a failure, three an expert victory.
    LevelOutcome GetLevelOutcome() const;
    int32_t GetLevelScore() const { return GetMoney(); }
    // The level's record as the level started; false when the profile had none.
    bool GetLevelRecordBefore(LevelRecord& record) const;
    // The record as storing this result makes it (whether or not it is stored yet).
    LevelRecord GetLevelRecordAfter() const;
    // The level that follows in the levels list; empty for the last one.
    std::string GetNextLevelId() const;
    bool HasNextLevel() const { return !GetNextLevelId().empty(); }
    // Stores this level's result into the profile and opens the levels it unlocks (the debriefing's
    // "next level" and "back to the map" do this); false when nothing could be stored.
    bool StoreCareerResult();
    // The debriefing's way to the same store, for a level and money it names.
    void StoreCareerResult(const std::string& levelId, int32_t money) override;

    // The HUD, owned as the child "hud"; it is the order queue's icon controller. Without a HUD no
    // order is handed out and a career level never finishes.
    void SetHud(std::unique_ptr<QCCandyWidget> hud);
    QCCandyWidget* GetHud() const { return mHud; }
    // The upgrade shop, owned as the child "hud_upgrade"; null for a board built without a
    // description.
    BBoard_Upgrade* GetUpgradeShop() const { return mShop; }
    QIHudIconController* GetIconController() const { return mIcons; }
    const OrderQueue* GetOrderQueue() const { return &mOrders; }
    float GetOrderProgress() const override { return mOrders.GetProgress(); }
    OrderQueue& GetOrders() { return mOrders; }
    // The level's tutorial, installed as the game's QITutorial; the HUD shows its widgets.
    TutorialManager& GetTutorialManager() { return mTutorial; }

    // Look-ups of the level objects, the HUD and the result dialogs.
    // 0, with a log line, for an alias not in the colour table.
    uint32_t GetColor(const std::string& alias) const override;
    const std::map<std::string, uint32_t>& GetColorTable() const override { return mColors; }
    float GetClientHate() const override;
    const DifficultyMultipliers& GetMultipliers() const { return mMultipliers; }
    bool IsEndless() const override { return QCBoard_Game::IsEndless(); }
    float GetOrderTimeMultiplier() const override { return mMultipliers.orderTime; }
    float GetStaminaTimeMultiplier() const override { return mMultipliers.staminaTime; }
    int32_t GetGoalScore() const override { return mGoals.normal; }
    int32_t GetExpertScore() const override { return mGoals.expert; }
    // The offered upgrades that are owned or bought in this level.
    int32_t CountOwnedUpgrades() const override { return mUpgrades.CountOwnedUpgrades(); }
    // 0 without a profile.
    int32_t GetDifficulty() const override;
    int32_t GetStars() const { return mStars; }
    int32_t GetLives() const override { return mLives; }
    // Never below 0.
    void SetLives(int32_t lives) override;
    bool IsClientLost() const { return mClientLost; }
    void SetClientLost(bool lost) { mClientLost = lost; }
    bool GetPersSitOpenBox() const { return mPersSitOpenBox; }
    const LevelGoals& GetGoals() const { return mGoals; }
    const Conversation& GetOpeningConversation() const { return mOpening; }
    const Conversation& GetClosingConversation() const { return mClosing; }
    ClientRegistry& GetClientRegistry() { return mClients; }
    // Every order handed to the HUD; never for a level without orders.
    bool AllOrdersHandedOut() const;

  private:
    void loadGoalObjects(XmlNode root);
    void loadGoals(XmlNode level);
    void loadLives(XmlNode level);
    void loadSettings(XmlNode root);
    void loadColorTable(XmlNode root);
    void publishLevelTexts();
    void readDifficulty();
    bool noClientActive() const;
    void startConversation(const Conversation& faces, bool opening);
    void showResult();
    void showBriefing();
    void towardsPlay();
    bool startComic();

    Conversation mOpening, mClosing;
    ClientRegistry mClients;
    bool mPersSitOpenBox = false;
    int32_t mStars = 0;
    DifficultyMultipliers mMultipliers;
    int32_t mLives = kLives;
    int32_t mStartLives = kLives;
    std::map<std::string, uint32_t> mColors;
    bool mClientLost = false;
    LevelGoals mGoals;
    QCCandyWidget* mHud = nullptr;    // a child of the board
    BBoard_Upgrade* mShop = nullptr;  // a child of the board
    QIHudIconController* mIcons = nullptr;
    OrderQueue mOrders;
    QCUpgradeManager mUpgrades;
    bool mHadRecordBefore = false;
    LevelRecord mRecordBefore;
    TutorialManager mTutorial;
    ServiceInstall<QITutorial> mTutorialSlot{&mTutorial};
    ServiceInstall<QILevelRules> mRulesSlot{this};
    ServiceInstall<QILevelResults> mResultsSlot{this};
};

// The one game board, or null.
QCGame_FrostelCasual* GetGame();
