/*
 * Shows a two-state box and lets the mouse flip it. Load fills two parallel sets of frames,
 * Activate and Deactivate hold and drop their textures, and Paint draws the one frame that
 * GetShownFrame picks from the flag and the widget's state. A flip is not reported to the parent;
 * the new state is simply there to be read.
 */
#include "ui/check_box.h"

#include <string_view>

#include "ui/widget_alpha.h"

namespace {

// The first "texture" child of that id, read with the widget's size as default.
void loadFrame(XmlNode node, const char* id, int width, int height, SpriteFrame& frame) {
    for (XmlNode texture : node.children("texture")) {
        if (std::string_view(texture.attribute("id").value()) != id) continue;
        frame.Load(texture, width, height);
        return;
    }
}

}  // namespace

QCCheckBox::QCCheckBox(QCCandyWidget* parent) : QCCandyWidget(parent) {}

void QCCheckBox::Load(XmlNode node) {
    QCCandyWidget::Load(node);
    platform::Rect r = GetLogicalRect();
    const char* plain[kLooks] = {"normal", "over", "disabled"};
    const char* check[kLooks] = {"check_normal", "check_over", "check_disabled"};
    for (int i = 0; i < kLooks; ++i) {
        loadFrame(node, plain[i], r.w, r.h, mPlain[i]);
        loadFrame(node, check[i], r.w, r.h, mCheck[i]);
    }
    // Textures are acquired in Activate, so a box loaded while already showing runs it here for
    // its new frames.
    if (IsVisibleInTree()) Activate();
}

const SpriteFrame& QCCheckBox::GetShownFrame() const {
    const SpriteFrame* set = mChecked ? mCheck : mPlain;
    if (IsDisabled()) return set[kDisabled];
    if (!IsOver()) return set[kNormal];
    // A layout without an over texture keeps the normal look under the mouse.
    return set[kOver].GetTexture().IsEmpty() ? set[kNormal] : set[kOver];
}

void QCCheckBox::Paint(platform::Graphics& g) {
    SetTreeAlphaColor(g, *this);
    GetShownFrame().Draw(g, {0, 0, GetWidth(), GetHeight()});
}

void QCCheckBox::MouseUp(int x, int y, int clickCount) {
    // Dragging off the box before letting go leaves the flag alone.
    if (IsDisabled() || !IsOver()) return;
    mChecked = !mChecked;
    MarkDirty();
}

void QCCheckBox::Activate() {
    QCCandyWidget::Activate();
    for (int i = 0; i < kLooks; ++i) {
        mPlain[i].GetTexture().Acquire();
        mCheck[i].GetTexture().Acquire();
    }
}

void QCCheckBox::Deactivate() {
    QCCandyWidget::Deactivate();
    for (int i = 0; i < kLooks; ++i) {
        mPlain[i].GetTexture().Release();
        mCheck[i].GetTexture().Release();
    }
}
