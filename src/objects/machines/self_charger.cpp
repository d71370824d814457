/*
 * Hands out pieces from a counted stack and refills it on a timer. A visit lowers the count and
 * starts the timer, Update raises the count again, and display shows it through the parts. A
 * second timer plays random fidgets on the idle parts, which are stopped when an animation of the
 * whole station ends. Activation looks up the parts by the names read in Load, so it has to come
 * after it.
 */
#include "objects/machines/self_charger.h"

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "engine/sound/sound_manager.h"
#include "game/tutorial.h"
#include "objects/machines/machine_rules.h"

namespace {

constexpr int kEventTakeSelfcharged = 7;

}  // namespace

QCSelfCharger::QCSelfCharger() : mFlags(MachineFlags()) {}

void QCSelfCharger::Load(XmlNode node) {
    QCPickItem::Load(node);
    ReadAttributeString(node, "product", mProduct);
    ReadAttributeString(node, "upgrade_stage_1", mUpgradeStage1);
    ReadAttributeString(node, "upgrade_stage_2", mUpgradeStage2);
    ReadAttributeString(node, "click_part0", mClickPartName);
    ReadAttributeFloat(node, "prepare_time", mPrepareTime);
    ReadAttributeFloat(node, "advanced_prepare_time", mAdvancedPrepareTime);
    ReadAttributeInt(node, "idleMinTime", mIdleMinTime);
    ReadAttributeInt(node, "idleMaxTime", mIdleMaxTime);
    ReadAttributeInt(node, "piecesLimit", mPiecesLimit);
    for (XmlNode child : node.children("share_parts")) {
        std::string part;
        ReadAttributeString(child, "part", part);
        mSharePartNames.push_back(part);
    }
    for (XmlNode child : node.children("idle_parts")) {
        std::string part, hide;
        ReadAttributeString(child, "part", part);
        mIdlePartNames.push_back(part);
        if (!ReadAttributeString(child, "hide", hide)) continue;
        // One pair is kept, so with several entries that have hide the last one wins.
        mHidePartName = hide;
        mHidePartnerName = part;
    }
}

float QCSelfCharger::GetPrepareTime() const {
    return IsUpgradeSet(mFlags, mUpgradeStage1) ? mAdvancedPrepareTime : mPrepareTime;
}

// mAllPieces counts the parts found at activation, so a limit of -1 gives 0 before the first
// activation.
int QCSelfCharger::GetMaximum() const {
    if (IsUpgradeSet(mFlags, mUpgradeStage2) || mPiecesLimit < 0) return mAllPieces;
    return mPiecesLimit;
}

void QCSelfCharger::display() {
    if (mClickPart) mClickPart->SetVisible(mPieces == 0);
    // One part stands for the whole count: with 3 pieces only index 2 shows, and with 0 none does.
    for (size_t i = 0; i < mShareParts.size(); ++i) mShareParts[i]->SetVisible(int(i) + 1 == mPieces);
}

void QCSelfCharger::drawIdleDelay() {
    mIdleDelay = float(RandomInt(mIdleMinTime, mIdleMaxTime));
}

void QCSelfCharger::SetActive(bool on) {
    QCPickItem::SetActive(on);
    mActive = on;
    if (!on) return;
    mThing = HeldThing(mProduct);
    mTimeLeft = 0.0f;
    mClicking = false;
    mHidePart = mHidePartner = nullptr;
    if (!mHidePartName.empty()) {
        mHidePart = FindPart(mHidePartName);
        mHidePartner = FindPart(mHidePartnerName);
    }
    mShareParts.clear();
    for (const std::string& name : mSharePartNames)
        if (QCItemPart* part = FindPart(name)) mShareParts.push_back(part);
    // The count has to be known before GetMaximum is asked, because an unlimited stack takes its
    // size from it. Names without a part were left out above.
    mAllPieces = int(mShareParts.size());
    mPieces = GetMaximum();
    mIdleParts.clear();
    for (const std::string& name : mIdlePartNames) {
        QCItemPart* part = FindPart(name);
        if (!part) continue;
        part->StopAnim();
        mIdleParts.push_back(part);
    }
    drawIdleDelay();
    mClickPart = FindPart(mClickPartName);
    display();
}

