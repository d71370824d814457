// The rechargeable object, "rechargable": a pickable object that the title character cannot use;
// its product record stays empty.
#pragma once

#include "world/held_thing.h"
#include "world/pick_item.h"

class QCRechargable : public QCPickItem, public QThingOwner {
  public:
    bool Interact(QCItem* other, bool testOnly, int& result) override { return false; }
};
