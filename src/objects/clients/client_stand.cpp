/*
 * Moves standing clients from the dock to a seat and back onto their bike, and keeps each group
 * together on the way. The group receives a level order and hands one client order to each member,
 * which then appears at the dock and can be dragged to a table. Box orders run beside this and
 * mark a member as done when they are finished. Once the group is done it boards, and when the
 * last member is away or aboard it resets itself for the next order. Members and group share the
 * member states, so most group answers are computed from them instead of being stored.
 */
#include "objects/clients/client_stand.h"

#include <algorithm>

#include "game/tutorial.h"
#include "objects/clients/client_rules.h"
#include "objects/clients/client_sit.h"

namespace {

const char* const kShadow = "elf_worker_shadow";
const char* const kDockLoad = "dock_load";

enum TutorialCode {
    kEventDropToBike = 12,
    kEventTakeClient = 16,
    kEventReleaseClient = 17,
    kEventSitClient = 18,
};

bool isGone(const QCClientStand* member) {
    return member->GetState() == QCClientStand::kAway || member->GetState() == QCClientStand::kAboard;
}

}  // namespace

// The standing client.

void QCClientStand::Load(XmlNode node) {
    QCPickItem::Load(node);
    ReadAttributeBool(node, "simple_mode", mSimpleMode);
    ReadAttributeString(node, "box", mBoxName);
    ReadAttributeString(node, "anim_listener", mAnimListener);
    ReadAttributeString(node, "smoke", mSmokeName);
}

void QCClientStand::SetActive(bool on) {
    if (on) {
        mBox = dynamic_cast<QIOrderBox*>(FindItem(mBoxName));
        if (mBox) mBox->SetBoxClient(this);
        mSmoke = mSmokeName.empty() ? nullptr : FindItem(mSmokeName);
        if (mSmoke) {
            mSmoke->SetInLevel(true);
            mSmoke->SetVisible(true);
        }
    }
    QCPickItem::SetActive(on);
    if (mBox) mBox->Close();
    mBoxOrdersDone = false;
    SetVisible(false);
    mState = kAway;
}

QIBikeGroup* QCClientStand::GetClientGroup() const {
    return mGroup;
}

void QCClientStand::setGroupInLevel(bool on) {
    if (mGroup) mGroup->SetInLevel(on);
}

void QCClientStand::playIdle() {
    PlayWeightedAnim(mClientType.standIdleSamples);
}

void QCClientStand::openBoxOrder() {
    // After the last box order this does nothing, so a finished box is not opened again.
    if (!mBoxOrdersDone) NextBoxOrder();
    if (mBox && !mBoxOrdersDone) mBox->Open();
}

void QCClientStand::SetState(int32_t state) {
    // Leaving a hidden state shows the client first; the cases that must stay hidden hide it again
    // below.
    if (mState == kAway || mState == kPreviewed || mState == kSeated) SetVisible(true);
    switch (state) {
        case kAway:
            if (mBox) mBox->Close();
            mBoxOrdersDone = false;
            SetVisible(false);
            break;
        case kAtDock:
            playIdle();
            setGroupInLevel(true);
            break;
        case kPreviewed:
            SetVisible(false);
            break;
        case kSeated:
            RaiseTutorialEvent(kEventSitClient);
            SetVisible(false);
            if (GetClientGame()->PersSitOpenBox()) openBoxOrder();
            setGroupInLevel(false);
            break;
        case kBoarding:
            RaiseTutorialEvent(kEventDropToBike);
            PlayAnim(kDockLoad, false, true);
            SetVisible(true);
            setGroupInLevel(false);
            if (mBox) mBox->HideBox();
            if (mSmoke) mSmoke->PlayAnim("start", false, false);
            break;
        case kAboard:
            SetVisible(false);
            break;
        default:
            break;
    }
    mState = state;
    // This has to follow the assignment, because the group reads the members' states. When the
    // last member is aboard, Reset sends them all to kAway, which does not lead back here, so the
    // recursion ends.
    if (mState == kAboard && mGroup) mGroup->CheckGone();
}

void QCClientStand::ReceiveOrder(const ClientOrder& order, int32_t colourStep) {
    mOrder = order;
    mClientType = ClientRegistry::GetElfParam(order.clientType);
    mSeat = nullptr;
    SetSkin(mClientType.skin, true);
    SetKeyColor(platform::Color::FromArgb(order.color));
    SetVisible(true);
    // The client type is set before this, since entering kAtDock plays an idle from its samples.
    SetState(kAtDock);
    // Only on arrival: a member back from a seat's preview keeps the order its box shows.
    if (!GetClientGame()->PersSitOpenBox()) openBoxOrder();
    if (mBox) mBox->SetColourStep(colourStep);
}

