// A timed list of sprite frames, one per widget state: drawn, hit-tested and advanced on the current
// frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/textures/sprite_frame.h"

class FrameSequence {
  public:
    FrameSequence() = default;
    // Copies the frames (their references unacquired) and makes the first current.
    FrameSequence(const FrameSequence& other);
    FrameSequence& operator=(const FrameSequence& other);
    // A move carries the frames with their uses; the source is left empty.
    FrameSequence(FrameSequence&& other) noexcept;
    FrameSequence& operator=(FrameSequence&& other) noexcept;

    // Appends every "texture" child whose id is the state name, in document order.
    void Load(XmlNode node, const std::string& stateName, int32_t defaultWidth, int32_t defaultHeight);
    // Appends a frame made from the arguments (its texture acquired) and makes the first current.
    void AddFrame(const std::string& textureName, int32_t u, int32_t v, int32_t width, int32_t height,
                  const std::string& mode);
    // At most one frame advances per call; the overshoot is dropped.
    void Update(float seconds);
    void SetFrame(size_t index);
    size_t GetCurrentFrame() const { return mCurrent; }
    float GetTimeLeft() const { return mTimeLeft; }
    size_t GetFrameCount() const { return mFrames.size(); }

    void Draw(platform::Graphics& g, const platform::Rect& dest, const platform::Rect* offset = nullptr,
              bool offsetSource = false, bool offsetDest = false) const;
    void DrawAt(platform::Graphics& g, float x, float y) const;
    void DrawRotated(platform::Graphics& g, float x, float y, float angle, float centerX,
                     float centerY) const;
    bool HitTest(int32_t x, int32_t y) const;

    void AcquireTextures();
    void ReleaseTextures();
    // Releases and empties every frame's reference.
    void DetachTextures();
    void SetFrameTexture(size_t index, const std::string& textureName, int32_t u, int32_t v, int32_t width,
                         int32_t height, const std::string& mode);
    // 0 out of range.
    int32_t GetFrameWidth(size_t index) const;
    int32_t GetFrameHeight(size_t index) const;
    // Releases and removes every frame.
    void Clear();

    SpriteFrame* GetFrame(size_t index) { return index < mFrames.size() ? &mFrames[index] : nullptr; }

  private:
    void Append(SpriteFrame frame);

    std::vector<SpriteFrame> mFrames;
    size_t mCurrent = 0;
    float mTimeLeft = 0.0f;
};
