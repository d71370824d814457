/*
 * Turns a product name into a finished product on a tray. An order point or a signal reaches
 * Produce, which charges one tray; the factory's Update then steps the trays it charged itself,
 * because a tray does not count down on its own. Step leads, through an optional birth animation,
 * to productReady, and the tray's Interact hands the product over. The flags mCharging,
 * mBirthPlaying and mReady mark these stages, and a tray with one of them set takes no new charge.
 * A break leaves the flags alone, so the work can resume after the repair.
 */
#include "objects/lines/music_line.h"

#include <algorithm>

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "engine/sound/sound_manager.h"
#include "game/tutorial.h"
#include "objects/lines/production_line.h"
#include "objects/machines/machine_rules.h"
#include "world/held_thing.h"

namespace {

constexpr int kEventTakeMusicProduct = 36;
const char* const kIdle = "idle";
const char* const kIdleBase = "idle_base";
const char* const kWork = "work";

bool refuse() {
    PlayGameSound("wrong");
    return false;
}

// The ready sound by the kind of tray the name says.
const char* readySound(const std::string& name) {
    // The text may stand anywhere in the name, so "music_charger_2" gives "music_ready" too; a
    // name with none of the three gets the last sound.
    if (name.find("music_charger") != std::string::npos) return "music_ready";
    if (name.find("toy_charger") != std::string::npos) return "toy_ready";
    if (name.find("dolls_charger") != std::string::npos) return "doll_ready";
    return "animal_ready";
}

}  // namespace

void QCMusicCharger::Load(XmlNode node) {
    QCPickItem::Load(node);
    QCBreackdownSatellite::Load(node);
    ReadAttributeString(node, "create_product", mCreateProduct);
    ReadAttributeString(node, "product_part", mProductPartName);
    ReadAttributeString(node, "product_hotspot_part", mHotspotPartName);
    ReadAttributeString(node, "product_birth_part", mBirthPartName);
    ReadAttributeBool(node, "isWorkOnProductBirth", mWorkOnProductBirth);
    ReadAttributeInt(node, "idleMinTime", mIdleMinTime);
    ReadAttributeInt(node, "idleMaxTime", mIdleMaxTime);
}

void QCMusicCharger::SetActive(bool on) {
    QCPickItem::SetActive(on);
    QCBreackdownSatellite::Init(on);
    PlayAnim(kIdle, true, false);
    mProductPart = FindPart(mProductPartName);
    mHotspotPart = FindPart(mHotspotPartName);
    mBirthPart = FindPart(mBirthPartName);
    mLoadingCircle = FindPart("loading_circle");
    // Shown only while there is something to show, also after the line stopped in the middle of it.
    for (QCItemPart* part : {mProductPart, mHotspotPart, mBirthPart, mLoadingCircle})
        if (part) part->SetVisible(false);
    // With mCharging cleared, the factory no longer steps this tray, so a charge cut off here is
    // lost and does not go on when the tray is switched on again.
    mReady = mBirthPlaying = false;
    mActive = on;
    mCharging = false;
    mChargedBy = nullptr;
}

// For a charge of 10 the moment is drawn between 1 and 9; for a charge of 2 it can only be 1. The
// result 0 stands for no moment, which is why Step tests for a value above 0.
void QCMusicCharger::drawBreakMoment() {
    // A charge too short for a moment between its first and last second does not use the machine.
    mBreakMoment = mChargeTime >= 2.0f ? RandomFloat(1.0f, mChargeTime - 1.0f) : 0.0f;
}

void QCMusicCharger::showLoadingCircle(bool loop) {
    if (!mLoadingCircle) return;
    mLoadingCircle->SetVisible(true);
    mLoadingCircle->PlayAnim(kIdle, loop, false);
    mLoadingCircle->ClearStopFrame();
    mLoadingCircle->SetStopFrame(0);
}

