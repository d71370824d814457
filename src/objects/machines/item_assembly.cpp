/*
 * Puts products together on a table: the title character lays them into slots one per visit, and
 * once the slots match a recipe the table works for a time and offers the result. setState starts
 * each state's animation, and OnAnimEnd or Update moves on to the next state. The usual round is
 * waiting, working, done and waiting again, with the push button's message leading from waiting
 * through clearing. Slots hold product names, while mProduct holds the result until it is taken. A
 * breakdown stops the work and turns visits over to the repair.
 */
#include "objects/machines/item_assembly.h"

#include "engine/game_timer.h"
#include "objects/machines/machine_rules.h"
#include "objects/machines/pers_button.h"
#include "platform/log.h"

namespace {

const char* const kClearAnim = "clear";
const char* const kIdleWorkAnim = "idle_work";
const char* const kWorkIdleAnim = "work_idle";

// The text continues an open bracket, so callers begin with the name and close it themselves:
// GetName() + "> has no push button" prints as "Assembly <name> has no push button".
void warn(const std::string& line) {
    platform::LogDetail(platform::Printable("Warning! Assembly <" + line));
}

}  // namespace

QCItemAssembly::QCItemAssembly() : QCBreakdownHelper(this), mFlags(MachineFlags()) {}

void QCItemAssembly::Load(XmlNode node) {
    QCPickItem::Load(node);
    QCBreakdownHelper::Load(node);
    ReadAttributeString(node, "button_id", mButtonId);
    ReadAttributeString(node, "generate_aliace", mGenerateAliace);
    ReadAttributeString(node, "upgrade_stage_1", mUpgradeStage1);
    if (!mGenerateAliace.empty()) mGeneratePart = findPart(mGenerateAliace, "the product");
    for (XmlNode child : node.children("receive_product_items")) {
        ReceiveSlot slot;
        ReadAttributeString(child, "item_part_aliace", slot.alias);
        if (slot.alias.empty()) continue;
        slot.part = findPart(slot.alias, "its slot");
        // A slot whose part was not found is still kept: it takes a product but shows nothing.
        mSlots.push_back(slot);
    }
    if (mSlots.empty()) warn(GetName() + "> has no receive slots; it takes no product");
    for (XmlNode child : node.children("recipe")) loadRecipe(child);
    // A recipe of more products than there are slots can never be put together.
    std::erase_if(mRecipes, [&](const Recipe& recipe) {
        // The size counts distinct names, so a recipe listing bread, bread and cheese has size 2
        // and passes with two slots.
        if (recipe.in_products.size() <= mSlots.size()) return false;
        warn(GetName() + ">: recipe <" + recipe.product + "> needs " +
             std::to_string(recipe.in_products.size()) + " products, the table has " +
             std::to_string(mSlots.size()) + " slots; it is never made");
        return true;
    });
}

QCItemPart* QCItemAssembly::findPart(const std::string& alias, const char* shown) const {
    QCItemPart* part = FindPartByAlias(alias);
    if (!part) warn(GetName() + ">: no part with aliace <" + alias + ">; " + shown + " shows nothing");
    return part;
}

void QCItemAssembly::loadRecipe(XmlNode node) {
    Recipe recipe;
    ReadAttributeString(node, "product", recipe.product);
    ReadAttributeFloat(node, "work_time", recipe.work_time);
    ReadAttributeFloat(node, "advanced_work_time", recipe.advanced_work_time);
    for (XmlNode child : node.children("in_products")) {
        std::string product;
        ReadAttributeString(child, "product", product);
        if (!product.empty()) recipe.in_products.insert(product);
    }
    if (recipe.product.empty() || recipe.in_products.empty()) {
        warn(GetName() + ">: a recipe without a product or products is dropped");
        return;
    }
    mRecipes.push_back(recipe);
}

void QCItemAssembly::BindLevel(XmlNode placement) {
    QCPickItem::BindLevel(placement);
    LoadPlacement(placement);
}

// Returns null when no id is given or the item found is not a push button. The button is looked up
// on each call, not stored.
QCPersButton* QCItemAssembly::findButton(bool warnMissing) const {
    const char* const stays = "; a combination that makes nothing stays in the slots";
    if (mButtonId.empty()) {
        if (warnMissing) warn(GetName() + "> has no push button" + stays);
        return nullptr;
    }
    auto* button = dynamic_cast<QCPersButton*>(FindItem(mButtonId));
    if (!button && warnMissing) warn(GetName() + "> names no push button: <" + mButtonId + ">" + stays);
    return button;
}

void QCItemAssembly::SetActive(bool on) {
    QCPickItem::SetActive(on);
    Init(on);
    clearSlots();
    // The warning can come only at the first activation, since mLoggedButton is set from then on
    // whether or not a button was found.
    QCPersButton* button = findButton(on && !mLoggedButton);
    mLoggedButton = mLoggedButton || on;
    if (!on) {
        // Unlinks only its own link, so a button that meanwhile serves another object keeps
        // working for it.
        if (button && button->GetLinkedObject() == this) button->SetLinkedObject(nullptr);
        mActive = false;
        return;
    }
    if (button) button->SetLinkedObject(this);
    setState(kWaiting);
    mActive = true;
}

