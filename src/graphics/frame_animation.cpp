/*
 * Loads frame animations and plays them. Load reads the binary or XML form into an AnimSet of
 * states, Play or PlayRange selects one, Update moves the frame index, and GetCurrentFrame gives
 * the frame to draw. A set can be shared between animations, while time, frame and status belong
 * to each one. mState points into mSet, so it is cleared whenever the set is replaced.
 * AnimationCache keeps one loaded animation per name.
 */
#include "graphics/frame_animation.h"

#include <cstdio>
#include <vector>

#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"
#include "engine/helpers.h"
#include "engine/textures/graphics_cache.h"
#include "graphics/anm_file.h"
#include "platform/log.h"

namespace {

// Source times between 0 and this are raised to it. Exactly 0 stays 0, which Update treats as a
// frame that holds.
constexpr float kShortestFrameMs = 1.0f;

}  // namespace

// mSet starts as an empty set and is never null, so the other methods use it unchecked.
FrameAnimation::FrameAnimation() : mSet(std::make_shared<AnimSet>()) {}
FrameAnimation::~FrameAnimation() = default;

// The XML form is tried when the binary one is absent or refused. If both fail, the earlier set
// and state stay, but the frame and stop frame are already reset.
bool FrameAnimation::Load(const std::string& name) {
    mFrame = 0;
    mStopFrame = -1;
    return LoadBinary(name) || LoadXml(name);
}

// A missing file, or one that IsAnmBinary does not recognise, is passed over without a log line.
bool FrameAnimation::LoadBinary(const std::string& name) {
    std::vector<uint8_t> bytes;
    if (!ReadWholePakFile("anm\\" + name + ".bin", bytes)) return false;
    AnmFile file;
    std::string error;
    if (!ReadAnmBinary(bytes, file, error)) {
        if (IsAnmBinary(bytes)) platform::LogLine("animation anm\\" + name + ".bin is refused: " + error);
        return false;
    }
    SetFromFile(name, file);
    return true;
}

bool FrameAnimation::LoadXml(const std::string& name) {
    XmlDocument document = OpenXmlDocument("anm\\" + name + ".xml");
    if (!document) return false;
    AnmFile file;
    ReadAnmXml(document->child("root"), file);
    SetFromFile(name, file);
    return true;
}

// Builds a whole new set before replacing mSet, so animations that share the old one keep it
// unchanged.
void FrameAnimation::SetFromFile(const std::string& name, const AnmFile& file) {
    auto set = std::make_shared<AnimSet>();
    // Both forms name their set by the name they were loaded by.
    set->name = name;
    std::map<std::string, const AnmFrameRecord*> frames;
    // With duplicate ids the last frame record wins, while for states the emplace below keeps the
    // first.
    for (const AnmFrameRecord& record : file.frames) frames[record.id] = &record;
    size_t missing = 0, shortened = 0;
    std::string firstMissing;
    for (const AnmStateRecord& record : file.states) {
        AnimState state;
        state.id = record.id;
        state.flag = record.flag;
        for (const AnmSourceFrame& source : record.frames) {
            auto found = frames.find(source.id);
            if (found == frames.end()) {
                if (missing++ == 0) firstMissing = "\"" + source.id + "\" in state \"" + record.id + "\"";
                // Left-out frames take no index, so the positions used by PlayRange and
                // SetStopFrame count only the frames that were kept.
                continue;
            }
            // The binary form holds whole milliseconds; a shorter frame would never let the time move on.
            float ms = source.timeMs;
            if (ms > 0.0f && ms < kShortestFrameMs) {
                ms = kShortestFrameMs;
                ++shortened;
            }
            const AnmFrameRecord& f = *found->second;
            AnimFrame frame;
            frame.x = f.x;
            frame.y = f.y;
            frame.w = f.w;
            frame.h = f.h;
            frame.x_original = f.x_original;
            frame.y_original = f.y_original;
            frame.atlas = f.atlas;
            // From here on times are in seconds: a source time of 0.4 ms is raised to 1 ms and
            // stored as 0.001.
            frame.duration = ms / 1000.0f;
            // Name and atlas number are simply joined: "hero" with atlas 2 gives gfx\game\hero2.
            frame.file = "gfx\\game\\" + name + std::to_string(f.atlas);
            frame.reference = frame.file;
            state.total += frame.duration;
            state.frames.push_back(std::move(frame));
        }
        // The key is the set's name followed directly by the state's id, and Play expects this
        // full key.
        set->states.emplace(name + record.id, std::move(state));
    }
    if (missing > 0)
        platform::LogLine(platform::Printable("animation \"" + name + "\": " + std::to_string(missing) +
                                              " source frames name no frame and are left out, the first " +
                                              firstMissing));
    if (shortened > 0)
        platform::LogLine(platform::Printable("animation \"" + name + "\": " + std::to_string(shortened) +
                                              " frames last under 1 ms and are played for 1 ms"));
    mState = nullptr;
    mStatus = kNone;
    mSet = std::move(set);
}

