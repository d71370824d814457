// The spot where an order icon is dropped for its bike and where the title character delivers the
// box orders of the dock's group of standing clients.
#pragma once

#include <string>
#include <vector>

#include "game/bike_list.h"
#include "objects/clients/visit_interfaces.h"
#include "world/item_helper.h"
#include "world/pick_item.h"

class QCBike;
class QCBox;

class QCDock : public QCPickItem, public QIItemHelper, public QIDock {
  public:
    void Load(XmlNode node) override;
    void SetActive(bool on) override;
    void SetHover(IntPoint mouse, bool on) override;
    bool CanAcceptDrop(QCItem* dragged, bool flag) override;
    void AcceptDrop(QCItem* dragged, bool flag) override;
    // The first shown box that takes what the visitor holds; "wrong" when a shown box refused.
    bool Interact(QCItem* other, bool testOnly, int& result) override;
    bool Click() override;
    bool GetHelperTargets(std::vector<std::string>& targets) override;
    std::string GetFixedHelperSkin() const override { return GetFixedSkin(); }
    std::string GetFixedHelperAnim() const override { return GetFixedAnim(); }

    // QIDock
    QIBike* GetDockedBike() const override;

    QCBike* GetBike() const { return mBike; }
    const std::vector<QCBox*>& GetBoxes() const { return mBoxes; }

  private:
    std::string mBikeName, mGroupName;
    std::vector<std::string> mBoxNames;
    QCBike* mBike = nullptr;
    QCItem* mGroup = nullptr;
    std::vector<QCBox*> mBoxes;
};
