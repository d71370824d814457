/*
 * Keeps one product on a shelf between visits of the title character. A visit goes one of two
 * ways: an empty shelf takes the first thing in the hands if its name is permitted, an occupied
 * one gives its product back. With testOnly both only answer whether that would work; a real visit
 * does it and answers false. Every change of the held product is followed by a redraw of the
 * product parts, and each activation or deactivation clears the shelf.
 */
#include "objects/props/item_holder.h"

#include "objects/machines/machine_rules.h"
#include "platform/log.h"

namespace {

// Sums all stacks of the name, so the total holds however the units are split among them.
int32_t unitsOf(const HeldThingList& hands, const std::string& name) {
    int32_t units = 0;
    for (const HeldThing& thing : hands)
        if (thing.GetName() == name) units += thing.GetCount();
    return units;
}

}  // namespace

void QCItemHolder::Load(XmlNode node) {
    QCPickItem::Load(node);
    std::string productNode;
    ReadAttributeString(node, "product_node", productNode);
    for (XmlNode child : node.children("permitted")) {
        std::string product;
        if (ReadAttributeString(child, "production", product) && !product.empty()) mPermitted.insert(product);
    }
    mProductParts.clear();
    for (const auto& part : GetParts())
        if (!productNode.empty() && part->GetName() == productNode) mProductParts.push_back(part.get());
    if (mPermitted.empty())
        platform::LogDetail(platform::Printable("Warning! QCItemHolder " + GetName() +
                                                " has no permitted production; it accepts nothing"));
    if (mProductParts.empty())
        platform::LogDetail(platform::Printable("Warning! QCItemHolder " + GetName() + ": product_node \"" +
                                                productNode +
                                                "\" names no part; what it holds is not shown"));
}

void QCItemHolder::SetActive(bool on) {
    QCPickItem::SetActive(on);
    empty();
    display();
}

void QCItemHolder::empty() {
    mThing = HeldThing();
    mThing.SetCount(0);
}

// A part without the product's animation stays hidden rather than show the product it played last.
void QCItemHolder::display() {
    std::string anim = mThing.GetAnimName();
    for (QCItemPart* part : mProductParts)
        part->SetVisible(!anim.empty() && part->PlayAnim(anim, true, false));
}

bool QCItemHolder::Interact(QCItem* other, bool testOnly, int& result) {
    HeldThingList* hands = BossHands(other);
    if (!hands) return false;
    return mThing.IsEmpty() ? putDown(*hands, testOnly) : giveBack(*hands, testOnly);
}

bool QCItemHolder::giveBack(HeldThingList& hands, bool testOnly) {
    HeldThing product = mThing;
    if (!HeldThingList::CanTake(product, hands)) return false;
    if (testOnly) return true;
    // The hands drop what finds no room in them; that part of a stack stays on the shelf.
    int32_t before = unitsOf(hands, product.GetName());
    hands.Add(product);
    // What the hands gained is measured, not assumed: with 5 on the shelf, 2 units in the hands
    // before and 4 after, 5 - (4 - 2) = 3 are left.
    int32_t left = product.GetCount() - (unitsOf(hands, product.GetName()) - before);
    if (left > 0)
        mThing.SetCount(left);
    else
        empty();
    display();
    return false;
}

bool QCItemHolder::putDown(HeldThingList& hands, bool testOnly) {
    if (hands.empty()) return false;
    HeldThing first = hands.GetAt(0);
    // Only the first thing is looked at; a permitted product further back in the hands is not put
    // down.
    if (mPermitted.count(first.GetName()) == 0) return false;
    if (testOnly) return true;
    // The whole stack goes down, so no unit is counted both on the shelf and in the hands.
    mThing = first;
    hands.Erase(hands.begin());
    display();
    return false;
}
