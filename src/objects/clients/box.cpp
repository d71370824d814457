/*
 * Shows a wanted product in a bubble and sells it when the boss brings it. An empty mWantedProduct
 * means that nothing is wanted, and Takes, Interact and MatchHelperEvent rely on that. Interact
 * books the sale and then either finishes the client's orders or plays bring_order, whose end asks
 * the client for the next one. The end of final_order sends a finished group back to its bike.
 */
#include "objects/clients/box.h"

#include "engine/sound/sound_manager.h"
#include "engine/text/text_variables.h"
#include "game/config_tables.h"
#include "game/game.h"
#include "game/tutorial.h"
#include "objects/machines/machine_rules.h"
#include "objects/props/informer.h"
#include "world/board_game.h"
#include "world/held_thing.h"

namespace {

constexpr int kEventChargeBox = 11;

void hidePart(QCItemPart* part) {
    if (part) part->SetVisible(false);
}

}  // namespace

void QCBox::Load(XmlNode node) {
    QCPickItem::Load(node);
    ReadAttributeString(node, "bubble_part", mBubblePartName);
    ReadAttributeString(node, "order_part", mOrderPartName);
    ReadAttributeInt(node, "order", mOrderIndex);
    ReadAttributeString(node, "informer", mInformerName);
}

void QCBox::SetActive(bool on) {
    QCPickItem::SetActive(on);
    mInformer = mInformerName.empty() ? nullptr : dynamic_cast<QIInformer*>(FindItem(mInformerName));
    mColourStep = 1;
    // Reset in both directions, so an animation end from an earlier activation can't trigger a
    // client step.
    mBringOrderPending = mFinalOrderPending = false;
    if (!on) return;
    mBubblePart = mBubblePartName.empty() ? nullptr : FindPart(mBubblePartName);
    mOrderPart = mOrderPartName.empty() ? nullptr : FindPart(mOrderPartName);
    SetVisible(false);
}

void QCBox::Open() {
    SetVisible(true);
    PlayAnim("open", true, true);
    ShowBubble();
}

void QCBox::ShowBubble() {
    if (mBubblePart) {
        mBubblePart->SetVisible(true);
        mBubblePart->PlayAnim("idle", true, false);
    }
    if (mOrderPart) {
        mOrderPart->SetVisible(true);
        // The product's name doubles as the skin name, so mWantedProduct has to be set before the
        // bubble is shown.
        mOrderPart->SetSkin(mWantedProduct, true);
        mOrderPart->PlayAnim("idle", true, false);
    }
}

void QCBox::Close() {
    hidePart(mBubblePart);
    hidePart(mOrderPart);
    SetVisible(false);
    mWantedProduct.clear();
}

void QCBox::PlayFinalOrder() {
    mFinalOrderPending = true;
    PlayAnim("final_order", false, true);
}

bool QCBox::Takes(QCItem* other) const {
    HeldThingList* hands = BossHands(other);
    return hands && !mWantedProduct.empty() && hands->Find(mWantedProduct) != hands->end();
}

// True only for a test that would succeed; a completed sale returns false just like a refusal.
bool QCBox::Interact(QCItem* other, bool testOnly, int& result) {
    if (!Takes(other)) {
        PlayGameSound("wrong");
        return false;
    }
    if (testOnly) return true;
    // Takes has already found both the hands and the product, so there is no null check here.
    HeldThingList* hands = BossHands(other);
    hidePart(mBubblePart);
    hidePart(mOrderPart);
    std::string product = mWantedProduct;
    int32_t price = GetProductPrice(product);
    if (QCBoard_Game* board = GetGameBoard()) {
        board->AddMoney(price);
        ++board->GetResults()[QCGame_FrostelCasual::kBoxProducts];
    }
    if (TextVariables* variables = GetTextVariables()) variables->SetInt("score_added", price);
    if (mInformer) {
        mInformer->ShowText("show_score", "+score_text", mOrderIndex, "box_add_text");
        mInformer->ShowText("show_score_label", "+score_value", mOrderIndex, "box_add_values");
    }
    hands->RemoveOne(product);
    // Cleared before the client is told: Takes refuses a second product from here on, and a
    // product set during the calls below is not erased.
    mWantedProduct.clear();
    // Without a client the sale still counts, but no further order follows.
    if (!mClient) return false;
    RaiseTutorialEvent(kEventChargeBox);
    if (mClient->HasBoxOrders()) {
        mBringOrderPending = true;
        PlayAnim("bring_order", false, true);
    } else {
        mClient->FinishBoxOrders(price);
    }
    return false;
}

void QCBox::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    QCPickItem::OnAnimEnd(part, anim);
    if (anim == "final_order" && mFinalOrderPending) {
        // The first end lowers the flag, so other parts ending the same animation do nothing.
        mFinalOrderPending = false;
        PlayAnim("full", true, true);
        QIBikeGroup* group = mClient ? mClient->GetClientGroup() : nullptr;
        if (!group || !group->IsDone()) return;
        // The bike is told before the group boards; in QCBike this flag moves the bike from
        // waiting to collecting.
        if (QIGroupBike* bike = group->GetBike()) bike->SetClientsFinished();
        group->BoardBike();
    } else if (anim == "bring_order" && mBringOrderPending) {
        mBringOrderPending = false;
        if (mClient) mClient->NextBoxOrder();
    }
}

bool QCBox::MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) {
    // A hidden box or one that wants nothing ignores even off events.
    if (!IsVisible() || mWantedProduct.empty()) return false;
    if (event.kind == HelperEvent::kOff) return true;
    if (event.kind != HelperEvent::kOn || (event.mode != 1 && event.mode != 2)) return false;
    return event.name == "factory_helper" && StringInList(mWantedProduct, names);
}
