/*
 * Runs one seat as a state machine: empty, previewing a dragged client, idle, eating, watching a
 * show, or waiting to be taken home. Hovering and dropping go through the table, which previews
 * with TrySit and CancelTry and fixes the choice with ApplySit. Each frame Update calls Step,
 * which advances the timers and lets ChooseAnimation pick what plays; OnAnimEnd feeds it through a
 * flag that lasts until the end of the next Step. Serving pays through the client game and starts
 * the meal, during which the next product is already chosen. The seat belongs to its group's seat
 * list from preview until it empties.
 */
#include "objects/clients/client_sit.h"

#include <cmath>

#include "engine/helpers.h"
#include "engine/sound/sound_manager.h"
#include "game/tutorial.h"
#include "objects/clients/client_rules.h"
#include "objects/clients/client_stand.h"
#include "objects/clients/client_table.h"
#include "objects/clients/fighting.h"
#include "objects/machines/machine_rules.h"
#include "world/held_thing.h"

namespace {

const char* const kIdle = "idle";
const char* const kSitDirect = "sit_direct";
const char* const kSitEat = "sit_eat";
const char* const kSitDrink = "sit_drink";
const char* const kSkunk = "skunk";

enum TutorialCode { kEventGiveClient = 8 };

const platform::Color kWhite{255, 255, 255, 255};

}  // namespace

std::string QCClientSit::GetStateName(int32_t state) {
    static const char* const names[] = {"tceNone",     "tceTry", "tceSitIdle",  "tceWaitForTake",
                                        "tceCaptured", "tceEat", "tceStaffWork"};
    // The names are indexed by state value, so the array must keep the order of the State enum,
    // and tceStaffWork must stay the last state for this bound to hold.
    if (state < 0 || state > tceStaffWork) return "undefined state";
    return names[state];
}

void QCClientSit::Load(XmlNode node) {
    QCPickItem::Load(node);
    QIItemHelper::Load(node);
    ReadAttributeString(node, "sit_place", mSitPlaceName);
    ReadAttributeString(node, "progress_part", mProgressName);
    ReadAttributeString(node, "progress_back_part", mProgressBackName);
    ReadAttributeString(node, "indicator", mIndicatorName);
    ReadAttributeString(node, "anim_locator", mAnimLocatorName);
    ReadAttributeString(node, "fight_controller", mFightController);
}

void QCClientSit::showParts(std::initializer_list<QCItemPart*> parts, bool show) {
    for (QCItemPart* part : parts)
        if (part) part->Show(show);
}

// Looks up the parts again and ends in tceNone, so a seat starts each activation empty, hidden and
// without a group. Parts that are not named or not found stay null, which is why later code tests
// them before use.
void QCClientSit::SetActive(bool on) {
    mActive = on;
    mPreview = false;
    mPenaltyText = FindPart("penalty_text");
    mPenaltyValue = FindPart("penalty_value");
    mProfitValue = FindPart("profit_value");
    mSmoke = FindPart("elf_smoke");
    if (on) showParts({mPenaltyText, mPenaltyValue, mProfitValue, mSmoke}, false);
    mProgress = mProgressName.empty() ? nullptr : FindPart(mProgressName);
    mProgressBack = mProgressBackName.empty() ? nullptr : FindPart(mProgressBackName);
    mIndicator = mIndicatorName.empty() ? nullptr : FindPart(mIndicatorName);
    mAnimLocator = mAnimLocatorName.empty() ? nullptr : FindPart(mAnimLocatorName);
    if (mProgressBack) {
        mProgressBack->PlayAnim("work", true, false);
        mProgressBack->Show(false);
    }
    if (mProgress) {
        mProgress->PlayAnim("work", false, false);
        mProgress->SetFrame(0);
        mProgress->Show(false);
    }
    showParts({mIndicator}, false);
    mBubble = FindPart("elf_bubble");
    if (mBubble) {
        mBubble->SetSkin("", false);
        mBubble->SetOrient(GetOrient(), false);
        mBubble->PlayAnim(kIdle, true, false);
        mBubble->Show(false);
    }
    mOrderPart = FindPart("elf_order");
    if (mOrderPart) {
        mOrderPart->SetSkin("", false);
        mOrderPart->PlayAnim(kIdle, true, false);
        mOrderPart->Show(false);
    }
    if (!mSitPlaceName.empty()) {
        mSitPlace = dynamic_cast<QCClientPlace*>(FindItem(mSitPlaceName));
        if (mSitPlace) mSitPlace->SetSeatedClient(this);
    }
    QCPickItem::SetActive(on);
    SetState(tceNone);
}

