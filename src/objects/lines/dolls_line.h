// The dolls line: a visit of "dolls_picker" works its time at the cook multiplier, animating the part
// of another object, and puts the product on its tray "dolls_charger".
#pragma once

#include <string>

#include "objects/lines/production_line.h"

class QCDollsCharger : public QCProductTray {};

class QCDollsPicker : public QCPickItem {
  public:
    void SetActive(bool on) override;
    void Load(XmlNode node) override;
    void Update() override;
    bool Interact(QCItem* other, bool testOnly, int& result) override;

    bool IsWorking() const { return mWorking; }
    float GetTimeLeft() const { return mTimeLeft; }

  private:
    void play(const char* anim);

    std::string mFactoryName, mFactoryPartName, mProduct, mChargerName;
    float mTime = 0.0f;
    QCItem* mFactory = nullptr;
    QCItemPart* mFactoryPart = nullptr;
    QCDollsCharger* mCharger = nullptr;
    bool mWorking = false;
    float mTimeLeft = 0.0f;
    bool mLoggedFactory = false, mLoggedCharger = false;
};
