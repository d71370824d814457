/*
 * Runs a drag-and-drop work cycle between two roles of one class, told apart by mWorker. Load
 * reads names, times and weighted animation lists; SetActive then turns the controlled names of a
 * workplace into items, which the client check and the seat shows walk through. A drop goes
 * through AcceptDrop, which hides the elf and starts the workplace's timer. Update counts that
 * down, and endWork hands the elf back through Rest, which starts the elf's own timer. Animations
 * follow mAnimState, with a new draw whenever a part's animation ends outside a drag.
 */
#include "objects/staff/staff.h"

#include "engine/helpers.h"
#include "objects/clients/client_sit.h"
#include "objects/machines/machine_rules.h"
#include "objects/staff/frostel_staff.h"
#include "world/dnd_locator.h"

namespace {

// Chances that do not add up to 1 are scaled to it (all 0: one share each), then laid end to end.
void normalise(std::vector<WeightedAnim>& anims, const std::vector<float>& chances) {
    // Needs one chance for each anim, at the same index. Chances 1 and 3 sum to 4 and become 0.25
    // and 0.75, so the bounds are 0 to 0.25 and 0.25 to 1. An empty list skips the second loop, so
    // nothing is divided by its size.
    float sum = 0.0f;
    for (float chance : chances) sum += chance;
    float lower = 0.0f;
    for (size_t i = 0; i < anims.size(); ++i) {
        float chance = chances[i];
        if (sum == 0.0f)
            chance = 1.0f / float(anims.size());
        else if (sum != 1.0f)
            chance /= sum;
        anims[i].lower = lower;
        anims[i].upper = lower + chance;
        lower += chance;
    }
}

}  // namespace

void QCStaff::Load(XmlNode node) {
    QCPickItem::Load(node);
    ReadAttributeBool(node, "worker", mWorker);
    ReadAttributeString(node, "activation_signal", mActivationSignal);
    ReadAttributeFloat(node, "work_time", mWorkTime);
    ReadAttributeFloat(node, "relax_time", mRelaxTime);
    ReadAttributeFloat(node, "advanced_relax_time", mAdvancedRelaxTime);
    ReadAttributeString(node, "upgrade_stage_1", mUpgradeStage1);
    ReadAttributeString(node, "upgrade_stage_2", mUpgradeStage2);
    ReadAttributeString(node, "worker_signal", mWorkerSignal);
    ReadChildNames(node, "under_control", "sit_client", mControlledNames);
    loadAssignedParts(node);
    loadAnimStates(node);
}

void QCStaff::loadAssignedParts(XmlNode node) {
    for (XmlNode assigned : node.children("assigned_parts")) {
        std::string name;
        if (!ReadAttributeString(assigned, "name", name)) continue;
        std::vector<QCItemPart*> parts;
        for (XmlNode entry : assigned.children("parts")) {
            std::string partName;
            ReadAttributeString(entry, "part", partName);
            if (QCItemPart* part = FindPart(partName, 0)) parts.push_back(part);
        }
        // With emplace the first entry of a name wins; a later one with the same name is dropped,
        // not merged.
        if (!parts.empty()) mAssignedParts.emplace(name, std::move(parts));
    }
}

void QCStaff::loadAnimStates(XmlNode node) {
    for (XmlNode list : node.children("list_anims")) {
        std::string state;
        if (!ReadAttributeString(list, "state_name", state)) continue;
        std::vector<WeightedAnim> anims;
        std::vector<float> chances;
        for (XmlNode entry : list.children("anims")) {
            WeightedAnim anim;
            if (!ReadAttributeString(entry, "anim", anim.anim)) {
                LogMessage("Error: QCStaff %s - an anims entry of %s has no anim", GetName().c_str(),
                           state.c_str());
                continue;
            }
            float chance = 0.0f;
            ReadAttributeFloat(entry, "chance", chance);
            // A negative chance would hide the anims after it behind a bound that runs backwards.
            if (chance < 0.0f) {
                LogMessage("Error: QCStaff %s - the anim %s of %s has a negative chance; it counts as 0",
                           GetName().c_str(), anim.anim.c_str(), state.c_str());
                chance = 0.0f;
            }
            // Both lists grow together, after the entry has passed its checks, so that index i
            // means the same anim in normalise.
            anims.push_back(anim);
            chances.push_back(chance);
        }
        normalise(anims, chances);
        // A list without usable anims is stored too: SetAnimState then accepts the state, and
        // SeparatedAnim plays nothing for it.
        mAnimStates.emplace(state, std::move(anims));
    }
}

void QCStaff::SetActive(bool on) {
    QCPickItem::SetActive(on);
    if (!mWorker) {
        // Play stopping during a drag releases nothing: the drag ends here.
        if (!on && mDragged) endDrag();
        SetAnimState("idle");
        return;
    }
    // Rebuilt on every call, on or off, so repeated activation adds no duplicates. A null entry
    // does no harm, since the users of the list go through dynamic_cast, which gives null for
    // null.
    mControlled.clear();
    for (const std::string& name : mControlledNames) mControlled.push_back(FindItem(name));
    SetPickable(false);
    ShowAssignedParts("");
}

void QCStaff::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    QCPickItem::OnAnimEnd(part, anim);
    // The first part to finish its drop animation takes the whole object to work, because
    // SetAnimState draws anew for all parts.
    if (mAnimState == "drop") {
        SetAnimState("work");
        return;
    }
    // Only the part that ended draws again, so the parts run out of step with each other. During a
    // drag nothing is drawn again: the animation chosen at the grab plays once.
    if (mAnimState != "drag") SeparatedAnim(part, mAnimState);
}