// The end of any part's animation raises the flag that Step consumes. The smoke's end does more:
// it empties the seat, which finishes the departure that StartLeaving began.
void QCClientSit::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    QCPickItem::OnAnimEnd(part, anim);
    mAnimEnded = true;
    mLastEndedAnim = anim;
    if (!part || part != mSmoke) return;
    part->Show(false);
    if (mState != tceNone) SetState(tceNone);
    showParts({mAnimLocator}, true);
}

void QCClientSit::Update() {
    QCPickItem::Update();
    // Step may itself move the seat to tceWaitForTake when the group is done. It then returns that
    // same state, so nothing is entered twice; the one change left to make here is from eating
    // back to idle.
    int32_t next = Step(gFrameTime);
    if (next == mState) return;
    if (mState == tceNone) SetVisible(true);
    SetState(next);
}

// State entry.

void QCClientSit::SetState(int32_t state) {
    // The first three states have entry methods that set mState themselves and return early,
    // because they choose an animation or call the table and need the new state in place. The
    // others fall through to the assignment at the end.
    switch (state) {
        case tceNone:
            enterNone();
            return;
        case tceTry:
            enterTry();
            return;
        case tceSitIdle:
            enterSitIdle();
            return;
        case tceWaitForTake:
            if (mGroup && mGroup->GetBike()) mGroup->GetBike()->SetClientsFinished();
            showParts({mBubble, mOrderPart}, false);
            break;
        case tceEat:
            enterEat();
            break;
        default:
            break;
    }
    mState = state;
}

void QCClientSit::enterNone() {
    StopAnim();
    SetVisible(false);
    showParts({mProgress, mProgressBack, mBubble, mOrderPart}, false);
    LeaveGroup();
    leaveFight();
    // The state changes before the table is asked about stinkers, so IsOccupied already answers
    // false for this seat. mClientType is left as it was, which is what lets IsStinker still
    // recognise who has just gone; the neighbours' bubbles can then go back to their products.
    mState = tceNone;
    if (IsStinker() && mTable && !mTable->HasStinker()) mTable->RefreshOrderBubbles(false);
}

void QCClientSit::enterTry() {
    mActionTimer = RandomFloat(mClientType.actionMinTime, mClientType.actionMaxTime);
    showParts({mBubble, mOrderPart}, false);
    // The product is drawn during the preview already, so the bubble has something to show as soon
    // as the client sits down.
    mProduct = mOrder.PickProduct();
    mState = tceTry;
    // Ignoring the current animation makes the choice see an empty name, so idle starts at once
    // even if the seat was already playing it.
    ChooseAnimation(0.0f, true);
}

void QCClientSit::enterSitIdle() {
    showParts({mBubble}, true);
    if (mOrderPart) {
        ShowOrderBubble(tableHasStinker());
        mOrderPart->Show(true);
    }
    mState = tceSitIdle;
    // During a show the seat goes on to tceStaffWork. Raising mAnimEnded by hand makes the choice
    // below start the show animation now instead of waiting for the current one to end.
    if (!mNoShow) {
        mState = tceStaffWork;
        mAnimEnded = true;
    }
    ChooseAnimation(0.0f, false);
    if (!mNoShow) ColourBubbleForShow();
}

void QCClientSit::enterEat() {
    showParts({mBubble, mOrderPart}, false);
    // This draws the next order, not the one being eaten. It stays hidden until enterSitIdle shows
    // the bubble again, and callers that still need the served product must copy it first.
    mProduct = mOrder.PickProduct();
}

// The per-frame step.

int32_t QCClientSit::Step(float seconds) {
    int32_t next = mState;
    // A fighting client skips its timers, choices and group check, but its animation flags are
    // still cleared below, so an end seen during the fight does not count afterwards.
    if (!mFighting) {
        // A seat watching a show does not ask for itself, but a seat of the same group at the
        // table that does ask moves it along too.
        if (mState == tceSitIdle || mState == tceEat) CheckGroupDone(mGroup);
        next = mState;
        switch (mState) {
            case tceSitIdle:
                mActionTimer -= seconds;
                // The choice runs before the timer is redrawn, because an action needs the timer
                // at or below zero. With 0.01 s left and a frame of 0.03 s the choice sees -0.02
                // and may start an action; redrawing first would hide that moment.
                ChooseAnimation(seconds, false);
                if (mActionTimer < 0.0f)
                    mActionTimer = RandomFloat(mClientType.actionMinTime, mClientType.actionMaxTime);
                break;
            case tceEat:
                // eatStep sets this flag from inside ChooseAnimation, so it is cleared just before
                // and read just after.
                mEatDone = false;
                ChooseAnimation(seconds, false);
                if (mEatDone) next = tceSitIdle;
                break;
            case tceTry:
            case tceWaitForTake:
            case tceStaffWork:
                ChooseAnimation(seconds, false);
                break;
            default:
                break;
        }
    }
    mAnimEnded = false;
    mLastEndedAnim.clear();
    return next;
}