// Overwrites whatever the tray was doing, so the caller has to make sure it is free; Produce does
// so through mayCharge. The factory is remembered because only that factory's Update steps the
// charge.
void QCMusicCharger::Charge(const std::string& product, float time, const QCItem* factory) {
    mCharging = true;
    mChargedBy = factory;
    mProduct = product;
    // A time below 0 would never count (a step skips a charge already below 0): ready on the next step.
    mChargeTimeLeft = mChargeTime = std::max(time, 0.0f);
    drawBreakMoment();
    mReady = false;
    PlayAnim(kWork, true, false);
    showLoadingCircle(false);
}

void QCMusicCharger::Step() {
    QCBreakdownHelper* machine = GetMachine();
    // While the machine is broken both countdowns stand still. A remaining time of exactly 0 still
    // passes, which lets a charge of 0 finish.
    if ((machine && machine->IsBroken()) || mReady || mChargeTimeLeft < 0.0f) return;
    mChargeTimeLeft -= gFrameTime;
    if (mBreakMoment > 0.0f) {
        mBreakMoment -= gFrameTime;
        // Use is called once per charge, on the step where the moment runs out, since the block is
        // skipped afterwards. When it returns true the step ends with mCharging still set, and
        // AfterRepair looks at that flag to start the charge again.
        if (mBreakMoment <= 0.0f && machine && machine->Use()) return;
    }
    if (mChargeTimeLeft >= 0.0f) return;
    // From here the factory stops stepping this tray. If there is a birth part, mBirthPlaying
    // takes over in the same call and keeps the tray busy.
    mCharging = false;
    if (mLoadingCircle) mLoadingCircle->SetVisible(false);
    if (!mWorkOnProductBirth) PlayAnim(kIdle, true, false);
    if (mBirthPart)
        playBirth();
    else
        productReady();
}

// The usual way out is OnAnimEnd, which calls birthEnded when the birth part has finished.
// AfterRepair calls this again for an interrupted birth, which then starts over.
void QCMusicCharger::playBirth() {
    mBirthPlaying = true;
    PlayAnim("birth", true, false);
    // A birth part without the product's animation would never end it.
    if (!mBirthPart->PlayAnim(mProduct, false, false)) {
        // Ends the birth at once, so the product still becomes ready and the tray does not stay
        // busy for good.
        birthEnded();
        return;
    }
    mBirthPart->SetVisible(true);
}

// Goes from birth to ready within one call, so Produce cannot find the tray free in between.
void QCMusicCharger::birthEnded() {
    PlayAnim(kIdle, true, false);
    mBirthPart->SetVisible(false);
    mBirthPlaying = false;
    productReady();
}

void QCMusicCharger::productReady() {
    mReady = true;
    mCharging = false;
    PlayGameSound(readySound(GetName()));
    if (mProductPart) {
        mProductPart->PlayAnim(mProduct, true, false);
        mProductPart->SetVisible(true);
    }
    if (!mHotspotPart) return;
    // With the default limits the hotspot waits 3 to 5 seconds before its first animation; Update
    // draws a new wait before each later one.
    mHotspotTimeLeft = float(RandomInt(mIdleMinTime, mIdleMaxTime));
    mHotspotPart->SetVisible(true);
}

void QCMusicCharger::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    QCPickItem::OnAnimEnd(part, anim);
    // Once birthEnded has cleared mBirthPlaying, a further end of the same part is ignored;
    // otherwise it could make the tray ready again after the product was taken.
    if (!part || part != mBirthPart || !mBirthPlaying) return;
    birthEnded();
}

void QCMusicCharger::Update() {
    QCPickItem::Update();
    if (!mReady || !mHotspotPart) return;
    mHotspotTimeLeft -= gFrameTime;
    if (mHotspotTimeLeft > 0.0f) return;
    mHotspotTimeLeft = float(RandomInt(mIdleMinTime, mIdleMaxTime));
    mHotspotPart->PlayAnim(mProduct, false, false);
}