// A failed call leaves the current playback alone. On success Stop runs first and clears the stop
// frame of a playing or paused state, so SetStopFrame belongs after Play.
bool FrameAnimation::Play(const std::string& key, bool loop, bool holdLast) {
    if (mSet->states.empty() || key.empty()) return false;
    auto it = mSet->states.find(key);
    if (it == mSet->states.end()) return false;
    Stop();
    mState = &it->second;
    mLoop = loop;
    mHoldLast = holdLast;
    mTime = 0.0f;
    mFrame = 0;
    mStatus = kPlaying;
    mRangeMode = false;
    LoadStateImages(*mState);
    return true;
}

// Plays from one frame index to another at a fixed rate, ignoring frame durations and the stop
// frame. From 5 to 2 runs backwards; at 25 fps a frame lasts 0.04 s.
bool FrameAnimation::PlayRange(const std::string& key, int32_t from, int32_t to, float fps) {
    auto it = mSet->states.find(key);
    if (it == mSet->states.end()) return false;
    int32_t count = int32_t(it->second.frames.size());
    // Equal ends, an index outside the state or a rate not above 0 fall back to playing the whole
    // state once.
    if (from < 0 || from >= count || to < 0 || to >= count || from == to || !(fps > 0.0f)) {
        LogMessage("Ошибка конфигурирования анимации: %s", key.c_str());
        return Play(key, false, false);
    }
    Stop();
    mState = &it->second;
    mLoop = false;
    mHoldLast = false;
    mTime = 0.0f;
    mStatus = kPlaying;
    mFrame = from;
    mRangeMode = true;
    mRangeEnd = to;
    mRangeForward = from < to;
    mRangeFrameTime = 1.0f / fps;
    LoadStateImages(*mState);
    return true;
}

// mState is kept, so GetStateDuration still answers, but GetCurrentFrame gives null from now on.
void FrameAnimation::Stop() {
    if (mStatus != kPlaying && mStatus != kPaused) return;
    mStatus = kStopped;
    if (mState) mStopFrame = -1;
}

bool FrameAnimation::Pause() {
    if (mStatus != kPlaying) return false;
    mStatus = kPaused;
    return true;
}

bool FrameAnimation::Resume() {
    if (mStatus != kPaused) return false;
    mStatus = kPlaying;
    return true;
}

// The index is not checked here; GetCurrentFrame and Update test it before use. Resume goes on
// from this frame with its full time.
void FrameAnimation::SetFrame(int32_t index) {
    if (!playingState()) return;
    mTime = 0.0f;
    mFrame = index;
    mStatus = kPaused;
}

// Holds until reached or until Stop clears it. Without a chosen state it is set to -1, which
// matches no frame.
void FrameAnimation::SetStopFrame(int32_t index) {
    if (mSet->states.empty()) return;
    mStopFrame = mState ? index : -1;
}

