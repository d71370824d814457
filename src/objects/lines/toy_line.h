// The toy line: a visit of the order point "toy_order" starts the gizmoworks, which charges the first
// free one of its one or two trays "toy_charger" on the plain game clock.
#pragma once

#include <string>
#include <vector>

#include "objects/lines/production_line.h"

class QCToyCharger : public QCProductTray {
  public:
    void SetActive(bool on) override;
    bool IsBusy() const override { return mCharging || mHasProduct; }

    // Empty, counting time seconds for the product, for the gizmoworks that counts it on.
    void Charge(const std::string& product, float time, const QCItem* factory);
    // The gizmoworks that started the charge, so that a tray two of them name counts once a frame.
    bool IsChargedBy(const QCItem* factory) const { return mChargedBy == factory; }
    // One frame of the charge; true when it counted.
    bool Step();
    bool IsActive() const { return mActive; }
    bool IsCharging() const { return mCharging; }
    float GetChargeTimeLeft() const { return mChargeTimeLeft; }

  private:
    float mChargeTimeLeft = 0.0f;
    bool mActive = false, mCharging = false;
    const QCItem* mChargedBy = nullptr;
};

class QCGizmoworks : public QCItem {
  public:
    void SetActive(bool on) override;
    // Every active tray busy, also without trays.
    bool IsBusy() const override;
    void Load(XmlNode node) override;
    void Update() override;

    // The first free active tray starts charging the product; false when none is free.
    bool Produce(const std::string& product);
    float GetTime() const { return mTime; }
    const std::vector<QCToyCharger*>& GetChargers() const { return mChargers; }

  private:
    void playFactory(const char* anim);

    std::vector<std::string> mChargerNames;
    std::string mFactoryPartName;
    QCItemPart* mFactoryPart = nullptr;
    float mTime = 0.0f;
    std::vector<QCToyCharger*> mChargers;
    bool mLogged = false;
};

class QCToyOrder : public QCLineOrder {
  protected:
    QCItem* findFactory(const std::string& name) const override {
        return dynamic_cast<QCGizmoworks*>(FindItem(name));
    }
    void startFactory(const std::string& product) override {
        static_cast<QCGizmoworks*>(mFactory)->Produce(product);
    }
    bool hasTray() const override { return !static_cast<QCGizmoworks*>(mFactory)->GetChargers().empty(); }
};
