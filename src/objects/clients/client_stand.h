// The clients a bike brings: each standing client (QCClientStand) waits at its own order box and
// asks there for its box orders one after the other; the group (QCClientStandGroup) of up to three of
// them at one dock takes the bike's order, is picked up and dropped on a table's seats, and climbs
// back onto the bike when every member has had its box orders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/config_tables.h"
#include "game/order_queue.h"
#include "objects/clients/visit_interfaces.h"
#include "world/item_helper.h"
#include "world/pick_item.h"
#include "world/pick_manager.h"

class QCClientSit;
class QCClientStandGroup;

class QCClientStand : public QCPickItem, public QICaptureObject, public QIClient, public QIBoxClient {
  public:
    enum State : int32_t { kAway = 0, kAtDock = 1, kPreviewed = 2, kSeated = 4, kBoarding = 7, kAboard = 9 };

    void SetActive(bool on) override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    void Load(XmlNode node) override;
    void OnGrab() override;
    // A press on a member picks nothing up; presses go to the group.
    bool Click() override { return false; }

    // QICaptureObject
    bool IsHolding() override { return mState == kAtDock || mState == kPreviewed; }
    void OnRelease(bool flag) override;
    // QIClient
    bool IsActive() const override { return mState != kAway; }
    // QIBoxClient
    bool HasBoxOrders() const override { return !mOrder.boxOrders.empty(); }
    bool NextBoxOrder() override;
    void FinishBoxOrders(int32_t money) override;
    QIBikeGroup* GetClientGroup() const override;

    void SetState(int32_t state);
    void ReceiveOrder(const ClientOrder& order, int32_t colourStep);
    ClientOrder GetOrder() const { return mOrder; }
    // Seated on that seat (state 4).
    void SitOn(QCClientSit* seat);

    void SetGroup(QCClientStandGroup* group) { mGroup = group; }
    QCClientStandGroup* GetGroup() const { return mGroup; }
    int32_t GetState() const { return mState; }
    const ElfParam& GetClientType() const { return mClientType; }
    QIOrderBox* GetBox() const { return mBox; }
    QCClientSit* GetSeat() const { return mSeat; }
    QCItem* GetSmoke() const { return mSmoke; }
    bool AreBoxOrdersDone() const { return mBoxOrdersDone; }

  private:
    void openBoxOrder();
    void playIdle();
    void setGroupInLevel(bool on);

    ClientOrder mOrder;
    int32_t mState = kAway;
    ElfParam mClientType;
    QCClientStandGroup* mGroup = nullptr;
    QIOrderBox* mBox = nullptr;
    std::string mBoxName;
    bool mBoxOrdersDone = false;
    bool mSimpleMode = false;
    QCClientSit* mSeat = nullptr;
    std::string mAnimListener;
    std::string mSmokeName;
    QCItem* mSmoke = nullptr;
};

class QCClientStandGroup : public QCPickItem, public QIItemHelper, public QIBikeGroup {
  public:
    void SetActive(bool on) override;
    void SetHover(IntPoint mouse, bool on) override;
    bool CanAcceptDrop(QCItem* dragged, bool flag) override;
    void AcceptDrop(QCItem* dragged, bool flag) override {}
    void Load(XmlNode node) override;
    std::string GetFixedHelperSkin() const override { return GetFixedSkin(); }
    std::string GetFixedHelperAnim() const override { return GetFixedAnim(); }

    // QIPickObject
    int GetGrabCount() override;
    bool IsDraggable() override { return mHasOrder && !mSimpleMode; }
    QCItem* GetDNDItem(int index) override;
    void OnBeforeGrab() override;
    // QIItemHelper
    bool GetHelperTargets(std::vector<std::string>& targets) override;
    int GetHelperParam() override { return int(mOrder.bikeColor); }

    // QIBikeGroup
    bool IsFree() const override;
    void ReceiveOrder(const LevelOrder* order, int32_t colourStep) override;
    void Release() override;
    bool AllGone() const override;
    bool IsDone() const override;
    // Once per order received: a second call before the next order does nothing.
    void BoardBike() override;
    void PayBike(int32_t money, float gain) override;
    std::vector<std::string> GetSeatNames() const override;
    bool HasOrder() const override { return mHasOrder; }
    bool IsSimpleMode() const override { return mSimpleMode; }
    void SetBike(QIGroupBike* bike) override { mBike = bike; }
    QIGroupBike* GetBike() const override { return mBike; }

    void CheckGone();
    void Reset();
    std::string GetBikeName() const;
    void AddSeat(QCClientSit* seat);
    void RemoveSeat(QCClientSit* seat);

    const std::vector<QCClientStand*>& GetMembers() const { return mMembers; }
    const std::vector<QCClientSit*>& GetSeats() const { return mSeats; }
    const LevelOrder& GetLevelOrder() const { return mOrder; }

  private:
    QCClientStand* memberAtDock(int index) const;

    std::vector<QCClientStand*> mMembers;
    std::vector<QCClientSit*> mSeats;
    std::vector<std::string> mMemberNames;
    bool mHasOrder = false;
    bool mSimpleMode = false;
    LevelOrder mOrder;
    QIGroupBike* mBike = nullptr;
    // Set by the order, cleared by the boarding it allows.
    bool mMayBoard = false;
};
