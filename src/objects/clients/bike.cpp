/*
 * Runs one visit of a bike as a state machine: offered, arriving, braking, unloading, waiting,
 * perhaps collecting, undocking, leaving and idle again. Update calls applyStep, where Step moves
 * the path and the timers and names the next state, and LeaveState and EnterState do the work of
 * the change. Ends of animations drive the rest through OnAnimEnd, which either sets the state
 * itself or raises a request flag and steps by zero seconds. The offer has to come first, because
 * AcceptOrder works only from the offered state.
 */
#include "objects/clients/bike.h"

#include <algorithm>

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/localization_table.h"
#include "game/achievement_state.h"
#include "game/config_tables.h"
#include "game/game.h"
#include "game/hud/hud_interfaces.h"
#include "game/tutorial.h"
#include "objects/clients/parking_place.h"
#include "platform/log.h"
#include "platform/utf.h"
#include "world/pick_manager.h"

namespace {

constexpr int kEventUnloadElf = 6;
constexpr int kEventBikeLeave = 13;
constexpr int kEventBikeUndocking = 37;
constexpr size_t kGroupNameSize = 127;
// Only this part's ends count for the turning, braking, reaction and departure steps in OnAnimEnd,
// so other parts playing the same animation don't repeat them.
const char* const kDriverPart = "bike_driver";

// Null without an icon or an order service, which the callers handle like an icon that carries no
// order.
const LevelOrder* iconOrder(const QIIcon* icon) {
    const QIIconOrders* orders = GetIconOrders();
    return icon && orders ? orders->GetDraggedOrder(icon) : nullptr;
}

void hidePart(QCItemPart* part) {
    if (part) part->SetVisible(false);
}

}  // namespace

void QCBike::Load(XmlNode node) {
    QCPickItem::Load(node);
    QIItemHelper::Load(node);
    ReadAttributeString(node, "progress_part", mProgressPartName);
    ReadAttributeString(node, "progress_back_part", mProgressBackPartName);
    ReadAttributeString(node, "link_to_parking", mParkingName);
    ReadAttributeString(node, "satellite", mSatelliteName);
    ReadAttributeFloat(node, "dockInAnimTime", mDockInTime);
    ReadAttributeBool(node, "simple_mode", mSimpleMode);
    ReadAttributeText(node, "link_to_group", mGroupName, kGroupNameSize);
    if (!ReadAttributeFloat(node, "docking_path", mDockingPath))
        platform::LogDetail("не определен параметр <docking_path> в объекте QCBike");
    if (!ReadAttributeFloat(node, "head_rotation", mHeadRotation))
        platform::LogDetail("не определен параметр <head_rotation> в объекте QCBike");
    // Cleared first, so that loading again doesn't append to the old slots.
    mRiderPartNames.clear();
    mRiderParts.clear();
    for (XmlNode slot : node.children("elf_parts")) {
        std::vector<std::string>& names = mRiderPartNames.emplace_back();
        std::vector<QCItemPart*>& parts = mRiderParts.emplace_back();
        for (XmlNode elf : slot.children("elf")) {
            std::string partName;
            int32_t num = 0;
            IntPoint offset;
            ReadAttributeString(elf, "part", partName);
            ReadAttributeInt(elf, "num", num);
            ReadAttributeCoordinate(elf, "offs_x", offset.x);
            ReadAttributeCoordinate(elf, "offs_y", offset.y);
            // The offset is filed under num, while slideRiders reads it by the slot's position, so
            // a rider slides by its own offset when the two agree. Numbers outside 0 to 2 store
            // none.
            if (num >= 0 && num < kRiderSlots) mRiderOffsets[size_t(num)] = offset;
            names.push_back(partName);
            QCItemPart* part = num >= 0 ? FindPart(partName, num) : nullptr;
            if (!part) {
                platform::LogDetail("can't load part of elf: " + partName + ", num: " + std::to_string(num));
                continue;
            }
            // Only parts that were found get here, so the loops over mRiderParts need no null
            // check. A slot whose parts are all missing stays as an empty list, and the later
            // slots keep their index.
            parts.push_back(part);
        }
    }
    mProgressPart = mProgressPartName.empty() ? nullptr : FindPart(mProgressPartName);
    mProgressBackPart = mProgressBackPartName.empty() ? nullptr : FindPart(mProgressBackPartName);
}

