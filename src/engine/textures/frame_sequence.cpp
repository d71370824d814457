/*
 * Plays a list of sprite frames in a loop and forwards drawing and hit tests to the current one.
 * Load or AddFrame fills the list, and Update counts mTimeLeft down and steps on. While the list
 * is not empty, mCurrent is a valid index, so the methods check only for an empty list. Texture
 * uses belong to the frames: they move with them and are released before the list is cleared or
 * replaced.
 */
#include "engine/textures/frame_sequence.h"

#include <type_traits>

// Growing a list must move the frames and sequences, keeping their uses, never copy them.
static_assert(std::is_nothrow_move_constructible_v<SpriteFrame>);
static_assert(std::is_nothrow_move_constructible_v<FrameSequence>);

// Playback does not carry over: mCurrent keeps its default of 0 and the first frame gets its full
// time.
FrameSequence::FrameSequence(const FrameSequence& other) : mFrames(other.mFrames) {
    if (!mFrames.empty()) mTimeLeft = mFrames[0].GetTime();
}

FrameSequence& FrameSequence::operator=(const FrameSequence& other) {
    // Without this test, Clear would empty the very list that is to be copied.
    if (this == &other) return *this;
    Clear();
    mFrames = other.mFrames;
    mCurrent = 0;
    mTimeLeft = mFrames.empty() ? 0.0f : mFrames[0].GetTime();
    return *this;
}

FrameSequence::FrameSequence(FrameSequence&& other) noexcept
    : mFrames(std::move(other.mFrames)), mCurrent(other.mCurrent), mTimeLeft(other.mTimeLeft) {
    other.mFrames.clear();
    other.mCurrent = 0;
    other.mTimeLeft = 0.0f;
}

FrameSequence& FrameSequence::operator=(FrameSequence&& other) noexcept {
    if (this == &other) return *this;
    // The frames held so far give up their texture uses before they are overwritten.
    Clear();
    mFrames = std::move(other.mFrames);
    mCurrent = other.mCurrent;
    mTimeLeft = other.mTimeLeft;
    other.mFrames.clear();
    other.mCurrent = 0;
    other.mTimeLeft = 0.0f;
    return *this;
}

// Only the first frame sets the timer, so appending to a filled list does not disturb playback;
// AddFrame rewinds each time.
void FrameSequence::Append(SpriteFrame frame) {
    bool wasEmpty = mFrames.empty();
    mFrames.push_back(std::move(frame));
    if (wasEmpty) {
        mCurrent = 0;
        mTimeLeft = mFrames[0].GetTime();
    }
}

void FrameSequence::Load(XmlNode node, const std::string& stateName, int32_t defaultWidth,
                         int32_t defaultHeight) {
    for (XmlNode texture : node.children("texture")) {
        if (stateName != texture.attribute("id").value()) continue;
        SpriteFrame frame;
        frame.Load(texture, defaultWidth, defaultHeight);
        Append(std::move(frame));
    }
}

void FrameSequence::AddFrame(const std::string& textureName, int32_t u, int32_t v, int32_t width,
                             int32_t height, const std::string& mode) {
    SpriteFrame frame;
    frame.Set(textureName, u, v, width, height, mode);
    mFrames.push_back(std::move(frame));  // the reference moves over with its use
    mCurrent = 0;
    mTimeLeft = mFrames[0].GetTime();
}

void FrameSequence::Update(float seconds) {
    // A frame with time 0 holds until SetFrame or a change of the list moves on.
    if (mFrames.empty() || mFrames[mCurrent].GetTime() == 0.0f) return;
    mTimeLeft -= seconds;
    if (mTimeLeft >= 0.0f) return;
    // Wraps from the last frame to the first. With frames of 0.1 s, a step of 0.25 s moves one
    // frame on and leaves the full 0.1 s there.
    mCurrent = (mCurrent + 1) % mFrames.size();
    mTimeLeft = mFrames[mCurrent].GetTime();
}

void FrameSequence::SetFrame(size_t index) {
    // Choosing the current frame again does not restart its time.
    if (index >= mFrames.size() || index == mCurrent) return;
    mCurrent = index;
    mTimeLeft = mFrames[index].GetTime();
}

void FrameSequence::Draw(platform::Graphics& g, const platform::Rect& dest, const platform::Rect* offset,
                         bool offsetSource, bool offsetDest) const {
    if (!mFrames.empty()) mFrames[mCurrent].Draw(g, dest, offset, offsetSource, offsetDest);
}

void FrameSequence::DrawAt(platform::Graphics& g, float x, float y) const {
    if (!mFrames.empty()) mFrames[mCurrent].DrawAt(g, x, y);
}

void FrameSequence::DrawRotated(platform::Graphics& g, float x, float y, float angle, float centerX,
                                float centerY) const {
    if (!mFrames.empty()) mFrames[mCurrent].DrawRotated(g, x, y, angle, centerX, centerY);
}

bool FrameSequence::HitTest(int32_t x, int32_t y) const {
    return !mFrames.empty() && mFrames[mCurrent].HitTest(x, y);
}

void FrameSequence::AcquireTextures() {
    for (SpriteFrame& frame : mFrames) frame.GetTexture().Acquire();
}

// The frames keep their references, so AcquireTextures can take the uses again; after
// DetachTextures they are empty and need SetFrameTexture first.
void FrameSequence::ReleaseTextures() {
    for (SpriteFrame& frame : mFrames) frame.GetTexture().Release();
}

void FrameSequence::DetachTextures() {
    for (SpriteFrame& frame : mFrames) {
        frame.GetTexture().Release();
        frame.GetTexture() = TextureRef();
    }
}

void FrameSequence::SetFrameTexture(size_t index, const std::string& textureName, int32_t u, int32_t v,
                                    int32_t width, int32_t height, const std::string& mode) {
    // The frame's place in the list, mCurrent and the running mTimeLeft stay as they are.
    if (index < mFrames.size()) mFrames[index].Set(textureName, u, v, width, height, mode);
}

int32_t FrameSequence::GetFrameWidth(size_t index) const {
    return index < mFrames.size() ? mFrames[index].GetWidth() : 0;
}

int32_t FrameSequence::GetFrameHeight(size_t index) const {
    return index < mFrames.size() ? mFrames[index].GetHeight() : 0;
}

void FrameSequence::Clear() {
    // Has to come before the frames go, as it walks the list to release them.
    ReleaseTextures();
    mFrames.clear();
    mCurrent = 0;
    mTimeLeft = 0.0f;
}
