// The shelf, "item_holder": the title character puts down one permitted product (a stack counts as
// one) and picks it up again later; the parts named by product_node show what lies there.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "world/held_thing.h"
#include "world/pick_item.h"

class QCItemHolder : public QCPickItem, public QThingOwner {
  public:
    void SetActive(bool on) override;
    void Load(XmlNode node) override;
    bool Interact(QCItem* other, bool testOnly, int& result) override;

    const std::set<std::string>& GetPermitted() const { return mPermitted; }
    const std::vector<QCItemPart*>& GetProductParts() const { return mProductParts; }

  private:
    bool giveBack(HeldThingList& hands, bool testOnly);
    bool putDown(HeldThingList& hands, bool testOnly);
    void empty();
    void display();

    std::set<std::string> mPermitted;
    std::vector<QCItemPart*> mProductParts;
};
