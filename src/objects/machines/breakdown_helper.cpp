/*
 * Counts a machine's uses down to a break and its repair time down to the mending, and passes both
 * on to the satellites. Init resolves names to parts and satellites and draws the count; Use
 * lowers it and calls Break, StartRepair sets the timer and UpdateRepair ends it through
 * FinishRepair. The owner has to call Init before the rest, UpdateRepair each frame and
 * OnOwnerAnimEnd when an animation ends. Satellites reach their machine through the link that Init
 * sets, so a visit to one can start the repair.
 */
#include "objects/machines/breakdown_helper.h"

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "engine/sound/sound_manager.h"
#include "objects/machines/machine_rules.h"
#include "world/pick_item.h"

namespace {

const char* const kIdle = "idle";
const char* const kBroken = "broken";

// The parts of owner by those names; with idle each plays "idle" looping. Warns when some are missing.
void findParts(const QCItem& owner, const std::vector<std::string>& names, std::vector<QCItemPart*>& parts,
               bool idle, const char* element) {
    for (const std::string& name : names) {
        QCItemPart* part = owner.FindPart(name, 0);
        if (!part) continue;
        if (idle) part->PlayAnim(kIdle, true, false);
        parts.push_back(part);
    }
    // Counts the whole vector, so it has to be empty on entry; both Init methods clear theirs
    // first.
    if (parts.size() < names.size())
        LogMessage("Warning! Object <%s> found not all item parts declared in <%s>", owner.GetName().c_str(),
                   element);
}

void playAll(const std::vector<QCItemPart*>& parts, const char* anim) {
    for (QCItemPart* part : parts) part->PlayAnim(anim, true, false);
}

}  // namespace

void QCBreakdownHelper::Load(XmlNode node) {
    ReadAttributeInt(node, "break_use_min", mBreakUseMin);
    ReadAttributeInt(node, "break_use_max", mBreakUseMax);
    ReadAttributeFloat(node, "repair_time", mRepairTime);
    ReadAttributeFloat(node, "advanced_repair_time", mAdvancedRepairTime);
    ReadAttributeString(node, "advanced_repair_flag", mAdvancedRepairFlag);
    ReadChildNames(node, "repair_parts", "part", mRepairPartNames);
    ReadChildNames(node, "broken_parts", "part", mBrokenPartNames);
    ReadChildNames(node, "broken_satellites", "object", mSatelliteNames);
}

void QCBreakdownHelper::LoadPlacement(XmlNode placement) {
    ReadAttributeInt(placement, "break_use_min", mBreakUseMin);
    ReadAttributeInt(placement, "break_use_max", mBreakUseMax);
}

// Examples: 0 and 5 give -1, 4 and 0 give 4, 6 and 3 give 6, and 3 and 6 give RandomInt(3, 6).
int QCBreakdownHelper::DrawUses(int useMin, int useMax) {
    if (useMin <= 0) return -1;
    if (useMax > 0 && useMin < useMax) return RandomInt(useMin, useMax);
    return useMin;
}

// Old links are cut only where they still point here, so a satellite since claimed by another
// machine keeps its new one. After switching off, the lists stay empty and ShowBroken and OnBroken
// reach nothing.
void QCBreakdownHelper::Init(bool active) {
    mBroken = mRepairing = false;
    mPendingBrokenAnim.clear();
    // Satellites keep no link to a machine that has left play.
    for (QCBreackdownSatellite* satellite : mSatellites)
        if (satellite->GetMachine() == this) satellite->SetMachine(nullptr);
    mRepairParts.clear();
    mBrokenParts.clear();
    mSatellites.clear();
    if (!mOwner) return;
    if (!active) {
        mOwner->RunActionAll("break_deinit");
        return;
    }
    findParts(*mOwner, mRepairPartNames, mRepairParts, true, "repair_parts");
    findParts(*mOwner, mBrokenPartNames, mBrokenParts, false, "broken_parts");
    for (const std::string& name : mSatelliteNames) {
        auto* satellite = dynamic_cast<QCBreackdownSatellite*>(FindItem(name));
        if (!satellite) continue;
        mSatellites.push_back(satellite);
        satellite->SetMachine(this);
    }
    mHasSatellites = !mSatellites.empty();
    mUsesLeft = DrawUses(mBreakUseMin, mBreakUseMax);
    mOwner->RunActionAll("break_init");
}

