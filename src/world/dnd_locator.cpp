/*
 * Hands drop queries and drops on to the object a locator names as its target, and switches groups
 * of locators by signal. Load stores the name and SetActive resolves it; without a target a query
 * is refused and a drop does nothing. Both forwarding calls share mForwarding.
 */
#include "world/dnd_locator.h"

#include <algorithm>

#include "engine/helpers.h"
#include "world/object_type_registry.h"

std::vector<QCDNDLocator*> gDNDLocators;

void RegisterDNDLocator(QCItem* object, bool destroying) {
    KeepInList(gDNDLocators, object, destroying);
}

void QCDNDLocator::Load(XmlNode node) {
    QCPickItem::Load(node);
    ReadAttributeString(node, "signal", mSignal);
    ReadAttributeString(node, "target_dnd_object", mTargetName);
    ReadAttributeBool(node, "autostart", mAutostart);
}

void QCDNDLocator::SetActive(bool on) {
    QCPickItem::SetActive(on);
    SetPickable(mAutostart);
    if (!mTargetName.empty()) mTarget = FindItem(mTargetName);
}

bool QCDNDLocator::CanAcceptDrop(QCItem* dragged, bool flag) {
    if (!mTarget) return false;
    // With A aimed at B and B at A, the query returns to A while its flag is set and is answered
    // false, logged once per locator.
    if (mForwarding) {
        if (!mLoggedLoop)
            LogMessage("Error: QCDNDLocator - %s reaches itself through its targets", GetName().c_str());
        mLoggedLoop = true;
        return false;
    }
    mForwarding = true;
    bool accepted = mTarget->CanAcceptDrop(dragged, flag);
    mForwarding = false;
    return accepted;
}

void QCDNDLocator::AcceptDrop(QCItem* dragged, bool flag) {
    if (!mTarget || mForwarding) return;
    mForwarding = true;
    mTarget->AcceptDrop(dragged, flag);
    mForwarding = false;
}

void QCDNDLocator::EnableBySignal(const std::string& signal, bool on) {
    for (QCDNDLocator* locator : gDNDLocators)
        if (locator->mSignal == signal) locator->SetPickable(on);
}
