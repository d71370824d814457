// The title character: the one walker the player sends about the level. It carries up to two
// products (or one that takes both hands) on parts placed by its direction correctors, plays its
// idle, walking and carrying animations and random fidgets, empties its hands into a trash bin and
// refuses to walk while the tutorial holds it.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "world/held_thing.h"
#include "world/move_item.h"

struct PersIdle;

class QCBoss : public QCMoveItem, public QBossThingOwner {
  public:
    enum State : int32_t { kIdle = 0, kWalking = 1, kTrashing = 3 };
    // One direction's placement of a carried product: an offset from the character and whether it
    // is drawn over the body.
    struct CorrectorEntry {
        int32_t offsX = 0, offsY = 0;
        bool over = false;
    };
    // By direction: 0 up, 1 right, 2 bottom, 3 left.
    using Corrector = std::array<CorrectorEntry, 4>;

    QCBoss();
    ~QCBoss() override;

    void SetActive(bool on) override;
    void OnNotify(int code) override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    void UnbindLevel() override;
    void Load(XmlNode node) override;
    void Update() override;
    bool Interact(QCItem* other, bool testOnly, int& result) override;
    bool WalkTo(QCPickItem* target, float speed) override;
    virtual void UpdateHands();

    int32_t GetState() const { return mState; }
    float GetTrashTime() const { return mTrashTime; }
    float GetIdleCountdown() const { return mIdleCountdown; }
    const Corrector& GetLeftCorrector() const { return mLeftCorrector; }
    const Corrector& GetRightCorrector() const { return mRightCorrector; }
    const Corrector& GetCenterCorrector() const { return mCenterCorrector; }

  private:
    // "idle" and "move" get the suffix of what the hands hold: _r, _lr or _hard.
    void playBossAnim(const std::string& name, bool loop, bool applyOrient);
    void enterIdle();
    // The current state's animation again, after a hand-over that did not go through.
    void replayState();
    void startTrashLock();
    void updateHeldItems(QCItemPart* productPart, const HeldThing& thing, int kind);

    int32_t mState = kIdle;
    bool mWalkingFlag = false;
    QCItemPart* mMain = nullptr;
    QCItemPart* mRightProduct = nullptr;
    QCItemPart* mLeftProduct = nullptr;
    QCItemPart* mTwoProduct = nullptr;
    QCItemPart* mTrayRight = nullptr;
    QCItemPart* mTrayLeft = nullptr;
    Corrector mLeftCorrector{}, mRightCorrector{}, mCenterCorrector{};
    float mIdleCountdown = 0.0f;
    float mTrashTime = 0.0f;
    const PersIdle* mIdle = nullptr;
    // Body animations that carried products cannot follow, each logged once.
    std::set<std::string> mUnknownBodyAnims;
};

// The title character of the loaded level, or null.
QCBoss* GetBoss();

// Reads the corrector elements of that name below node into the table; an unknown direction is
// skipped and absent attributes keep their values.
void LoadCorrector(XmlNode node, const char* name, QCBoss::Corrector& corrector);
