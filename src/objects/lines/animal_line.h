// The animal line: a visit of "animal_order" starts "animal_factory", which works its time at the
// cook multiplier, plays its ready and back-to-idle animations and fills its one tray
// "animal_charger". "animal_self_factory" is order point, factory and tray in one breakable machine.
#pragma once

#include <string>
#include <vector>

#include "objects/lines/production_line.h"
#include "objects/machines/breakdown_helper.h"

class QCFlagInterface;

class QCAnimalCharger : public QCProductTray {};

class QCAnimalFactory : public QCItem {
  public:
    void SetActive(bool on) override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    // Working, or its tray holds a product.
    bool IsBusy() const override;
    void Load(XmlNode node) override;
    void Update() override;

    void Start(const std::string& product);
    float GetTimeLeft() const { return mTimeLeft; }
    bool HasTray() const { return mCharger != nullptr; }

  private:
    void readyEnded();
    void backToIdleEnded();

    std::string mFactoryPartName, mChargerName;
    float mTime = 0.0f;
    QCItemPart* mFactoryPart = nullptr;
    QCAnimalCharger* mCharger = nullptr;
    bool mBusy = false;
    float mTimeLeft = 0.0f;
    std::string mProduct;
    // Counting the time; the ready animation done and the tray still full.
    bool mCounting = false, mWaitingForTray = false;
    bool mLogged = false;
};

class QCAnimalOrder : public QCLineOrder {
  protected:
    QCItem* findFactory(const std::string& name) const override {
        return dynamic_cast<QCAnimalFactory*>(FindItem(name));
    }
    void startFactory(const std::string& product) override {
        static_cast<QCAnimalFactory*>(mFactory)->Start(product);
    }
    bool hasTray() const override { return static_cast<QCAnimalFactory*>(mFactory)->HasTray(); }
};

class QCAnimalSelfFactory : public QCPickItem, public QCBreakdownHelper {
  public:
    QCAnimalSelfFactory();

    void SetActive(bool on) override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    void BindLevel(XmlNode placement) override;
    void Load(XmlNode node) override;
    void Update() override;
    bool Interact(QCItem* other, bool testOnly, int& result) override;
    bool MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) override;
    void AfterRepair() override;

    bool IsReady() const { return mReady; }
    bool IsWorking() const { return mWorking; }
    bool IsWaiting() const { return mWaiting; }

  private:
    void animEnded(const std::string& anim);
    void play(const std::string& anim, bool loop);

    bool mReady = false;
    std::string mProduct = "product";
    bool mWorking = false, mWaiting = false;
    float mTime = 5.0f, mAdvancedTime = 5.0f;
    std::string mUpgradeStage1;
    float mTimeLeft = 0.0f;
    QCFlagInterface* mFlags = nullptr;
    QCItemPart* mProductPart = nullptr;
    bool mLogged = false;
};
