/*
 * Two stations answer the boss's visits. QCSignalPicker is filled through Charge and emptied by
 * Interact, with mCharged deciding whether a visit counts; QCSimpleSignalPicker passes its signal
 * to the listener that SetActive looked up by name. Both Interact methods work in two passes: a
 * test that answers true when a visit would do something, then the act, which does it and returns
 * false.
 */
#include "objects/lines/signal_picker.h"

#include "engine/sound/sound_manager.h"
#include "game/tutorial.h"
#include "objects/lines/production_line.h"
#include "objects/lines/signal_listener.h"

namespace {

constexpr int kEventSignalPicker = 21;
constexpr int kEventChargePicker = 22;
constexpr int kEventSimpleSignalPicker = 35;
const char* const kBossName = "boss";

bool isBoss(const QCItem* other) {
    return other && other->GetName() == kBossName;
}

// Runs in the test pass as well, so a visit turned down there is already heard.
bool refuse() {
    PlayGameSound("wrong");
    return false;
}

}  // namespace

void QCSignalPicker::Load(XmlNode node) {
    QCPickItem::Load(node);
    ReadKeptText(node, "product_part", mProductPartName, kIdSize);
}

void QCSignalPicker::SetActive(bool on) {
    QCPickItem::SetActive(on);
    mProductPart = mProductPartName.empty() ? nullptr : FindPart(mProductPartName);
    if (!on) return;
    if (mProductPart) mProductPart->SetVisible(false);
    OnSignal("start");
    mCharged = false;
}

void QCSignalPicker::Charge(const std::string& product) {
    OnSignal("charge");
    RaiseTutorialEvent(kEventChargePicker);
    if (mProductPart) mProductPart->SetVisible(true);
    PlayAnim(product, true, false);
    mCharged = true;
    mThing = HeldThing(product);
}

bool QCSignalPicker::Interact(QCItem* other, bool testOnly, int& result) {
    if (!isBoss(other) || !mCharged) return false;
    if (testOnly) return true;
    mCharged = false;
    if (mProductPart) mProductPart->SetVisible(false);
    RaiseTutorialEvent(kEventSignalPicker);
    return false;
}

// The cursor follows the visibility of the product part, which Charge and Interact switch; a
// picker without that part shows "normal" even when charged.
std::string QCSignalPicker::GetCursorName() const {
    return mProductPart && mProductPart->IsVisible() ? QCPickItem::GetCursorName() : "normal";
}

void QCSimpleSignalPicker::Load(XmlNode node) {
    QCPickItem::Load(node);
    QCBreackdownSatellite::Load(node);
    ReadKeptText(node, "factory", mFactoryName, kIdSize);
    ReadKeptText(node, "signal", mSignal, kIdSize);
}

void QCSimpleSignalPicker::SetActive(bool on) {
    QCPickItem::SetActive(on);
    QCBreackdownSatellite::Init(on);
    if (!on) return;
    // The cast also gives null for an object that takes no signals, which is then logged like a
    // missing one.
    mListener = mFactoryName.empty() ? nullptr : dynamic_cast<QISignalListener*>(FindItem(mFactoryName));
    if (!mListener && !mFactoryName.empty()) LogMissingPartner(*this, "factory", mFactoryName, mLogged);
}

bool QCSimpleSignalPicker::Interact(QCItem* other, bool testOnly, int& result) {
    // Set by the breakdown helper that lists this picker as a satellite; null means there is
    // nothing to repair.
    QCBreakdownHelper* machine = GetMachine();
    if (machine && machine->IsBroken()) {
        if (machine->IsRepairing()) return refuse();
        if (testOnly) return true;
        machine->StartRepair();
        return refuse();
    }
    if (!isBoss(other) || !mListener || !mListener->HasFreeCharger()) return refuse();
    if (testOnly) return true;
    // A free tray may still take no charge (its machine broken, another product its own): nothing starts.
    if (!mListener->OnSignal(mSignal)) return refuse();
    RaiseTutorialEvent(kEventSimpleSignalPicker);
    return false;
}
