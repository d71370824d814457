// A performer the player buys in the shop (the singer, the strip dancer, the guitar group): clicked
// while ready it steps forward and gives a show, with its own piece of music, every seated client
// watching and paying its show multiple, then goes back and rests behind its sign. One show at a
// time: another performer's show lasts until its piece has played, and the level's music comes back
// once, when the last piece ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/pick_item.h"

class QCFrostelStaff : public QCPickItem {
  public:
    enum State : int32_t {
        kGoFront = 0,
        kGoBack = 1,
        kReady = 2,
        kPerforming = 3,
        kResting = 4,
    };
    // By the object name; "staff_group_guitar" and any other name are the band.
    enum ShowKind : int32_t {
        kBand = 0,
        kSinger = 1,
        kStripDancer = 2,
    };

    void SetActive(bool on) override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    void Load(XmlNode node) override;
    void Update() override;
    bool Interact(QCItem* other, bool testOnly, int& result) override { return false; }
    bool CanPick(bool hit) override { return IsReady() && QCPickItem::CanPick(hit); }
    bool Click() override;

    void EnterState(int32_t state);
    // Shown in its bought look, resting with its sign out, and no other performer giving a show.
    bool IsReady() const;
    // From the step forward until its piece of music has played.
    bool IsGivingShow() const;
    void PlayOnAnimParts(const std::string& anim);
    void ShowAnimParts(bool visible);

    int32_t GetState() const { return mState; }
    int32_t GetShowKind() const { return mShowKind; }
    float GetTimer() const { return mTimer; }
    float GetMusicTimer() const { return mMusicTimer; }
    int32_t GetLastWorkNumber() const { return mLastWorkNumber; }
    const std::vector<QCItemPart*>& GetAnimParts() const { return mAnimParts; }
    QCItemPart* GetSignPart() const { return mSign; }

  private:
    // The show's piece is over: the level's music back when no other piece plays.
    void endMusic();
    void playNextWork();

    std::vector<std::string> mAnimPartNames;
    std::vector<QCItemPart*> mAnimParts;
    QCItemPart* mSign = nullptr;
    int32_t mShowKind = kBand;
    float mTimer = 0.0f;
    int32_t mState = kReady;
    int32_t mLastWorkNumber = 0;
    float mMusicTimer = 0.0f;
    std::string mAnimLocatorName;
    float mWorkTime = 0.0f, mRelaxTime = 0.0f, mAdvancedRelaxTime = 0.0f, mAdvancedWorkTime = 0.0f;
    std::string mWorkUpgradeFlag, mRestUpgradeFlag;
    std::string mShowType;
    // The new skin of the first nominal_skin entry: the look the upgrade buys.
    std::string mBoughtSkin;
};

// Every performer of the loaded level in creation order; the "frostel_staff" row's hook keeps it.
extern std::vector<QCFrostelStaff*> gPerformers;
void RegisterPerformer(QCItem* object, bool destroying);
// A performer is on stage with the seats in show mode (from the show's start to the step back).
bool IsPerformerShowRunning();