void QCBike::SetActive(bool on) {
    QCPickItem::SetActive(on);
    // Looked up before on is tested, because switching off still has to run deinit_bike on it.
    mSatellite = mSatelliteName.empty() ? nullptr : FindItem(mSatelliteName);
    HideRiders();
    if (!on) {
        // If another bike has taken the place in the meantime, its link is left alone.
        if (mParking && mParking->GetBike() == this) mParking->SetBike(nullptr);
        runOnSatellite("deinit_bike");
        return;
    }
    mGroup = dynamic_cast<QIBikeGroup*>(FindItem(mGroupName));
    mParking = dynamic_cast<QCParkingPlace*>(FindItem(mParkingName));
    if (mParking) mParking->SetBike(this);
    mPenaltyTextPart = FindPart("penalty_text");
    mPenaltyValuePart = FindPart("penalty_value");
    hidePart(mPenaltyTextPart);
    hidePart(mPenaltyValuePart);
    mUndockRequest = false;
    // Comes after the parking place is found, since it closes a dirty one. It writes the state
    // directly, so a visit cut short gets neither its leave steps nor their tutorial events.
    backToIdle();
    if (mProgressPart) {
        // The animation serves as a gauge: it is not looped, and UpdateProgress picks its frame
        // from the patience.
        mProgressPart->PlayAnim("work", false, false);
        mProgressPart->SetFrame(0);
        mProgressPart->SetVisible(false);
    }
    if (mProgressBackPart) {
        mProgressBackPart->PlayAnim("work", true, false);
        mProgressBackPart->SetVisible(false);
    }
    runOnSatellite("init_bike");
}

void QCBike::SetHover(IntPoint mouse, bool on) {
    OfferOrder(on, true);
    if (TutorialAllows(GetName())) ShowHelper(on);
}

bool QCBike::OfferOrder(bool on, bool preview) {
    if (TutorialAllows(GetName())) ShowHelper(on);
    if (!on) {
        if (mState != kOffered) return false;
        if (preview) {
            LeaveState(kOffered);
            backToIdle();
        }
        return true;
    }
    // An offer needs an idle bike, a free group and a parking place that isn't dirty; a bike
    // without a parking place skips the last test.
    if (mState != kIdle || !mGroup || !mGroup->IsFree()) return false;
    if (mParking && mParking->IsDirty()) return false;
    const PickManager* picks = GetPickManager();
    const LevelOrder* order = iconOrder(picks ? picks->GetPendingIcon() : nullptr);
    if (!order) return false;
    if (preview) {
        // The look comes from the dragged order, but mOrder stays untouched until AcceptOrder, so
        // a withdrawn preview changes no order.
        SetKeyColor(platform::Color::FromArgb(order->bikeColor));
        SetSkin(GetBikeParams().GetSkin(order->bikeType), true);
        LeaveState(mState);
        EnterState(kOffered);
    }
    return true;
}

bool QCBike::AcceptOrder(QIIcon* icon) {
    const LevelOrder* order = mState == kOffered ? iconOrder(icon) : nullptr;
    if (!order) return false;
    // Kept as a copy, so the visit doesn't depend on the icon's order lasting. It must be set
    // before EnterState(kArriving), which reads the clients and the colour from it.
    mOrder = *order;
    // An unknown bike type leaves the bike in kOffered. The entry found here supplies the docking
    // and undocking speeds for Step.
    if (!GetBikeParams().FindEntry(mOrder.bikeType, mBikeType)) {
        PlayGameSound("wrong");
        return false;
    }
    mPatience = kFullPatience;
    mUndockRequest = false;
    UpdateProgress();
    LeaveState(kOffered);
    EnterState(kArriving);
    SetKeyColor(platform::Color::FromArgb(mOrder.bikeColor));
    mFatigue = GetBikeParams().GetFatigue(mOrder.bikeType);
    mHappyStamina = GetBikeParams().GetHappyStamina(mOrder.bikeType);
    SetSkin(GetBikeParams().GetSkin(mOrder.bikeType), true);
    return true;
}

