/*
 * Works off a queue of orders one at a time and hands each finished product to a picker. An
 * activator adds to the queue through AddOrder, Update counts the work time, and finish takes the
 * front order off and delivers it. The worker's animations and sounds run beside this: each end
 * reported to OnAnimEnd chooses the next one, guided by mWorking. BindLevel must come before the
 * first order, because the progress parts it collects set the length of the queue.
 */
#include "objects/lines/salad_table.h"

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "engine/sound/sound_manager.h"
#include "game/tutorial.h"
#include "objects/lines/production_line.h"
#include "objects/lines/signal_picker.h"
#include "objects/machines/machine_rules.h"

namespace {

constexpr int kEventSetOrder = 20;
const char* const kProgressPart = "salad_progress01";
const char* const kWorkerPart = "salad_worker";
const char* const kSwitchWork = "swich_work";
const char* const kSwitchIdle = "swich_idle";

}  // namespace

QCSaladTable::QCSaladTable() : mFlags(MachineFlags()) {}

QCSaladTable::~QCSaladTable() {
    releaseWorkChannel();
}

void QCSaladTable::Load(XmlNode node) {
    QCItem::Load(node);
    ReadAttributeFloat(node, "work_time", mWorkTime);
    ReadAttributeFloat(node, "advanced_work_time", mAdvancedWorkTime);
    ReadKeptText(node, "upgrade_stage_1", mUpgradeStage1);
    ReadKeptText(node, "sound_complete", mSoundComplete);
    ReadChildNames(node, "listeners", "name", mListenerNames);
    for (XmlNode child : node.children("work_anims")) {
        std::string anim, sound;
        ReadAttributeString(child, "anim_id", anim);
        // An entry without an animation is skipped before either list grows, which keeps
        // mWorkAnims and mWorkSounds on the same index. An empty sound is kept and means a silent
        // animation.
        if (anim.empty()) continue;
        ReadAttributeString(child, "sound", sound);
        mWorkAnims.push_back(anim);
        mWorkSounds.push_back(sound);
    }
}

void QCSaladTable::BindLevel(XmlNode placement) {
    QCItem::BindLevel(placement);
    mProgressParts.clear();
    // Counts up until no further part of that name is found; the number found is the most orders
    // the table can hold.
    for (int i = 0; QCItemPart* part = FindPart(kProgressPart, i); ++i) {
        part->SetSkin(GetSkin(), false);
        part->StopAnim();
        mProgressParts.push_back(part);
    }
}

void QCSaladTable::SetActive(bool on) {
    QCItem::SetActive(on);
    mWorking = false;
    mQueue.clear();
    // The next delivery looks the pickers up again.
    mPickers.clear();
    releaseWorkChannel();
    if (!on) return;
    for (QCItemPart* part : mProgressParts) part->SetVisible(false);
}

float QCSaladTable::GetWorkTime() const {
    return IsUpgradeSet(mFlags, mUpgradeStage1) ? mAdvancedWorkTime : mWorkTime;
}

// The order being worked on stays in the queue until it is finished and takes up a place. With 4
// progress parts a fifth order is dropped, and the caller is not told.
void QCSaladTable::AddOrder(const std::string& product) {
    // The queue holds what its progress parts can show; a nameless product is none.
    if (product.empty() || mQueue.size() >= mProgressParts.size()) return;
    mQueue.push_back(product);
    showQueue();
}

// Fills the parts from the back: with 3 parts and 2 orders, the oldest order shows on part 2, the
// next on part 1, and part 0 is hidden.
void QCSaladTable::showQueue() {
    size_t count = mProgressParts.size();
    for (size_t i = 0; i < count; ++i) {
        QCItemPart* part = mProgressParts[count - 1 - i];
        if (i < mQueue.size()) {
            part->PlayAnim(mQueue[i], true, false);
            part->SetVisible(true);
        } else {
            part->StopAnim();
            part->SetVisible(false);
        }
    }
}

