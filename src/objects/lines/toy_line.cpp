/*
 * Trays count down charges and the gizmoworks drives them. Produce hands a product to the first
 * free active tray, Update then steps the trays this factory charged until their time runs out and
 * they fill, and the factory part's animation follows whether one of them still charges. SetActive
 * has to run first, since it looks up the part and the trays by name.
 */
#include "objects/lines/toy_line.h"

#include "engine/game_timer.h"

void QCToyCharger::SetActive(bool on) {
    QCProductTray::SetActive(on);
    mActive = on;
    mCharging = false;
    mChargedBy = nullptr;
}

void QCToyCharger::Charge(const std::string& product, float time, const QCItem* factory) {
    mChargedBy = factory;
    mProduct = product;
    mChargeTimeLeft = time;
    mHasProduct = false;
    mCharging = true;
}

bool QCToyCharger::Step() {
    if (!mActive || !mCharging || mHasProduct) return false;
    mChargeTimeLeft -= gFrameTime;
    // Strictly below zero: a charge of 1.0 in frames of 0.25 stands at 0 after four and fills on
    // the fifth. That frame still returns true.
    if (mChargeTimeLeft < 0.0f) {
        mCharging = false;
        Fill(mProduct);
    }
    return true;
}

void QCGizmoworks::Load(XmlNode node) {
    QCItem::Load(node);
    mChargerNames = ReadChargerNames(node);
    ReadAttributeString(node, "factory_part", mFactoryPartName);
    ReadAttributeFloat(node, "time", mTime);
}

void QCGizmoworks::playFactory(const char* anim) {
    if (mFactoryPart) mFactoryPart->PlayAnim(anim, true, false);
}

void QCGizmoworks::SetActive(bool on) {
    QCItem::SetActive(on);
    if (!on) return;
    mFactoryPart = FindPart(mFactoryPartName);
    playFactory("idle");
    mChargers = FindChargers<QCToyCharger>(*this, mChargerNames, mLogged);
    if (mChargers.empty()) LogMissingPartner(*this, "charger", "", mLogged);
}

bool QCGizmoworks::IsBusy() const {
    for (const QCToyCharger* charger : mChargers)
        if (charger->IsActive() && !charger->IsBusy()) return false;
    return true;
}

bool QCGizmoworks::Produce(const std::string& product) {
    bool working = false, started = false;
    // The loop goes on after a charge starts, so that a later tray already charging for this
    // factory is seen and "work" is not restarted.
    for (QCToyCharger* charger : mChargers) {
        if (!charger->IsActive()) continue;
        if (charger->IsCharging() && charger->IsChargedBy(this)) working = true;
        if (started || charger->IsBusy()) continue;
        charger->Charge(product, mTime, this);
        started = true;
    }
    if (started && !working) playFactory("work");
    return started;
}

void QCGizmoworks::Update() {
    QCItem::Update();
    bool counted = false, charging = false;
    for (QCToyCharger* charger : mChargers) {
        if (!charger->IsChargedBy(this)) continue;
        counted |= charger->Step();
        charging |= charger->IsActive() && charger->IsCharging();
    }
    // counted limits this to the frame in which the last charge ends, so "idle" is not restarted
    // on each quiet frame.
    if (counted && !charging) playFactory("idle");
}
