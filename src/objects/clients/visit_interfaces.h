// What the pieces of one visit ask of each other: the bike and its order boxes on one side, the group
// of standing clients and its members on the other. Each piece finds the other by name and reaches it
// only through these calls (a dynamic_cast from the QCItem found).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LevelOrder;
class QIGroupBike;

// The group of standing clients at one dock (QCClientStandGroup).
class QIBikeGroup {
  public:
    virtual ~QIBikeGroup() = default;
    // No order held (unless simple mode), no seat taken and every member away.
    virtual bool IsFree() const = 0;
    // The riders are down: each member takes its client order of the copy (none: just cleared).
    virtual void ReceiveOrder(const LevelOrder* order, int32_t colourStep) = 0;
    // The bike undocks: not pickable, no order, every member away.
    virtual void Release() = 0;
    // Every member away or aboard; true without members.
    virtual bool AllGone() const = 0;
    // Every member away or with its box orders done; true without members.
    virtual bool IsDone() const = 0;
    // Every member climbs back onto the bike; one more completed group order.
    virtual void BoardBike() = 0;
    // A member's last box order: the bike gets the money and the patience gain, kept in 0..100.
    virtual void PayBike(int32_t money, float gain) = 0;
    virtual std::vector<std::string> GetSeatNames() const = 0;
    virtual bool HasOrder() const = 0;
    virtual bool IsSimpleMode() const = 0;
    // The bike that brought the group, set when its riders climb down.
    virtual void SetBike(QIGroupBike* bike) = 0;
    virtual QIGroupBike* GetBike() const = 0;
};

// The bike as its group, members and seats see it (QCBike).
class QIGroupBike {
  public:
    virtual ~QIGroupBike() = default;
    virtual const std::string& GetBikeName() const = 0;
    virtual int32_t GetCollectedMoney() const = 0;
    virtual void SetCollectedMoney(int32_t money) = 0;
    // 0..100.
    virtual float GetPatience() const = 0;
    virtual void SetPatience(float patience) = 0;
    // The clients have had their orders (a box's last delivery, a seat waiting to empty).
    virtual void SetClientsFinished() = 0;
};

// The standing client an order box serves (QCClientStand).
class QIBoxClient {
  public:
    virtual ~QIBoxClient() = default;
    // Box orders still to come after the current one.
    virtual bool HasBoxOrders() const = 0;
    // The next box order opens the box; false when none is left or there is no box.
    virtual bool NextBoxOrder() = 0;
    // The last box order was delivered at this price.
    virtual void FinishBoxOrders(int32_t money) = 0;
    // The client's group, or null.
    virtual QIBikeGroup* GetClientGroup() const = 0;
};

// The order box beside one standing client (QCBox).
class QIOrderBox {
  public:
    virtual ~QIOrderBox() = default;
    // Shown, plays "open" and shows the wanted product in its bubble.
    virtual void Open() = 0;
    // Bubble and box hidden, no wanted product.
    virtual void Close() = 0;
    // Hidden, keeping its product (the client boards).
    virtual void HideBox() = 0;
    virtual void SetWantedProduct(const std::string& product) = 0;
    virtual const std::string& GetWantedProduct() const = 0;
    virtual void SetColourStep(int32_t step) = 0;
    virtual void SetBoxClient(QIBoxClient* client) = 0;
    // The client's box orders are done: plays "final_order".
    virtual void PlayFinalOrder() = 0;
};
