/*
 * A state machine turns an input into portions of a product and, if they wait too long, into a
 * spoiled one. Interact loads inputs and hands out portions, Update runs the timer and asks
 * nextState when to move on, and setState enters a state with its animations, sounds and contents.
 * mThing is what the machine holds, mPortionsLeft counts the portions to take, and mRemainder
 * keeps the last batch's product while a new input cooks. Update, putIn and takeStep call
 * leaveState before setState, as both need mState to be the state being left.
 */
#include "objects/machines/converter_base.h"

#include <algorithm>

#include "engine/flag_interface.h"
#include "engine/game_timer.h"
#include "engine/sound/sound_manager.h"
#include "game/tutorial.h"
#include "objects/machines/machine_rules.h"

namespace {

const char* const kIdleAnim = "idle";
const char* const kWorkAnim = "work";
const char* const kReadyAnim = "ready";
const char* const kNullAnim = "null";
const char* const kStartProgress = "start_progress";
// The index is the state number that StateFromName returns and mTransitions uses, so order and
// count must match the state constants.
const char* const kStateNames[] = {"idle", "cooking", "ready", "corruption", "spoiled"};

constexpr int kEventStartCooking = 28;
constexpr int kEventTakeProduct = 30;

void stopAnim(QCItemPart* part) {
    if (part) part->StopAnim();
}

// Frame n × share of the part's current animation, kept within its frames.
void showShare(QCItemPart* part, float share) {
    int32_t frames = part->GetAnimation().GetFrameCount();
    if (frames <= 0) return;
    // 10 frames at share 0.5 show frame 5; at share 1 the result is 10, which the clamp brings
    // back to 9.
    int32_t frame = int32_t(float(frames) * std::clamp(share, 0.0f, 1.0f));
    part->SetFrame(std::clamp(frame, 0, frames - 1));
}

// timer ÷ duration; a duration of 0 or less counts as done.
float shareDone(float timer, float duration) {
    return duration > 0.0f ? timer / duration : 1.0f;
}

std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

QCConverterBase::QCConverterBase(const char* productPartAttribute)
    : mProductPartAttribute(productPartAttribute), mFlags(MachineFlags()) {
    mThing.SetName("");
    mThing.SetCount(0);
    mRemainder.SetCount(0);
}

QCConverterBase::~QCConverterBase() {
    stopChannels();
}

int QCConverterBase::StateFromName(const std::string& name) {
    for (int state = 0; state < kStateCount; ++state)
        if (name == kStateNames[state]) return state;
    return -1;
}

void QCConverterBase::Load(XmlNode node) {
    QCPickItem::Load(node);
    loadTransitions(node);
    ReadAttributeString(node, "cooking_progress_back", mProgressBackName);
    ReadAttributeString(node, "cooking_progress", mProgressName);
    ReadAttributeString(node, "cooking_regress", mRegressName);
    ReadAttributeString(node, mProductPartAttribute.c_str(), mProductName);
    ReadAttributeString(node, "upgrade_stage_1", mUpgradeStage1);
    ReadAttributeString(node, "upgrade_stage_2", mUpgradeStage2);
    ReadAttributeString(node, "sound_complete", mSoundComplete);
    ReadAttributeString(node, "turbo_sound", mTurboSound);
    ReadAttributeString(node, "cooking_sound", mCookingSound);
    // The name "chunks" serves twice: as an attribute for the portions of a batch and as a child
    // element listing the parts that show them.
    ReadAttributeInt(node, "chunks", mChunks);
    ReadAttributeInt(node, "advanced_chunks", mAdvancedChunks);
    ReadAttributeBool(node, "alternative_product", mAlternativeProduct);
    ReadChildNames(node, "chunks", "chunk_part", mChunkPartNames);
    ReadChildNames(node, "turbo_parts", "part", mTurboPartNames);
    loadPairs(node);
    findRoles();
}

// "cooking -> ready" splits at the arrow and, once trimmed, fills row 1, column 2. An entry with
// no arrow, no animation or an unknown state is skipped, and a later one for the same two states
// replaces the earlier.
void QCConverterBase::loadTransitions(XmlNode node) {
    for (XmlNode child : node.children("trans_anim")) {
        std::string states, anim;
        ReadAttributeString(child, "trans_state", states);
        ReadAttributeString(child, "anim", anim);
        size_t arrow = states.find("->");
        if (arrow == std::string::npos || anim.empty()) continue;
        int left = StateFromName(trim(states.substr(0, arrow)));
        int entered = StateFromName(trim(states.substr(arrow + 2)));
        if (left < 0 || entered < 0) continue;
        mTransitions[size_t(left)][size_t(entered)] = anim;
    }
}

// A pair lacking from, to, advanced_time, time or hold_time is dropped, and so is one with a spoil
// but no spoil_time; turbo_time is optional. try_emplace keeps the first pair for an input and
// ignores later ones.
void QCConverterBase::loadPairs(XmlNode node) {
    for (XmlNode child : node.children("convert_pair")) {
        ConvertPair pair;
        bool complete = ReadAttributeString(child, "from", pair.from) &&
                        ReadAttributeString(child, "to", pair.to) &&
                        ReadAttributeFloat(child, "advanced_time", pair.advanced_time) &&
                        ReadAttributeFloat(child, "time", pair.time) &&
                        ReadAttributeFloat(child, "hold_time", pair.hold_time);
        bool hasSpoil = ReadAttributeString(child, "spoil", pair.spoil);
        bool hasSpoilTime = ReadAttributeFloat(child, "spoil_time", pair.spoil_time);
        if (hasSpoil && !hasSpoilTime) complete = false;
        ReadAttributeFloat(child, "turbo_time", pair.turbo_time);
        if (!complete || pair.from.empty() || pair.to.empty()) continue;
        mPairs.try_emplace(pair.from, pair);
    }
}

// Borrows pointers from the item's own parts, after Load has read the names. The tests are
// separate, so one part may fill several roles; a role whose name matches no part is not assigned,
// which is why its users test for null.
void QCConverterBase::findRoles() {
    for (const auto& part : GetParts()) {
        const std::string& name = part->GetName();
        if (name == mProgressBackName) mProgressBack = part.get();
        if (name == mProgressName) mProgress = part.get();
        if (name == mRegressName) mRegress = part.get();
        if (name == mProductName) mProductPart = part.get();
    }
}

float QCConverterBase::GetCookTime() const {
    if (mTurbo) return mPair.turbo_time;
    if (IsUpgradeSet(mFlags, mUpgradeStage1)) return mPair.advanced_time;
    return mPair.time;
}

int QCConverterBase::GetPortionsPerBatch() const {
    return IsUpgradeSet(mFlags, mUpgradeStage2) ? mAdvancedChunks : mChunks;
}

// mState must still be the state being left, since it picks the row. A special animation plays
// once and OnAnimEnd then starts anim looping; without one, anim loops at once. Returns the name
// of the one that plays now.
std::string QCConverterBase::transition(int entered, const std::string& anim) {
    mAfterTransition.clear();
    mTransitionAnim.clear();
    const std::string& special = mTransitions[size_t(mState)][size_t(entered)];
    if (special.empty()) {
        PlayAnim(anim, true, false);
        return anim;
    }
    PlayAnim(special, false, false);
    mAfterTransition = anim;
    mTransitionAnim = special;
    return special;
}

// Leads two one-shot animations into their loops: the product part's "ready" into "idle" for an
// alternative product, and a special transition into the animation that was kept for afterwards.
void QCConverterBase::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    if (mAlternativeProduct && part && part == mProductPart && anim == kReadyAnim) {
        mProductPart->PlayAnim(kIdleAnim, true, false);
    } else if (!mAfterTransition.empty() && anim == mTransitionAnim) {
        std::string next = mAfterTransition;
        mAfterTransition.clear();
        mTransitionAnim.clear();
        PlayAnim(next, true, false);
    }
    QCPickItem::OnAnimEnd(part, anim);
}

