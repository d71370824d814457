// The charging station, "charge_picker": a button the player clicks directly. Full, a click sends
// "turbo" to its target objects and empties it; it refills over charge_time on the game clock, and
// its progress parts show how full it is.
#pragma once

#include <string>
#include <vector>

#include "world/pick_item.h"

class QCChargePicker : public QCPickItem {
  public:
    void SetActive(bool on) override;
    void Load(XmlNode node) override;
    void Update() override;
    // "normal" until full.
    std::string GetCursorName() const override;
    // Never queued: the title character does not walk here.
    bool Click() override;

    float GetChargeTime() const { return mChargeTime; }
    // 0 (just clicked) to 1 (full).
    float GetCharge() const { return mCharge; }
    bool IsFull() const { return mCharge >= 1.0f; }
    const std::vector<QCItem*>& GetTargets() const { return mTargets; }
    const std::vector<QCItemPart*>& GetProgressParts() const { return mProgressParts; }

  private:
    void showProgress();

    float mChargeTime = 0.0f;
    float mCharge = 0.0f;
    std::vector<std::string> mTargetNames;
    std::vector<QCItem*> mTargets;
    std::vector<std::string> mProgressPartNames;
    std::vector<QCItemPart*> mProgressParts;
    // Names of no object are told on the first activation only.
    bool mLoggedTargets = false;
};