bool QCMusicCharger::Interact(QCItem* other, bool testOnly, int& result) {
    QCBreakdownHelper* machine = GetMachine();
    // A broken machine comes before the product, so even a ready one cannot be taken until the
    // repair is over. The test call only answers true; the repair starts in a call without
    // testOnly.
    if (machine && machine->IsBroken()) {
        if (machine->IsRepairing()) return refuse();
        if (testOnly) return true;
        machine->StartRepair();
        return refuse();
    }
    HeldThingList* hands = BossHands(other);
    HeldThing thing(mProduct);
    // This comes before the testOnly check, so the refusal sounds in a test call as well. It
    // covers an unfinished product, a visitor without the title character's hands, and hands that
    // cannot take the thing.
    if (!mReady || !hands || !HeldThingList::CanTake(thing, *hands)) return refuse();
    if (testOnly) return true;
    RaiseTutorialEvent(kEventTakeMusicProduct);
    hands->Add(thing);
    // Frees the tray: the other two stage flags are already clear when a product is ready, so
    // mayCharge can accept it again.
    mReady = false;
    if (mProductPart) mProductPart->SetVisible(false);
    if (mHotspotPart) mHotspotPart->SetVisible(false);
    return false;
}

void QCMusicCharger::OnRepaired() {
    PlayAnim(kIdle, true, false);
    QCBreackdownSatellite::OnRepaired();
}

// Changes only what is shown. The stage flags stay as they are, because AfterRepair reads them to
// decide what to resume.
void QCMusicCharger::OnBroken() {
    PlayAnim("broken", true, false);
    if (mLoadingCircle) mLoadingCircle->SetVisible(false);
}

void QCMusicCharger::AfterRepair() {
    // The broken and idle animations played over the product and its birth: they show again.
    if (mBirthPlaying && mBirthPart) playBirth();
    if (mReady && mProductPart) mProductPart->PlayAnim(mProduct, true, false);
    if (!mCharging) return;
    // A charge of 10 that broke with 4 left counts 10 again. The break moment is drawn anew as
    // well, so the same product can use the machine a second time.
    mChargeTimeLeft = mChargeTime;
    drawBreakMoment();
    mReady = false;
    PlayAnim(kWork, true, false);
    showLoadingCircle(true);
}

QCMusicFactory::QCMusicFactory() : QCBreakdownHelper(this), mFlags(MachineFlags()) {}

void QCMusicFactory::Load(XmlNode node) {
    QCPickItem::Load(node);
    QCBreakdownHelper::Load(node);
    mChargerNames = ReadChargerNames(node);
    ReadAttributeString(node, "factory_part", mFactoryPartName);
    ReadAttributeString(node, "upgrade_stage_1", mUpgradeStage1);
    // All children write to the same name, so only one upgrade item is kept and a later name
    // replaces an earlier one.
    for (XmlNode child : node.children("upgrade_parts")) ReadAttributeString(child, "part", mUpgradeItemName);
    ReadAttributeFloat(node, "time", mTime);
    ReadAttributeFloat(node, "advanced_time", mAdvancedTime);
    for (XmlNode child : node.children("accessible")) {
        std::string product;
        ReadAttributeString(child, "production", product);
        mAccessible.insert(product);
    }
    for (XmlNode child : node.children("idle_parts")) {
        std::string part;
        int32_t work = 0;
        ReadAttributeString(child, "part", part);
        ReadAttributeInt(child, "work", work);
        // The two lists are filled together and share an index; SetActive relies on this when it
        // pairs a name with its work mark.
        mIdlePartNames.push_back(part);
        mIdlePartWork.push_back(work != 0);
    }
    ReadAttributeInt(node, "idleMinTime", mIdleMinTime);
    ReadAttributeInt(node, "idleMaxTime", mIdleMaxTime);
}

void QCMusicFactory::BindLevel(XmlNode placement) {
    QCPickItem::BindLevel(placement);
    LoadPlacement(placement);
}

void QCMusicFactory::playFactory(const char* anim) {
    if (mFactoryPart) mFactoryPart->PlayAnim(anim, true, false);
    if (mUpgradeItem) mUpgradeItem->PlayAnim(anim, true, false);
}