void QCConverterBase::progressDisplay(QCItemPart* part, float duration) {
    if (!mProgressBack || !part) return;
    showShare(part, shareDone(mStateTimer, duration));
    if (mProgressBack->GetCurrentAnim() != kIdleAnim) mProgressBack->PlayAnim(kIdleAnim, true, false);
}

void QCConverterBase::turboFollow() {
    float share = std::min(shareDone(mStateTimer, GetCookTime()), 1.0f);
    for (QCItemPart* part : mTurboParts) showShare(part, share);
}

// Three parts and two portions show the first two and hide the third; with more portions than
// parts, all are shown.
void QCConverterBase::chunkDisplay() {
    int counter = mPortionsLeft;
    for (QCItemPart* part : mChunkParts) {
        part->Show(counter != 0);
        if (counter > 0) --counter;
    }
}

void QCConverterBase::stopChannels() {
    for (auto* channel : {&mTurboChannel, &mCookingChannel}) {
        if (*channel) (*channel)->Stop();
        channel->reset();
    }
}

void QCConverterBase::startChannel(std::unique_ptr<SoundChannel>& channel, const std::string& sound) {
    if (channel) channel->Stop();
    channel.reset();
    SoundManager* sounds = GetSoundManager();
    if (sound.empty() || !sounds) return;
    channel = sounds->CreateChannel(sound);
    if (channel) channel->Play();
}

