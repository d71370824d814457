/*
 * Takes a musician from a click to a tune and through sleep back to ready. Getting up, stopping,
 * falling asleep and waking last as long as their animations, whose ends move the state on;
 * playing and sleeping last as long as a timer; ready waits for a click. The tune's channel
 * belongs to the object and is dropped when playing stops, on deactivation and on destruction.
 */
#include "objects/staff/musician.h"

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "objects/machines/machine_rules.h"

namespace {

constexpr size_t kFlagSize = 260;

}  // namespace

QCMusician::~QCMusician() {
    stopSound();
}

void QCMusician::Load(XmlNode node) {
    QCPickItem::Load(node);
    ReadAttributeFloat(node, "charge_time", mChargeTime);
    ReadAttributeFloat(node, "playing_time", mPlayingTime);
    ReadAttributeFloat(node, "stamina_modifier", mStaminaModifier);
    ReadAttributeFloat(node, "advanced_stamina_modifier", mAdvancedStaminaModifier);
    ReadAttributeText(node, "upgrade_stage_1", mUpgradeFlag, kFlagSize);
}

void QCMusician::stopSound() {
    if (mChannel) mChannel->Stop();
    mChannel.reset();
}

void QCMusician::SetActive(bool on) {
    QCPickItem::SetActive(on);
    if (!on) {
        RunActionAll("stop");
        // Play is over: its tune does not outlive it.
        stopSound();
        return;
    }
    // Neither a click nor the frame update moves the musician on from this state, so the "start"
    // actions run before it can be used.
    mState = kStarting;
    RunActionAll("start");
    EnterState(kReady);
}

bool QCMusician::Click() {
    if (mState != kReady) return false;
    EnterState(kGettingUp);
    // The upgrade flag is read at each accepted click, so a change between two tunes shows from
    // the next click.
    mUpgradeOwned = IsUpgradeSet(MachineFlags(), mUpgradeFlag);
    return false;
}

void QCMusician::EnterState(int32_t state) {
    switch (state) {
        case kSleeping:
            PlayAnim("sleep", true, false);
            mTimer = mChargeTime;
            break;
        case kReady:
            PlayAnim("idle", true, false);
            RunActionAll("idle");
            break;
        case kPlaying:
            stopSound();
            if (SoundManager* sounds = GetSoundManager()) mChannel = sounds->CreateChannel("sound_man");
            // With no sound manager or no channel the musician still plays, silently.
            if (mChannel) mChannel->Play();
            PlayAnim("action", true, false);
            RunActionAll("action");
            mTimer = mPlayingTime;
            break;
        case kGettingUp:
            PlayAnim("idle_action", false, false);
            break;
        case kStopping:
            stopSound();
            RunActionAll("idle");
            PlayAnim("action_idle", false, false);
            break;
        case kFallingAsleep:
            PlayAnim("idle_sleep", false, false);
            break;
        case kWaking:
            PlayAnim("sleep_idle", false, false);
            break;
        default:
            break;
    }
    mState = state;
}

void QCMusician::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    QCPickItem::OnAnimEnd(part, anim);
    const struct {
        int32_t from;
        const char* anim;
        int32_t to;
    } ends[] = {
        {kGettingUp, "idle_action", kPlaying},
        {kStopping, "action_idle", kFallingAsleep},
        {kFallingAsleep, "idle_sleep", kSleeping},
        {kWaking, "sleep_idle", kReady},
    };
    for (const auto& end : ends) {
        // Both state and name must match, so a late end of an earlier animation moves nothing.
        if (mState != end.from || anim != end.anim) continue;
        EnterState(end.to);
        return;
    }
}

void QCMusician::Update() {
    QCPickItem::Update();
    if (mState != kPlaying && mState != kSleeping) return;
    mTimer -= gFrameTime;
    // Zero still counts as running; only a time below it moves on, from playing to stopping and
    // from sleeping to waking.
    if (mTimer >= 0.0f) return;
    EnterState(mState == kPlaying ? kStopping : kWaking);
}
