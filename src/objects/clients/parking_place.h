// The ground under a bike at its dock: a colour indicator counting the bikes of one colour in a row,
// litter a departing bike may leave, and the cleaning the player starts with a click.
#pragma once

#include <cstdint>
#include <string>

#include "world/item.h"

class QCBike;

class QCParkingPlace : public QCItem {
  public:
    static constexpr int32_t kMaxColourStep = 5;

    void Load(XmlNode node) override;
    void BindLevel(XmlNode placement) override;
    void SetActive(bool on) override;
    void Update() override;
    bool MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) override;

    // Immediate: the dirt parts show or hide at once; otherwise through their effects.
    void SetDirty(bool dirty, bool immediate);
    void StartCleaning();
    // A bike of this colour starts arriving: the same colour again counts one step more.
    void TakeColour(uint32_t colour);
    void ShowColourStep(bool announce);

    bool IsDirty() const { return mDirty; }
    bool IsCleaning() const { return mCleaning; }
    float GetCleaningTimer() const { return mCleaningTimer; }
    int32_t GetColourStep() const { return mColourStep; }
    int32_t GetColour() const { return mColour; }
    QCBike* GetBike() const { return mBike; }
    void SetBike(QCBike* bike) { mBike = bike; }

  private:
    void playIndicatorStep();

    bool mCloseAndDirt = false;
    std::string mDirtPartName, mDirtPart2Name;
    QCItemPart* mDirtPart = nullptr;
    QCItemPart* mDirtPart2 = nullptr;
    std::string mIndicatorPartName;
    QCItemPart* mIndicatorPart = nullptr;
    float mRepairTime = 0.0f, mAdvancedRepairTime = 0.0f;
    float mCleaningTimer = 0.0f;
    bool mCleaning = false;
    bool mDirty = false;
    int32_t mColour = -1;
    int32_t mColourStep = 1;
    std::string mUpgradeFlag;
    QCBike* mBike = nullptr;
};
