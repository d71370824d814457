// The elf workers and their workplaces, one class in two roles. An elf stands idle until the player
// drags it, which switches on the drop areas of its signal; dropped on a workplace beside seated
// clients it disappears into it, the workplace shows the elf's parts at work for the elf's work time
// (a workplace with a worker_signal gives those seats a show of that type meanwhile), and then the
// elf comes back and rests before it can be dragged again. Each part draws its own
// animation from the weighted list of the object's state.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "world/item.h"
#include "world/pick_item.h"
#include "world/pick_manager.h"

class QCStaff : public QCPickItem, public QICaptureObject {
  public:
    void SetActive(bool on) override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    // A workplace that holds no elf takes one beside a seated client who waits or eats.
    bool CanAcceptDrop(QCItem* dragged, bool flag) override;
    void AcceptDrop(QCItem* dragged, bool flag) override;
    void Load(XmlNode node) override;
    // The work and rest times run on the game clock, hidden or not.
    void Update() override;
    bool Interact(QCItem* other, bool testOnly, int& result) override { return false; }
    void OnGrab() override;

    // QIPickObject
    bool Click() override { return true; }
    int GetGrabCount() override { return 1; }
    bool IsDraggable() override { return !mWorker && !mResting; }
    QCItem* GetDNDItem(int index) override;

    // QICaptureObject
    bool IsHolding() override { return true; }
    void OnRelease(bool flag) override;

    // A state the lists do not name changes nothing.
    void SetAnimState(const std::string& state);
    // That part, or every part, plays an animation drawn from the state's list.
    void SeparatedAnim(QCItemPart* part, const std::string& state);
    // The parts assigned to that name shown, every other assigned part hidden.
    void ShowAssignedParts(const std::string& name);
    // An elf back from its work: shown, and not draggable for its relax time.
    void Rest();

    bool IsWorkplace() const { return mWorker; }
    bool IsWorking() const { return mWorking; }
    bool IsResting() const { return mResting; }
    bool IsDragged() const { return mDragged; }
    float GetTimer() const { return mTimer; }
    float GetWorkTime() const { return mWorkTime; }
    const std::string& GetAnimState() const { return mAnimState; }
    const std::string& GetActivationSignal() const { return mActivationSignal; }
    QCStaff* GetHeldElf() const { return mHeldElf; }
    const std::map<std::string, std::vector<WeightedAnim>>& GetAnimStates() const { return mAnimStates; }
    const std::map<std::string, std::vector<QCItemPart*>>& GetAssignedParts() const { return mAssignedParts; }
    const std::vector<QCItem*>& GetControlled() const { return mControlled; }

  private:
    void loadAssignedParts(XmlNode node);
    void loadAnimStates(XmlNode node);
    void endWork();
    // The controlled seats in or out of the show of the worker signal.
    void startSeatShow();
    void endSeatShow();
    // The locators switched on by this elf's drag go off again.
    void endDrag();
    bool hasWaitingClient() const;

    std::map<std::string, std::vector<WeightedAnim>> mAnimStates;
    std::map<std::string, std::vector<QCItemPart*>> mAssignedParts;
    bool mWorker = false;
    bool mWorking = false;
    bool mResting = false;
    float mTimer = 0.0f;
    std::string mAnimState;
    std::string mActivationSignal;
    std::string mWorkerSignal, mUpgradeStage2;
    float mWorkTime = 0.0f, mRelaxTime = 0.0f, mAdvancedRelaxTime = 0.0f;
    std::string mUpgradeStage1;
    QCStaff* mHeldElf = nullptr;
    std::vector<std::string> mControlledNames;
    std::vector<QCItem*> mControlled;
    // Between the grab and the release.
    bool mDragged = false;
    // The work put the seats beside it into show mode.
    bool mSeatShow = false;
};
