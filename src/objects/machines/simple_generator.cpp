/*
 * Serves one piece per rest period and then refuses visits until a countdown has run out. Interact
 * starts the countdown and the action animation, Update lowers it and moves the locator's frame,
 * and at the end the idle animation opens the machine to visits again.
 */
#include "objects/machines/simple_generator.h"

#include <algorithm>

#include "engine/game_timer.h"
#include "objects/machines/machine_rules.h"

QCSimpleGenerator::QCSimpleGenerator() : mFlags(MachineFlags()) {}

void QCSimpleGenerator::Load(XmlNode node) {
    QCPickItem::Load(node);
    ReadAttributeString(node, "anim_locator", mAnimLocator);
    ReadAttributeString(node, "upgrade_stage_1", mUpgradeStage1);
    ReadAttributeFloat(node, "prepare_time", mPrepareTime);
    ReadAttributeFloat(node, "advanced_prepare_time", mAdvancedPrepareTime);
    std::string product;
    ReadAttributeString(node, "product", product);
    mThing = HeldThing(product);
}

float QCSimpleGenerator::GetPrepareTime() const {
    return IsUpgradeSet(mFlags, mUpgradeStage1) ? mAdvancedPrepareTime : mPrepareTime;
}

void QCSimpleGenerator::SetActive(bool on) {
    QCPickItem::SetActive(on);
    mTimeLeft = 0.0f;
    mResting = true;
    if (!on) return;
    PlayAnim("idle", true, false);
    mLocator = FindPart(mAnimLocator);
}

void QCSimpleGenerator::showProgress() {
    if (!mLocator) return;
    int32_t frames = mLocator->GetAnimation().GetFrameCount();
    if (frames <= 1) return;
    // The finished share of the refill picks the frame: 4 s in all with 3 left is 0.25, which on
    // 11 frames gives 0.25 * 10, cut to frame 2. A zero duration counts as finished, which avoids
    // dividing by zero.
    float share = mDuration > 0.0f ? (mDuration - mTimeLeft) / mDuration : 1.0f;
    int32_t frame = int32_t(std::clamp(share, 0.0f, 1.0f) * float(frames - 1));
    mLocator->SetFrame(std::clamp(frame, 0, frames - 1));
}

void QCSimpleGenerator::Update() {
    QCPickItem::Update();
    if (mResting) return;
    // A larger multiplier shortens the refill: at 2, a frame of 0.05 s takes off 0.1 s.
    mTimeLeft -= CookTimeMultiplier() * gFrameTime;
    if (mTimeLeft > 0.0f) {
        showProgress();
        return;
    }
    mTimeLeft = 0.0f;
    mResting = true;
    PlayAnim("idle", true, false);
}

bool QCSimpleGenerator::Interact(QCItem* other, bool testOnly, int& result) {
    HeldThingList* hands = BossHands(other);
    if (!hands || mThing.IsEmpty() || !HeldThingList::CanTake(mThing, *hands) || GetCurrentAnim() != "idle")
        return false;
    if (testOnly) return true;
    hands->Add(mThing);
    OnSignal("touch");
    PlayAnim("action", false, false);
    // mDuration keeps the full time for the progress share. The time is read once here, so an
    // upgrade set during a refill takes effect on the next one.
    mDuration = mTimeLeft = GetPrepareTime();
    showProgress();
    mResting = false;
    return true;
}

bool QCSimpleGenerator::MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) {
    return event.kind == HelperEvent::kOn && (event.mode == 1 || event.mode == 2) &&
           event.name == "client_sit_order" && StringInList(mThing.GetName(), names);
}
