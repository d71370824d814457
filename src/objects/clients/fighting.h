// A brawl spot beside the tables: seated clients join it when they sit down; with two or more who
// brawl at the table a delay is drawn from their fight times, and when it runs out they vanish from
// their seats while the spot plays "fight" and its looping sound, until the title character comes
// over, a participant's group leaves, or the longest fight time of the participants has passed.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/sound/sound_manager.h"
#include "world/pick_item.h"

class QCClientSit;

class QCFighting : public QCPickItem {
  public:
    static constexpr int kSlots = 3;
    struct Slot {
        float fightTimeMin = 0.0f, fightTimeMax = 0.0f, fightTime = 0.0f;
        QCClientSit* client = nullptr;
    };

    ~QCFighting() override;

    void SetActive(bool on) override;
    void Update() override;
    bool Interact(QCItem* other, bool testOnly, int& result) override;

    void Reset();
    void Join(QCClientSit* client, float fightTimeMin, float fightTimeMax, float fightTime);
    void Leave(QCClientSit* client);
    void Stop();
    bool IsRunning() const { return mRunning; }

    bool IsArmed() const { return mArmed; }
    bool IsPending() const { return mPending; }
    float GetTimer() const { return mTimer; }
    float GetBrawlTimer() const { return mBrawlTimer; }
    const std::array<Slot, kSlots>& GetSlots() const { return mSlots; }
    bool HasChannel() const { return mChannel != nullptr; }

  private:
    void countDown(float seconds);
    void arm();
    void startBrawl(float seconds);
    // Ends the brawl: the participants back on their seats, the loop stopped and gone.
    void endBrawl();
    bool anyParticipantFighting() const;

    std::array<Slot, kSlots> mSlots{};
    bool mArmed = false;
    float mTimer = -1.0f;
    bool mRunning = false;
    bool mPending = false;
    // Time left of a running brawl; below 0 when it lasts until stopped.
    float mBrawlTimer = -1.0f;
    std::unique_ptr<SoundChannel> mChannel;
};