void QCSaladTable::Update() {
    QCItem::Update();
    if (mWorking) {
        mTimeLeft -= CookTimeMultiplier() * gFrameTime;
        if (mTimeLeft < 0.0f) finish();
    } else if (!mQueue.empty()) {
        // The frame that starts the work does not count towards it; the countdown begins with the
        // next Update.
        mTimeLeft = GetWorkTime();
        PlayAnim(kSwitchWork, false, false);
        mWorking = true;
    }
}

void QCSaladTable::collectPickers() {
    for (const std::string& name : mListenerNames) {
        auto* picker = dynamic_cast<QCSignalPicker*>(FindItem(name));
        if (picker && picker->IsInLevel()) mPickers.push_back(picker);
    }
}

// With pickers holding a, b and c, a new product d leaves them with d, a and b. The shift runs
// from the last picker to the first so that each reads its neighbour's old product; the other way
// round, d would spread to all of them. Without any picker the product is dropped.
void QCSaladTable::deliver(const std::string& product) {
    if (mPickers.empty()) collectPickers();
    if (mPickers.empty()) return;
    for (QCSignalPicker* picker : mPickers) {
        if (picker->IsCharged()) continue;
        if (!mSoundComplete.empty()) PlayGameSound(mSoundComplete);
        picker->Charge(product);
        return;
    }
    // Every picker full: each takes the product of the one before it, the last one's is lost.
    for (size_t i = mPickers.size() - 1; i > 0; --i)
        mPickers[i]->Charge(mPickers[i - 1]->GetThing().GetName());
    mPickers.front()->Charge(product);
}

void QCSaladTable::finish() {
    if (mQueue.empty()) return;
    // Set afresh for the next order, so time overshot below 0 is not carried over. While orders
    // remain, mWorking stays set and the next one starts without another switch animation.
    mTimeLeft = GetWorkTime();
    // Off the queue before it is delivered, so that one finished order is one delivery.
    std::string product = mQueue.front();
    mQueue.pop_front();
    deliver(product);
    showQueue();
    if (!mQueue.empty()) return;
    PlayAnim(kSwitchIdle, false, false);
    mWorking = false;
    releaseWorkChannel();
}

void QCSaladTable::releaseWorkChannel() {
    if (mWorkChannel) mWorkChannel->Stop();
    mWorkChannel.reset();
}

void QCSaladTable::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    QCItem::OnAnimEnd(part, anim);
    if (!part || part->GetName() != kWorkerPart) return;
    // Stops the sound of the animation that has just ended, before the next one may open a channel
    // of its own.
    releaseWorkChannel();
    if (!mWorking) {
        if (anim == kSwitchIdle) PlayAnim("idle", true, false);
        return;
    }
    // The table can be working again by the time the switch to idle ends; the worker then switches
    // back to work before a work animation is chosen.
    if (anim == kSwitchIdle) {
        PlayAnim(kSwitchWork, true, false);
        return;
    }
    if (mWorkAnims.empty()) return;
    size_t chosen = size_t(RandomInt(0, int32_t(mWorkAnims.size()) - 1));
    PlayAnim(mWorkAnims[chosen], false, false);
    SoundManager* sounds = GetSoundManager();
    if (!sounds || mWorkSounds.size() != mWorkAnims.size() || mWorkSounds[chosen].empty()) return;
    mWorkChannel = sounds->CreateChannel(mWorkSounds[chosen]);
    if (mWorkChannel) mWorkChannel->Play();
}

void QCSaladActivator::Load(XmlNode node) {
    QCPickItem::Load(node);
    ReadKeptText(node, "target_salad_table", mTableName);
    ReadKeptText(node, "production", mProduct);
}

void QCSaladActivator::SetActive(bool on) {
    QCPickItem::SetActive(on);
    mTable = dynamic_cast<QCSaladTable*>(FindItem(mTableName));
    if (on && !mTable) LogMissingPartner(*this, "table", mTableName, mLogged);
}

// Answers true in every case, and a test call does nothing more. The tutorial event is raised
// before the order is passed on, whether or not the queue has room for it.
bool QCSaladActivator::Interact(QCItem* other, bool testOnly, int& result) {
    if (testOnly || !mTable) return true;
    RaiseTutorialEvent(kEventSetOrder);
    mTable->AddOrder(mProduct);
    return true;
}