// Has to run before setState, which changes mState and may start the next state's animations on
// the same parts.
void QCConverterBase::leaveState() {
    if (mState == kReady) stopAnim(mProgress);
    if (mState == kCorruption) {
        stopAnim(mRegress);
        stopAnim(mProgressBack);
    }
}

// Callers set mPair, and mThing for idle and cooking, beforehand, as the cases and Refresh read
// them. mState changes only after the switch, because transition looks up the old state; Refresh
// comes last and needs the new one.
void QCConverterBase::setState(int state) {
    switch (state) {
        case kIdle:
            transition(kIdle, kIdleAnim);
            stopAnim(mProgress);
            stopAnim(mProgressBack);
            stopAnim(mRegress);
            stopChannels();
            break;
        case kCooking:
            RaiseTutorialEvent(kEventStartCooking);
            mStateTimer = 0.0f;
            transition(kCooking, kWorkAnim);
            if (mProgress) {
                mProgress->PlayAnim(kWorkAnim, true, false);
                mProgress->RunAction(kStartProgress, false);
                if (mProgressBack) mProgressBack->RunAction(kStartProgress, false);
            }
            stopChannels();
            if (mTurbo) startChannel(mTurboChannel, mTurboSound);
            startChannel(mCookingChannel, mCookingSound);
            break;
        case kReady: {
            stopChannels();
            if (SoundManager* sounds = GetSoundManager(); sounds && !mSoundComplete.empty())
                sounds->PlaySound(mSoundComplete);
            RaiseTutorialEvent(ReadyTutorialEvent());
            // A finished batch replaces what was left of the last one: with 3 portions a batch and
            // 1 still untaken, the machine then offers 3, not 4.
            mThing = HeldThing(mPair.to);
            mRemainder = HeldThing();
            mRemainder.SetCount(0);
            mStateTimer = 0.0f;
            std::string anim = transition(kReady, ReadyAnim());
            if (mProgress) mProgress->PlayAnim(kReadyAnim, false, true);
            mPortionsLeft = GetPortionsPerBatch();
            chunkDisplay();
            OnEnteredReady(anim);
            break;
        }
        case kCorruption:
            mStateTimer = 0.0f;
            transition(kCorruption, kWorkAnim);
            if (mRegress) mRegress->PlayAnim(kWorkAnim, true, false);
            break;
        case kSpoiled:
            if (mRegress) mRegress->PlayAnim("broken", false, true);
            // However many portions were left, a spoiled batch is taken as one.
            mPortionsLeft = 1;
            mThing = HeldThing(mPair.spoil);
            transition(kSpoiled, kWorkAnim);
            break;
        default:
            return;
    }
    mState = state;
    Refresh();
}

void QCConverterBase::Refresh() {
    if (!mProductPart) return;
    switch (mState) {
        case kIdle:
            mProductPart->RunAction("stop_black_smoke", true);
            mProductPart->RunAction("stop_white_smoke", false);
            break;
        case kCooking:
            mProductPart->RunAction("start_white_smoke", false);
            break;
        case kReady:
            mProductPart->RunAction("stop_white_smoke", false);
            break;
        case kCorruption:
            mProductPart->RunAction("start_black_smoke", false);
            break;
        case kSpoiled:
            mProductPart->RunAction("stop_black_smoke", false);
            break;
    }
    // An alternative product shows the machine's state instead of the thing's name, and gets no
    // new animation for corruption and spoiling.
    if (mAlternativeProduct) {
        if (mState == kIdle) mProductPart->PlayAnim(kNullAnim, true, false);
        if (mState == kCooking) mProductPart->PlayAnim(kWorkAnim, true, false);
        if (mState == kReady) mProductPart->PlayAnim(kReadyAnim, false, false);
        return;
    }
    mProductPart->PlayAnim(mThing.IsEmpty() ? kNullAnim : mThing.GetName(), true, false);
}

