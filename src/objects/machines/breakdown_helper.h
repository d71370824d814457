// Wear and repair of a machine: after a drawn number of uses it breaks, shows its broken parts and
// stops serving until the title character comes and repairs it; objects beside it (satellites) break
// and are mended with it.
#pragma once

#include <string>
#include <vector>

#include "engine/files/xml.h"

class QCBreackdownSatellite;
class QCItem;
class QCItemPart;
class QCPickItem;

// A second base of a breakable machine.
class QCBreakdownHelper {
  public:
    explicit QCBreakdownHelper(QCPickItem* owner) : mOwner(owner) {}
    virtual ~QCBreakdownHelper() = default;

    // break_use_min, break_use_max, the repair times and flag, the parts and satellites.
    void Load(XmlNode node);
    // The placement's break_use_min and break_use_max replace the template's.
    void LoadPlacement(XmlNode placement);
    void Init(bool active);
    // Counts one use; true when the machine broke by it. With anim the broken parts wait for its end.
    bool Use(const std::string& anim = {});
    void Break(const std::string& anim = {});
    void ShowBroken();
    void StartRepair();
    void FinishRepair();

    // The owner's side of the contract: the repair countdown each frame, a visit while broken, the
    // end of a part animation.
    void UpdateRepair();
    bool InteractBroken(bool testOnly);
    void OnOwnerAnimEnd(const std::string& anim);

    virtual void OnRepaired();
    virtual void OnBroken();
    virtual void AfterRepair() {}

    // -1: never breaks.
    static int DrawUses(int useMin, int useMax);

    bool IsBroken() const { return mBroken; }
    bool IsRepairing() const { return mRepairing; }
    float GetRepairTimeLeft() const { return mRepairTimeLeft; }
    int GetUsesLeft() const { return mUsesLeft; }
    const std::string& GetPendingBrokenAnim() const { return mPendingBrokenAnim; }
    const std::vector<QCBreackdownSatellite*>& GetSatellites() const { return mSatellites; }

  private:
    QCPickItem* mOwner;
    int mBreakUseMin = 0, mBreakUseMax = 0;
    int mUsesLeft = -1;
    std::vector<std::string> mRepairPartNames;
    std::vector<QCItemPart*> mRepairParts;
    std::vector<std::string> mBrokenPartNames;
    std::vector<QCItemPart*> mBrokenParts;
    std::string mAdvancedRepairFlag;
    std::vector<std::string> mSatelliteNames;
    std::vector<QCBreackdownSatellite*> mSatellites;
    bool mHasSatellites = false;
    bool mBroken = false, mRepairing = false;
    float mRepairTime = 0.0f, mAdvancedRepairTime = 0.0f, mRepairTimeLeft = 0.0f;
    std::string mPendingBrokenAnim;
};

// A second base of an object that stands beside a breakable machine.
class QCBreackdownSatellite {
  public:
    explicit QCBreackdownSatellite(QCItem* self) : mSelf(self) {}
    virtual ~QCBreackdownSatellite() = default;

    void Load(XmlNode node);
    void Init(bool active);
    // The machine, broken and not under repair: the test answers yes and the act starts the repair.
    bool InteractRepair(bool testOnly);

    virtual void OnRepaired();
    virtual void OnBroken() {}
    virtual void AfterRepair() {}

    QCBreakdownHelper* GetMachine() const { return mMachine; }
    void SetMachine(QCBreakdownHelper* machine) { mMachine = machine; }
    const std::vector<QCItemPart*>& GetBrokenParts() const { return mBrokenParts; }

  private:
    QCItem* mSelf;
    QCBreakdownHelper* mMachine = nullptr;
    std::vector<std::string> mRepairPartNames;
    std::vector<QCItemPart*> mRepairParts;
    std::vector<std::string> mBrokenPartNames;
    std::vector<QCItemPart*> mBrokenParts;
};