// An animation the table lacks ends at once, so no state waits for an end that never comes.
void QCItemAssembly::setState(int state) {
    mState = state;
    switch (state) {
        case kCreated:
        case kWaiting:
            PlayAnim("idle", true, false);
            break;
        case kClearing:
            if (!PlayAnim(kClearAnim, false, false)) clearEnded();
            break;
        case kWorking:
            mWorkTimer = 0.0f;
            // The work time does not count during "idle_work"; Update waits for workBegins to set
            // this flag.
            mWorkStarted = false;
            if (!PlayAnim(kIdleWorkAnim, false, false)) workBegins();
            break;
        case kDone: {
            bool played = PlayAnim(kWorkIdleAnim, false, false);
            // This must come before workIdleEnded below, which sets mFinished to true; in the
            // other order a table with a product part but no "work_idle" would never leave the
            // done state. Without a product part there is nothing to wait for, so it counts as
            // finished at once.
            mFinished = mGeneratePart == nullptr;
            if (mGeneratePart) showProduct(mGeneratePart, mProduct);
            if (!played) workIdleEnded();
            break;
        }
    }
}

// The products stay in view until the animation ends and are then thrown away, not handed back.
void QCItemAssembly::clearEnded() {
    setState(kWaiting);
    clearSlots();
}

void QCItemAssembly::workBegins() {
    PlayAnim("work", true, false);
    mWorkStarted = true;
    // The inputs lie in their slots through "idle_work" and vanish only as the work proper begins.
    clearSlots();
}

void QCItemAssembly::workIdleEnded() {
    PlayAnim("idle", true, false);
    mFinished = true;
}

void QCItemAssembly::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    QCPickItem::OnAnimEnd(part, anim);
    OnOwnerAnimEnd(anim);
    // The state is checked along with the name, so an animation ending after the state has changed
    // moves nothing.
    if (anim == kClearAnim && mState == kClearing)
        clearEnded();
    else if (anim == kIdleWorkAnim && mState == kWorking)
        workBegins();
    else if (anim == kWorkIdleAnim && mState == kDone)
        workIdleEnded();
}

// A part without the product's animation stays hidden rather than show the product it played last.
void QCItemAssembly::showProduct(QCItemPart* part, const std::string& product) {
    part->SetVisible(part->PlayAnim(product, true, false));
}

void QCItemAssembly::clearSlots() {
    for (ReceiveSlot& slot : mSlots) {
        if (slot.part) slot.part->SetVisible(false);
        slot.product.clear();
    }
}

// Fills the first free slot, and the same product may lie in several. With no slot free the
// product would be lost, so Interact checks for one first.
void QCItemAssembly::putIn(const std::string& product) {
    for (ReceiveSlot& slot : mSlots) {
        if (!slot.product.empty()) continue;
        if (slot.part) showProduct(slot.part, product);
        slot.product = product;
        return;
    }
}

// The slots' products as a set, each name once, against every recipe: the last that matches wins.
void QCItemAssembly::checkRecipes() {
    std::set<std::string> held;
    for (const ReceiveSlot& slot : mSlots)
        if (!slot.product.empty()) held.insert(slot.product);
    if (held.empty()) return;
    const Recipe* match = nullptr;
    for (const Recipe& recipe : mRecipes)
        if (recipe.in_products == held) match = &recipe;
    if (!match) return;
    // Time and product are copied at the start, so an upgrade set during the work counts only from
    // the next one.
    mWorkDuration = IsUpgradeSet(mFlags, mUpgradeStage1) ? match->advanced_work_time : match->work_time;
    mProduct = match->product;
    setState(kWorking);
}

void QCItemAssembly::Update() {
    QCPickItem::Update();
    UpdateRepair();
    // Repair is updated before this return so that it goes on while the table is broken; the work
    // timer keeps its value and resumes afterwards.
    if (!mActive || IsBroken()) return;
    int next = mState;
    if (mState == kWorking && mWorkStarted) {
        mWorkTimer += gFrameTime;
        // The timer has to pass the duration, not just reach it: with a duration of 2 and frames
        // of 0.5, the work ends on the fifth frame, at 2.5.
        if (mWorkDuration < mWorkTimer) next = kDone;
    } else if (mState == kDone && mFinished && mProduct.empty()) {
        next = kWaiting;
    }
    if (next != mState) setState(next);
}

bool QCItemAssembly::Interact(QCItem* other, bool testOnly, int& result) {
    if (IsBroken()) return InteractBroken(testOnly);
    HeldThingList* hands = BossHands(other);
    if (mState == kWaiting) {
        // Without hands a test still answers true, while a real visit does nothing.
        if (!hands) return testOnly;
        if (hands->empty()) return false;
        bool freeSlot = false;
        for (const ReceiveSlot& slot : mSlots) freeSlot |= slot.product.empty();
        if (!freeSlot) return false;
        if (testOnly) return true;
        // Copied before the removal because putIn still needs the name. No recipe is consulted
        // here, so a product that fits none is accepted too.
        HeldThing first = hands->GetAt(0);
        hands->RemoveOne(first.GetName());
        putIn(first.GetName());
        checkRecipes();
        // Unless the table is broken, only a test gets true; a real visit returns false even when
        // a product has moved.
        return false;
    }
    // Taken already while "work_idle" still plays: nothing is left to give.
    if (mState != kDone || !hands || mProduct.empty()) return false;
    HeldThing product(mProduct);
    if (!HeldThingList::CanTake(product, *hands)) return false;
    if (testOnly) return true;
    hands->Add(product);
    // The empty name tells Update to go back to waiting, once mFinished is set as well.
    mProduct.clear();
    if (mGeneratePart) mGeneratePart->SetVisible(false);
    return false;
}

void QCItemAssembly::OnMessage(const std::string& message) {
    // A push in any other state is ignored, so work under way and a finished product are not lost.
    if (message == "pers_button_pushed" && mState == kWaiting) setState(kClearing);
}
