// The bike that brings a group of up to three clients to a dock: it previews a dragged order, backs
// in along its docking path, lets its riders down to become the dock's group, waits while its
// patience drains, tips when the clients leave happy, may litter its parking place, and drives off.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/bike_list.h"
#include "game/bike_param.h"
#include "game/order_queue.h"
#include "objects/clients/visit_interfaces.h"
#include "world/item_helper.h"
#include "world/pick_item.h"

class QCParkingPlace;

class QCBike : public QCPickItem, public QIItemHelper, public QIGroupBike, public QIBike {
  public:
    enum State {
        kIdle = 0,
        kArriving = 1,
        kBraking = 2,
        kUnloading = 3,
        kUndocking = 4,
        kLeaving = 5,
        kWaiting = 6,
        kCollecting = 8,
        kOffered = 9,
    };
    static constexpr int kRiderSlots = 3;
    static constexpr float kFullPatience = 100.0f;

    void Load(XmlNode node) override;
    void SetActive(bool on) override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    void SetHover(IntPoint mouse, bool on) override;
    void Update() override;
    bool MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) override;
    std::string GetFixedHelperSkin() const override { return GetFixedSkin(); }
    std::string GetFixedHelperAnim() const override { return GetFixedAnim(); }
    // Starts the cleaning of a dirty parking place while idle; never a drag.
    bool Click() override;
    bool GetHelperTargets(std::vector<std::string>& targets) override;

    // QIBike
    int GetBikeState() const override { return mState; }
    // From the offered state, when the icon carries an order of a known bike type.
    bool AcceptOrder(QIIcon* icon) override;
    void ReleaseOffer() override { OfferOrder(false, true); }

    // QIGroupBike
    const std::string& GetBikeName() const override { return GetName(); }
    int32_t GetCollectedMoney() const override { return mCollectedMoney; }
    void SetCollectedMoney(int32_t money) override { mCollectedMoney = money; }
    float GetPatience() const override { return mPatience; }
    void SetPatience(float patience) override { mPatience = patience; }
    void SetClientsFinished() override { mClientsFinished = true; }

    // On: whether the bike can take the dragged icon's order (previewing it); off: whether it was
    // offered one (back to idle). Without preview only the answer.
    bool OfferOrder(bool on, bool preview);
    void EnterState(int state);
    void LeaveState(int state);
    // The state the bike moves to after seconds more.
    int Step(float seconds);

    void HideRiders();
    void PlayRiderAnim(const std::string& anim, bool loop);
    void ShowRider(int slot, const ClientOrder& order, bool awake, uint32_t colour);
    void UpdateProgress();
    void PlayReaction();
    void PayTip();
    void LoseClient();

    int GetState() const { return mState; }
    float GetPathPosition() const { return mPathPosition; }
    bool IsUndockRequested() const { return mUndockRequest; }
    bool AreClientsFinished() const { return mClientsFinished; }
    bool IsSimpleMode() const { return mSimpleMode; }
    const LevelOrder& GetOrder() const { return mOrder; }
    const BikeParamEntry& GetBikeType() const { return mBikeType; }
    QIBikeGroup* GetGroup() const { return mGroup; }
    QCParkingPlace* GetParkingPlace() const { return mParking; }
    QCItemPart* GetProgressPart() const { return mProgressPart; }
    const std::vector<std::vector<QCItemPart*>>& GetRiderParts() const { return mRiderParts; }

  private:
    void backToIdle();
    void closeDirtyParking();
    void showProgress(bool show);
    void slideRiders(float t);
    void applyStep(float seconds);
    void runOnSatellite(const char* action);

    int mState = kIdle;
    float mPathPosition = 0.0f;
    float mHeadRotation = 0.0f;
    int32_t mCollectedMoney = 0;
    std::string mGroupName;
    QIBikeGroup* mGroup = nullptr;
    std::vector<std::vector<std::string>> mRiderPartNames;
    std::vector<std::vector<QCItemPart*>> mRiderParts;
    float mPatience = kFullPatience, mFatigue = 0.0f, mHappyStamina = 0.0f;
    bool mUndockRequest = false, mLeaveRequest = false, mWarningGiven = false, mClientsFinished = false;
    bool mSimpleMode = false, mDockInDone = false, mDockOutDone = false;
    std::string mProgressPartName, mProgressBackPartName, mParkingName;
    QCItemPart* mProgressPart = nullptr;
    QCItemPart* mProgressBackPart = nullptr;
    QCItemPart* mPenaltyTextPart = nullptr;
    QCItemPart* mPenaltyValuePart = nullptr;
    QCParkingPlace* mParking = nullptr;
    std::string mSatelliteName;
    QCItem* mSatellite = nullptr;
    std::array<IntPoint, kRiderSlots> mRiderOffsets{};
    float mDockInTimer = 0.0f, mDockInTime = 0.0f, mDockOutTimer = 0.0f, mDockOutTime = 0.0f;
    float mDockingPath = 0.0f;
    BikeParamEntry mBikeType;
    LevelOrder mOrder;
};