// A drawn count of 3 gives false twice and breaks on the third use; -1 stays as it is and never
// breaks.
bool QCBreakdownHelper::Use(const std::string& anim) {
    if (mUsesLeft <= 0) return false;
    if (--mUsesLeft > 0) return false;
    Break(anim);
    return true;
}

void QCBreakdownHelper::Break(const std::string& anim) {
    mUsesLeft = DrawUses(mBreakUseMin, mBreakUseMax);
    mBroken = true;
    mPendingBrokenAnim = anim;
    if (anim.empty()) ShowBroken();
    if (mOwner) mOwner->RunActionAll("break_start_broke");
    OnBroken();
}

void QCBreakdownHelper::ShowBroken() {
    playAll(mBrokenParts, kBroken);
    if (!mHasSatellites) return;
    for (QCBreackdownSatellite* satellite : mSatellites) playAll(satellite->GetBrokenParts(), kBroken);
}

// Meant for a broken machine: UpdateRepair counts only with both flags set, so on a whole one
// mRepairing would stay true with no countdown to end it.
void QCBreakdownHelper::StartRepair() {
    mRepairing = true;
    mRepairTimeLeft = mRepairTime;
    if (IsUpgradeSet(MachineFlags(), mAdvancedRepairFlag)) mRepairTimeLeft = mAdvancedRepairTime;
    playAll(mRepairParts, "repair");
    if (mOwner) mOwner->RunActionAll("break_start_repair");
}

void QCBreakdownHelper::FinishRepair() {
    mBroken = mRepairing = false;
    playAll(mRepairParts, kIdle);
    playAll(mBrokenParts, kIdle);
    OnRepaired();
    if (!mOwner) return;
    mOwner->RunActionAll("break_end_repair");
    mOwner->RunActionAll("break_end_broke");
}

// An override that does not call this one has to mend the satellites itself.
void QCBreakdownHelper::OnRepaired() {
    if (mHasSatellites)
        for (QCBreackdownSatellite* satellite : mSatellites) satellite->OnRepaired();
    AfterRepair();
}

void QCBreakdownHelper::OnBroken() {
    if (!mHasSatellites) return;
    for (QCBreackdownSatellite* satellite : mSatellites) satellite->OnBroken();
}

void QCBreakdownHelper::UpdateRepair() {
    if (!mBroken || !mRepairing) return;
    // At a multiplier of 2, a repair time of 4 lasts about 2 on the game clock.
    mRepairTimeLeft -= RepairTimeMultiplier() * gFrameTime;
    if (mRepairTimeLeft < 0.0f) FinishRepair();
}

bool QCBreakdownHelper::InteractBroken(bool testOnly) {
    if (mRepairing) return false;
    if (testOnly) return true;
    StartRepair();
    return false;
}

// The broken parts are shown only while no repair runs. A name left over from a break repaired
// early does nothing on a whole machine, and the next Break replaces it.
void QCBreakdownHelper::OnOwnerAnimEnd(const std::string& anim) {
    if (mPendingBrokenAnim.empty() || anim != mPendingBrokenAnim || !mBroken || mRepairing) return;
    mPendingBrokenAnim.clear();
    ShowBroken();
}

void QCBreackdownSatellite::Load(XmlNode node) {
    ReadChildNames(node, "repair_parts", "part", mRepairPartNames);
    ReadChildNames(node, "broken_parts", "part", mBrokenPartNames);
}

// Leaves mMachine alone: the machine's own Init sets and clears that link, whichever of the two is
// activated first.
void QCBreackdownSatellite::Init(bool active) {
    mRepairParts.clear();
    mBrokenParts.clear();
    if (!mSelf) return;
    if (!active) {
        mSelf->RunActionAll("break_deinit");
        return;
    }
    findParts(*mSelf, mRepairPartNames, mRepairParts, true, "repair_parts");
    findParts(*mSelf, mBrokenPartNames, mBrokenParts, false, "broken_parts");
    mSelf->RunActionAll("break_init");
}

// Unlike InteractBroken, the act returns true as well, so the caller learns that a repair began.
bool QCBreackdownSatellite::InteractRepair(bool testOnly) {
    if (!mMachine || !mMachine->IsBroken() || mMachine->IsRepairing()) return false;
    if (testOnly) return true;
    mMachine->StartRepair();
    return true;
}

void QCBreackdownSatellite::OnRepaired() {
    playAll(mBrokenParts, kIdle);
    PlayGameSound("fixed");
    AfterRepair();
}