bool QCStaff::hasWaitingClient() const {
    for (QCItem* controlled : mControlled) {
        auto* seat = dynamic_cast<QCClientSit*>(controlled);
        if (!seat || !seat->IsVisible()) continue;
        if (seat->GetState() == QCClientSit::tceSitIdle || seat->GetState() == QCClientSit::tceEat)
            return true;
    }
    return false;
}

// One elf at a time: a second would leave the first hidden here for good.
bool QCStaff::CanAcceptDrop(QCItem* dragged, bool flag) {
    auto* elf = dynamic_cast<QCStaff*>(dragged);
    // A workplace is a QCStaff as well, so the cast alone does not make the dragged item an elf;
    // its mWorker must be false.
    return mWorker && !mWorking && elf && !elf->mWorker && hasWaitingClient();
}

void QCStaff::AcceptDrop(QCItem* dragged, bool flag) {
    auto* elf = dynamic_cast<QCStaff*>(dragged);
    // Role and occupancy are checked again, but not the seats: whether a client waits is decided
    // in CanAcceptDrop alone.
    if (!mWorker || mWorking || !elf || elf->mWorker) return;
    mHeldElf = elf;
    // The duration belongs to the elf, the countdown to the workplace, so the same place is busy
    // for longer with a slower elf.
    mTimer = elf->mWorkTime;
    elf->SetVisible(false);
    mWorking = true;
    ShowAssignedParts(elf->GetName());
    SetAnimState("drop");
    startSeatShow();
}

void QCStaff::Update() {
    QCPickItem::Update();
    if (!mWorking && !mResting) return;
    mTimer -= gFrameTime;
    // Time is up only below zero. A timer of 0.05 with frames of 0.02 goes to 0.03, 0.01 and
    // -0.01, and ends on the third update.
    if (mTimer >= 0.0f) return;
    // One timer is enough for both uses: AcceptDrop sets mWorking only on a workplace, and endWork
    // rests only the elf it held.
    if (mWorking)
        endWork();
    else
        mResting = false;
}

void QCStaff::endWork() {
    mWorking = false;
    ShowAssignedParts("");
    SetAnimState("");
    // The elf is shown and starts its rest before the pointer is cleared; clearing it frees
    // nothing, as the workplace does not own the elf.
    if (mHeldElf) mHeldElf->Rest();
    mHeldElf = nullptr;
    endSeatShow();
}

void QCStaff::startSeatShow() {
    if (mWorkerSignal.empty()) return;
    for (QCItem* controlled : mControlled)
        if (auto* seat = dynamic_cast<QCClientSit*>(controlled)) seat->StartShow(mWorkerSignal);
    // Stays false when there is no worker signal, so endSeatShow then leaves the seats alone.
    mSeatShow = true;
}

// A performer's show running on the seats goes on until the performer ends it.
void QCStaff::endSeatShow() {
    if (!mSeatShow) return;
    // Cleared before the performer check: the workplace gives up its claim on the seats even when
    // the show goes on.
    mSeatShow = false;
    if (IsPerformerShowRunning()) return;
    for (QCItem* controlled : mControlled)
        if (auto* seat = dynamic_cast<QCClientSit*>(controlled)) seat->EndShow();
}

void QCStaff::Rest() {
    SetVisible(true);
    mResting = true;
    // The upgrade is looked up at the start of each rest; one bought during a rest counts from the
    // next.
    mTimer = IsUpgradeSet(MachineFlags(), mUpgradeStage1) ? mAdvancedRelaxTime : mRelaxTime;
}

void QCStaff::OnGrab() {
    QCDNDLocator::EnableBySignal(mActivationSignal, true);
    mDragged = true;
    SetAnimState("drag");
}

void QCStaff::OnRelease(bool flag) {
    // A drop and a miss end alike, since the flag is not looked at.
    SetAnimState("idle");
    endDrag();
}

void QCStaff::endDrag() {
    QCDNDLocator::EnableBySignal(mActivationSignal, false);
    mDragged = false;
}

QCItem* QCStaff::GetDNDItem(int index) {
    if (index == 0) return this;
    LogMessage("Error: QCStaff::GetDNDItem - invalid parameter value");
    return nullptr;
}

void QCStaff::SetAnimState(const std::string& state) {
    if (mAnimStates.count(state) == 0) return;
    // Setting the current state again is not ignored: every part draws a new animation.
    mAnimState = state;
    SeparatedAnim(nullptr, state);
}

void QCStaff::SeparatedAnim(QCItemPart* part, const std::string& state) {
    auto found = mAnimStates.find(state);
    if (found == mAnimStates.end() || found->second.empty()) return;
    auto draw = [&](QCItemPart* target) {
        // With bounds 0 to 0.25 and 0.25 to 1, a draw of 0.6 picks the second anim. The limit of
        // 0.9999 keeps the draw under the last bound even if rounding leaves that slightly below
        // 1.
        float r = RandomFloat(0.0f, 0.9999f);
        for (const WeightedAnim& anim : found->second) {
            if (anim.lower <= r && r < anim.upper) {
                target->PlayAnim(anim.anim, false, false);
                return;
            }
        }
        LogMessage("Error: QCStaff::SeparatedAnim animation calculated error");
    };
    if (part) {
        draw(part);
        return;
    }
    for (const auto& each : GetParts()) draw(each.get());
}

void QCStaff::ShowAssignedParts(const std::string& name) {
    // A part assigned to several names shows for each of them.
    for (const auto& [entry, parts] : mAssignedParts)
        for (QCItemPart* part : parts) part->Show(false);
    // A name without an entry leaves all the assigned parts hidden.
    auto shown = mAssignedParts.find(name);
    if (shown == mAssignedParts.end()) return;
    for (QCItemPart* part : shown->second) part->Show(true);
}
