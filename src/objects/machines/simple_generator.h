// The simple generator, "simple_generator": serves its product while it rests in "idle", then refills
// for its prepare time, shown on a locator part.
#pragma once

#include <string>

#include "world/held_thing.h"
#include "world/pick_item.h"

class QCFlagInterface;

class QCSimpleGenerator : public QCPickItem, public QThingOwner {
  public:
    QCSimpleGenerator();

    void SetActive(bool on) override;
    void Load(XmlNode node) override;
    void Update() override;
    bool Interact(QCItem* other, bool testOnly, int& result) override;
    bool MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) override;

    float GetPrepareTime() const;
    bool IsResting() const { return mResting; }
    float GetTimeLeft() const { return mTimeLeft; }
    QCItemPart* GetLocator() const { return mLocator; }

  private:
    void showProgress();

    std::string mAnimLocator;
    QCItemPart* mLocator = nullptr;
    float mPrepareTime = 0.0f, mAdvancedPrepareTime = 0.0f;
    std::string mUpgradeStage1;
    bool mResting = true;
    float mTimeLeft = 0.0f, mDuration = 0.0f;
    QCFlagInterface* mFlags = nullptr;
};
