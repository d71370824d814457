/*
 * Turns a fill between 0 and 1 into the part of the frame that is drawn. ApplyFill works out one
 * axis, FilledRect uses it for the axes whose mode is on, and Paint and GetFillEnd both start from
 * that rectangle, so the picture and the reported edge agree. Tick only advances the frames.
 */
#include "ui/progress.h"

#include "ui/widget_alpha.h"

namespace {

// Added at every Tick, whatever time has really passed.
constexpr float kStepSeconds = 0.01f;

}  // namespace

QCProgress::QCProgress(QCCandyWidget* parent) : QCCandyWidget(parent) {}

void QCProgress::SetValue(float fill) {
    if (!(fill >= 0.0f && fill <= 1.0f)) return;  // NaN too
    mFill = fill;
}

void QCProgress::Load(XmlNode node) {
    QCCandyWidget::Load(node);
    mFrames.Clear();
    platform::Rect r = GetLogicalRect();
    mFrames.Load(node, "normal", r.w, r.h);
    ReadAttributeBool(node, "height_mode", mHeightMode);
    ReadAttributeBool(node, "width_mode", mWidthMode);
    ReadAttributeInt(node, "height_direction", mHeightDirection);
    ReadAttributeInt(node, "width_direction", mWidthDirection);
    ReadAttributeInt(node, "start_offset", mStartOffset);
    ReadAttributeInt(node, "end_offset", mEndOffset);
    if (IsVisibleInTree()) mFrames.AcquireTextures();
}

// On entry size is the full length, on return the filled one. With size 100, start offset 10, end
// offset 20 and fill 0.5, filled is 55: direction 0 gives position 22, above 0 gives 45, and below
// 0 stays at 0 with the start offset added back, size 65.
void QCProgress::ApplyFill(int& position, int& size, int direction) const {
    int filled = int(float(size + mEndOffset - mStartOffset) * mFill);
    position = 0;
    if (direction == 0) {
        position = (size - filled) / 2;
    } else if (direction > 0) {
        position = size - filled;
    } else {
        filled += mStartOffset;
    }
    size = filled;
}

platform::Rect QCProgress::FilledRect() const {
    platform::Rect r{0, 0, GetWidth(), GetHeight()};
    if (mWidthMode) ApplyFill(r.x, r.w, mWidthDirection);
    if (mHeightMode) ApplyFill(r.y, r.h, mHeightDirection);
    return r;
}

int QCProgress::GetFillEnd() const {
    platform::Rect r = FilledRect();
    if (mWidthMode) return r.x + r.w;
    if (mHeightMode) return r.y + r.h;
    return -1;
}

void QCProgress::Tick() {
    QCCandyWidget::Tick();
    mFrames.Update(kStepSeconds);
}

void QCProgress::Paint(platform::Graphics& g) {
    QCCandyWidget::Paint(g);
    g.SetDrawMode(platform::DrawMode::Normal);
    if (mFrames.GetFrameCount() == 0) return;
    SetTreeAlphaColor(g, *this);
    platform::Rect r = FilledRect();
    if (r.w <= 0 || r.h <= 0) return;
    // Holds the change against the full widget: showing 45 to 100 of a width of 100 gives x 45 and
    // width -45.
    platform::Rect offset{r.x, r.y, r.w - GetWidth(), r.h - GetHeight()};
    mFrames.Draw(g, {0, 0, GetWidth(), GetHeight()}, &offset, true, true);
}

void QCProgress::Activate() {
    QCCandyWidget::Activate();
    mFrames.AcquireTextures();
}

void QCProgress::Deactivate() {
    QCCandyWidget::Deactivate();
    mFrames.ReleaseTextures();
}
