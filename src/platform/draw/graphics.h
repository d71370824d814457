// 2D drawing in logical 1024x768 coordinates: colour, draw modes, images, rectangles, clipping, translation.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/sdl_handles.h"

namespace platform {

class DrawList;
class Font;
class Image;
class Renderer;
struct DrawCall;

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    static Color FromArgb(uint32_t argb) {
        return {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
    }
    bool operator==(const Color&) const = default;
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    // In 64 bits, so that a rectangle reaching past the int range from data does not overflow.
    bool Contains(int px, int py) const {
        return px >= x && py >= y && int64_t(px) < int64_t(x) + w && int64_t(py) < int64_t(y) + h;
    }
    bool operator==(const Rect&) const = default;
};

enum class DrawMode { Normal, Additive };

// A drawing context: draws to the screen or into an off-screen Image. Copies share the target and
// carry their own translation, clip, colour and modes, so a widget can draw through a local copy.
class Graphics {
  public:
    explicit Graphics(Renderer* renderer);  // the screen
    explicit Graphics(Image* target);       // off-screen, drawn by the CPU into the image's pixels
    // The screen, with every drawing call added to the list instead of drawn (DrawList::Replay draws
    // them). Each drawing method records itself first; one that did not would draw nothing here.
    Graphics(Renderer* renderer, DrawList* record);

    void SetColor(Color color) { mColor = color; }
    Color GetColor() const { return mColor; }
    void SetDrawMode(DrawMode mode) { mMode = mode; }
    DrawMode GetDrawMode() const { return mMode; }
    // When on, images are multiplied by the current colour (alpha included).
    void SetColorizeImages(bool on) { mColorize = on; }
    bool GetColorizeImages() const { return mColorize; }

    void Translate(int dx, int dy);
    int GetTransX() const { return mTransX; }
    int GetTransY() const { return mTransY; }
    // Intersects the clip with the rectangle, given in local coordinates.
    void ClipRect(int x, int y, int w, int h);
    void SetClipRect(int x, int y, int w, int h);
    void ClearClipRect();
    Rect GetClipRect() const { return mClip; }  // in target coordinates, translation applied

    void FillRect(int x, int y, int w, int h);
    void DrawRect(int x, int y, int w, int h);
    void DrawLine(int x1, int y1, int x2, int y2);

    void DrawImage(Image* image, int x, int y);
    // Source rectangle of the image into a destination rectangle, stretched and optionally mirrored.
    void DrawImage(Image* image, const Rect& dest, const Rect& src, bool mirror = false);
    void DrawImageF(Image* image, float x, float y, const Rect& src);
    // Rotated by angle radians (counter-clockwise on screen) about (centerX, centerY), a point
    // relative to the destination's top left.
    void DrawImageRotated(Image* image, const Rect& dest, const Rect& src, float angle, float centerX,
                          float centerY, bool mirror = false);
    // The same, unstretched, with its top left at a float position.
    void DrawImageRotatedF(Image* image, float x, float y, const Rect& src, float angle, float centerX,
                           float centerY);

    // A line of text in the current colour with its baseline at y (defined with the fonts).
    void DrawString(Font& font, std::u16string_view text, int x, int y);

  private:
    friend class DrawList;
    struct Offscreen;

    // Adds the call with the current state to the recording; false when not recording.
    bool Record(DrawCall call);

    SDL_Renderer* Target() const;
    Rect TargetClip() const;
    // Sets the clip, colour and blend mode for a draw; the screen's frame is cleared first unless this
    // draw covers all of it.
    bool PrepareShape(bool coversScreen = false);
    // An unblended image is drawn without blending, which gives the same pixels for less. Off screen
    // the temporary texture holds only the source's pixels, and source becomes the whole of it.
    SDL_Texture* PrepareImage(Image* image, SdlTexture& temporary, Rect& source, bool unblended = false,
                              bool coversScreen = false, bool ownTexture = false);
    // The source when a copy of it samples only inside it (unscaled, the whole image, or the software
    // renderer, which never filters across a source's edge), so that its opacity holds; else null.
    const Rect* SampledOnlyInside(const Image* image, const Rect& src, bool scaled) const;
    // Whether a copy of the source would give the same pixels without blending: opaque, at full alpha.
    bool CanSkipBlending(const Image* image, const Rect* source) const;
    // Whether a draw of this target rectangle reaches every pixel of the screen.
    bool CoversScreen(const Rect& to) const;
    // Whether SDL would draw a scaled image of this size through a scratch surface too large to make.
    bool NeedsOwnScaling(const Rect& to) const;
    void DrawScaledVisiblePart(Image* image, const Rect& to, const Rect& src, bool mirror,
                               const Rect& visible);
    void Finish();
    // A local coordinate in target coordinates, kept far inside the int range.
    int ToTargetX(int x) const;
    int ToTargetY(int y) const;

    Renderer* mRenderer = nullptr;
    DrawList* mRecord = nullptr;
    Image* mTarget = nullptr;
    std::shared_ptr<Offscreen> mOffscreen;  // software renderer on the target image's pixels
    Color mColor;
    DrawMode mMode = DrawMode::Normal;
    bool mColorize = false;
    int mTransX = 0, mTransY = 0;
    Rect mClip{0, 0, 1 << 20, 1 << 20};
};

}  // namespace platform