// Decides without changing anything. With a hold time of 10 and a spoil time of 5, a ready product
// starts to go bad once the timer reaches 10; the timer restarts, and at 5 the product is spoiled.
// A spoil time of 0 keeps it ready for good.
int QCConverterBase::nextState() const {
    switch (mState) {
        case kCooking:
            return GetCookTime() <= mStateTimer ? kReady : kCooking;
        case kReady:
            if (IsHeldUp() || mPair.spoil_time == 0.0f || mStateTimer < mPair.hold_time) return kReady;
            return TutorialHolds("lock_broke_product") ? kReady : kCorruption;
        case kCorruption:
            if (mPair.spoil_time > mStateTimer) return kCorruption;
            // Without a spoil product nothing is left to hand over.
            return mPair.spoil.empty() ? kIdle : kSpoiled;
        default:
            return mState;
    }
}

void QCConverterBase::Update() {
    QCPickItem::Update();
    UpdateBefore();
    if (mTurbo && mState == kCooking) turboFollow();
    switch (mState) {
        case kCooking:
            // Only cooking runs at the multiplier; waiting and spoiling count plain frame time.
            mStateTimer += CookTimeMultiplier() * gFrameTime;
            progressDisplay(mProgress, GetCookTime());
            break;
        case kReady:
            if (!IsHeldUp() && mPair.spoil_time != 0.0f) mStateTimer += gFrameTime;
            break;
        case kCorruption:
            mStateTimer += gFrameTime;
            progressDisplay(mRegress, mPair.spoil_time);
            break;
        default:
            return;
    }
    int next = nextState();
    if (next == mState) return;
    // Turbo serves one batch. It is cleared after nextState, which still needs the turbo time, and
    // before the new state is entered.
    if (mState == kCooking && mTurbo) {
        for (QCItemPart* part : mTurboParts) part->SetVisible(false);
        mTurbo = false;
    }
    if (mState == kReady) OnSignal("start_corruption");
    if (next == kIdle) {
        // Emptied before setState, so that Refresh no longer finds the lost product's name to
        // show.
        mThing = HeldThing();
        mThing.SetCount(0);
        mPortionsLeft = 0;
        chunkDisplay();
    }
    leaveState();
    setState(next);
}

// Accepts an input while fewer portions are left than a batch holds: with 3 a batch, 3 left refuse
// and 2 left accept. At 1 a batch, a machine with its product inside refuses here and Interact
// swaps instead.
bool QCConverterBase::canLoad(const HeldThingList& hands) const {
    if (mState == kCooking || mPortionsLeft >= GetPortionsPerBatch()) return false;
    return std::any_of(hands.begin(), hands.end(),
                       [&](const HeldThing& held) { return mPairs.count(held.GetName()) != 0; });
}

// mPortionsLeft is not touched, so while the input cooks it counts the portions of mRemainder. The
// old mThing is saved there before the input overwrites it.
void QCConverterBase::putIn(const HeldThing& thing) {
    auto pair = mPairs.find(thing.GetName());
    if (pair == mPairs.end()) return;
    // Portions of the last batch stay what they were while the new input cooks.
    if (mPortionsLeft > 0) {
        mRemainder = mThing;
    } else {
        mRemainder = HeldThing();
        mRemainder.SetCount(0);
    }
    mPair = pair->second;
    mThing = HeldThing(thing.GetName());
    leaveState();
    setState(kCooking);
    OnSignal("start_cooking");
}

// Gives out one portion and, with swap, puts that input in afterwards. Pass swap only with one
// portion left: the input leaves the hands together with whichever portion is taken, but goes into
// the machine only when the last one is gone.
bool QCConverterBase::takeStep(HeldThingList& hands, const HeldThing* swap, bool testOnly) {
    const HeldThing& portion = mState == kCooking ? mRemainder : mThing;
    if (portion.IsEmpty()) return false;
    // The result must fit the hands as they are once the swapped input has gone in.
    HeldThingList after = hands;
    if (swap) after.RemoveOne(swap->GetName());
    if (!HeldThingList::CanTake(portion, after)) return false;
    if (testOnly) return true;
    HeldThing given = portion;
    RaiseTutorialEvent(kEventTakeProduct);
    hands = after;
    hands.Add(given);
    --mPortionsLeft;
    chunkDisplay();
    if (mPortionsLeft >= 1) return true;
    if (mState == kCooking) {
        mRemainder = HeldThing();
        mRemainder.SetCount(0);
    } else {
        mThing = HeldThing();
        mThing.SetCount(0);
        leaveState();
        setState(kIdle);
    }
    // Interact passes no swap while a batch cooks, so the machine is idle and empty by now and the
    // input starts a fresh batch.
    if (swap) putIn(*swap);
    return true;
}