bool QCClientStand::NextBoxOrder() {
    std::string product;
    // Box orders are used up from the front of this client's own copy. With two orders the first
    // call shows one and leaves one, the second shows the last, and the third returns false. An
    // empty product name also counts as no order.
    if (!mOrder.boxOrders.empty()) {
        product = mOrder.boxOrders.front();
        mOrder.boxOrders.erase(mOrder.boxOrders.begin());
    }
    if (product.empty() || !mBox) return false;
    mBox->SetWantedProduct(product);
    mBox->Open();
    return true;
}

void QCClientStand::FinishBoxOrders(int32_t money) {
    if (!mBox) return;
    if (mGroup) mGroup->PayBike(money, mClientType.fatigue);
    // This flag is what IsDone reads. The seats poll it, so the group's seated members start
    // waiting for their bike soon after the last box is done.
    mBoxOrdersDone = true;
    mBox->PlayFinalOrder();
}

void QCClientStand::SitOn(QCClientSit* seat) {
    // The state must become kSeated here, because Release and BoardBike use mSeat only for seated
    // members.
    SetState(kSeated);
    mSeat = seat;
}

void QCClientStand::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    QCPickItem::OnAnimEnd(part, anim);
    // The end of the loading animation is what puts the client aboard, and that may in turn reset
    // the whole group.
    if (anim == kDockLoad) {
        SetState(kAboard);
        return;
    }
    // Only the named listener part advances the dock sequence; otherwise each part that ends would
    // pick another animation. When the sequence has no next entry, a weighted idle fills in.
    if (mState != kAtDock || !part || part->GetName() != mAnimListener) return;
    std::string next = GetNextAnim(mClientType.dockActionSeq, anim, true);
    if (!next.empty())
        PlayAnim(next, false, true);
    else
        playIdle();
}

void QCClientStand::OnGrab() {
    PlayAnim("drag", true, true);
    if (QCItemPart* shadow = FindPart(kShadow)) shadow->Show(false);
}

void QCClientStand::OnRelease(bool flag) {
    RaiseTutorialEvent(kEventReleaseClient);
    if (QCItemPart* shadow = FindPart(kShadow)) shadow->Show(true);
    // Played once, not looped, so that its end reaches OnAnimEnd and the dock animations carry on.
    PlayAnim("dock_idle", false, true);
}

// The group.

void QCClientStandGroup::Load(XmlNode node) {
    QCPickItem::Load(node);
    ReadAttributeBool(node, "simple_mode", mSimpleMode);
    for (XmlNode child : node.children("under_control")) {
        // The order of these names matters, because ReceiveOrder pairs members and clients by
        // position.
        std::string name;
        ReadAttributeString(child, "stand_client", name);
        if (!name.empty()) mMemberNames.push_back(name);
    }
    QIItemHelper::Load(node);
}

void QCClientStandGroup::SetActive(bool on) {
    QCPickItem::SetActive(on);
    mHasOrder = false;
    mMayBoard = false;
    mSeats.clear();
    if (on) {
        mMembers.clear();
        for (const std::string& name : mMemberNames) {
            auto* member = dynamic_cast<QCClientStand*>(FindItem(name));
            if (!member) continue;
            member->SetGroup(this);
            mMembers.push_back(member);
        }
        SetVisible(true);
    }
    SetPickable(false);
}

void QCClientStandGroup::SetHover(IntPoint mouse, bool on) {
    QCPickItem::SetHover(mouse, on);
    ShowHelper(on);
}

bool QCClientStandGroup::CanAcceptDrop(QCItem* dragged, bool flag) {
    PickManager* picks = GetPickManager();
    int held = picks ? picks->GetHeldCount() : 0;
    if (held == 0) return false;
    // Everything in the hand must belong to this group, so clients can be put back only where they
    // came from.
    for (int i = 0; i < held; ++i)
        if (std::find(mMembers.begin(), mMembers.end(), picks->GetHeld(i)) == mMembers.end()) return false;
    return true;
}

// The index counts docked members only. With the states away, docked, docked, index 1 gives the
// third member. GetGrabCount counts the same members, so its result is the bound for this index.
QCClientStand* QCClientStandGroup::memberAtDock(int index) const {
    for (QCClientStand* member : mMembers) {
        if (member->GetState() != QCClientStand::kAtDock) continue;
        if (index-- == 0) return member;
    }
    return nullptr;
}

int QCClientStandGroup::GetGrabCount() {
    return int(std::count_if(mMembers.begin(), mMembers.end(), [](const QCClientStand* member) {
        return member->GetState() == QCClientStand::kAtDock;
    }));
}

QCItem* QCClientStandGroup::GetDNDItem(int index) {
    return memberAtDock(index);
}

void QCClientStandGroup::OnBeforeGrab() {
    RaiseTutorialEvent(kEventTakeClient);
}

bool QCClientStandGroup::GetHelperTargets(std::vector<std::string>& targets) {
    if (!mHasOrder || mSimpleMode) return false;
    for (QCClientStand* member : mMembers)
        if (member->GetState() == QCClientStand::kAtDock) targets.push_back(member->GetName());
    return true;
}

