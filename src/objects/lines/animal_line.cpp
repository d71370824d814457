/*
 * Implements two ways of making an animal product. QCAnimalFactory counts its work time in Update,
 * then moves on through the ends of its part's animations, handing the product to a separate tray
 * in between. QCAnimalSelfFactory does the whole cycle itself: Interact starts it, animEnded and
 * Update carry it through production, delay and work, and a second Interact takes the product. In
 * both, an animation that cannot be played counts as ended at once, so the cycle goes on without
 * it.
 */
#include "objects/lines/animal_line.h"

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "graphics/item_helper_manager.h"
#include "objects/machines/machine_rules.h"
#include "platform/log.h"
#include "world/held_thing.h"

void QCAnimalFactory::Load(XmlNode node) {
    QCItem::Load(node);
    ReadAttributeString(node, "factory_part", mFactoryPartName);
    ReadAttributeString(node, "charger", mChargerName);
    ReadAttributeFloat(node, "time", mTime);
}

void QCAnimalFactory::SetActive(bool on) {
    QCItem::SetActive(on);
    if (!on) return;
    // Activation drops a work in progress; a product already in the tray is not touched here.
    mBusy = mCounting = mWaitingForTray = false;
    mFactoryPart = FindPart(mFactoryPartName);
    if (mFactoryPart) mFactoryPart->PlayAnim("idle", true, false);
    mCharger = dynamic_cast<QCAnimalCharger*>(FindItem(mChargerName));
    if (!mCharger) LogMissingPartner(*this, "charger", mChargerName, mLogged);
}

bool QCAnimalFactory::IsBusy() const {
    return mBusy || (mCharger && mCharger->HasProduct());
}

// Tests mBusy and not the wider IsBusy, so a work started over a full tray is accepted and waits
// in readyEnded until the tray is empty.
void QCAnimalFactory::Start(const std::string& product) {
    if (mBusy) return;
    mBusy = mCounting = true;
    mProduct = product;
    mTimeLeft = mTime;
    if (mFactoryPart) mFactoryPart->PlayAnim("work", true, false);
}

void QCAnimalFactory::Update() {
    QCItem::Update();
    // The tray sends no signal when it is emptied, so a finished work asks again at each update.
    if (mWaitingForTray && !(mCharger && mCharger->HasProduct())) readyEnded();
    if (!mCounting) return;
    // Counted until it reaches 0, so a work of no time is ready on the next step.
    mTimeLeft -= CookTimeMultiplier() * gFrameTime;
    if (mTimeLeft > 0.0f) return;
    mCounting = false;
    // A part without the animation ends it at once.
    if (!mFactoryPart || !mFactoryPart->PlayAnim("ready", false, false)) readyEnded();
}

// Reached from the end of "ready", or from Update when that animation cannot play or the tray has
// become free. The product goes into the tray before "backtoidle" starts, so it can be taken while
// that still plays.
void QCAnimalFactory::readyEnded() {
    // A tray still full keeps the factory busy until it is taken.
    mWaitingForTray = mCharger && mCharger->HasProduct();
    if (mWaitingForTray) return;
    if (mCharger) mCharger->Fill(mProduct);
    if (!mFactoryPart || !mFactoryPart->PlayAnim("backtoidle", false, false)) backToIdleEnded();
}

void QCAnimalFactory::backToIdleEnded() {
    // Cleared here and not when the tray is filled, so Start is refused while "backtoidle" is
    // playing.
    mBusy = false;
    if (mFactoryPart) mFactoryPart->PlayAnim("idle", true, false);
}

void QCAnimalFactory::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    QCItem::OnAnimEnd(part, anim);
    // Ends of other parts' animations, and those that arrive when no work is running, must not
    // move the cycle on.
    if (!mBusy || !part || part != mFactoryPart) return;
    // While the tray is full Update does the waiting, so a further end of "ready" is ignored.
    if (anim == "ready" && !mCounting && !mWaitingForTray)
        readyEnded();
    else if (anim == "backtoidle")
        backToIdleEnded();
}

QCAnimalSelfFactory::QCAnimalSelfFactory() : QCBreakdownHelper(this), mFlags(MachineFlags()) {}

void QCAnimalSelfFactory::Load(XmlNode node) {
    QCPickItem::Load(node);
    QCBreakdownHelper::Load(node);
    ReadAttributeString(node, "product", mProduct);
    ReadAttributeString(node, "upgrade_stage_1", mUpgradeStage1);
    ReadAttributeFloat(node, "time", mTime);
    ReadAttributeFloat(node, "advanced_time", mAdvancedTime);
    std::string part;
    ReadAttributeString(node, "product_part", part);
    if (!part.empty()) mProductPart = FindPart(part);
}

