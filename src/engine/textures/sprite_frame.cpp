/*
 * Fills a frame from XML attributes or direct values, then draws or hit-tests that rectangle of a
 * shared texture. Load only looks the texture up, while Set also acquires it; until some user has
 * acquired the texture its image is null, and the draw methods then return without drawing. Each
 * drawing call holds the image through its own shared pointer, switches the mode with ModeScope
 * and takes its source from SourceRect.
 */
#include "engine/textures/sprite_frame.h"

#include "platform/draw/image.h"

namespace {

// Draws in the frame's mode and puts the caller's mode back afterwards.
class ModeScope {
  public:
    ModeScope(platform::Graphics& g, bool additive) : mG(g), mOld(g.GetDrawMode()) {
        // A frame that is not additive draws in whatever mode the caller has set; no other mode is
        // forced.
        if (additive) g.SetDrawMode(platform::DrawMode::Additive);
    }
    ~ModeScope() { mG.SetDrawMode(mOld); }

  private:
    platform::Graphics& mG;
    platform::DrawMode mOld;
};

}  // namespace

void SpriteFrame::Load(XmlNode node, int32_t defaultWidth, int32_t defaultHeight) {
    mU = 0;
    mV = 0;
    mWidth = defaultWidth;
    mHeight = defaultHeight;
    ReadAttributeInt(node, "u", mU);
    ReadAttributeInt(node, "v", mV);
    ReadAttributeInt(node, "width", mWidth);
    ReadAttributeInt(node, "height", mHeight);
    int32_t timeMs = 0;
    ReadAttributeInt(node, "time_ms", timeMs);
    // Milliseconds become seconds: 250 gives 0.25.
    mTime = float(timeMs) / 1000.0f;
    std::string texture;
    ReadAttributeString(node, "texture", texture);
    TextureManager* manager = GetTextureManager();
    // Assigning an empty reference also gives up a use held so far, so the frame ends unacquired
    // whether or not the new name is found.
    mTexture = TextureRef();
    if (manager) mTexture = manager->GetTexture(texture);
    float threshold = 0.0f;
    // Without the attribute the threshold keeps its earlier value, 128 in a new frame. The
    // fraction is cut, not rounded: 0.5 gives 127.
    if (ReadAttributeFloat(node, "alpha_threshold", threshold)) {
        if (threshold < 0.0f) threshold = 0.0f;
        if (threshold > 1.0f) threshold = 1.0f;
        mAlphaThreshold = int32_t(threshold * 255.0f);
    }
    std::string mode;
    ReadAttributeString(node, "mode", mode);
    mAdditive = mode == "additive";
}

void SpriteFrame::SetRect(int32_t u, int32_t v, int32_t width, int32_t height) {
    mU = u;
    mV = v;
    mWidth = width;
    mHeight = height;
}

void SpriteFrame::Set(const std::string& textureName, int32_t u, int32_t v, int32_t width, int32_t height,
                      const std::string& mode) {
    TextureManager* manager = GetTextureManager();
    mTexture = TextureRef();
    if (manager) mTexture = manager->GetTexture(textureName);
    // The image exists only while the entry is in use, so this must come before the size is read
    // below.
    mTexture.Acquire();
    std::shared_ptr<platform::Image> image = mTexture.GetImage();
    if (width == 0 && image) width = image->GetWidth();
    if (height == 0 && image) height = image->GetHeight();
    SetRect(u, v, width, height);
    mAdditive = mode == "additive";
}

int32_t SpriteFrame::GetWidth() const {
    if (mWidth > 0) return mWidth;
    std::shared_ptr<platform::Image> image = mTexture.GetImage();
    return image ? image->GetWidth() : 0;
}

int32_t SpriteFrame::GetHeight() const {
    if (mHeight > 0) return mHeight;
    std::shared_ptr<platform::Image> image = mTexture.GetImage();
    return image ? image->GetHeight() : 0;
}

platform::Rect SpriteFrame::SourceRect(const platform::Image& image) const {
    // Both sides must be positive: a 32 by 0 rectangle selects the whole image.
    if (mWidth > 0 && mHeight > 0) return {mU, mV, mWidth, mHeight};
    return {0, 0, image.GetWidth(), image.GetHeight()};
}

void SpriteFrame::Draw(platform::Graphics& g, const platform::Rect& dest, const platform::Rect* offset,
                       bool offsetSource, bool offsetDest) const {
    std::shared_ptr<platform::Image> image = mTexture.GetImage();
    if (!image) return;
    ModeScope mode(g, mAdditive);
    platform::Rect src = SourceRect(*image);
    platform::Rect to = dest;
    bool hasRect = mWidth > 0 && mHeight > 0;
    if (offset && offsetSource && hasRect) {
        src.x += offset->x;
        src.y += offset->y;
    }
    if (offset && offsetDest) {
        // Without a rectangle the offset only enlarges. With dest (10, 10, 50, 50) and offset (5,
        // 0, 20, 0) the result is (15, 10, 70, 50) with a rectangle and (10, 10, 70, 50) without.
        if (hasRect) {
            to.x += offset->x;
            to.y += offset->y;
        }
        to.w += offset->w;
        to.h += offset->h;
    }
    g.DrawImage(image.get(), to, src);
}

void SpriteFrame::DrawAt(platform::Graphics& g, float x, float y) const {
    std::shared_ptr<platform::Image> image = mTexture.GetImage();
    if (!image) return;
    ModeScope mode(g, mAdditive);
    g.DrawImageF(image.get(), x, y, SourceRect(*image));
}

void SpriteFrame::DrawRotated(platform::Graphics& g, float x, float y, float angle, float centerX,
                              float centerY) const {
    std::shared_ptr<platform::Image> image = mTexture.GetImage();
    if (!image) return;
    ModeScope mode(g, mAdditive);
    g.DrawImageRotatedF(image.get(), x, y, SourceRect(*image), angle, centerX, centerY);
}

bool SpriteFrame::HitTest(int32_t x, int32_t y) const {
    // This frame must hold a use itself; an image kept loaded by another reference does not count.
    if (!mTexture.IsAcquired()) return false;
    std::shared_ptr<platform::Image> image = mTexture.GetImage();
    if (!image || image->IsEmpty()) return false;
    platform::Rect src = SourceRect(*image);
    if (x < 0 || y < 0 || x >= src.w || y >= src.h) return false;
    // Summed in 64 bits, so a large u or v cannot overflow; the rectangle may also reach past the
    // image, which the next check turns into a miss.
    int64_t px = int64_t(src.x) + x;
    int64_t py = int64_t(src.y) + y;
    if (px < 0 || py < 0 || px >= image->GetWidth() || py >= image->GetHeight()) return false;
    // Alpha is the top byte of the pixel. At threshold 128 an alpha of 127 misses, and at
    // threshold 0 even a fully transparent pixel hits.
    uint32_t alpha = image->GetPixel(int(px), int(py)) >> 24;
    return int32_t(alpha) >= mAlphaThreshold;
}
