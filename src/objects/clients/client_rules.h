// What the clients ask of the game around them: whether a box opens only when its client sits, the
// money a served product earns, and the counts of served products and completed group orders.
#pragma once

#include <cstdint>
#include <string>

#include "engine/services.h"

class QIClientGame {
  public:
    virtual ~QIClientGame() = default;
    virtual bool PersSitOpenBox() const = 0;
    virtual void AddMoney(int32_t money) = 0;
    // A product served to a seated client, at that show multiplier.
    virtual void CountServedItem(const std::string& product, float multiplier,
                                 const std::string& clientType) = 0;
    // A group climbed back onto its bike.
    virtual void CountGroupOrder() = 0;
};

// An installed one (tests, tools) first; else the game board's.
QIClientGame* GetClientGame();