void QCAnimalSelfFactory::BindLevel(XmlNode placement) {
    QCPickItem::BindLevel(placement);
    LoadPlacement(placement);
}

void QCAnimalSelfFactory::play(const std::string& anim, bool loop) {
    // An animation the object lacks ends at once, so no state waits on an end that never comes.
    if (!PlayAnim(anim, loop, false) && !loop) animEnded(anim);
}

void QCAnimalSelfFactory::SetActive(bool on) {
    QCPickItem::SetActive(on);
    QCBreakdownHelper::Init(on);
    mReady = mWorking = mWaiting = false;
    if (mProductPart) mProductPart->SetVisible(false);
    PlayAnim("idle", true, false);
    if (on && mProduct.empty() && !mLogged) {
        mLogged = true;
        platform::LogLine(platform::Printable("object \"" + GetName() + "\": no product; it makes nothing"));
    }
}

// A broken machine handles nothing but its repair, even with a product ready. Otherwise a ready
// product is offered first, and a new one can be started only after it has been taken.
bool QCAnimalSelfFactory::Interact(QCItem* other, bool testOnly, int& result) {
    if (IsBroken()) return InteractBroken(testOnly);
    if (mReady) {
        HeldThingList* hands = BossHands(other);
        HeldThing thing(mProduct);
        // With hands that cannot take the product the machine stays ready and keeps it.
        if (!hands || !HeldThingList::CanTake(thing, *hands)) return false;
        if (testOnly) return true;
        hands->Add(thing);
        mReady = false;
        PlayAnim("idle", true, false);
        if (mProductPart) mProductPart->SetVisible(false);
        return false;
    }
    if (mWorking || mProduct.empty()) return false;
    if (testOnly) return true;
    // The time and mWorking must be set before play, which calls animEnded directly when
    // "production" is lacking; without mWorking that call would be ignored and the machine would
    // stay in its work.
    mTimeLeft = IsUpgradeSet(mFlags, mUpgradeStage1) ? mAdvancedTime : mTime;
    mWorking = true;
    play("production", false);
    return false;
}

void QCAnimalSelfFactory::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    QCPickItem::OnAnimEnd(part, anim);
    OnOwnerAnimEnd(anim);
    animEnded(anim);
}

// Moves the cycle on by the name of the ended animation. During both "production" and "work"
// mWorking is set and mWaiting is not, so the name tells them apart; mWaiting marks the delay
// between them.
void QCAnimalSelfFactory::animEnded(const std::string& anim) {
    if (anim == "production" && mWorking && !mWaiting && !mReady) {
        if (mProductPart) mProductPart->SetVisible(true);
        PlayAnim("delay", true, false);
        mWaiting = true;
        return;
    }
    if (anim != "work" || !mWorking || mWaiting) return;
    mWorking = false;
    // Set before Use, so the product is kept if the machine breaks on this use and can be taken
    // once it is repaired.
    mReady = true;
    if (IsBroken()) {
        LogMessage("Warning! undefined animation state in QCAnimalSelfFactory!");
        return;
    }
    // When Use returns true "ready" is not started here; AfterRepair plays it instead.
    if (!Use()) play("ready", false);
}

void QCAnimalSelfFactory::Update() {
    QCPickItem::Update();
    UpdateRepair();
    // The time runs during the delay alone, so the lengths of "production" and "work" come on top
    // of it. At a cook multiplier of 2, a time of 5 s is over after 2.5 s.
    if (!mWorking || !mWaiting) return;
    mTimeLeft -= CookTimeMultiplier() * gFrameTime;
    if (mTimeLeft > 0.0f) return;
    mWaiting = false;
    play("work", false);
}

void QCAnimalSelfFactory::AfterRepair() {
    // Played directly and not through play, since no step of animEnded waits for the end of
    // "ready".
    PlayAnim("ready", false, false);
}

bool QCAnimalSelfFactory::MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) {
    if (!IsVisible() || IsBroken()) return false;
    // Switching off matches before the event name is looked at, but a hidden or broken machine
    // does not answer even that.
    if (event.kind == HelperEvent::kOff) return true;
    if (event.kind != HelperEvent::kOn || (event.mode != 1 && event.mode != 2) || event.name != "bike_help")
        return false;
    std::vector<std::string> left = HelperNamesLeft(event, names);
    if (!StringInList(mProduct, left)) return false;
    // One machine answers for one wanted product.
    event.taken.push_back(mProduct);
    return true;
}
