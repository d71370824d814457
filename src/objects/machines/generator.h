// The product generator, "product_generator": hands the title character one fixed product, at once
// (prepare_time 0), after a batch started by a visit (on demand), or from a stock it makes again after
// each take (prepared).
#pragma once

#include <map>
#include <string>
#include <utility>

#include "world/held_thing.h"
#include "world/pick_item.h"

class QCFlagInterface;

class QCGenerator : public QCPickItem, public QThingOwner {
  public:
    QCGenerator();

    void SetActive(bool on) override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    void Load(XmlNode node) override;
    void Update() override;
    bool Interact(QCItem* other, bool testOnly, int& result) override;
    void OnSignal(const std::string& signal) override;
    bool MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) override;
    bool Click() override;

    // advanced_prepare_time once upgrade_stage_1 is set, else prepare_time.
    float GetPrepareTime() const;
    float GetTimeLeft() const { return mTimeLeft; }
    bool IsLoaded() const { return mLoaded; }
    bool IsWorking() const { return mRunning; }
    bool IsPrepared() const { return mPrepared; }
    QCItemPart* GetProgressPart() const { return mProgress; }
    QCItemPart* GetProductPart() const { return mProductPart; }

  private:
    bool timerRuns() const;
    void startBatch();
    void give(HeldThingList& hands);
    void takeProduct(HeldThingList& hands);
    void done();

    float mPrepareTime = 0.0f, mAdvancedPrepareTime = 0.0f, mTimeLeft = 0.0f;
    // The batch's prepare time when it started.
    float mDuration = 0.0f;
    bool mLoaded = false;
    bool mRunning = false;
    std::string mUpgradeStage1;
    QCFlagInterface* mFlags = nullptr;
    std::string mProgressName, mProductName;
    QCItemPart *mProgress = nullptr, *mProductPart = nullptr;
    std::string mFinishAnim;
    std::multimap<std::pair<std::string, std::string>, std::string> mNotifiers;
    bool mPrepared = false;
};