// Animation choice.

void QCClientSit::ChooseAnimation(float seconds, bool ignoreCurrent) {
    // A call that arrives while a choice is still being played is dropped, so starting an
    // animation cannot begin a second choice inside the first.
    if (mChoosing) return;
    mChoosing = true;
    std::string current = ignoreCurrent ? std::string() : GetCurrentAnim();
    PlayAnimRecord(chooseRecord(seconds, current));
    mChoosing = false;
}

QCClientSit::AnimRecord QCClientSit::chooseRecord(float seconds, const std::string& current) {
    AnimRecord record;
    switch (mState) {
        case tceTry:
            if (current != kIdle || mAnimEnded) record.anim = kIdle;
            break;
        case tceSitIdle:
            if (mAnimEnded && mActionTimer <= 0.0f && canStartSitAction()) {
                // canStartSitAction has ruled out an empty list, so the upper bound is never -1;
                // with three actions the call is RandomInt(0, 2).
                const auto& actions = mClientType.sitActionSeq;
                record.anim = actions[size_t(RandomInt(0, int32_t(actions.size()) - 1))];
            } else if (current == kSitEat || current == kSitDrink) {
                // Coming back from a meal, Step has already cleared mAnimEnded, so the leftover
                // eating or drinking animation is recognised by its name and replaced at once.
                record.anim = kIdle;
            } else if (mPreview && current != kSitDirect) {
                record.anim = kSitDirect;
            } else if (mAnimEnded) {
                record.anim = kIdle;
            }
            break;
        case tceWaitForTake:
            if (mAnimEnded) record.anim = kIdle;
            break;
        case tceEat:
            // The first pass starts the animation that fits the product. Once that one is running,
            // eatStep takes over and counts the time.
            if (current != kSitEat && !mDrink)
                record.anim = kSitEat;
            else if (current != kSitDrink && mDrink)
                record.anim = kSitDrink;
            else
                record = eatStep(seconds, current);
            break;
        case tceStaffWork:
            if (mPreview && current != kSitDirect)
                record.anim = kSitDirect;
            else if (mAnimEnded)
                record.anim = mShowSitAnim;
            break;
        case tceNone:
            break;
        default:
            LogMessage("Warning! QCClientSit: undefined animation state (2)");
            LogMessage("info: name:%s, skin:%s, status:%s, LastAnim:%s", GetName().c_str(), GetSkin().c_str(),
                       GetStateName(mState).c_str(), current.c_str());
            break;
    }
    return record;
}

// A meal ends only when an animation ends after the time is up, so it is never cut short. With an
// eatTime of 5 s and an animation of 2 s, the ends at about 2 s and 4 s replay it and the one at
// about 6 s finishes. An empty record leaves the running animation alone.
QCClientSit::AnimRecord QCClientSit::eatStep(float seconds, const std::string& anim) {
    AnimRecord record;
    mEatTimer += seconds;
    if (!mAnimEnded) return record;
    if (mEatTimer > mClientType.eatTime) {
        mEatDone = true;
        mEatTimer = 0.0f;
        mDrink = false;
        return record;
    }
    record.anim = anim;
    return record;
}

void QCClientSit::PlayAnimRecord(const AnimRecord& record) {
    // An empty name means no change, so the current animation plays on.
    if (record.anim.empty()) return;
    if (record.range)
        PlayAnimRange(record.anim, record.first, record.last, float(record.fps), record.applyOrient);
    else
        PlayAnim(record.anim, record.loop, record.applyOrient);
}

bool QCClientSit::canStartSitAction() const {
    return !mClientType.sitActionSeq.empty() && mTable && mTable->IsQuiet();
}

// Tests.

QCFighting* QCClientSit::GetFightSpot() const {
    // The spot is looked up by name on each call and is null when none is configured, so callers
    // must test the result.
    return mFightController.empty() ? nullptr : dynamic_cast<QCFighting*>(FindItem(mFightController));
}

