/*
 * Keeps a position and the place of its thumb in step. Buttons, drags and SetPosition change the
 * position, and Tick brings it back into the range and places the thumb from it. Load creates the
 * buttons with the bar as their listener; the owner sets the range and may replace the track. A
 * QCDialog parent is told of drags, while a list reads the position in its own Tick.
 */
#include "ui/scroll_bar.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "ui/button.h"
#include "ui/dialog.h"

QCScrollBar::QCScrollBar(QCCandyWidget* parent) : QCCandyWidget(parent) {}

QCScrollBar::~QCScrollBar() = default;

QCButton* QCScrollBar::LoadButton(XmlNode node, const char* name) {
    XmlNode element = node.find_child_by_attribute("element", "name", name);
    if (!element) return nullptr;
    auto button = std::make_unique<QCButton>(this);
    button->Load(element);
    button->SetListener(this);
    return AddChild(name, std::move(button));
}

void QCScrollBar::Load(XmlNode node) {
    QCCandyWidget::Load(node);
    ReadAttributeCoordinate(node, "distx1", mDistX1);
    ReadAttributeCoordinate(node, "disty1", mDistY1);
    ReadAttributeCoordinate(node, "distx2", mDistX2);
    ReadAttributeCoordinate(node, "disty2", mDistY2);
    mUp = LoadButton(node, "up");
    mDown = LoadButton(node, "down");
    mThumb = LoadButton(node, "slider");
}

// Takes both x ends before both y ends.
void QCScrollBar::SetTrack(int distx1, int distx2, int disty1, int disty2) {
    mDistX1 = distx1;
    mDistX2 = distx2;
    mDistY1 = disty1;
    mDistY2 = disty2;
}

// The position is left for Tick to clamp. A range of 1 or more also enables a bar that was
// disabled by other means.
void QCScrollBar::SetRange(int range) {
    mRange = range;
    SetDisabled(range < 1);
}

void QCScrollBar::SetPosition(int position) {
    mPosition = position;
    PlaceThumb();
}

// Sets x only; y follows in Tick. The clamp keeps the thumb on its track for a position outside
// the range.
void QCScrollBar::PlaceThumb() {
    if (!mThumb) return;
    float f = mRange != 0 ? std::clamp(float(mPosition) / float(mRange), 0.0f, 1.0f) : 0.0f;
    mThumb->SetPos(int(float(mDistX2 - mDistX1) * f + float(mDistX1)), mThumb->GetLogicalRect().y);
}

void QCScrollBar::SetDisabled(bool disabled) {
    QCCandyWidget::SetDisabled(disabled);
    if (mUp) mUp->SetDisabled(disabled);
    if (mDown) mDown->SetDisabled(disabled);
    if (!mThumb) return;
    if (disabled) {
        mThumb->Hide();
    } else {
        mThumb->Show();
    }
}

void QCScrollBar::OnBeforeShow() {
    mDragging = false;
    PlaceThumb();
}

// A release away from the thumb is no click of it, so the drag also ends once the thumb is up.
void QCScrollBar::Tick() {
    QCCandyWidget::Tick();
    if (mDragging && mThumb && !mThumb->IsDown()) mDragging = false;
    // Without both buttons the position is not clamped and the thumb is not placed here.
    if (!mUp || !mDown) return;
    mPosition = std::clamp(mPosition, 0, std::max(0, mRange));
    if (mRange == 0 || !mThumb) return;
    float f = float(mPosition) / float(mRange);
    mThumb->SetPos(int(float(mDistX2 - mDistX1) * f + float(mDistX1)),
                   int(f * float(mDistY2 - mDistY1) + float(mDistY1)));
}

void QCScrollBar::ButtonPress(platform::Widget* sender, int clickCount) {
    if (sender == mUp && mPosition > 0) --mPosition;
    if (sender == mDown && mPosition < mRange) ++mPosition;
    if (sender != mThumb) return;
    mDragging = true;
    mDragStarted = false;
}

// A thumb with no travel does not move: the position would divide by the travel.
void QCScrollBar::ButtonMouseDrag(platform::Widget* sender, int x, int y) {
    if (!mDragging || sender != mThumb || !mThumb) return;
    // The first event only notes where the thumb was grabbed, so that it does not jump to the
    // mouse.
    if (!mDragStarted) {
        mGrabX = x;
        mGrabY = y;
        mDragStarted = true;
        return;
    }
    if (mDistX2 == mDistX1) return;
    platform::Rect thumb = mThumb->GetLogicalRect();
    // The track may run either way, hence min and max. On a track from 10 to 110 with range 50, a
    // thumb at 60 gives position 50 * 50 / 100 = 25.
    int thumbX = std::clamp(thumb.x + x - mGrabX, std::min(mDistX1, mDistX2), std::max(mDistX1, mDistX2));
    mThumb->SetPos(thumbX, thumb.y);
    // In integers: the thumb where a position places it reads that position again.
    mPosition = int(int64_t(thumbX - mDistX1) * mRange / (mDistX2 - mDistX1));
    if (auto* dialog = dynamic_cast<QCDialog*>(GetParentWidget())) dialog->OnButtonClick(this);
    mThumb->MarkDirty();
    MarkDirty();
}
