/*
 * Draws a value as a row of segments, choosing the filled or the empty frame for each. LoadBar
 * reads the segment width before the frames, because LoadFrame makes it the width of their source
 * rectangles. Activate acquires both textures and Deactivate releases them, so code that swaps
 * textures on screen has to acquire the new ones.
 */
#include "ui/bar.h"

#include <string_view>

#include "engine/textures/texture_manager.h"
#include "ui/widget_alpha.h"

QCBar::QCBar(QCCandyWidget* parent) : QCCandyWidget(parent) {}

void QCBar::LoadFrame(XmlNode node, const char* id, int32_t segWidth, SpriteFrame& frame) {
    for (XmlNode texture : node.children("texture")) {
        // The first texture with this id wins; if there is none, the frame stays as it was.
        if (std::string_view(texture.attribute("id").value()) != id) continue;
        std::string name;
        ReadAttributeString(texture, "texture", name);
        int32_t u = 0, v = 0, height = GetLogicalRect().h;
        ReadAttributeInt(texture, "u", u);
        ReadAttributeInt(texture, "v", v);
        ReadAttributeInt(texture, "height", height);
        TextureManager* manager = GetTextureManager();
        frame.SetTexture(manager ? manager->GetTexture(name) : TextureRef());
        frame.SetRect(u, v, segWidth, height);
        return;
    }
}

void QCBar::LoadBar(XmlNode node, QCEngine* app) {
    QCCandyWidget::Load(node);
    mSegWidth = 0;
    ReadAttributeInt(node, "seg_width", mSegWidth);
    LoadFrame(node, "fill", mSegWidth, mFill);
    LoadFrame(node, "empty", mSegWidth, mEmpty);
    if (IsVisibleInTree()) Activate();
}

void QCBar::SetTexture(const TextureRef& texture) {
    // Read before the swap, since afterwards mFill refers to the new texture and no longer tells
    // whether the old one was held.
    bool acquired = mFill.GetTexture().IsAcquired();
    mFill.SetTexture(texture);
    mEmpty.SetTexture(texture);
    if (acquired) Activate();
}

// A fill frame or a segment of no width draws nothing: the segment count would divide by it.
void QCBar::Paint(platform::Graphics& g) {
    SetTreeAlphaColor(g, *this);
    if (mFill.GetTexture().IsEmpty() || mEmpty.GetTexture().IsEmpty()) return;
    int frameWidth = mFill.GetWidth();
    if (frameWidth <= 0 || mSegWidth <= 0) return;
    int segments = GetWidth() / frameWidth;
    float filled = mCount != 0 ? float(mValue) / float(mCount) : 0.0f;
    float scale = GetScale();
    for (const QCCandyWidget* w = GetParentWidget(); w; w = w->GetParentWidget()) scale *= w->GetScale();
    int step = int(float(mSegWidth) * scale);
    int at = 0;
    for (int i = 0; i < segments; ++i) {
        // The comparison is strict, so a value of 0 fills nothing. With value 1 of count 4 and 8
        // segments, 0.25 exceeds 0 and 0.125 but not 0.25: two segments are filled.
        const SpriteFrame& frame = filled > float(i) / float(segments) ? mFill : mEmpty;
        frame.Draw(g, {int(float(at) * scale), 0, step, GetHeight()});
        at += step;
    }
}

void QCBar::Activate() {
    QCCandyWidget::Activate();
    mFill.GetTexture().Acquire();
    mEmpty.GetTexture().Acquire();
}

void QCBar::Deactivate() {
    QCCandyWidget::Deactivate();
    mFill.GetTexture().Release();
    mEmpty.GetTexture().Release();
}