// finished is written only after the first checks, so the caller must set it beforehand. States
// with fewer than two frames never advance or finish.
void FrameAnimation::Update(float dt, bool& finished) {
    if (mStatus != kPlaying || mTextMode) return;
    const AnimState* state = mState;
    if (!state || state->frames.size() < 2) return;
    finished = false;
    int32_t count = int32_t(state->frames.size());
    if (mRangeMode) {
        mTime += dt;
        if (mTime < mRangeFrameTime) return;
        // Moves at most one frame per update and carries the rest over: at 10 fps a dt of 0.25
        // moves one frame and leaves 0.15.
        mTime -= mRangeFrameTime;
        mFrame += mRangeForward ? 1 : -1;
        // The end is noticed only on stepping past it, so the last frame of the range also gets
        // its full time.
        if (mRangeForward ? mFrame > mRangeEnd : mFrame < mRangeEnd) {
            mFrame = mRangeEnd;
            mStatus = kStopped;
            finished = true;
        }
        return;
    }
    if (mFrame < 0 || mFrame >= count) return;
    float duration = state->frames[size_t(mFrame)].duration;
    if (duration == 0.0f) return;
    mTime += dt;
    // One update may pass several frames: with frames of 0.1 s, a dt of 0.25 goes from frame 0 to
    // 2 and leaves 0.05. Testing duration above 0 ends the loop at a frame that holds.
    while (duration > 0.0f && duration <= mTime && !finished) {
        mTime -= duration;
        ++mFrame;
        if (mFrame >= count) {
            if (mLoop) {
                mFrame = 0;
            } else {
                finished = true;
                // With mHoldLast the status stays kPlaying, so the last frame remains visible, and
                // finished is set again each time its duration passes.
                if (!mHoldLast) mStatus = kStopped;
                mFrame = count - 1;
            }
        }
        // Tested on arrival, after a loop has wrapped, so frame 0 works too. Pausing keeps the
        // frame visible, and clearing the mark lets Resume go past it.
        if (mStopFrame == mFrame) {
            finished = true;
            mStopFrame = -1;
            mStatus = kPaused;
        }
        duration = state->frames[size_t(mFrame)].duration;
    }
}

// The pointer leads into the shared set or to the text frame, so it must not be kept across a Load
// or ShareSet.
const AnimFrame* FrameAnimation::GetCurrentFrame() const {
    if (mTextMode) return mTextFrame.get();
    if (mStatus != kPlaying && mStatus != kPaused) return nullptr;
    if (!mState || mFrame < 0 || mFrame >= int32_t(mState->frames.size())) return nullptr;
    return &mState->frames[size_t(mFrame)];
}

const AnimState* FrameAnimation::GetCurrentState() const {
    return playingState();
}

float FrameAnimation::GetStateDuration() const {
    return mState ? mState->total : 0.0f;
}

int32_t FrameAnimation::GetFrameCount() const {
    const AnimState* state = playingState();
    return state ? int32_t(state->frames.size()) : 0;
}

// -1 means an unknown key; a state whose frames were all left out gives 0.
int32_t FrameAnimation::GetStateFrameCount(const std::string& key) const {
    if (key.empty() || mSet->states.empty()) return -1;
    auto it = mSet->states.find(key);
    return it == mSet->states.end() ? -1 : int32_t(it->second.frames.size());
}

// The stand-alone text frame is made on first use and then reused. Playback freezes while the mode
// is on, since Update returns early, and goes on from the same place afterwards.
void FrameAnimation::SetTextMode(bool on, int32_t width, int32_t height) {
    if (on && !mTextState) {
        mTextState = std::make_unique<AnimState>();
        mTextState->flag = true;
        mTextFrame = std::make_unique<AnimFrame>();
    }
    if (mTextFrame) {
        mTextFrame->w = width;
        mTextFrame->h = height;
    }
    mTextMode = on;
    mTextWidth = width;
    mTextHeight = height;
}

// Playback is not copied: this animation needs its own Play. Images loaded through either one
// serve both.
void FrameAnimation::ShareSet(const FrameAnimation& other) {
    Stop();
    mState = nullptr;
    mStatus = kNone;
    mSet = other.mSet;
}

// Without a cache the images stay empty, and a later Play tries again.
void FrameAnimation::LoadStateImages(const AnimState& state) {
    GraphicsCache* cache = GetGraphicsCache();
    if (!cache) return;
    // The set is shared; its images are written on the main thread only, once each.
    for (const AnimFrame& frame : state.frames)
        if (!frame.image) const_cast<AnimFrame&>(frame).image = cache->GetImage(frame.file);
}

void FrameAnimation::LoadAllImages() {
    for (const auto& [key, state] : mSet->states) LoadStateImages(state);
}

// Not null even when loading fails: the empty animation is cached, so the files are not tried
// again until Clear. The lock is held during loading, so threads asking for the same name load it
// once.
FrameAnimation* AnimationCache::GetAnimation(const std::string& name) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mAnimations.find(name);
    if (it != mAnimations.end()) return it->second.get();
    auto animation = std::make_unique<FrameAnimation>();
    animation->Load(name);
    return mAnimations.emplace(name, std::move(animation)).first->second.get();
}

// Deletes the animations, so pointers from GetAnimation must no longer be in use.
void AnimationCache::Clear() {
    std::lock_guard<std::mutex> lock(mMutex);
    mAnimations.clear();
}

size_t AnimationCache::GetCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mAnimations.size();
}
