// What the game class asks of the level's order queue: read the level's orders or endless stages,
// run from level start to completion, hand due orders to the HUD, and say how far it got.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/files/xml.h"
#include "world/board_game.h"

class QIHudIconController;

class QIOrderQueue {
  public:
    virtual ~QIOrderQueue() = default;
    // Without a controller the queue reads no order and hands out none.
    virtual void SetIconController(QIHudIconController* controller) = 0;
    virtual void LoadOrders(XmlNode level) = 0;
    virtual void SetEndless(const std::vector<StageSettings>& stages) = 0;
    virtual void LoadStageSkins(XmlNode level) = 0;
    virtual void Restart() = 0;
    virtual void Update() = 0;
    // Stops running and drops the orders left.
    virtual void Stop() = 0;
    // Orders the level had when loaded, and those not handed out yet.
    virtual size_t GetTotal() const = 0;
    virtual size_t GetRemaining() const = 0;
    virtual size_t GetStageIndex() const = 0;
};