// Does the opening work of a state and sets mState last, so anything called from here still sees
// the old state. OnAnimEnd enters kUnloading and kWaiting without this method and repeats their
// work, so a change to either case belongs in both places.
void QCBike::EnterState(int state) {
    switch (state) {
        case kIdle:
            closeDirtyParking();
            HideRiders();
            StopAnim();
            break;
        case kArriving:
            runOnSatellite("start_move");
            PlayGameSound("parking");
            // The position counts down from docking_path to 0 on the way in and up again on the
            // way out.
            mPathPosition = mDockingPath;
            mClientsFinished = false;
            mCollectedMoney = 0;
            PlayAnim("move_back_start", true, false);
            for (size_t i = 0; i < mOrder.clients.size(); ++i)
                ShowRider(int(i), mOrder.clients[i], true, mOrder.bikeColor);
            if (mParking) mParking->TakeColour(mOrder.bikeColor);
            break;
        case kBraking:
            PlayAnim("break", false, false);
            break;
        case kUnloading:
            mDockInDone = false;
            PlayAnim("switch_idle", false, false);
            PlayRiderAnim("dock_in", false);
            mDockInTimer = 0.0f;
            break;
        case kUndocking: {
            RaiseTutorialEvent(kEventBikeUndocking);
            mDockOutDone = false;
            PlayRiderAnim("dock_out", false);
            bool firstPart = !mRiderParts.empty() && !mRiderParts.front().empty();
            // The first rider part sets the pace for all: its dock_out length is the time in which
            // the offsets shrink to zero. Without such a part the time is 0 and the next step puts
            // the riders at zero offset at once.
            mDockOutTime = mDockOutTimer = firstPart ? mRiderParts.front().front()->GetAnimDuration() : 0.0f;
            // Strictly above: at exactly the happy stamina the bike leaves angry and pays no tip.
            bool happy = mPatience > mHappyStamina;
            if (happy) PayTip();
            // A draw below the chance dirties the place, so a chance of 0.25 is met by a draw of
            // 0.2 but not by 0.3. A dirty place then makes OfferOrder refuse.
            if (mParking && GetBikeParams().GetDockBreakChance(mOrder.bikeType) > RandomFloat(0.0f, 1.0f)) {
                mParking->SetDirty(true, false);
                PlayGameSound("litter");
            }
            // May still be set from the last visit; Step would then start the drive before the
            // departure animation has ended.
            mLeaveRequest = false;
            if (mGroup) {
                mGroup->Release();
                // Only patience that is used up counts as a lost client; a bike that leaves angry
                // with some left does not.
                if (mPatience <= 0.0f) {
                    LoseClient();
                    if (QCGame_FrostelCasual* game = GetGame()) game->SetClientLost(true);
                }
            }
            showProgress(false);
            PlayAnim(happy ? "go_bike_normal" : "go_bike_angry", false, false);
            break;
        }
        case kLeaving:
            runOnSatellite("start_move");
            mPathPosition = 0.0f;
            PlayAnim(mPatience > mHappyStamina ? "go_away_normal" : "go_away_angry", true, false);
            break;
        case kWaiting:
            mWarningGiven = false;
            showProgress(true);
            PlayReaction();
            break;
        case kCollecting:
            if (!mSimpleMode) showProgress(true);
            break;
        case kOffered:
            PlayAnim("idle01", true, false);
            break;
        default:
            break;
    }
    mState = state;
}

void QCBike::LeaveState(int state) {
    switch (state) {
        case kIdle:
            // Shown as soon as it leaves idle, so that the offered preview can be seen.
            SetVisible(true);
            break;
        case kArriving:
            runOnSatellite("stop_move");
            break;
        case kLeaving:
            RaiseTutorialEvent(kEventBikeLeave);
            runOnSatellite("stop_move");
            break;
        default:
            break;
    }
}

