// One drawable rectangle of a texture with its display time, drawing mode and hit-test threshold.
#pragma once

#include <cstdint>
#include <string>

#include "engine/files/xml.h"
#include "engine/textures/texture_manager.h"
#include "platform/draw/graphics.h"

class SpriteFrame {
  public:
    // u, v, width, height (defaults given), time_ms, texture (not acquired), alpha_threshold (0..1),
    // mode ("additive").
    void Load(XmlNode node, int32_t defaultWidth, int32_t defaultHeight);
    void SetTexture(const TextureRef& texture) { mTexture = texture; }
    void SetRect(int32_t u, int32_t v, int32_t width, int32_t height);
    // Takes and acquires the named texture; a width or height of 0 becomes the image's.
    void Set(const std::string& textureName, int32_t u, int32_t v, int32_t width, int32_t height,
             const std::string& mode);

    // The rectangle's size, or the image's when the rectangle has none.
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    float GetTime() const { return mTime; }
    bool IsAdditive() const { return mAdditive; }
    int32_t GetAlphaThreshold() const { return mAlphaThreshold; }
    TextureRef& GetTexture() { return mTexture; }
    const TextureRef& GetTexture() const { return mTexture; }

    // Stretched into dest; the offset moves the source and/or moves and enlarges the destination.
    void Draw(platform::Graphics& g, const platform::Rect& dest, const platform::Rect* offset = nullptr,
              bool offsetSource = false, bool offsetDest = false) const;
    void DrawAt(platform::Graphics& g, float x, float y) const;
    // Angle in radians about (centerX, centerY), relative to the frame's top left at (x, y).
    void DrawRotated(platform::Graphics& g, float x, float y, float angle, float centerX,
                     float centerY) const;
    // (x, y) relative to the frame's top left; only the frame's own rectangle of its image counts.
    bool HitTest(int32_t x, int32_t y) const;

  private:
    platform::Rect SourceRect(const platform::Image& image) const;

    TextureRef mTexture;
    int32_t mU = 0;
    int32_t mV = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool mAdditive = false;
    float mTime = 0.0f;
    int32_t mAlphaThreshold = 128;
};