bool QCClientSit::fightSpotRunning() const {
    QCFighting* spot = GetFightSpot();
    return spot && spot->IsRunning();
}

bool QCClientSit::tableHasStinker() const {
    return mTable && mTable->HasStinker();
}

bool QCClientSit::IsFree() const {
    // A previewed seat still counts as free, since its client has not been dropped yet.
    return (mState == tceNone || mState == tceTry) && !mFighting && !fightSpotRunning() &&
           TutorialAllows(GetName());
}

int QCClientSit::GetPointCount() const {
    return mState == tceWaitForTake ? 0 : QCPickItem::GetPointCount();
}

bool QCClientSit::HitTest(IntPoint point) {
    // While the spot's brawl runs, the seat cannot be hit even if its own client is not in it.
    if (mFighting || fightSpotRunning()) return false;
    return QCPickItem::HitTest(point);
}

// Serving.

bool QCClientSit::Interact(QCItem* other, bool testOnly, int& result) {
    HeldThingList* hands = BossHands(other);
    bool held = hands && !mProduct.empty() && hands->Find(mProduct) != hands->end();
    // Next to a stinker the others refuse even the right product, without the wrong sound. The
    // stinker itself can still be served.
    if (held && !IsStinker() && tableHasStinker()) return false;
    if (!held || mFighting || (mState != tceSitIdle && mState != tceStaffWork)) {
        PlayGameSound("wrong");
        return false;
    }
    if (testOnly) return true;
    // The kind of animation is settled before beginEat, and the product is copied, because
    // entering tceEat draws the next order into mProduct. Removing mProduct from the hands after
    // that could take the wrong thing.
    mDrink = mProduct.find("coctail") != std::string::npos;
    std::string product = mProduct;
    beginEat();
    hands->RemoveOne(product);
    // Outside a show the price is paid as it is; during one the client type's reaction multiplies
    // it. A price of 30 with a reaction of 2 pays 60, and the conversion saturates instead of
    // overflowing.
    float multiplier = mNoShow ? 1.0f : GetShowReaction();
    int32_t money = SaturateToInt32(float(GetProductPrice(product)) * multiplier);
    QIClientGame* game = GetClientGame();
    game->CountServedItem(product, multiplier, mOrder.clientType);
    game->AddMoney(money);
    showProfit(money);
    RaiseTutorialEvent(kEventGiveClient);
    return false;
}

void QCClientSit::beginEat() {
    if (mState == tceNone) SetVisible(true);
    if (mState != tceEat) SetState(tceEat);
}

void QCClientSit::showProfit(int32_t money) {
    if (!mProfitValue) return;
    std::string text = "+" + std::to_string(money);
    mProfitValue->Show(false);
    // The text holds only a sign and digits, so widening it character by character is enough.
    mProfitValue->SetText(std::u16string(text.begin(), text.end()), 200, 30);
    mProfitValue->RunAction("sit_client_show_color_value", false);
}

// Shows.

void QCClientSit::StartShow(const std::string& type) {
    mShowType = type;
    mNoShow = false;
    ColourBubbleForShow();
    if (type == "singer")
        mShowSitAnim = "sit_singer";
    else if (type == "sexy")
        mShowSitAnim = "sit_strip";
    else if (type == "group")
        mShowSitAnim = "sit_group";
    // Only an idle seat switches now. One that is eating reaches tceStaffWork through enterSitIdle
    // when its meal ends, because mNoShow is already false.
    if (mState == tceSitIdle) mState = tceStaffWork;
}

void QCClientSit::EndShow() {
    mNoShow = true;
    if (mBubble) mBubble->SetBlendColor(kWhite);
    // With mNoShow set again, enterSitIdle settles in tceSitIdle. The show animation is not cut
    // off; idle follows when it ends.
    if (mState == tceStaffWork) enterSitIdle();
}

float QCClientSit::GetShowReaction() const {
    if (mShowType == "singer") return mClientType.singerFatigue;
    if (mShowType == "sexy") return mClientType.stripFatigue;
    if (mShowType == "group") return mClientType.groupFatigue;
    return 0.0f;
}

void QCClientSit::ColourBubbleForShow() {
    if (!mBubble) return;
    // Reactions of 3 and 2 have their own colours. Any other value leaves the bubble as it was,
    // and EndShow is what turns it white again.
    int32_t n = SaturateToInt32(GetShowReaction());
    if (n == 3)
        mBubble->SetBlendColor({0xF7, 0xF5, 0x55, 255});
    else if (n == 2)
        mBubble->SetBlendColor({0x76, 0xCB, 0x3E, 255});
}

