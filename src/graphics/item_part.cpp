/*
 * Implements one drawable piece of a level object: an animation or a block of text, placed
 * relative to its owner. Load reads the settings and obtains the animation set; skin, orientation
 * and animation name are then joined by KeyOf into the key of the state to play. Update advances
 * playback and tells the owner when a run ends, while Draw picks the text image or the current
 * frame and hands it to drawFrame. Changing the skin or orientation alone does not switch the
 * state; it takes effect when an animation is next played.
 */
#include "graphics/item_part.h"

#include <cstdlib>

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "engine/textures/font.h"
#include "engine/textures/graphics_cache.h"
#include "platform/draw/font.h"
#include "platform/draw/image.h"

namespace {

constexpr size_t kPartTextSize = 127;
constexpr size_t kColorTextSize = 15;
constexpr uint8_t kHoverGlow = 50;

std::string readText(XmlNode node, const char* name, size_t limit) {
    std::string text;
    ReadAttributeString(node, name, text);
    if (text.size() > limit) text.resize(limit);
    return text;
}

// RRGGBBAA, hexadecimal.
bool readFontColor(XmlNode node, const char* name, uint32_t& color) {
    // A missing attribute leaves the colour as it was.
    if (!node.attribute(name)) return false;
    // All eight digits are needed: "FF8000C0" is red 255, green 128, blue 0, alpha 192, but
    // "FF8000" is read as 00FF8000, which has red 0 and alpha 0.
    color = uint32_t(std::strtoul(readText(node, name, kColorTextSize).c_str(), nullptr, 16));
    return true;
}

platform::Color fromRgba(uint32_t rgba) {
    return {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
}

const char* const kMirroredCodes[][2] = {
    {"mbr", "br"}, {"mtr", "tr"}, {"mtl", "tl"}, {"mbl", "bl"}, {"mr", "r"}};

}  // namespace

QCItemPart* FindItemPart(const std::string& text) {
    std::string bounded = text.substr(0, kPartTextSize);
    size_t colon = bounded.find(':');
    QIPartDirectory* directory = GetPartDirectory();
    // Splits at the first colon: "lamp:glow" asks for part "glow" of "lamp", and further colons
    // stay in the second half. Callers must expect null.
    if (colon == std::string::npos || !directory) return nullptr;
    return directory->FindPart(bounded.substr(0, colon), bounded.substr(colon + 1));
}

QCItemPart::QCItemPart(QIPartOwner* owner) : mOwner(owner) {}

QCItemPart::~QCItemPart() {
    ReleaseImages();
}

void QCItemPart::Load(XmlNode node) {
    mScalePoint = {};
    ReadAttributeString(node, "aliace", mAlias);
    std::string name = readText(node, "name", kPartTextSize);
    std::string fontName;
    if (ReadAttributeString(node, "font", fontName)) mFont = GetFont(fontName);
    if (ReadAttributeString(node, "sub_font", fontName)) mSubFont = GetFont(fontName);
    readFontColor(node, "font_color", mFontColor);
    readFontColor(node, "sub_font_color", mSubFontColor);
    ReadAttributeInt(node, "force_additive", mForceAdditive);
    mAdditive = mForceAdditive != 0;
    IntPoint offset;
    ReadAttributeCoordinate(node, "offs_x", offset.x);
    ReadAttributeCoordinate(node, "offs_y", offset.y);
    ReadAttributeCoordinate(node, "scale_point_x", mScalePoint.x);
    ReadAttributeCoordinate(node, "scale_point_y", mScalePoint.y);
    ReadAttributeFloat(node, "alpha", mAlpha);
    ReadAttributeBool(node, "custom_controller", mCustomController);
    ReadAttributeBool(node, "ignoreskin", mIgnoreSkin);
    ReadAttributeBool(node, "mirror", mMirror);
    ReadAttributeBool(node, "ignoreorient", mIgnoreOrient);
    ReadAttributeBool(node, "use_color_key", mUseColorKey);
    ReadAttributeBool(node, "ignore_broadcast_state", mIgnoreBroadcastState);
    ReadAttributeBool(node, "full_preload", mFullPreload);
    for (XmlNode exchange : node.children("exchange_skin")) {
        std::string from, to;
        ReadAttributeString(exchange, "from", from);
        ReadAttributeString(exchange, "to", to);
        mSkinExchange[from] = to;
    }
    if (node.attribute("blend_color")) {
        // Base 0 takes the radix from the text, so hexadecimal needs its 0x here, unlike the font
        // colours, and alpha comes first, not last.
        uint32_t argb = uint32_t(std::strtoul(node.attribute("blend_color").value(), nullptr, 0));
        mBlend = platform::Color::FromArgb(argb);
    }
    mOrder[0] = mOrder[1] = {};
    ReadAttributeBool(node, "zover", mZOver);
    // Only a part without zover has a parent_z and the points order0 and order1.
    if (!mZOver) {
        mZParent = readText(node, "parent_z", kPartTextSize);
        for (int i = 0; i < 2; ++i) {
            std::string x = "order" + std::to_string(i) + "_x", y = "order" + std::to_string(i) + "_y";
            ReadAttributeCoordinate(node, x.c_str(), mOrder[i].x);
            ReadAttributeCoordinate(node, y.c_str(), mOrder[i].y);
        }
    }
    mName = name;
    mOffset = offset;
    // Parts are made on the main thread, after the level-load worker read the files.
    LoadEffect(node, GetItemEffectRunner());
    RunAction("oncreate", false);
    if (AnimationCache* cache = GetAnimationCache()) {
        // Parts of one name share the cached set but keep their own playback; without a cache the
        // part loads a set for itself.
        if (FrameAnimation* shared = cache->GetAnimation(mName)) mAnimation.ShareSet(*shared);
    } else {
        mAnimation.Load(mName);
    }
}

std::string QCItemPart::KeyOf(const std::string& anim) const {
    // The pieces are joined without separators: name "lamp", skin "_a", orient "br" and animation
    // "idle" give "lamp_abridle". The set's state keys must be spelled the same way.
    std::string key = mName + mSkin + (mIgnoreOrient ? std::string() : mOrient) + anim;
    if (key.size() > 259) key.resize(259);
    return key;
}

bool QCItemPart::PlayAnim(const std::string& anim, bool loop, bool holdLast) {
    if (anim.empty() || !mAnimation.Play(KeyOf(anim), loop, holdLast)) return false;
    // Stores the bare name, not the key, so that SetOrient can build a new key from it. A failed
    // call leaves the old name.
    mCurrentAnim = anim;
    return true;
}

bool QCItemPart::PlayAnimRange(const std::string& anim, int32_t first, int32_t last, float fps) {
    // Driving frames by hand, here and in SetFrame, is reserved for parts with custom_controller.
    if (!mCustomController || anim.empty()) return false;
    if (!mAnimation.PlayRange(KeyOf(anim), first, last, fps)) return false;
    mCurrentAnim = anim;
    return true;
}

void QCItemPart::SetFrame(int32_t n) {
    if (mCustomController) mAnimation.SetFrame(n);
}

int32_t QCItemPart::GetAnimFrameCount(const std::string& anim) const {
    if (anim.empty()) return -1;
    return mAnimation.GetStateFrameCount(KeyOf(anim));
}

void QCItemPart::StopAnim() {
    mCurrentAnim.clear();
    mAnimation.Stop();
}

void QCItemPart::SetSkin(const std::string& skin, bool force) {
    if (mIgnoreSkin && !force) return;
    // Exchanged once, not in a chain: with a to b and b to c, asking for a gives b.
    auto it = mSkinExchange.find(skin);
    mSkin = it == mSkinExchange.end() ? skin : it->second;
}

void QCItemPart::SetOrient(const std::string& code, bool replay) {
    mOrient = code;
    if (!code.empty()) {
        // The images exist for the plain side only, so "mbr" plays the "br" state drawn mirrored.
        // An empty code leaves mMirror unchanged.
        mMirror = code[0] == 'm';
        for (const auto& [mirrored, plain] : kMirroredCodes)
            if (code == mirrored) mOrient = plain;
    }
    // A paused or stopped part is not restarted; it only keeps the new orientation for its next
    // play.
    if (replay && mAnimation.GetStatus() == FrameAnimation::kPlaying && !mCurrentAnim.empty()) {
        // The loop flag of the run goes on under the new key.
        bool loop = mAnimation.IsLooping();
        PlayAnim(mCurrentAnim, loop, false);
        LoadImages();
    }
}

void QCItemPart::Show(bool show) {
    // When an action runs, it is left in charge of the visibility; otherwise the flag is set
    // directly.
    if (!RunAction(show ? "onshow" : "onhide", false)) SetVisible(show);
}

void QCItemPart::SetText(const std::u16string& text, int width, int height) {
    // The text is only stored here; the next Draw that gets as far as the text renders it into an
    // image.
    mTextDirty = true;
    if (text.empty()) {
        mTextMode = false;
        mAnimation.SetTextMode(false, 0, 0);
        return;
    }
    mTextMode = true;
    mText = text;
    mTextWidth = width;
    mTextHeight = height;
    mAnimation.SetTextMode(true, width, height);
}

bool QCItemPart::LoadImages() {
    if (mAnimation.GetSet().states.empty()) return false;
    std::string prefix = mSkin + (mIgnoreOrient ? std::string() : mOrient);
    // The skin and orient may stand anywhere in the key. With neither set the search text is empty
    // and is found in every key, so all states load.
    for (const auto& [key, state] : mAnimation.GetSet().states)
        if (mFullPreload || key.find(prefix) != std::string::npos) mAnimation.LoadStateImages(state);
    return true;
}

void QCItemPart::ReleaseImages() {
    // The images belong to the graphics cache for the whole run, and the set is shared with the
    // other parts of the same name: there is nothing of this part's own to give back.
}

void QCItemPart::Update() {
    // Playback of a hidden part stands still and goes on from the same time once it is shown.
    if (!IsVisible()) return;
    bool finished = false;
    mAnimation.Update(gFrameTime, finished);
    if (!finished || !mOwner) return;
    // A copy: the owner may play another animation on this part before it reads the name.
    std::string ended = mCurrentAnim;
    mOwner->OnAnimEnd(this, ended);
}

bool QCItemPart::IsVisible() const {
    return mVisible && (!mOwner || mOwner->IsOwnerVisible());
}

QCItemPart* QCItemPart::GetZParent() const {
    // Looked up by name on each call, so no pointer to another part is kept.
    return mZParent.empty() ? nullptr : FindItemPart(mZParent);
}

void QCItemPart::renderText() {
    // Cleared before the font check, so a part without a font gets one blank image and does not
    // render again on each Draw.
    mTextDirty = false;
    mTextImage = std::make_unique<platform::Image>(mTextWidth, mTextHeight);
    if (!mFont || mTextImage->IsEmpty()) return;
    platform::Graphics g(mTextImage.get());
    platform::Rect rect{0, 0, mTextWidth, mTextHeight};
    // The sub font is written first and so lies beneath the main text, in the same rectangle.
    if (mSubFont) {
        g.SetColor(fromRgba(mSubFontColor));
        platform::WriteWordWrapped(g, *mSubFont, rect, mText, -1, 0);
    }
    g.SetColor(fromRgba(mFontColor));
    platform::WriteWordWrapped(g, *mFont, rect, mText, -1, 0);
    mTextImage->MarkPixelsChanged();
}

void QCItemPart::Draw(platform::Graphics& g) {
    if (!IsVisible() || (mHelperPart && !mHighlightOn)) return;
    int status = mAnimation.GetStatus();
    bool shown = status == FrameAnimation::kPlaying || status == FrameAnimation::kPaused;
    // Text needs no running animation; a frame needs one that is playing or paused.
    if (!shown && !mTextMode) return;
    // The effect offset is added after the conversion, so it is in screen units.
    IntPoint position = (mOwner ? mOwner->LocalToScreen(mOffset) : mOffset) + mEffectOffset;
    if (mTextMode) {
        if (mTextDirty) renderText();
        if (!mTextImage) return;
        // Text goes through drawFrame as a made-up frame covering the whole text image, and so
        // gets the same blending, scaling and mirroring as an animation.
        AnimFrame frame;
        frame.w = mTextWidth;
        frame.h = mTextHeight;
        frame.image = mTextImage.get();
        drawFrame(g, frame, position);
        return;
    }
    if (const AnimFrame* frame = mAnimation.GetCurrentFrame()) drawFrame(g, *frame, position);
}

void QCItemPart::drawFrame(platform::Graphics& g, const AnimFrame& frame, IntPoint position) {
    if (!frame.image) return;
    bool mirrored = IsMirrored();
    // The colour, colorize flag and draw mode belong to the caller's Graphics and are put back at
    // the end; a return added in between would leak them into later drawing.
    platform::Color saved = g.GetColor();
    bool savedColorize = g.GetColorizeImages();
    platform::DrawMode savedMode = g.GetDrawMode();
    platform::Color color = mBlend;
    color.a = uint8_t(float(mBlend.a) * std::clamp(mAlpha, 0.0f, 1.0f));
    g.SetColor(color);
    g.SetColorizeImages(true);

    // Mirrors the place within a 1024 wide canvas: a frame 100 wide at x_original 50 starts at
    // 1024 - 100 - 50 = 874 and ends at 974, 50 short of the right edge. The 64-bit sum cannot
    // overflow.
    int64_t x = mirrored ? int64_t(position.x) + 1024 - frame.w - frame.x_original
                         : int64_t(position.x) + frame.x_original;
    int64_t y = int64_t(position.y) + frame.y_original;
    // The scale point, counted from the frame's corner, stays put: with point 40 and scale 0.5 the
    // corner moves by 20, and 20 + 40 * 0.5 is 40 again.
    platform::Rect target{SaturateToInt32(float(x) + float(mScalePoint.x) * (1.0f - mScale)),
                          SaturateToInt32(float(y) + float(mScalePoint.y) * (1.0f - mScale)),
                          SaturateToInt32(float(frame.w) * mScale), SaturateToInt32(float(frame.h) * mScale)};
    platform::Rect source{frame.x, frame.y, frame.w, frame.h};

    if (HasParticles() && !IsOverParticled()) DrawParticles(g, target.x, target.y);
    int tint = mOwner ? mOwner->GetOwnerTint() : -1;
    if (!mAdditive) {
        if (tint >= 0) {
            // With the colour key the tint darkens the blend colour and keeps its alpha: tint 128
            // turns red 200 into 100. A negative tint means none.
            float factor = float(std::min(tint, 255)) / 255.0f;
            platform::Color tinted =
                mUseColorKey
                    ? platform::Color{uint8_t(float(color.r) * factor), uint8_t(float(color.g) * factor),
                                      uint8_t(float(color.b) * factor), color.a}
                    : platform::Color{uint8_t(tint), uint8_t(tint), uint8_t(tint), 255};
            g.SetColor(tinted);
        }
        g.DrawImage(frame.image, target, source, mirrored);
    }
    // An additive part is drawn by this pass alone, with force_additive as its alpha; for a
    // hovered owner it is a second, faint pass over the normal image.
    if (mAdditive || (mOwner && mOwner->IsOwnerHovered())) {
        g.SetDrawMode(platform::DrawMode::Additive);
        g.SetColor({255, 255, 255, mAdditive ? uint8_t(std::clamp(mForceAdditive, 0, 255)) : kHoverGlow});
        g.DrawImage(frame.image, target, source, mirrored);
    }
    if (mPixelPick) {
        if (QIPartDirectory* directory = GetPartDirectory()) {
            IntPoint mouse = directory->GetMousePosition();
            // Only images under the mouse are reported, with the rectangles and mirroring they
            // were drawn with.
            if (target.Contains(mouse.x, mouse.y))
                directory->AddDrawnImage(this, frame.image, target, source, mirrored);
        }
    }
    if (HasParticles() && IsOverParticled()) DrawParticles(g, target.x, target.y);
    g.SetDrawMode(savedMode);
    g.SetColorizeImages(savedColorize);
    g.SetColor(saved);
}
