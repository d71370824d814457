// The screen's drawing calls of one frame, kept in order instead of drawn: two frames with the same
// calls on images of the same content show the same picture, so the main loop compares each frame's
// list with the one on screen and draws only when they differ.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/draw/graphics.h"

namespace platform {

class Image;
class Renderer;

// One call of Graphics on the screen with the state it was made in.
struct DrawCall {
    enum class Kind : uint8_t { FillRect, DrawRect, DrawLine, Image, ImageF, ImageRotated, ImageRotatedF };

    Kind kind = Kind::FillRect;
    bool mirror = false;
    Rect dest;  // shapes and stretched images; a line runs from (x, y) to (w, h)
    Rect src;
    float x = 0, y = 0;  // the float positions of ImageF and ImageRotatedF
    float angle = 0, centerX = 0, centerY = 0;
    Image* image = nullptr;
    uint64_t imageContent = 0;  // the image's content id when the call was made

    // Graphics state
    Color color;
    DrawMode mode = DrawMode::Normal;
    bool colorize = false;
    int transX = 0, transY = 0;
    Rect clip;

    // Floats compare by their bits, so that a NaN from data does not make every frame new. The image
    // is compared by its content id alone: ids are never reused, pointers are.
    bool operator==(const DrawCall& other) const;
};

class DrawList {
  public:
    DrawList();
    ~DrawList();
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    void Clear();
    void Add(const DrawCall& call);
    const std::vector<DrawCall>& GetCalls() const { return mCalls; }
    bool SameCalls(const DrawList& other) const { return mCalls == other.mCalls; }
    void Swap(DrawList& other);

    // Makes the calls in order on the renderer's current target.
    void Replay(Renderer* renderer) const;

    // While a recording lives, an image the list draws that is destroyed on this thread leaves a copy
    // of its pixels in the list, which then draws the copy.
    class Recording {
      public:
        explicit Recording(DrawList& list);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

      private:
        DrawList* mOuter;
    };
    // Called by every image as it goes.
    static void ImageDestroyed(Image* image);

  private:
    void keep(Image* image);

    std::vector<DrawCall> mCalls;
    std::vector<std::unique_ptr<Image>> mKept;
};

}  // namespace platform
