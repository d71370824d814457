// One seat at a client table and the client seated on it: hidden while empty, it previews a dragged
// standing client, seats it on the drop, orders a product drawn from the client's order, is served
// by the title character, pays (more during a show), eats or drinks, orders again, and empties with
// a smoke when its group has had all its box orders and goes home.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/config_tables.h"
#include "game/order_queue.h"
#include "world/item_helper.h"
#include "world/pick_item.h"

class QCClientPlace;
class QCClientStand;
class QCClientStandGroup;
class QCClientTable;
class QCFighting;

class QCClientSit : public QCPickItem, public QIClient, public QIItemHelper {
  public:
    enum State : int32_t {
        tceNone = 0,
        tceTry = 1,
        tceSitIdle = 2,
        tceWaitForTake = 3,
        tceCaptured = 4,
        tceEat = 5,
        tceStaffWork = 6,
    };
    // An animation the choice picked; an empty name plays nothing.
    struct AnimRecord {
        std::string anim;
        bool loop = false, applyOrient = true, range = false;
        int32_t first = 0, last = 0, fps = 0;
    };

    static std::string GetStateName(int32_t state);

    void SetActive(bool on) override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    void SetHover(IntPoint mouse, bool on) override;
    bool CanAcceptDrop(QCItem* dragged, bool flag) override;
    void AcceptDrop(QCItem* dragged, bool flag) override;
    void Load(XmlNode node) override;
    void Update() override;
    bool Interact(QCItem* other, bool testOnly, int& result) override;
    bool MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) override;
    std::string GetFixedHelperSkin() const override { return GetFixedSkin(); }
    std::string GetFixedHelperAnim() const override { return GetFixedAnim(); }
    int GetPointCount() const override;
    bool HitTest(IntPoint point) override;
    // An empty, hidden seat is still hovered and dropped on.
    bool CanPick(bool hit) override { return hit && IsInLevel(); }
    int GetGrabCount() override { return 0; }
    bool IsDraggable() override { return false; }
    bool IsActive() const override { return mState != tceNone; }
    bool GetHelperTargets(std::vector<std::string>& targets) override;

    void SetState(int32_t state);
    int32_t Step(float seconds);
    void ChooseAnimation(float seconds, bool ignoreCurrent);
    void PlayAnimRecord(const AnimRecord& record);
    bool IsFree() const;
    // A client sits here (a previewed one does not; an empty seat refused to drops is still empty).
    bool IsOccupied() const { return mState != tceNone && mState != tceTry; }
    void TrySit(const ClientOrder* order, QCClientStand* client);
    bool IsTryFor(const ClientOrder& order, const QCClientStand* client) const;
    void ApplySit();
    void StartShow(const std::string& type);
    void EndShow();
    float GetShowReaction() const;
    void ColourBubbleForShow();
    bool CheckGroupDone(QCClientStandGroup* group);
    void WaitForTake();
    void StartLeaving();
    bool IsStinker() const { return mClientType.skin == kStinker; }
    void ShowOrderBubble(bool tableHasStinker);
    // Out of the current group's seat list, with no group.
    void LeaveGroup();
    // Leaves the table's preview: back to tceNone, no group and no standing client.
    void CancelTry();
    void SetFighting(bool on) { mFighting = on; }
    QCFighting* GetFightSpot() const;

    void SetTable(QCClientTable* table) { mTable = table; }
    QCClientTable* GetTable() const { return mTable; }
    int32_t GetState() const { return mState; }
    const ClientOrder& GetOrder() const { return mOrder; }
    const ElfParam& GetClientType() const { return mClientType; }
    QCClientStand* GetStandingClient() const { return mStanding; }
    QCClientStandGroup* GetGroup() const { return mGroup; }
    QCClientPlace* GetSitPlace() const { return mSitPlace; }
    const std::string& GetProduct() const { return mProduct; }
    const std::string& GetShowSitAnim() const { return mShowSitAnim; }
    bool IsShowRunning() const { return !mNoShow; }
    const std::string& GetShowType() const { return mShowType; }
    bool IsFighting() const { return mFighting; }
    bool IsPreview() const { return mPreview; }
    float GetActionTimer() const { return mActionTimer; }

    static constexpr const char* kStinker = "stinker_men";

  private:
    void enterNone();
    void enterTry();
    void enterSitIdle();
    void enterEat();
    AnimRecord chooseRecord(float seconds, const std::string& current);
    AnimRecord eatStep(float seconds, const std::string& anim);
    bool canStartSitAction() const;
    bool fightSpotRunning() const;
    bool tableHasStinker() const;
    void beginEat();
    void showProfit(int32_t money);
    void joinFight();
    void leaveFight();
    void showParts(std::initializer_list<QCItemPart*> parts, bool show);
    std::vector<QCItem*> heldObjects() const;

    QCClientTable* mTable = nullptr;
    bool mActive = false;
    bool mPreview = false;
    std::string mProgressName, mProgressBackName;
    ClientOrder mOrder;
    int32_t mState = tceNone;
    ElfParam mClientType;
    QCClientStand* mStanding = nullptr;
    QCItemPart* mSmoke = nullptr;
    QCItemPart* mProgress = nullptr;
    QCItemPart* mProgressBack = nullptr;
    QCItemPart* mBubble = nullptr;
    QCItemPart* mOrderPart = nullptr;
    QCItemPart* mPenaltyText = nullptr;
    QCItemPart* mPenaltyValue = nullptr;
    QCItemPart* mProfitValue = nullptr;
    QCItemPart* mAnimLocator = nullptr;
    QCItemPart* mIndicator = nullptr;
    QCClientPlace* mSitPlace = nullptr;
    std::string mAnimLocatorName, mSitPlaceName, mIndicatorName;
    QCClientStandGroup* mGroup = nullptr;
    std::string mProduct;
    std::string mShowType;
    std::string mShowSitAnim;
    bool mNoShow = true;
    bool mFighting = false;
    std::string mFightController;
    bool mAnimEnded = false;
    std::string mLastEndedAnim;
    float mActionTimer = 0.0f;
    bool mEatDone = false;
    float mEatTimer = 0.0f;
    bool mDrink = false;
    bool mChoosing = false;
};