float QCSelfCharger::ApplyNominalFlags(bool activate) {
    float modifier = QCPickItem::ApplyNominalFlags(activate);
    // The second upgrade can move the maximum, so the stack is set full to the current one; a
    // station without that upgrade keeps its pieces.
    if (mUpgradeStage2.empty()) return modifier;
    mPieces = GetMaximum();
    display();
    return modifier;
}

bool QCSelfCharger::refuse() {
    PlayGameSound("wrong");
    return false;
}

bool QCSelfCharger::Interact(QCItem* other, bool testOnly, int& result) {
    HeldThingList* hands = BossHands(other);
    if (!hands || mPieces <= 0 || mThing.IsEmpty() || !HeldThingList::CanTake(mThing, *hands))
        return refuse();
    if (testOnly) return true;
    hands->Add(mThing);
    --mPieces;
    display();
    PlayAnim("action", false, false);
    // Taking another piece during a refill leaves the running timer alone; 0 means that none runs.
    if (mTimeLeft == 0.0f) mTimeLeft = GetPrepareTime();
    RaiseTutorialEvent(kEventTakeSelfcharged);
    return true;
}

void QCSelfCharger::Update() {
    QCPickItem::Update();
    if (!mActive) return;
    float step = CookTimeMultiplier() * gFrameTime;
    if (mTimeLeft != 0.0f) {
        mTimeLeft -= step;
        if (mTimeLeft <= 0.0f) {
            ++mPieces;
            display();
            if (!mClickPart) PlayAnim("charge", false, false);
            // The overshoot carries into the next piece: with 5 s to prepare and -0.2 left, the
            // next one starts at 4.8. At the maximum the timer returns to 0, its off value.
            if (mPieces < GetMaximum())
                mTimeLeft += GetPrepareTime();
            else
                mTimeLeft = 0.0f;
        }
    }
    // A delay of exactly 0 turns fidgeting off, which a range of 0 to 0 gives. During a click the
    // delay runs on below zero without starting a fidget.
    if (mIdleDelay == 0.0f || mIdleParts.empty()) return;
    mIdleDelay -= step;
    if (mIdleDelay > 0.0f || mClicking) return;
    drawIdleDelay();
    QCItemPart* part = mIdleParts[size_t(RandomInt(0, int32_t(mIdleParts.size()) - 1))];
    part->PlayAnim("idle", false, false);
    if (part == mHidePartner && mHidePart) mHidePart->SetVisible(false);
}

void QCSelfCharger::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    QCPickItem::OnAnimEnd(part, anim);
    // Hidden while its partner fidgets, the part returns when an animation of the partner ends, or
    // after one of the three animations named below.
    if (part && part == mHidePartner && mHidePart) mHidePart->SetVisible(true);
    if (anim != "charge" && anim != "action" && anim != "click") return;
    if (anim == "click") mClicking = false;
    if (mHidePart) mHidePart->SetVisible(true);
    display();
    PlayAnim("idle", true, false);
    for (QCItemPart* idle : mIdleParts) idle->StopAnim();
    drawIdleDelay();
}

bool QCSelfCharger::MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) {
    if (event.kind == HelperEvent::kOff) return true;
    return event.kind == HelperEvent::kOn && (event.mode == 1 || event.mode == 2) &&
           event.name == "client_sit_order" && StringInList(mThing.GetName(), names);
}

bool QCSelfCharger::Click() {
    bool answer = false;
    if (TutorialAllows(GetName()) && !(TutorialHolds("lock_multi_pick") && GetClickCount() >= 1))
        answer = QCPickItem::Click();
    if (mClickPart) {
        // Holds back fidgets until the click animation ends and OnAnimEnd clears the flag.
        mClicking = true;
        PlayAnim("click", false, false);
    }
    return answer;
}