// Names the next state without entering it; applyStep makes the change. A step that ends in a
// change drains no patience.
int QCBike::Step(float seconds) {
    int next = mState;
    switch (mState) {
        case kArriving: {
            // The old position is kept to catch the one step that crosses the turning point. With
            // docking_path 200 and head_rotation 0.5, a step from 103 to 98 gives 0.515 and 0.49
            // and plays the switch; the next one starts at 0.49 and does not.
            float old = mPathPosition;
            mPathPosition -= mBikeType.docking_speed * seconds;
            // Without a path the switch never plays.
            if (mDockingPath > 0.0f && old / mDockingPath > mHeadRotation &&
                mHeadRotation >= mPathPosition / mDockingPath)
                PlayAnim("move_back_switch", false, false);
            // Cutting to 0 keeps a long frame from carrying the bike past the dock.
            if (mPathPosition < 0.0f) {
                mPathPosition = 0.0f;
                next = kBraking;
            }
            SetPosition({0, SaturateToInt32(mPathPosition)});
            break;
        }
        case kUnloading:
            mDockInTimer += seconds;
            // The share grows from 0 to 1 and stays there; without a dockInAnimTime the riders get
            // their full offset at once.
            slideRiders(mDockInTime > 0.0f ? std::min(mDockInTimer / mDockInTime, 1.0f) : 1.0f);
            break;
        case kUndocking:
            mDockOutTimer -= seconds;
            // The reverse of docking in: the time left over the full time falls from 1 to 0 and
            // brings the riders back to zero offset.
            slideRiders(mDockOutTime > 0.0f ? std::max(mDockOutTimer / mDockOutTime, 0.0f) : 0.0f);
            if (mLeaveRequest) next = kLeaving;
            break;
        case kLeaving:
            mPathPosition += mBikeType.undocking_speed * seconds;
            if (mPathPosition > mDockingPath) {
                mPathPosition = 0.0f;
                next = kIdle;
            }
            SetPosition({0, SaturateToInt32(mPathPosition)});
            break;
        case kWaiting:
            if (mUndockRequest) next = kUndocking;
            // Tested last, so it wins when both flags are up; the undock request stays set and
            // moves the bike on from kCollecting in the next step.
            if (mClientsFinished) next = kCollecting;
            break;
        case kCollecting:
            if (mUndockRequest || (mGroup && mGroup->AllGone())) next = kUndocking;
            break;
        default:
            break;
    }
    // In simple mode the patience stands still once the clients are finished.
    bool draining = mState == kWaiting || (mState == kCollecting && !mSimpleMode);
    if (next != mState || !draining) return next;
    const QILevelRules* rules = GetLevelRules();
    // With a fatigue of 2 and a multiplier of 1, half a second costs 1 point of the 100.
    mPatience -= seconds * mFatigue * (rules ? rules->GetStaminaTimeMultiplier() : 1.0f);
    // Endless play gives some patience back: a client hate of 0.5 and three owned upgrades return
    // 0.8 points a second.
    if (rules && rules->IsEndless())
        mPatience += seconds * (rules->GetClientHate() + 0.1f * float(rules->CountOwnedUpgrades()));
    // Holding the patience at 1 keeps it above zero, so OnAnimEnd doesn't ask for a departure
    // while the tutorial holds it.
    if (TutorialHolds("lock_stamina") && mPatience <= 1.0f) mPatience = 1.0f;
    mPatience = std::clamp(mPatience, 0.0f, kFullPatience);
    if (mProgressPart) UpdateProgress();
    return next;
}

void QCBike::Update() {
    // Steps first, so that the satellite takes this frame's position and not the last one.
    applyStep(gFrameTime);
    if (mSatellite) mSatellite->SetPosition(GetPosition());
    QCPickItem::Update();
}

void QCBike::applyStep(float seconds) {
    int next = Step(seconds);
    if (next == mState) return;
    LeaveState(mState);
    EnterState(next);
}

