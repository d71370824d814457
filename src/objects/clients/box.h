// The order box beside one standing client: its bubble shows the product the client wants; the title
// character brings it, the box pays its price and moves on to the client's next box order or, after
// the last, shows itself full and sends the finished group home.
#pragma once

#include <cstdint>
#include <string>

#include "objects/clients/visit_interfaces.h"
#include "world/pick_item.h"

class QIInformer;

// A refused serve.

class QCBox : public QCPickItem, public QIOrderBox {
  public:
    void Load(XmlNode node) override;
    void SetActive(bool on) override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    // Only the title character delivers, from its held things; the act pays and answers false.
    bool Interact(QCItem* other, bool testOnly, int& result) override;
    bool MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) override;

    // QIOrderBox
    void Open() override;
    void Close() override;
    void HideBox() override { SetVisible(false); }
    void SetWantedProduct(const std::string& product) override { mWantedProduct = product; }
    const std::string& GetWantedProduct() const override { return mWantedProduct; }
    void SetColourStep(int32_t step) override { mColourStep = step; }
    void SetBoxClient(QIBoxClient* client) override { mClient = client; }
    void PlayFinalOrder() override;

    void ShowBubble();
    // The visitor is the title character holding the wanted product; silent.
    bool Takes(QCItem* other) const;
    int32_t GetColourStep() const { return mColourStep; }
    QIBoxClient* GetBoxClient() const { return mClient; }
    QCItemPart* GetBubblePart() const { return mBubblePart; }
    QCItemPart* GetOrderPart() const { return mOrderPart; }

  private:
    void deliver();

    std::string mWantedProduct;
    std::string mBubblePartName, mOrderPartName, mInformerName;
    QCItemPart* mBubblePart = nullptr;
    QCItemPart* mOrderPart = nullptr;
    QIBoxClient* mClient = nullptr;
    QIInformer* mInformer = nullptr;
    int32_t mColourStep = 1;
    int32_t mOrderIndex = 0;
    // Each part that plays them ends them: only the first end of each play counts.
    bool mBringOrderPending = false, mFinalOrderPending = false;
};
