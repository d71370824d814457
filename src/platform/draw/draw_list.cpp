/*
 * Stores drawing calls as data and later issues them on a renderer through Graphics, each with its
 * own colour, mode, translation and clip. While a Recording lives, its list is the current one of
 * the thread, and ImageDestroyed passes that list an image that is going away. The list then keeps
 * a copy of the pixels for the calls that drew it, so that they can still be replayed.
 */
#include "platform/draw/draw_list.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/draw/image.h"

namespace platform {

namespace {

// The recording of this thread, if any; images are only drawn to the screen on the main thread.
thread_local DrawList* tRecording = nullptr;

// Compares bits, not values: a NaN equals itself, and 0.0 differs from -0.0.
bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

}  // namespace

// Compares imageContent and leaves the image pointer out, so a call that keep() moved to a copy
// still equals its earlier self.
bool DrawCall::operator==(const DrawCall& other) const {
    return kind == other.kind && mirror == other.mirror && dest == other.dest && src == other.src &&
           SameBits(x, other.x) && SameBits(y, other.y) && SameBits(angle, other.angle) &&
           SameBits(centerX, other.centerX) && SameBits(centerY, other.centerY) &&
           imageContent == other.imageContent && color == other.color && mode == other.mode &&
           colorize == other.colorize && transX == other.transX && transY == other.transY &&
           clip == other.clip;
}

DrawList::DrawList() = default;
DrawList::~DrawList() = default;

void DrawList::Clear() {
    mCalls.clear();
    mKept.clear();
}

void DrawList::Add(const DrawCall& call) {
    mCalls.push_back(call);
}

// Both move together, because calls may point to images that mKept owns.
void DrawList::Swap(DrawList& other) {
    mCalls.swap(other.mCalls);
    mKept.swap(other.mKept);
}

void DrawList::Replay(Renderer* renderer) const {
    const Graphics screen(renderer);
    for (const DrawCall& call : mCalls) {
        // A fresh copy for each call, so one call's clip or translation does not carry over into
        // the next.
        Graphics g = screen;
        g.mColor = call.color;
        g.mMode = call.mode;
        g.mColorize = call.colorize;
        g.mTransX = call.transX;
        g.mTransY = call.transY;
        g.mClip = call.clip;
        const Rect& d = call.dest;
        switch (call.kind) {
            case DrawCall::Kind::FillRect:
                g.FillRect(d.x, d.y, d.w, d.h);
                break;
            case DrawCall::Kind::DrawRect:
                g.DrawRect(d.x, d.y, d.w, d.h);
                break;
            case DrawCall::Kind::DrawLine:
                g.DrawLine(d.x, d.y, d.w, d.h);
                break;
            case DrawCall::Kind::Image:
                g.DrawImage(call.image, d, call.src, call.mirror);
                break;
            case DrawCall::Kind::ImageF:
                g.DrawImageF(call.image, call.x, call.y, call.src);
                break;
            case DrawCall::Kind::ImageRotated:
                g.DrawImageRotated(call.image, d, call.src, call.angle, call.centerX, call.centerY,
                                   call.mirror);
                break;
            case DrawCall::Kind::ImageRotatedF:
                g.DrawImageRotatedF(call.image, call.x, call.y, call.src, call.angle, call.centerX,
                                    call.centerY);
                break;
        }
    }
}

DrawList::Recording::Recording(DrawList& list) : mOuter(tRecording) {
    tRecording = &list;
}

// Putting the previous list back lets recordings nest; they must end in reverse order, on the
// thread that began them.
DrawList::Recording::~Recording() {
    tRecording = mOuter;
}

// Must run while the image's pixels can still be read, since keep() copies them.
void DrawList::ImageDestroyed(Image* image) {
    if (tRecording) tRecording->keep(image);
}

void DrawList::keep(Image* image) {
    auto drawn = [image](const DrawCall& call) { return call.image == image; };
    if (std::none_of(mCalls.begin(), mCalls.end(), drawn)) return;
    auto copy = std::make_unique<Image>(image->GetWidth(), image->GetHeight());
    if (!copy->IsEmpty())
        std::memcpy(copy->GetPixels(), image->GetPixels(),
                    size_t(image->GetWidth()) * size_t(image->GetHeight()) * 4);
    // Without this, Replay would follow a pointer to a destroyed image, or to a new one at the
    // same address.
    for (DrawCall& call : mCalls)
        if (drawn(call)) call.image = copy.get();
    mKept.push_back(std::move(copy));
}

}  // namespace platform