void QCBike::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    QCPickItem::OnAnimEnd(part, anim);
    // Every part that plays it ends it: the first end moves the bike on.
    if (anim == "switch_idle" && mState == kUnloading) {
        // Stands ahead of the null check and the driver test below, because this end counts
        // whichever part reports it.
        LeaveState(mState);
        mWarningGiven = false;
        showProgress(true);
        PlayReaction();
        mState = kWaiting;
        return;
    }
    if (!part) return;
    if (part->GetName() == kDriverPart) {
        if (mState == kArriving && anim == "move_back_switch") {
            // The turn plays once; the looped ride then carries on until Step reaches the dock.
            PlayAnim("move_back", true, false);
        } else if (mState == kBraking && anim == "break") {
            // Still set from an earlier visit; unless it is lowered before dock_in plays, the
            // group would not receive this order.
            mDockInDone = false;
            PlayAnim("switch_idle", false, false);
            PlayRiderAnim("dock_in", false);
            mDockInTimer = 0.0f;
            mState = kUnloading;
        } else if ((mState == kWaiting || mState == kCollecting) && (anim == "idle01" || anim == "angry")) {
            // Exhaustion is looked at only when a reaction ends, so the bike finishes its current
            // animation before it undocks.
            if (mPatience > 0.0f) {
                PlayReaction();
            } else {
                mUndockRequest = true;
                // Zero seconds act on the flag now instead of at the next Update, without moving
                // the patience or a timer.
                applyStep(0.0f);
            }
        } else if (mState == kUndocking && (anim == "go_bike_angry" || anim == "go_bike_normal")) {
            mLeaveRequest = true;
            applyStep(0.0f);
        }
        return;
    }
    // Several rider parts can end dock_in, and the first alone hands over the order. The state
    // isn't tested, so it makes no difference whether switch_idle has already moved the bike to
    // kWaiting.
    if (anim == "dock_in" && !mDockInDone) {
        mDockInDone = true;
        int32_t colourStep = mParking ? mParking->GetColourStep() : 1;
        if (mGroup) mGroup->ReceiveOrder(&mOrder, colourStep);
        RaiseTutorialEvent(kEventUnloadElf);
        if (mGroup) mGroup->SetBike(this);
    } else if (anim == "dock_out" && !mDockOutDone) {
        mDockOutDone = true;
        PlayRiderAnim("idle", true);
    }
}

bool QCBike::MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) {
    if (!IsVisible()) return false;
    // An off event matches a visible bike whatever its name, while an on event must also list it.
    if (event.kind == HelperEvent::kOff) return true;
    if (event.kind != HelperEvent::kOn || (event.mode != 1 && event.mode != 2)) return false;
    return event.name == "client_sit_order" && StringInList(GetName(), names);
}

bool QCBike::Click() {
    // A place already being cleaned is left alone, so repeated clicks don't start the cleaning
    // again.
    if (mParking && mParking->IsDirty() && mState == kIdle && !mParking->IsCleaning())
        mParking->StartCleaning();
    return false;
}

bool QCBike::GetHelperTargets(std::vector<std::string>& targets) {
    // The seats are targets only after the clients have finished and while their group still has
    // an order. The names are appended, so whatever the caller had in the list stays.
    if (!mGroup || !mClientsFinished || mState != kCollecting) return false;
    if (!mGroup->HasOrder() || mGroup->IsSimpleMode()) return false;
    for (const std::string& seat : mGroup->GetSeatNames()) targets.push_back(seat);
    return true;
}

void QCBike::HideRiders() {
    for (const auto& slot : mRiderParts)
        for (QCItemPart* part : slot) part->SetVisible(false);
}

void QCBike::PlayRiderAnim(const std::string& anim, bool loop) {
    for (const auto& slot : mRiderParts)
        for (QCItemPart* part : slot) part->PlayAnim(anim, loop, false);
}