// For these parts kIdle is the animation shown during work, and kIdleBase is the one they return
// to.
void QCMusicFactory::playWorkParts(bool work) {
    for (QCItemPart* part : mWorkParts) {
        if (!work) part->StopAnim();
        part->PlayAnim(work ? kIdle : kIdleBase, true, false);
    }
}

void QCMusicFactory::SetActive(bool on) {
    QCPickItem::SetActive(on);
    QCBreakdownHelper::Init(on);
    if (!on) return;
    mFactoryPart = FindPart(mFactoryPartName);
    if (mFactoryPart) mFactoryPart->PlayAnim(kIdle, true, false);
    mChargers = FindChargers<QCMusicCharger>(*this, mChargerNames, mLogged);
    mIdleParts.clear();
    mWorkParts.clear();
    for (size_t i = 0; i < mIdlePartNames.size(); ++i) {
        QCItemPart* part = FindPart(mIdlePartNames[i]);
        // A part that is not found is left out, so mIdleParts can be shorter than the list of
        // names. The work mark is therefore looked up by the name's index, not by the part's
        // position.
        if (!part) continue;
        mIdleParts.push_back(part);
        if (mIdlePartWork[i]) mWorkParts.push_back(part);
        part->StopAnim();
        part->PlayAnim(kIdleBase, true, false);
    }
    mIdleTimeLeft = float(RandomInt(mIdleMinTime, mIdleMaxTime));
    mUpgradeItem = nullptr;
    if (mUpgradeItemName.empty()) return;
    mUpgradeItem = FindItem(mUpgradeItemName);
    if (mUpgradeItem) mUpgradeItem->PlayAnim(kIdle, true, false);
}

float QCMusicFactory::GetChargeTime() const {
    return IsUpgradeSet(mFlags, mUpgradeStage1) ? mAdvancedTime : mTime;
}

// A tray with an empty create_product accepts any product; one set to a certain product accepts
// that one alone. The tray must also be active, not busy, and free of a broken machine.
bool QCMusicFactory::mayCharge(const QCMusicCharger& charger, const std::string& product) const {
    QCBreakdownHelper* machine = charger.GetMachine();
    return charger.IsActive() && !(machine && machine->IsBroken()) && !charger.IsBusy() &&
           (charger.GetCreateProduct().empty() || charger.GetCreateProduct() == product);
}

// Does not look at the accessible list; a caller that needs that rule asks IsAccessible itself, as
// the order point does.
bool QCMusicFactory::CanProduce(const std::string& product) const {
    if (product.empty()) return false;
    for (const QCMusicCharger* charger : mChargers)
        if (mayCharge(*charger, product)) return true;
    return false;
}

bool QCMusicFactory::Produce(const std::string& product, bool accessible) {
    if (product.empty() || (accessible && !IsAccessible(product))) return false;
    // The loop goes on after a tray has started, to learn whether another was already charging for
    // this factory. If tray A is charging and B is free, B starts and working is set, in whichever
    // order they stand, so the running work animations are not restarted.
    bool working = false, started = false;
    for (QCMusicCharger* charger : mChargers) {
        if (!charger->IsActive()) continue;
        if (!started && mayCharge(*charger, product)) {
            charger->Charge(product, GetChargeTime(), this);
            started = true;
        } else if (charger->IsCharging() && charger->IsChargedBy(this)) {
            working = true;
        }
    }
    if (started && !working) {
        playFactory(kWork);
        playWorkParts(true);
    }
    return started;
}

// Unlike IsBusy, this counts inactive trays too.
bool QCMusicFactory::HasFreeCharger() const {
    for (const QCMusicCharger* charger : mChargers)
        if (!charger->IsBusy()) return true;
    return false;
}

bool QCMusicFactory::IsBusy() const {
    for (const QCMusicCharger* charger : mChargers)
        if (charger->IsActive() && !charger->IsBusy()) return false;
    return true;
}

