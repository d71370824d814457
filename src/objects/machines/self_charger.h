// The self-service station, "self_charger": a stack of pieces of one product that the title
// character takes one at a time and that refills piece by piece; idle parts fidget between visits.
#pragma once

#include <string>
#include <vector>

#include "world/held_thing.h"
#include "world/pick_item.h"

class QCFlagInterface;

class QCSelfCharger : public QCPickItem, public QThingOwner {
  public:
    QCSelfCharger();

    float ApplyNominalFlags(bool activate) override;
    void SetActive(bool on) override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    void Load(XmlNode node) override;
    void Update() override;
    bool Interact(QCItem* other, bool testOnly, int& result) override;
    bool MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) override;
    bool Click() override;

    float GetPrepareTime() const;
    // All share parts once upgrade_stage_2 is set, else piecesLimit.
    int GetMaximum() const;
    int GetPieces() const { return mPieces; }
    float GetTimeLeft() const { return mTimeLeft; }
    float GetIdleDelay() const { return mIdleDelay; }
    bool IsClicking() const { return mClicking; }
    const std::vector<QCItemPart*>& GetShareParts() const { return mShareParts; }
    const std::vector<QCItemPart*>& GetIdleParts() const { return mIdleParts; }
    QCItemPart* GetClickPart() const { return mClickPart; }
    QCItemPart* GetHidePart() const { return mHidePart; }

  private:
    void display();
    void drawIdleDelay();
    bool refuse();

    float mPrepareTime = 0.0f, mAdvancedPrepareTime = 0.0f, mTimeLeft = 0.0f;
    int mPieces = 0, mAllPieces = 0;
    int mPiecesLimit = -1;  // -1: as many as there are share parts
    std::string mUpgradeStage1, mUpgradeStage2;
    QCFlagInterface* mFlags = nullptr;
    std::vector<std::string> mSharePartNames;
    std::vector<QCItemPart*> mShareParts;
    std::string mClickPartName;
    QCItemPart* mClickPart = nullptr;
    std::string mProduct;
    bool mActive = false, mClicking = false;
    std::string mHidePartName, mHidePartnerName;
    QCItemPart *mHidePart = nullptr, *mHidePartner = nullptr;
    std::vector<std::string> mIdlePartNames;
    std::vector<QCItemPart*> mIdleParts;
    int mIdleMinTime = 3, mIdleMaxTime = 5;
    float mIdleDelay = 0.0f;
};
