// Frame animations: named states of timed frames cut out of atlas images, read from "anm\%s.bin"
// (or its XML twin "anm\%s.xml"), and the player that an item part keeps its playback in.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
class Image;
}

struct AnmFile;

struct AnimFrame {
    int32_t x = 0, y = 0, w = 0, h = 0;  // in the atlas
    int32_t x_original = 0, y_original = 0;
    float duration = 0.0f;             // seconds
    std::string file;                  // the atlas, "gfx\game\" + animation name + atlas number
    std::string reference;             // the same name
    platform::Image* image = nullptr;  // from the graphics cache, resolved when the state plays
    int32_t atlas = -1;
};

struct AnimState {
    std::string id;
    bool flag = false;
    std::vector<AnimFrame> frames;
    float total = 0.0f;  // seconds
    int32_t mirror = 0;
};

// One loaded animation: states by key, the animation name followed by the state id. Loaded once and
// shared by every player that plays it; its frame images are resolved on the main thread.
struct AnimSet {
    std::string name;
    std::map<std::string, AnimState> states;
};

class FrameAnimation {
  public:
    enum Status { kNone = 0, kPlaying = 1, kPaused = 2, kStopped = 3 };

    FrameAnimation();
    ~FrameAnimation();
    FrameAnimation(const FrameAnimation&) = delete;
    FrameAnimation& operator=(const FrameAnimation&) = delete;

    // The binary file first, the XML twin when that fails; false when neither loads.
    bool Load(const std::string& name);
    bool LoadBinary(const std::string& name);
    bool LoadXml(const std::string& name);
    // Builds the set from a file's records under the name it was loaded by.
    void SetFromFile(const std::string& name, const AnmFile& file);

    bool Play(const std::string& key, bool loop, bool holdLast);
    bool PlayRange(const std::string& key, int32_t from, int32_t to, float fps);
    void Stop();
    bool Pause();
    bool Resume();
    void SetFrame(int32_t index);
    void Update(float dt, bool& finished);
    void SetStopFrame(int32_t index);
    void ClearStopFrame() { mStopFrame = -1; }

    const AnimFrame* GetCurrentFrame() const;
    const AnimState* GetCurrentState() const;
    float GetStateDuration() const;
    int32_t GetFrameCount() const;
    // -1 when the key is empty or missing or the set is empty.
    int32_t GetStateFrameCount(const std::string& key) const;
    int32_t GetFrameIndex() const { return mFrame; }
    int32_t GetStatus() const { return mStatus; }
    float GetTime() const { return mTime; }
    bool IsTextMode() const { return mTextMode; }
    bool IsLooping() const { return mLoop; }

    void SetTextMode(bool on, int32_t width, int32_t height);
    // Plays the other player's set, which both then share.
    void ShareSet(const FrameAnimation& other);
    const AnimSet& GetSet() const { return *mSet; }

    void LoadAllImages();
    void LoadStateImages(const AnimState& state);

  private:
    const AnimState* playingState() const { return mTextMode ? mTextState.get() : mState; }

    const AnimState* mState = nullptr;
    int32_t mStatus = kNone;
    int32_t mFrame = 0;
    float mTime = 0.0f;
    bool mLoop = false;
    int32_t mStopFrame = -1;
    bool mTextMode = false;
    int32_t mTextWidth = 0, mTextHeight = 0;
    std::unique_ptr<AnimState> mTextState;
    std::unique_ptr<AnimFrame> mTextFrame;
    bool mHoldLast = false;
    bool mRangeMode = false;
    bool mRangeForward = true;
    float mRangeFrameTime = 0.0f;
    int32_t mRangeEnd = 0;
    std::shared_ptr<AnimSet> mSet;
};

// The animations a board has loaded, each read once; level-load workers and the main thread both ask.
class AnimationCache {
  public:
    // A player of the animation, loaded on first use; its set is empty when no file loads.
    FrameAnimation* GetAnimation(const std::string& name);
    void Clear();
    size_t GetCount() const;

  private:
    mutable std::mutex mMutex;
    std::map<std::string, std::unique_ptr<FrameAnimation>> mAnimations;
};