// Loading comes before taking, and one act can do both: with 3 portions a batch, 2 left and an
// input in the hands, the input goes in and one of the 2 comes out if it fits. The act returns
// false unless InteractFirst answers, and AfterAct runs even when nothing was moved.
bool QCConverterBase::Interact(QCItem* other, bool testOnly, int& result) {
    bool answer = false;
    if (InteractFirst(testOnly, answer)) return answer;
    HeldThingList* hands = BossHands(other);
    bool loadRan = false;
    if (hands && canLoad(*hands)) {
        loadRan = true;
        int count = int(hands->size());
        for (int i = 0; i < count; ++i) {
            HeldThing held = hands->GetAt(i);
            if (!mPairs.count(held.GetName())) continue;
            if (testOnly) return true;
            hands->RemoveOne(held.GetName());
            putIn(held);
            OnInputLoaded();
            break;
        }
    } else if (mThing.IsEmpty() && !hands) {
        if (testOnly) return true;
    }
    HeldThing swap;
    bool hasSwap = false;
    // While a batch cooks, the last portion left is taken without a swap: an input would replace it.
    if (!loadRan && hands && mPortionsLeft == 1 && mState != kCooking) {
        // canLoad has already turned these hands down, so an input is found here only where a
        // batch is a single portion. There is no break: of several inputs, the last one is
        // swapped.
        for (const HeldThing& held : *hands) {
            if (!mPairs.count(held.GetName())) continue;
            swap = held;
            hasSwap = true;
        }
        swap.SetCount(1);
    }
    bool canTake = mState == kReady || mState == kCorruption || mState == kSpoiled ||
                   (mState == kCooking && GetPortionsPerBatch() > 1);
    if (hands && mPortionsLeft > 0 && canTake) {
        if (takeStep(*hands, hasSwap ? &swap : nullptr, testOnly) && testOnly) return true;
    }
    if (!testOnly) AfterAct();
    return false;
}

void QCConverterBase::OnMessage(const std::string& message) {
    if (message != "turbo" || mTurbo || !IsUpgradeSet(mFlags, mUpgradeStage2)) return;
    if (mState == kCooking) {
        // Keeps the share already done: 4 of 10 with a turbo time of 5 becomes 2 of 5. mTurbo is
        // set only at the end, because GetCookTime would otherwise return the turbo time here.
        mStateTimer = mPair.turbo_time * std::min(shareDone(mStateTimer, GetCookTime()), 1.0f);
        if (mTurboChannel) mTurboChannel->Stop();
        mTurboChannel.reset();
        startChannel(mTurboChannel, mTurboSound);
    }
    for (QCItemPart* part : mTurboParts) {
        part->SetVisible(true);
        part->SetFrame(0);
    }
    // Set outside cooking, this waits for the next batch, whose start then plays the turbo sound.
    // Further messages are ignored until a batch finishes or SetActive clears it.
    mTurbo = true;
}

void QCConverterBase::SetActive(bool on) {
    QCItem::SetActive(on);
    ActivateBefore(on);
    mTurboParts.clear();
    mChunkParts.clear();
    mTurbo = false;
    mRemainder = HeldThing();
    mRemainder.SetCount(0);
    if (on) {
        mPortionsLeft = 0;
        for (const std::string& name : mTurboPartNames) {
            QCItemPart* part = FindPart(name);
            if (!part) continue;
            part->PlayAnim(kIdleAnim, false, false);
            mTurboParts.push_back(part);
            part->SetVisible(false);
        }
        for (const std::string& name : mChunkPartNames) {
            QCItemPart* part = FindPart(name);
            if (!part) continue;
            mChunkParts.push_back(part);
            part->PlayAnim(kIdleAnim, true, false);
        }
        if (mProductPart) {
            mProductPart->Show(true);
            mProductPart->StopAnim();
            mProductPart->SetVisible(true);
        }
        chunkDisplay();
    }
    // Runs when switched off too, since entering idle ends both sound channels and the progress
    // animations.
    setState(kIdle);
}

void QCConverterBase::UnbindLevel() {
    if (mProductPart) mProductPart->RunAction("deinit", false);
    QCPickItem::UnbindLevel();
}