// Changes only what the bubble's order part looks like: mProduct stays, so the real order returns
// once the stinker is gone. The part is not made visible here, so a client that is eating can be
// refreshed without its order appearing.
void QCClientSit::ShowOrderBubble(bool tableHasStinker) {
    if (!mOrderPart) return;
    mOrderPart->SetSkin(tableHasStinker && !IsStinker() ? std::string(kSkunk) : mProduct, false);
    mOrderPart->PlayAnim(kIdle, true, false);
}

// The drag preview and the drop.

std::vector<QCItem*> QCClientSit::heldObjects() const {
    std::vector<QCItem*> held;
    PickManager* picks = GetPickManager();
    if (!picks) return held;
    for (int i = 0, n = picks->GetHeldCount(); i < n; ++i) held.push_back(picks->GetHeld(i));
    return held;
}

void QCClientSit::SetHover(IntPoint mouse, bool on) {
    QCPickItem::SetHover(mouse, on);
    // Acts only when the hover changes, so repeated calls with the same value do not seat or
    // cancel the preview again.
    if (mActive && on != mPreview) {
        std::vector<QCItem*> held = heldObjects();
        if (on) {
            int n = int(held.size());
            bool anyClient = false;
            // The table is first asked with no objects, just the count. Only if it agrees are the
            // held clients hidden as previewed, and then the second call passes the objects
            // themselves.
            if (n > 0 && mTable && mTable->SeatGroup(n, nullptr, this, false, false)) {
                for (QCItem* object : held) {
                    auto* client = dynamic_cast<QCClientStand*>(object);
                    if (!client) continue;
                    anyClient = true;
                    if (client->GetGroup() && !client->GetGroup()->IsDone())
                        client->SetState(QCClientStand::kPreviewed);
                }
            }
            if (anyClient) mTable->SeatGroup(n, &held, this, false, false);
        } else if (mTable) {
            for (QCItem* object : held) {
                auto* client = dynamic_cast<QCClientStand*>(object);
                if (!client || client->GetState() != QCClientStand::kPreviewed) continue;
                // Returning to kAtDock makes the client visible and starts a standing idle, but it
                // is still in the player's hand, so the drag animation has to be played after the
                // state change.
                client->SetState(QCClientStand::kAtDock);
                client->PlayAnim("drag", true, true);
            }
            mTable->CancelTries();
        }
        mPreview = on;
    }
    ShowHelper(on);
}

bool QCClientSit::CanAcceptDrop(QCItem* dragged, bool flag) {
    // Only standing clients sit down; an elf let go here is no group to seat.
    if (!mTable || !dynamic_cast<QCClientStand*>(dragged)) return false;
    std::vector<QCItem*> held = heldObjects();
    // A group already done goes home with its bike, which frees only its seated members' seats.
    for (QCItem* object : held) {
        auto* client = dynamic_cast<QCClientStand*>(object);
        if (client && client->GetGroup() && client->GetGroup()->IsDone()) return false;
    }
    // The same request as in AcceptDrop except for the last argument, which is false while only
    // asking and true when the drop is carried out.
    return mTable->SeatGroup(int(held.size()), &held, this, true, false);
}

void QCClientSit::AcceptDrop(QCItem* dragged, bool flag) {
    if (!mTable) return;
    std::vector<QCItem*> held = heldObjects();
    mTable->SeatGroup(int(held.size()), &held, this, true, true);
}

void QCClientSit::TrySit(const ClientOrder* order, QCClientStand* client) {
    // Only an empty seat takes a preview. One that already holds a preview must go through
    // CancelTry first, which also takes it out of the old group's list.
    if (!TutorialAllows(GetName()) || mState != tceNone || mFighting || fightSpotRunning()) return;
    mStanding = client;
    if (order) {
        // The order and client type must be in place before SetState, because entering tceTry
        // draws the product and the action time from them. Without an order the seat keeps its
        // previous ones.
        mOrder = *order;
        mClientType = ClientRegistry::GetElfParam(order->clientType);
        SetSkin(mClientType.skin, true);
        mGroup = client ? client->GetGroup() : nullptr;
        if (mGroup) mGroup->AddSeat(this);
    }
    SetKeyColor(platform::Color::FromArgb(mOrder.color));
    if (mState == tceNone) SetVisible(true);
    if (mState != tceTry) SetState(tceTry);
}

