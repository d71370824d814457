// The level's orders over time: a career level hands out the orders of its level file at their time
// points, an endless level generates one every few seconds from its current stage and moves to the
// next stage after every tenth group loaded onto a vehicle. Each due order goes to the HUD as an icon.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/files/xml.h"
#include "engine/services.h"
#include "world/board_game.h"

class QIHudIconController;

// One client of an order.
struct ClientOrder {
    std::string clientType;
    uint32_t color = 0xFFFFFFFFu;
    int32_t counter = 0;
    // Product name and chance.
    std::vector<std::pair<std::string, float>> wanted;
    std::vector<std::string> boxOrders;

    // A product drawn by the chances laid end to end; empty when nothing can be drawn.
    std::string PickProduct() const;
    // Same client type, colour and (product, chance) pairs in any order.
    bool Equals(const ClientOrder& other) const;
};

// One order: carried by value into order icons, bikes and clients.
struct LevelOrder {
    float time_point = 0.0f;
    std::string bikeType;
    uint32_t bikeColor = 0;
    int32_t counter = 0;
    std::vector<ClientOrder> clients;
};

bool CompareOrderTime(const LevelOrder& a, const LevelOrder& b);

// What the order queue, the HUD and the order icons ask of the level game. The game class implements
// it and installs itself; without one the answers are neutral (factors 1, colour 0, no goals).
class QILevelRules {
  public:
    virtual ~QILevelRules() = default;
    virtual bool IsEndless() const = 0;
    virtual float GetOrderTimeMultiplier() const = 0;
    virtual float GetStaminaTimeMultiplier() const = 0;
    // 0, with a log line, for an alias the colour table lacks.
    virtual uint32_t GetColor(const std::string& alias) const = 0;
    virtual const std::map<std::string, uint32_t>& GetColorTable() const = 0;
    virtual float GetClientHate() const = 0;
    virtual int32_t GetLives() const = 0;
    virtual void SetLives(int32_t lives) = 0;
    virtual int32_t GetGoalScore() const = 0;
    virtual int32_t GetExpertScore() const = 0;
    virtual float GetBikeFatigue(const std::string& bikeType) const = 0;
    virtual float GetBikeHappyStamina(const std::string& bikeType) const = 0;
    virtual int32_t CountOwnedUpgrades() const = 0;
    // The current profile's difficulty (3 is hard).
    virtual int32_t GetDifficulty() const = 0;
    // The career level's progress: 1 - remaining / total orders, 1 for a level without orders.
    virtual float GetOrderProgress() const = 0;
};

inline QILevelRules* GetLevelRules() {
    return ServiceSlot<QILevelRules>::Get();
}

class OrderQueue {
  public:
    static constexpr int32_t kGroupsPerStage = 10;
    // The rider slots of a bike: the most clients one order holds.
    static constexpr int32_t kMaxClients = 3;

    // Set once; without a controller the queue reads no orders and hands out nothing.
    void SetIconController(QIHudIconController* controller);

    // A career level's orders child: sorted by time point, invalid ones dropped with a log line.
    void LoadOrders(XmlNode level);
    // Switches to endless mode with a copy of the board's stages, each held to 1 to kMaxClients
    // clients an order; the level id makes the products' prefix ("w01" asks for "w1" products).
    void SetEndlessStages(const std::vector<StageSettings>& stages, const std::string& levelId);
    // The biker and elf skins of each stages/stage, one to one with the stages.
    void LoadStageSkins(XmlNode level);
    void Restart();
    // Once per play frame.
    void Update();
    // A group of clients was loaded onto a vehicle.
    void CountGroupOrder();
    void Stop();

    // The current endless stage's hostility; 0 outside the stage list.
    float GetClientHate() const;
    // 1 - remaining / total; 1 for a level without orders.
    float GetProgress() const;
    size_t GetRemaining() const { return mOrders.size(); }
    uint32_t GetTotal() const { return mTotal; }
    bool IsRunning() const { return mRunning; }
    bool IsEndless() const { return mEndless; }
    size_t GetStageIndex() const { return mStageIndex; }
    float GetClock() const { return mClock; }
    float GetCountdown() const { return mCountdown; }
    const std::vector<StageSettings>& GetStages() const { return mStages; }
    const std::vector<LevelOrder>& GetOrders() const { return mOrders; }
    const std::vector<std::string>& GetBikerSkins() const { return mBikerSkins; }
    const std::vector<std::string>& GetElfSkins() const { return mElfSkins; }
    const LevelOrder& GetGeneratedOrder() const { return mGenerated; }

    // Rebuilds the generated order from the current stage; false when the food or toy table gave
    // nothing, which makes no order.
    bool GenerateOrder();

  private:
    void holdClientCounts();
    void updateEndless(float orderFactor, float staminaFactor);
    void advanceStage();
    const StageSettings* currentStage() const;
    void drawCountdown();
    std::string randomSkin(const std::vector<std::string>& skins, int32_t StageSettings::*count) const;
    uint32_t randomColor() const;

    QIHudIconController* mIcons = nullptr;
    bool mHasIcons = false;
    bool mRunning = false;
    float mClock = 0.0f;
    std::vector<LevelOrder> mOrders;
    std::vector<std::string> mBikerSkins, mElfSkins;
    uint32_t mTotal = 0;
    bool mEndless = false;
    std::vector<StageSettings> mStages;
    float mCountdown = 0.0f;
    LevelOrder mGenerated;
    size_t mStageIndex = 0;
    int32_t mGroupCounter = 0;
    bool mAdvancePending = false;
    std::string mProductPrefix;
};
