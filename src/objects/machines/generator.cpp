/*
 * Gives the visiting title character one fixed product, with its progress kept in two flags.
 * mRunning is true while a batch is being timed. mLoaded means stock on hand for a prepared
 * machine, but an on-demand one sets it when the batch starts and keeps it until the product is
 * taken. Interact starts batches and hands the product over, Update counts the time down and moves
 * the progress part, and done closes the batch. SetActive finds the parts by the names Load has
 * read and resets both flags.
 */
#include "objects/machines/generator.h"

#include <algorithm>

#include "engine/game_timer.h"
#include "game/tutorial.h"
#include "objects/machines/machine_rules.h"

namespace {

// Raised only by the instant take at prepare_time 0; taking a timed batch does not raise it.
constexpr int kEventTakePrepack = 27;

}  // namespace

QCGenerator::QCGenerator() : mFlags(MachineFlags()) {}

void QCGenerator::Load(XmlNode node) {
    QCPickItem::Load(node);
    std::string product;
    ReadAttributeString(node, "product", product);
    mThing = HeldThing(product);
    ReadAttributeString(node, "progress_part", mProgressName);
    ReadAttributeString(node, "product_part", mProductName);
    std::string flag;
    if (ReadAttributeString(node, "upgrade_stage_1", flag) && !flag.empty()) mUpgradeStage1 = flag;
    ReadAttributeBool(node, "prepared", mPrepared);
    ReadAttributeFloat(node, "prepare_time", mPrepareTime);
    ReadAttributeFloat(node, "advanced_prepare_time", mAdvancedPrepareTime);
    ReadAttributeString(node, "finish_anim", mFinishAnim);
    for (XmlNode child : node.children("notifyer")) {
        std::string anim, part, event;
        ReadAttributeString(child, "end_anim", anim);
        ReadAttributeString(child, "part", part);
        ReadAttributeString(child, "event", event);
        if (anim.empty() || part.empty() || event.empty()) continue;
        // Several events may share one animation and part; the multimap keeps them in file order.
        mNotifiers.emplace(std::make_pair(anim, part), event);
    }
}

float QCGenerator::GetPrepareTime() const {
    return IsUpgradeSet(mFlags, mUpgradeStage1) ? mAdvancedPrepareTime : mPrepareTime;
}

void QCGenerator::SetActive(bool on) {
    QCPickItem::SetActive(on);
    // Switching on or off drops a running batch and restores the starting stock: full when
    // prepared, none otherwise.
    mLoaded = mPrepared;
    mTimeLeft = 0.0f;
    mRunning = false;
    mProgress = FindPart(mProgressName);
    mProductPart = FindPart(mProductName);
    if (mProgress) {
        mProgress->PlayAnim("idle", true, false);
        mProgress->SetVisible(false);
    }
    if (mProductPart) {
        mProductPart->PlayAnim("idle", true, false);
        mProductPart->SetVisible(mPrepared);
    }
    PlayAnim("idle", false, false);
    OnSignal(mPrepared ? "repeat_idle" : "start");
}

// A prepared machine counts while its stock is missing, an on-demand one while the batch it was
// asked for is pending, so mLoaded is read in opposite ways.
bool QCGenerator::timerRuns() const {
    return mRunning && (mPrepared ? !mLoaded : mLoaded);
}

void QCGenerator::Update() {
    QCPickItem::Update();
    if (!timerRuns()) return;
    // The multiplier scales speed: at 2, a batch of 10 lasts 5 of frame time.
    mTimeLeft -= CookTimeMultiplier() * gFrameTime;
    if (mTimeLeft <= 0.0f) {
        done();
        return;
    }
    if (!mProgress) return;
    mProgress->SetVisible(true);
    int32_t frames = mProgress->GetAnimation().GetFrameCount();
    // Without frames the clamp below would get an upper bound under its lower one, which is
    // undefined.
    if (frames <= 0) return;
    float share = mDuration > 0.0f ? (mDuration - mTimeLeft) / mDuration : 1.0f;
    // With a duration of 8, 2 left and 20 frames, the share is 0.75 and the frame 15; a share of 1
    // gives 20, which the next line brings back to 19.
    int32_t frame = int32_t(float(frames) * std::clamp(share, 0.0f, 1.0f));
    mProgress->SetFrame(std::clamp(frame, 0, frames - 1));
}

void QCGenerator::done() {
    OnSignal("generated");
    if (mProgress) mProgress->SetVisible(false);
    if (!mFinishAnim.empty()) PlayAnim(mFinishAnim, false, false);
    mTimeLeft = 0.0f;
    mRunning = false;
    RunActionAll("generated");
    // An on-demand machine has had mLoaded set since its batch began.
    if (mPrepared) mLoaded = true;
}

void QCGenerator::startBatch() {
    if (mProgress) {
        mProgress->SetVisible(true);
        mProgress->SetFrame(0);
    }
    // The duration is fixed here, so an upgrade bought during a batch shortens only the next one.
    mTimeLeft = mDuration = GetPrepareTime();
    mRunning = true;
    OnSignal("start_working");
}

void QCGenerator::give(HeldThingList& hands) {
    hands.Add(mThing);
}

void QCGenerator::takeProduct(HeldThingList& hands) {
    if (mProductPart) mProductPart->SetVisible(false);
    give(hands);
    PlayAnim("idle", true, false);
    mLoaded = false;
}

bool QCGenerator::Interact(QCItem* other, bool testOnly, int& result) {
    HeldThingList* hands = BossHands(other);
    if (!hands) return false;
    bool canTake = !mThing.IsEmpty() && HeldThingList::CanTake(mThing, *hands);
    if (mPrepareTime == 0.0f) {
        if (!canTake) return false;
        if (testOnly) return true;
        give(*hands);
        OnSignal("touch");
        RaiseTutorialEvent(kEventTakePrepack);
        return true;
    }
    bool waiting = mLoaded && !mRunning;
    // The first visit only orders the batch and needs no room in the hands; a later visit takes
    // the product.
    if (!mPrepared && !mLoaded) {
        if (testOnly) return true;
        mLoaded = true;
        startBatch();
        return true;
    }
    if (!waiting || !canTake) return false;
    if (testOnly) return true;
    takeProduct(*hands);
    // Restocking must follow takeProduct, which clears mLoaded; while that is set, a prepared
    // machine's timer stands still.
    if (mPrepared) startBatch();
    return true;
}

void QCGenerator::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    QCPickItem::OnAnimEnd(part, anim);
    if (!part) return;
    auto [first, last] = mNotifiers.equal_range({anim, part->GetName()});
    std::vector<std::string> signals;
    for (auto it = first; it != last; ++it) signals.push_back(it->second);
    for (const std::string& signal : signals) OnSignal(signal);
}

void QCGenerator::OnSignal(const std::string& signal) {
    if (signal != "show_product") {
        QCPickItem::OnSignal(signal);
        return;
    }
    // done does not show the product itself; this signal does, for example from a notifier on the
    // end of the finish animation.
    if (mProductPart) mProductPart->SetVisible(true);
}

bool QCGenerator::MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) {
    return event.kind == HelperEvent::kOn && (event.mode == 1 || event.mode == 2) &&
           event.name == "bike_help_redirected" && StringInList(mThing.GetName(), names);
}

bool QCGenerator::Click() {
    if (!TutorialAllows(GetName())) return false;
    if (TutorialHolds("lock_multi_pick") && GetClickCount() >= 1) return false;
    return QCPickItem::Click();
}
