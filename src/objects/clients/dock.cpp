/*
 * Stands between the player and the bike, group and boxes of one dock, passing hovers, clicks,
 * drops and visits on to them. Load stores names, and activation turns them into pointers, which
 * the other methods rely on. Drops go to the group, clicks and order hovers to the bike, and
 * deliveries to the boxes.
 */
#include "objects/clients/dock.h"

#include "engine/sound/sound_manager.h"
#include "game/tutorial.h"
#include "objects/clients/bike.h"
#include "objects/clients/box.h"

void QCDock::Load(XmlNode node) {
    QCPickItem::Load(node);
    QIItemHelper::Load(node);
    ReadAttributeString(node, "target_bike", mBikeName);
    ReadAttributeString(node, "target_group", mGroupName);
    mBoxNames.clear();
    for (XmlNode boxes : node.children("boxes")) {
        std::string name;
        ReadAttributeString(boxes, "target_box", name);
        mBoxNames.push_back(name);
    }
}

void QCDock::SetActive(bool on) {
    QCPickItem::SetActive(on);
    SetPickable(true);
    mBoxes.clear();
    if (!on) return;
    mBike = dynamic_cast<QCBike*>(FindItem(mBikeName));
    QCItem* group = FindItem(mGroupName);
    // Kept as an item because the drop calls belong to QCItem; the cast only makes sure that it is
    // a bike group.
    mGroup = dynamic_cast<QIBikeGroup*>(group) ? group : nullptr;
    for (const std::string& name : mBoxNames)
        if (auto* box = dynamic_cast<QCBox*>(FindItem(name))) mBoxes.push_back(box);
}

void QCDock::SetHover(IntPoint mouse, bool on) {
    if (!TutorialAllows(GetName())) return;
    // The bike is highlighted only if it agrees to offer its order, while the helper below follows
    // the pointer either way.
    if (mBike && mBike->OfferOrder(on, false)) mBike->SetHover(mouse, on);
    ShowHelper(on);
}

bool QCDock::CanAcceptDrop(QCItem* dragged, bool flag) {
    return mGroup && mGroup->CanAcceptDrop(dragged, flag);
}

void QCDock::AcceptDrop(QCItem* dragged, bool flag) {
    if (mGroup) mGroup->AcceptDrop(dragged, flag);
}

bool QCDock::Interact(QCItem* other, bool testOnly, int& result) {
    // The boxes are asked without their refusal sound, so one refusal sounds once; hidden boxes ask
    // nothing and refuse nothing.
    bool refused = false;
    for (QCBox* box : mBoxes) {
        if (!box->IsVisible()) continue;
        // The first box that takes the item settles the visit, whatever its own Interact returns.
        // If the first box is hidden, the second refuses and the third takes, the third gets the
        // item and no refusal sounds. A test leaves result untouched.
        if (box->Takes(other)) return testOnly || box->Interact(other, false, result);
        refused = true;
    }
    if (refused) PlayGameSound("wrong");
    return false;
}

bool QCDock::Click() {
    if (!mBike || mBike->GetState() != QCBike::kIdle) return QCPickItem::Click();
    return mBike->Click();
}

bool QCDock::GetHelperTargets(std::vector<std::string>& targets) {
    bool added = false;
    for (const QCBox* box : mBoxes) {
        if (box->GetWantedProduct().empty()) continue;
        targets.push_back(box->GetWantedProduct());
        added = true;
    }
    return added;
}

QIBike* QCDock::GetDockedBike() const {
    return mBike;
}