void QCClientStandGroup::ReceiveOrder(const LevelOrder* order, int32_t colourStep) {
    mHasOrder = false;
    mOrder.clients.clear();
    if (order) mOrder = *order;
    SetPickable(true);
    mMayBoard = true;
    // Stops at the shorter of the two lists: with three members and two clients the third is left
    // untouched. Each client takes the bike's colour, which its seat later uses as well.
    for (size_t i = 0; i < mMembers.size() && i < mOrder.clients.size(); ++i) {
        mHasOrder = true;
        ClientOrder client = mOrder.clients[i];
        client.color = mOrder.bikeColor;
        mMembers[i]->ReceiveOrder(client, colourStep);
    }
}

void QCClientStandGroup::Release() {
    SetPickable(false);
    mHasOrder = false;
    mMayBoard = false;
    for (QCClientStand* member : mMembers) {
        switch (member->GetState()) {
            case QCClientStand::kSeated: {
                QCItem* smoke = member->GetSmoke();
                // The smoke starts only from frame 0, so one already playing is not restarted.
                if (smoke && smoke->GetPartFrame("elf_smoke") == 0) smoke->PlayAnim("start", false, false);
                QCClientSit* seat = member->GetSeat();
                member->SetState(QCClientStand::kAway);
                if (seat) seat->StartLeaving();
                break;
            }
            case QCClientStand::kAtDock:
            case QCClientStand::kPreviewed:
            case QCClientStand::kAboard:
                member->SetState(QCClientStand::kAway);
                break;
            // A member that is boarding is left to finish; the end of its animation makes it
            // kAboard and checks the group again.
            default:
                break;
        }
    }
    CheckGone();
}

void QCClientStandGroup::BoardBike() {
    // Allows boarding once per order, so a repeated call neither restarts the animation nor counts
    // the group twice.
    if (!mMayBoard) return;
    mMayBoard = false;
    // The seats are told first, because the next loop takes the members out of kSeated, the state
    // this test relies on.
    for (QCClientStand* member : mMembers)
        if (member->GetState() == QCClientStand::kSeated && member->GetSeat())
            member->GetSeat()->StartLeaving();
    for (QCClientStand* member : mMembers)
        if (member->GetState() != QCClientStand::kAway) member->SetState(QCClientStand::kBoarding);
    GetClientGame()->CountGroupOrder();
}

bool QCClientStandGroup::IsFree() const {
    // Outside simple mode a pending order keeps the group busy, and so does any listed seat, even
    // one that is only previewed.
    if ((mHasOrder && !mSimpleMode) || !mSeats.empty()) return false;
    return std::all_of(mMembers.begin(), mMembers.end(), [](const QCClientStand* member) {
        return member->GetState() == QCClientStand::kAway;
    });
}

bool QCClientStandGroup::IsDone() const {
    return std::all_of(mMembers.begin(), mMembers.end(), [](const QCClientStand* member) {
        // Members that are away count as done, so a group with fewer clients than members can
        // still finish.
        return member->GetState() == QCClientStand::kAway || member->AreBoxOrdersDone();
    });
}

bool QCClientStandGroup::AllGone() const {
    return std::all_of(mMembers.begin(), mMembers.end(), isGone);
}

void QCClientStandGroup::CheckGone() {
    if (!AllGone()) return;
    Reset();
}

void QCClientStandGroup::Reset() {
    // Going through SetState also closes each box and clears its done flag, ready for the next
    // order.
    for (QCClientStand* member : mMembers) member->SetState(QCClientStand::kAway);
    mSeats.clear();
    mHasOrder = false;
    mMayBoard = false;
    mOrder.clients.clear();
}

std::vector<std::string> QCClientStandGroup::GetSeatNames() const {
    std::vector<std::string> names;
    for (const QCClientSit* seat : mSeats) names.push_back(seat->GetName());
    return names;
}

std::string QCClientStandGroup::GetBikeName() const {
    return mBike ? mBike->GetBikeName() : std::string();
}

void QCClientStandGroup::PayBike(int32_t money, float gain) {
    if (!mBike) return;
    mBike->SetCollectedMoney(SaturatingAdd(mBike->GetCollectedMoney(), money));
    // The gain is kept within 0 to 100: a patience of 95 with a gain of 10 ends at 100.
    mBike->SetPatience(std::clamp(mBike->GetPatience() + gain, 0.0f, 100.0f));
}

void QCClientStandGroup::AddSeat(QCClientSit* seat) {
    if (std::find(mSeats.begin(), mSeats.end(), seat) == mSeats.end()) mSeats.push_back(seat);
}

void QCClientStandGroup::RemoveSeat(QCClientSit* seat) {
    // Removing a seat that is not listed does nothing. That happens when Reset has cleared the
    // list while the seat was still playing its smoke.
    mSeats.erase(std::remove(mSeats.begin(), mSeats.end(), seat), mSeats.end());
}
