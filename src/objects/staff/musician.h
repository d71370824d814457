// A musician among the decorations: clicked while ready it gets up and plays with its looping sound
// for its playing time, then falls asleep for its charge time and is ready again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/sound/sound_manager.h"
#include "world/pick_item.h"

class QCMusician : public QCPickItem {
  public:
    enum State : int32_t {
        kStarting = 0,
        kSleeping = 1,
        kReady = 2,
        kPlaying = 3,
        kGettingUp = 4,
        kStopping = 5,
        kFallingAsleep = 6,
        kWaking = 7,
    };

    ~QCMusician() override;

    void SetActive(bool on) override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    void Load(XmlNode node) override;
    void Update() override;
    // Only while ready, and never a walk of the title character there.
    bool Click() override;

    void EnterState(int32_t state);

    int32_t GetState() const { return mState; }
    float GetTimer() const { return mTimer; }
    bool IsUpgradeOwned() const { return mUpgradeOwned; }
    bool HasChannel() const { return mChannel != nullptr; }

  private:
    void stopSound();

    float mPlayingTime = 0.0f;
    float mChargeTime = 0.0f;
    float mTimer = 0.0f;
    // Read and kept; no rule uses them.
    float mStaminaModifier = 0.0f, mAdvancedStaminaModifier = 0.0f;
    bool mUpgradeOwned = false;
    int32_t mState = kStarting;
    std::string mUpgradeFlag;
    std::unique_ptr<SoundChannel> mChannel;
};
