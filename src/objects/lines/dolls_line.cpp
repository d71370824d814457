/*
 * Interact checks the visitor and the tray and starts a countdown; Update runs it down and, at its
 * end, fills the tray and returns both animations to idle. They share mWorking, which blocks a
 * second start until the product is on the tray. SetActive has to run first, since it finds the
 * partners by the names Load has read.
 */
#include "objects/lines/dolls_line.h"

#include "engine/game_timer.h"
#include "engine/sound/sound_manager.h"
#include "objects/machines/machine_rules.h"

void QCDollsPicker::Load(XmlNode node) {
    QCPickItem::Load(node);
    ReadAttributeString(node, "factory", mFactoryName);
    ReadAttributeString(node, "factory_part", mFactoryPartName);
    ReadAttributeString(node, "product", mProduct);
    ReadAttributeString(node, "charger", mChargerName);
    ReadAttributeFloat(node, "time", mTime);
}

void QCDollsPicker::play(const char* anim) {
    if (mFactoryPart) mFactoryPart->PlayAnim(anim, true, false);
}

void QCDollsPicker::SetActive(bool on) {
    QCPickItem::SetActive(on);
    // Switching on or off drops work in progress without delivering its product.
    mWorking = false;
    if (!on) return;
    mFactory = FindItem(mFactoryName);
    if (!mFactory) LogMissingPartner(*this, "factory", mFactoryName, mLoggedFactory);
    mFactoryPart = mFactory ? mFactory->FindPart(mFactoryPartName) : nullptr;
    play("idle");
    mCharger = dynamic_cast<QCDollsCharger*>(FindItem(mChargerName));
    if (!mCharger) LogMissingPartner(*this, "charger", mChargerName, mLoggedCharger);
}

bool QCDollsPicker::Interact(QCItem* other, bool testOnly, int& result) {
    if (!BossHands(other) || mWorking) return false;
    if (!mCharger) {
        PlayGameSound("wrong");
        return false;
    }
    // A tray that still holds a product refuses without a sound, unlike a missing tray.
    if (mCharger->HasProduct()) return false;
    if (testOnly) return true;
    mTimeLeft = mTime;
    mWorking = true;
    play("work");
    PlayAnim("work", true, false);
    return false;
}

void QCDollsPicker::Update() {
    QCPickItem::Update();
    if (!mWorking) return;
    // At a multiplier of 2, a time of 10 is used up once gFrameTime has added up to 5.
    mTimeLeft -= CookTimeMultiplier() * gFrameTime;
    // A tray filled meanwhile keeps the work waiting until it is taken.
    if (mTimeLeft > 0.0f || !mCharger || mCharger->HasProduct()) return;
    mWorking = false;
    if (!mProduct.empty()) mCharger->Fill(mProduct);
    play("idle");
    PlayAnim("idle", true, false);
}
