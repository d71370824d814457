/*
 * Runs a brawl between clients who joined the same spot. Join fills a slot and asks for arming;
 * Update then arms once two clients are present, counts down a random wait, and starts the brawl,
 * which hides the clients behind the fight animation until it ends. Negative timers mean that
 * nothing is counting. An arming gives at most one brawl, and the next needs another Join.
 */
#include "objects/clients/fighting.h"

#include <algorithm>

#include "engine/helpers.h"
#include "engine/sound/sound_manager.h"
#include "objects/clients/client_rules.h"
#include "objects/clients/client_sit.h"

QCFighting::~QCFighting() {
    if (mChannel) mChannel->Stop();
}

void QCFighting::SetActive(bool on) {
    QCPickItem::SetActive(on);
    if (on) {
        SetVisible(false);
        PlayAnim("idle", true, false);
    }
    Reset();
}

void QCFighting::Reset() {
    // Must come before the slots are cleared, since endBrawl finds through them the clients to
    // show again.
    if (mRunning) endBrawl();
    if (mChannel) mChannel->Stop();
    mChannel.reset();
    mTimer = -1.0f;
    mBrawlTimer = -1.0f;
    mArmed = false;
    mRunning = false;
    mSlots = {};
}

void QCFighting::Join(QCClientSit* client, float fightTimeMin, float fightTimeMax, float fightTime) {
    if (!IsInLevel()) {
        // Activation resets the slots, so it has to happen before the client is entered below.
        SetInLevel(true);
        SetActive(true);
    }
    for (Slot& slot : mSlots) {
        if (slot.client) continue;
        slot = {fightTimeMin, fightTimeMax, fightTime, client};
        break;
    }
    // A newcomer changes the shared wait range, so the spot is armed again and a new wait is
    // drawn.
    mArmed = false;
    mPending = true;
    mTimer = -1.0f;
}

void QCFighting::Leave(QCClientSit* client) {
    for (Slot& slot : mSlots)
        if (slot.client == client) slot = {};
}

bool QCFighting::Interact(QCItem* other, bool testOnly, int& result) {
    if (!testOnly) Stop();
    return true;
}

void QCFighting::Stop() {
    endBrawl();
    mPending = false;
    PlayGameSound("fixed");
}

void QCFighting::endBrawl() {
    mTimer = -1.0f;
    mBrawlTimer = -1.0f;
    SetVisible(false);
    mRunning = false;
    for (Slot& slot : mSlots) {
        if (!slot.client) continue;
        slot.client->SetFighting(false);
        slot.client->SetVisible(true);
    }
    if (mChannel) mChannel->Stop();
    mChannel.reset();
}

bool QCFighting::anyParticipantFighting() const {
    return std::any_of(mSlots.begin(), mSlots.end(),
                       [](const Slot& slot) { return slot.client && slot.client->IsFighting(); });
}

void QCFighting::Update() {
    QCPickItem::Update();
    float seconds = gFrameTime;
    if (mArmed && mRunning) {
        // A negative timer here is a brawl without a time limit, which lasts until Stop or a
        // reset.
        if (mBrawlTimer < 0.0f) return;
        mBrawlTimer -= seconds;
        if (mBrawlTimer <= 0.0f) endBrawl();
        return;
    }
    if (mArmed) {
        countDown(seconds);
        return;
    }
    if (mPending) arm();
}

void QCFighting::countDown(float seconds) {
    if (anyParticipantFighting()) return;
    int eligible = int(std::count_if(mSlots.begin(), mSlots.end(), [](const Slot& slot) {
        return slot.client && slot.fightTimeMax != 0.0f;
    }));
    // After a brawl the spot stays armed with a negative timer, which holds it here until the next
    // Join.
    if (eligible < 2 || mTimer < 0.0f) return;
    mTimer -= seconds;
    if (mTimer <= 0.0f) startBrawl(seconds);
}

void QCFighting::startBrawl(float seconds) {
    SetVisible(true);
    PlayAnim("fight", true, false);
    if (anyParticipantFighting()) {
        mTimer += seconds;
        return;
    }
    mRunning = true;
    mBrawlTimer = -1.0f;
    for (Slot& slot : mSlots) {
        if (!slot.client) continue;
        slot.client->SetFighting(true);
        slot.client->SetVisible(false);
        // The longest time wins: 3 and 5 seconds give a brawl of 5.
        mBrawlTimer = std::max(mBrawlTimer, slot.fightTime);
    }
    if (mBrawlTimer <= 0.0f) mBrawlTimer = -1.0f;
    if (SoundManager* sounds = GetSoundManager()) mChannel = sounds->CreateChannel(GetName());
    if (mChannel) mChannel->Play();
}

// The wait is drawn from the overlap of all ranges: 4 to 10 and 6 to 8 give 6 to 8. Ranges of 2 to
// 5 and 6 to 9 do not overlap, so the timer stays negative and no brawl starts.
void QCFighting::arm() {
    int joined = 0;
    float lo = 0.0f, hi = 0.0f;
    for (const Slot& slot : mSlots) {
        if (!slot.client) continue;
        lo = joined == 0 ? slot.fightTimeMin : std::max(lo, slot.fightTimeMin);
        hi = joined == 0 ? slot.fightTimeMax : std::min(hi, slot.fightTimeMax);
        ++joined;
    }
    if (joined < 2) return;
    mArmed = true;
    if (hi - lo > 0.0f) mTimer = RandomFloat(lo, hi);
}
