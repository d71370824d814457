// One drawable layer of a level object: plays the frame animation chosen by its name, the object's
// skin and orientation and an animation name, or shows a text; drawn at the object's position with
// scale, alpha, blend colour, mirroring, hover glow, additive look and the object's tint.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "engine/helpers.h"
#include "engine/services.h"
#include "graphics/effect_item.h"
#include "graphics/effect_runner.h"
#include "graphics/frame_animation.h"
#include "platform/draw/graphics.h"

namespace platform {
class Font;
class Image;
}  // namespace platform

class QCItemPart;

// What a part asks of the level object that owns it.
class QIPartOwner {
  public:
    virtual ~QIPartOwner() = default;
    // A point relative to the object, in screen coordinates.
    virtual IntPoint LocalToScreen(IntPoint local) const = 0;
    virtual bool IsOwnerVisible() const = 0;
    // The mouse is over the object (its parts glow).
    virtual bool IsOwnerHovered() const = 0;
    // 0..255 while the object is tinted; -1 when it is not.
    virtual int GetOwnerTint() const = 0;
    virtual void OnAnimEnd(QCItemPart* part, const std::string& anim) = 0;
    // For log lines.
    virtual std::string GetOwnerName() const { return {}; }
};

// The level's parts by "object:part", and the record of drawn images for pixel picking; the world
// provides both while a level is loaded.
class QIPartDirectory {
  public:
    virtual ~QIPartDirectory() = default;
    // The first part of that name of the object of that name, or null.
    virtual QCItemPart* FindPart(const std::string& object, const std::string& part) = 0;
    // The object's part at that index (from 0), or null.
    virtual QCItemPart* GetPartAt(const std::string& object, int index) { return nullptr; }
    virtual IntPoint GetMousePosition() const = 0;
    virtual void AddDrawnImage(QCItemPart* part, platform::Image* image, const platform::Rect& target,
                               const platform::Rect& source, bool mirrored) = 0;
};

// The services of the level board that parts use: its effect runner and its animation cache.
class ItemEffectRunner : public EffectRunner {};
inline ItemEffectRunner* GetItemEffectRunner() {
    return ServiceSlot<ItemEffectRunner>::Get();
}
inline AnimationCache* GetAnimationCache() {
    return ServiceSlot<AnimationCache>::Get();
}
inline QIPartDirectory* GetPartDirectory() {
    return ServiceSlot<QIPartDirectory>::Get();
}

// "object:part" (up to 127 characters), split at the first ':'; null without one.
QCItemPart* FindItemPart(const std::string& text);

class QCItemPart : public QEffectItem {
  public:
    explicit QCItemPart(QIPartOwner* owner);
    ~QCItemPart() override;

    void SetAlpha(float alpha) override { mAlpha = alpha; }
    void SetScale(float scale) override { mScale = scale; }
    void SetVisible(bool visible) override { mVisible = visible; }
    void SetScalePoint(IntPoint point) override { mScalePoint = point; }
    void SetOffset(IntPoint offset) override { mEffectOffset = offset; }
    IntPoint GetEffectOffset() const { return mEffectOffset; }
    std::vector<QEffectItem*> GetEffectChildren() override { return {}; }

    void Load(XmlNode node);

    bool PlayAnim(const std::string& anim, bool loop, bool holdLast);
    bool PlayAnimRange(const std::string& anim, int32_t first, int32_t last, float fps);
    void SetFrame(int32_t n);
    int32_t GetAnimFrameCount(const std::string& anim) const;
    float GetAnimDuration() const { return mAnimation.GetStateDuration(); }
    void StopAnim();
    void PauseAnim() { mAnimation.Pause(); }
    void ResumeAnim() { mAnimation.Resume(); }
    void SetStopFrame(int32_t n) { mAnimation.SetStopFrame(n); }
    void ClearStopFrame() { mAnimation.ClearStopFrame(); }

