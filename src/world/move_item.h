// The level object that walks: it stands on a point of its walker's graph, visits a queue of pick
// objects in turn at its person's speed, faces the way it walks and settles each visit with the
// target through the two-call Interact.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "world/item.h"

class PathWalker;
class QCFlagInterface;
class QCPickItem;

// One "perses/pers" element of the game configuration.
struct PersParam {
    std::string name;
    float move_speed = 0.0f, advanced_move_speed = 0.0f;
};
// By name; the first element of a name wins.
extern std::map<std::string, PersParam> gPersParams;
void LoadPersParams(XmlNode root);
void ClearPersParams();

class QCMoveItem;
// The moving objects bound to the level, by name.
extern std::map<std::string, QCMoveItem*> gMoveItemsByName;

class QCMoveItem : public QCItem {
  public:
    QCMoveItem();

    void SetActive(bool on) override;
    bool IsMobile() const override { return true; }
    bool IsWalking() const override { return mWalking; }
    bool IsBusy() const override { return mWalking || IsTimerRunning(); }
    void BindLevel(XmlNode placement) override;
    void UnbindLevel() override;
    void Load(XmlNode node) override;
    void Update() override;

    virtual bool WalkTo(QCPickItem* target, float speed);
    // The advanced speed once the upgrade_stage_1 flag is set; 0 without person parameters.
    virtual float GetSpeed() const;

    // Only a target that offers points is queued; with mark it shows its next checkmark.
    void QueueTarget(QCPickItem* target, bool mark);
    void ClearTargets();
    void NumberTargets();
    void JumpToPoint(const std::string& name);
    // Screen y grows downwards; only "t", "r", "b" and "l" are chosen.
    void FaceDirection(IntPoint move);
    // Turns the object to a code at once, so the next walk turns it from there.
    void Face(const std::string& code);
    bool IsAtTarget(QCPickItem* target) const;

    const std::string& GetCurrentPoint() const { return mCurrentPoint; }
    const std::string& GetStartPoint() const { return mStartPoint; }
    const std::string& GetFacing() const { return mFacing; }
    const std::vector<QCPickItem*>& GetTargets() const { return mTargets; }
    PathWalker* GetWalker() const { return mWalker; }
    void EnableMovement(bool on) { mMovementEnabled = on; }
    // The position, with the parts' base lines at the feet.
    void MoveTo(IntPoint position);

  private:
    // One pass of the frame's loop; false when the loop ends.
    bool settleNextTarget();

    std::string mCurrentPoint, mStartPoint, mFacing, mUpgradeStage1;
    bool mWalking = false, mMovementEnabled = true;
    QCFlagInterface* mFlags = nullptr;
    const PersParam* mPers = nullptr;
    PathWalker* mWalker = nullptr;
    std::vector<QCPickItem*> mTargets;
};
