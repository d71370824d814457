// What the order queue, the tutorial and the pause menu ask of the HUD; the HUD implements all three.
#pragma once

#include <string>

#include "engine/services.h"

struct LevelOrder;
class QIIcon;

// The order queue hands its due orders to the HUD as icons.
class QIHudIconController {
  public:
    virtual ~QIHudIconController() = default;
    virtual bool CanAddIcon() = 0;
    virtual void AddOrderIcon(const LevelOrder& order, float staminaMultiplier) = 0;
    virtual bool IsQueueEmpty() = 0;
};

// Shows or hides the tutorial's widgets of a name.
class QCTutorialHelper {
  public:
    virtual ~QCTutorialHelper() = default;
    virtual void ShowTutorialDialog(const std::string& name, bool show) = 0;
    // Whether there is a widget of the name to show.
    virtual bool HasTutorialDialog(const std::string& name) const = 0;
};

// The pause menu's three ways back.
class QIPauseDialog {
  public:
    virtual ~QIPauseDialog() = default;
    virtual void Resume() = 0;
    virtual void ExitToMenu() = 0;
    virtual void Restart() = 0;
};

// The order an icon dragged from the HUD carries, for the bikes it hovers; the HUD answers and
// installs itself.
class QIIconOrders {
  public:
    virtual ~QIIconOrders() = default;
    // Null for an icon the HUD does not queue.
    virtual const LevelOrder* GetDraggedOrder(const QIIcon* icon) const = 0;
};
inline QIIconOrders* GetIconOrders() {
    return ServiceSlot<QIIconOrders>::Get();
}