bool QCClientSit::IsTryFor(const ClientOrder& order, const QCClientStand* client) const {
    // True only if the seat already previews this same client with an equal order.
    return TutorialAllows(GetName()) && mState == tceTry && mStanding == client && mOrder.Equals(order);
}

void QCClientSit::ApplySit() {
    if (mState != tceSitIdle) {
        if (mState == tceNone) SetVisible(true);
        enterSitIdle();
    }
    // The standing client must still be in kPreviewed. SitOn then records this seat in it, which
    // is how the group later finds the seat to empty.
    if (mStanding && mStanding->GetState() == QCClientStand::kPreviewed)
        mStanding->SitOn(this);
    else
        LogMessage("QCClientStand::ApplySit - ошибка состояния");
    joinFight();
    if (!IsStinker() || !mTable) return;
    // Once a stinker sits down, every occupied seat at the table redraws its order as the skunk
    // sign, except the stinker's own, which keeps its product. Empty and previewed seats are
    // passed over.
    for (QCClientSit* seat : mTable->GetSeats())
        if (seat->IsOccupied()) seat->ShowOrderBubble(true);
}

void QCClientSit::CancelTry() {
    // Entering tceNone leaves the group as well, but it does not clear mStanding, so that has to
    // happen here.
    LeaveGroup();
    mStanding = nullptr;
    SetState(tceNone);
}

void QCClientSit::LeaveGroup() {
    if (mGroup) mGroup->RemoveSeat(this);
    mGroup = nullptr;
}

// Fights.

void QCClientSit::joinFight() {
    if (QCFighting* spot = GetFightSpot())
        spot->Join(this, mClientType.fightTimeMin, mClientType.fightTimeMax, mClientType.fightTime);
}

void QCClientSit::leaveFight() {
    // Runs whenever the seat empties, even after a mere preview that never joined the fight.
    if (QCFighting* spot = GetFightSpot()) spot->Leave(this);
}

// The group's end.

bool QCClientSit::CheckGroupDone(QCClientStandGroup* group) {
    if (!group || group != mGroup || !group->IsDone() || !mTable) return false;
    // Moves all of the group's seats at this table together, this one included. Members seated at
    // another table notice through their own Step.
    for (QCClientSit* seat : mTable->GetSeats())
        if (seat->GetGroup() == group) seat->WaitForTake();
    return true;
}

void QCClientSit::WaitForTake() {
    // An empty or already waiting seat is skipped, so a repeated call does not notify the bike
    // again.
    if (mState == tceNone || mState == tceWaitForTake) return;
    if (mGroup && mGroup->GetBike()) mGroup->GetBike()->SetClientsFinished();
    showParts({mBubble, mOrderPart}, false);
    mState = tceWaitForTake;
}

void QCClientSit::StartLeaving() {
    // The fights are stopped first, since a fighting seat takes no part in Step.
    if (mFighting && mTable) mTable->StopFights();
    if (mSmoke) {
        mSmoke->Show(true);
        // If the smoke starts, the seat stays occupied under it until OnAnimEnd empties it, and
        // the locator part stays hidden for that time.
        if (mSmoke->PlayAnim("start", false, false)) {
            showParts({mAnimLocator}, false);
            return;
        }
        mSmoke->Show(false);
    }
    // Nothing to wait for: empty the seat now, as the smoke's end would.
    if (mState != tceNone) SetState(tceNone);
    showParts({mAnimLocator}, true);
}

// The highlight helper.

bool QCClientSit::MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) {
    if (!IsVisible()) return false;
    // Switching off matches any visible seat whatever its name or state, so a highlight does not
    // linger after the state has changed.
    if (event.kind == HelperEvent::kOff) return true;
    if (event.kind != HelperEvent::kOn) return false;
    return (event.mode == 1 || event.mode == 2) && event.name == "bike_helper" &&
           (mState == tceSitIdle || mState == tceWaitForTake) && StringInList(GetName(), names);
}

bool QCClientSit::GetHelperTargets(std::vector<std::string>& targets) {
    // While an order is shown the helper points at the product to fetch. A waiting client shows no
    // order, so it points at the group's bike instead.
    if (IsVisible() && mOrderPart && mOrderPart->IsVisible()) {
        targets.push_back(mProduct);
        return true;
    }
    if (mState != tceWaitForTake) return false;
    if (mGroup) targets.push_back(mGroup->GetBikeName());
    return true;
}