void QCBike::ShowRider(int slot, const ClientOrder& order, bool awake, uint32_t colour) {
    // An order with more clients than loaded slots is allowed; the extra ones are simply not
    // shown.
    if (slot < 0 || size_t(slot) >= mRiderParts.size()) return;
    ElfParam type = ClientRegistry::GetElfParam(order.clientType);
    for (QCItemPart* part : mRiderParts[size_t(slot)]) {
        part->SetVisible(true);
        if (part->UsesColorKey()) part->SetBlendColor(platform::Color::FromArgb(colour));
        part->SetSkin(type.skin, true);
        part->PlayAnim(awake ? "idle" : "sleep", true, false);
    }
}

void QCBike::UpdateProgress() {
    if (!mProgressPart) return;
    int32_t frames = mProgressPart->GetAnimFrameCount("work");
    if (frames <= 0) return;
    // Patience 50 with 20 frames gives frame 10; full patience gives 20, which the clamp brings
    // back to 19, the last frame.
    int32_t frame = int32_t(mPatience / kFullPatience * float(frames));
    mProgressPart->SetFrame(std::clamp(frame, 0, frames - 1));
}

// Reactions play without a loop so that their end returns to OnAnimEnd, which checks the patience
// and calls here again.
void QCBike::PlayReaction() {
    if (!mProgressPart) return;
    if (mPatience > mHappyStamina) {
        PlayRandomAnim({"idle01"}, false);
        return;
    }
    // The first unhappy reaction of a wait sounds the warning and later ones only repeat the
    // animation. The flag is lowered again when the next wait starts.
    if (!mWarningGiven) {
        PlayGameSound("client_warning");
        mWarningGiven = true;
        PlayAnim("angry", false, false);
        return;
    }
    PlayRandomAnim({"angry"}, false);
}

void QCBike::PayTip() {
    PlayGameSound("client_happy");
    // The tip is 30 percent of what the group paid: 100 collected gives 30.
    int32_t tip = SaturateToInt32(float(mCollectedMoney) * 0.3f);
    if (QCBoard_Game* board = GetGameBoard()) board->AddMoney(tip);
    gAchievementState->Unlock(AchievementState::kHappyBike);
    if (mPenaltyTextPart) {
        mPenaltyTextPart->SetVisible(false);
        const LocalizationTable* texts = GetLocalizationTable();
        mPenaltyTextPart->SetText(texts ? texts->GetText("beer_money") : std::u16string(), 200, 30);
        mPenaltyTextPart->RunAction("bike_show_color_text", false);
    }
    if (mPenaltyValuePart) {
        mPenaltyValuePart->SetVisible(false);
        mPenaltyValuePart->SetText(platform::Utf8ToUtf16("+" + std::to_string(tip)), 200, 30);
        mPenaltyValuePart->RunAction("bike_show_color_value", false);
    }
}

void QCBike::LoseClient() {
    gAchievementState->CountLostClient();
    QILevelRules* rules = GetLevelRules();
    // A bike costs one life however many clients it brought, and the lives stop at 0.
    if (rules && rules->IsEndless()) rules->SetLives(std::max(0, rules->GetLives() - 1));
}

void QCBike::backToIdle() {
    closeDirtyParking();
    HideRiders();
    StopAnim();
    mState = kIdle;
}

void QCBike::closeDirtyParking() {
    if (mParking && mParking->IsDirty()) mParking->PlayAnim("close", true, true);
}

void QCBike::showProgress(bool show) {
    if (mProgressPart) mProgressPart->SetVisible(show);
    if (mProgressBackPart) mProgressBackPart->SetVisible(show);
}

void QCBike::slideRiders(float t) {
    // There are offsets for three slots only, so riders in later slots are not moved. An offset of
    // 40 at t 0.25 becomes 10, and the cast drops fractions.
    for (size_t k = 0; k < mRiderParts.size() && k < size_t(kRiderSlots); ++k) {
        IntPoint offset{int32_t(t * float(mRiderOffsets[k].x)), int32_t(t * float(mRiderOffsets[k].y))};
        for (QCItemPart* part : mRiderParts[k]) part->SetOffset(offset);
    }
}

void QCBike::runOnSatellite(const char* action) {
    if (mSatellite) mSatellite->RunActionAll(action);
}