void QCMusicFactory::Update() {
    QCPickItem::Update();
    UpdateRepair();
    bool stepped = false, charging = false;
    for (QCMusicCharger* charger : mChargers) {
        if (!charger->IsActive() || !charger->IsCharging() || !charger->IsChargedBy(this)) continue;
        charger->Step();
        stepped = true;
        // Asked again after Step, which may just have finished the charge. A charge held up by a
        // break still counts as charging, so it does not send the factory to idle.
        charging |= charger->IsCharging();
    }
    // The idle animations below wait while a tray is being stepped. In the frame where the last
    // charge ends, the factory goes back to idle, and the idle countdown resumes from the next
    // frame without a charge.
    if (stepped) {
        if (!charging) {
            playFactory(kIdle);
            playWorkParts(false);
        }
        return;
    }
    if (mIdleParts.empty()) return;
    mIdleTimeLeft -= gFrameTime;
    if (mIdleTimeLeft > 0.0f) return;
    mIdleTimeLeft = float(RandomInt(mIdleMinTime, mIdleMaxTime));
    // The upper limit is the last index: with 3 parts the draw is from 0 to 2.
    mIdleParts[size_t(RandomInt(0, int32_t(mIdleParts.size()) - 1))]->PlayAnim(kIdle, false, false);
}

void QCMusicFactory::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    QCPickItem::OnAnimEnd(part, anim);
    OnOwnerAnimEnd(anim);
    // Returns a work part to kIdleBase after kIdle has ended on it. Idle parts without the work
    // mark are not touched here.
    if (anim != kIdle) return;
    for (QCItemPart* work : mWorkParts)
        if (work == part) part->PlayAnim(kIdleBase, true, false);
}

void QCMusicFactory::SetHover(IntPoint mouse, bool on) {
    QCPickItem::SetHover(mouse, on && IsBroken());
}

bool QCMusicFactory::HitTest(IntPoint point) {
    return IsBroken() && QCPickItem::HitTest(point);
}

bool QCMusicFactory::Interact(QCItem* other, bool testOnly, int& result) {
    return IsBroken() && InteractBroken(testOnly);
}

void QCMusicFactory::OnBroken() {
    QCBreakdownHelper::OnBroken();
    playWorkParts(false);
    // Frames count from 0, so a work animation of 20 frames stops at frame 19, its last.
    if (mFactoryPart) mFactoryPart->SetStopFrame(mFactoryPart->GetAnimFrameCount(kWork) - 1);
    if (mUpgradeItem) mUpgradeItem->StopAtAnimEnd(kWork);
}

// An interrupted charge is still marked as charging, so the factory resumes its work animations;
// Update returns them to idle when the last such tray is done.
void QCMusicFactory::AfterRepair() {
    playFactory(kWork);
    playWorkParts(true);
}

void QCMusicOrder::Load(XmlNode node) {
    QCPickItem::Load(node);
    ReadAttributeString(node, "factory", mFactoryName);
}

void QCMusicOrder::SetActive(bool on) {
    QCPickItem::SetActive(on);
    if (!on) return;
    mFactory = dynamic_cast<QCMusicFactory*>(FindItem(mFactoryName));
    if (!mFactory) LogMissingPartner(*this, "factory", mFactoryName, mLogged);
}

bool QCMusicOrder::Interact(QCItem* other, bool testOnly, int& result) {
    HeldThingList* hands = BossHands(other);
    if (!hands || !mFactory || mFactory->IsBusy()) return refuse();
    // The first accessible thing decides the visit. If no tray can make it, the order is refused
    // even when a later thing in the hands could be made.
    for (const HeldThing& thing : *hands) {
        if (!mFactory->IsAccessible(thing.GetName())) continue;
        // No tray free for it (broken, or making other products): the title character keeps it.
        if (!mFactory->CanProduce(thing.GetName())) return refuse();
        if (testOnly) return true;
        // The name is copied and the loop left right after the removal, because RemoveOne changes
        // the list being walked and thing refers into it.
        std::string product = thing.GetName();
        if (mFactory->Produce(product, true)) hands->RemoveOne(product);
        return false;
    }
    return refuse();
}
