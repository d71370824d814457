// The cooking machine shared by both converters: an input product goes in, cooks for the time of its
// "convert_pair", waits as a result of one or more portions, goes bad when left too long and ends as
// a spoiled product; upgrades shorten the cooking, add portions and allow a turbo sent by message.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "world/held_thing.h"
#include "world/pick_item.h"

class QCFlagInterface;
class SoundChannel;

struct ConvertPair {
    std::string from, to, spoil;
    float time = 0.0f, advanced_time = 0.0f, turbo_time = 0.0f, hold_time = 0.0f, spoil_time = 0.0f;
};

class QCConverterBase : public QCPickItem, public QThingOwner {
  public:
    enum State { kIdle = 0, kCooking = 1, kReady = 2, kCorruption = 3, kSpoiled = 4, kStateCount = 5 };

    explicit QCConverterBase(const char* productPartAttribute);
    ~QCConverterBase() override;

    void SetActive(bool on) override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    void UnbindLevel() override;
    void Load(XmlNode node) override;
    void Update() override;
    bool Interact(QCItem* other, bool testOnly, int& result) override;
    void OnMessage(const std::string& message) override;

    // Turbo's time, or the upgraded time, or the plain one, of the current pair.
    float GetCookTime() const;
    int GetPortionsPerBatch() const;

    int GetState() const { return mState; }
    float GetStateTimer() const { return mStateTimer; }
    bool IsTurbo() const { return mTurbo; }
    int GetPortionsLeft() const { return mPortionsLeft; }
    const ConvertPair& GetCurrentPair() const { return mPair; }
    const std::map<std::string, ConvertPair>& GetPairs() const { return mPairs; }
    // What the portions left of a batch are while the next input cooks.
    const HeldThing& GetRemainder() const { return mRemainder; }
    const std::string& GetTransition(int left, int entered) const { return mTransitions[left][entered]; }
    bool HasCookingChannel() const { return mCookingChannel != nullptr; }
    bool HasTurboChannel() const { return mTurboChannel != nullptr; }
    QCItemPart* GetProductPart() const { return mProductPart; }
    const std::vector<QCItemPart*>& GetChunkParts() const { return mChunkParts; }
    const std::vector<QCItemPart*>& GetTurboParts() const { return mTurboParts; }

    static int StateFromName(const std::string& name);

  protected:
    // Whether the result waits without going bad (a broken machine).
    virtual bool IsHeldUp() const { return false; }
    // The default animation of entering ready, and what follows it.
    virtual std::string ReadyAnim() const = 0;
    virtual int ReadyTutorialEvent() const = 0;
    virtual void OnEnteredReady(const std::string& anim) {}
    virtual void OnInputLoaded() {}
    // A visit that the machine answers before anything else; true when it did.
    virtual bool InteractFirst(bool testOnly, bool& answer) { return false; }
    virtual void AfterAct() {}
    virtual void UpdateBefore() {}
    // After the object's own activation, before the converter's.
    virtual void ActivateBefore(bool on) {}

    void Refresh();
    const std::string& GetProductPartAttribute() const { return mProductPartAttribute; }

  private:
    void loadPairs(XmlNode node);
    void loadTransitions(XmlNode node);
    void findRoles();
    void setState(int state);
    void leaveState();
    std::string transition(int entered, const std::string& anim);
    void progressDisplay(QCItemPart* part, float duration);
    void turboFollow();
    void chunkDisplay();
    void stopChannels();
    void startChannel(std::unique_ptr<SoundChannel>& channel, const std::string& sound);
    void putIn(const HeldThing& thing);
    bool canLoad(const HeldThingList& hands) const;
    // The visit's take step; answer set when it decided.
    bool takeStep(HeldThingList& hands, const HeldThing* swap, bool testOnly);
    int nextState() const;

    std::string mProductPartAttribute;
    std::map<std::string, ConvertPair> mPairs;
    ConvertPair mPair;
    int mState = kIdle;
    std::array<std::array<std::string, kStateCount>, kStateCount> mTransitions;
    std::string mAfterTransition, mTransitionAnim;
    float mStateTimer = 0.0f;
    bool mAlternativeProduct = false;
    std::string mProgressBackName = "cooking_progress_back", mProgressName = "cooking_progress",
                mRegressName = "cooking_regress", mProductName = "cooking_product";
    QCItemPart *mProgressBack = nullptr, *mProgress = nullptr, *mRegress = nullptr, *mProductPart = nullptr;
    int mChunks = 1, mAdvancedChunks = 1, mPortionsLeft = 0;
    std::vector<std::string> mChunkPartNames;
    std::vector<QCItemPart*> mChunkParts;
    std::string mUpgradeStage1, mUpgradeStage2;
    bool mTurbo = false;
    QCFlagInterface* mFlags = nullptr;
    std::vector<std::string> mTurboPartNames;
    std::vector<QCItemPart*> mTurboParts;
    std::string mSoundComplete, mTurboSound, mCookingSound;
    std::unique_ptr<SoundChannel> mTurboChannel, mCookingChannel;
    HeldThing mRemainder;
};