    void SetSkin(const std::string& skin, bool force);
    void SetOrient(const std::string& code, bool replay);
    void Show(bool show);
    void SetText(const std::u16string& text, int width, int height);
    // The text shown in text mode.
    const std::u16string& GetText() const { return mText; }

    bool LoadImages();
    void ReleaseImages();

    // Advances the animation by the play step (gFrameTime) while visible.
    void Update();
    void Draw(platform::Graphics& g);

    bool IsVisible() const;
    // The part's own flag, whatever its owner shows.
    bool IsShown() const { return mVisible; }
    QIPartOwner* GetOwner() const { return mOwner; }
    QCItemPart* GetZParent() const;
    // The state key of an animation name: part name + skin + orientation + anim.
    std::string KeyOf(const std::string& anim) const;

    const std::string& GetName() const { return mName; }
    const std::string& GetAlias() const { return mAlias; }
    const std::string& GetSkin() const { return mSkin; }
    const std::string& GetOrient() const { return mOrient; }
    const std::string& GetCurrentAnim() const { return mCurrentAnim; }
    const std::string& GetZParentText() const { return mZParent; }
    void SetZParentText(const std::string& text) { mZParent = text; }
    bool IsMirrored() const { return mMirror && !mIgnoreOrient; }
    bool IsZOver() const { return mZOver; }
    bool IsIgnoreBroadcastState() const { return mIgnoreBroadcastState; }
    IntPoint GetPartOffset() const { return mOffset; }
    void SetPartOffset(IntPoint offset) { mOffset = offset; }
    IntPoint GetOrderPoint(int i) const { return mOrder[i & 1]; }
    void SetOrderPoint(int i, IntPoint point) { mOrder[i & 1] = point; }
    FrameAnimation& GetAnimation() { return mAnimation; }
    const FrameAnimation& GetAnimation() const { return mAnimation; }
    void SetPixelPick(bool on) { mPixelPick = on; }
    void SetHelperPart(bool on) { mHelperPart = on; }
    void SetHighlight(bool on) { mHighlightOn = on; }
    bool IsHelperPart() const { return mHelperPart; }
    bool IsHighlightOn() const { return mHighlightOn; }
    platform::Color GetBlendColor() const { return mBlend; }
    void SetBlendColor(platform::Color color) { mBlend = color; }
    // The highlight's fade: the blend colour's alpha, 0..255.
    void SetBlendAlpha(int alpha) { mBlend.a = uint8_t(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha); }
    bool UsesColorKey() const { return mUseColorKey; }
    float GetAlpha() const { return mAlpha; }
    float GetScale() const { return mScale; }

  private:
    void drawFrame(platform::Graphics& g, const AnimFrame& frame, IntPoint position);
    void renderText();

    QIPartOwner* mOwner;
    FrameAnimation mAnimation;
    std::string mSkin, mOrient;
    bool mIgnoreOrient = false, mIgnoreSkin = false;
    std::map<std::string, std::string> mSkinExchange;
    bool mVisible = true, mZOver = false, mPixelPick = false;
    float mScale = 1.0f, mAlpha = 1.0f;
    IntPoint mScalePoint, mEffectOffset;
    bool mTextMode = false, mTextDirty = false;
    std::u16string mText;
    platform::Font* mFont = nullptr;
    platform::Font* mSubFont = nullptr;
    int mTextWidth = 0, mTextHeight = 0;
    uint32_t mFontColor = 0xFFFFFFFFu, mSubFontColor = 0xFFFFFFFFu;
    std::unique_ptr<platform::Image> mTextImage;
    int32_t mForceAdditive = 0;
    bool mAdditive = false, mFullPreload = false, mCustomController = false;
    bool mHelperPart = false, mHighlightOn = false;
    platform::Color mBlend;
    bool mIgnoreBroadcastState = false;
    std::string mAlias, mName, mCurrentAnim, mZParent;
    IntPoint mOffset;
    IntPoint mOrder[2];
    bool mMirror = false, mUseColorKey = false;
};
