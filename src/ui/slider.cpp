/*
 * Holds a value from 0 to a maximum and shows it with a bar and a thumb. Clicks and SetValue write
 * mValue and pass it to the bar at once; the thumb follows in Tick, which also clamps the value.
 * OnChildAdded and RemoveWidget keep the part pointers in line with the children, and any part may
 * be absent.
 */
#include "ui/slider.h"

#include <algorithm>

#include "ui/bar.h"
#include "ui/text.h"

QCSlider::QCSlider(QCCandyWidget* parent, QCEngine* app) : QCCandyWidget(parent), mApp(app) {}

QCSlider::~QCSlider() = default;

void QCSlider::Load(XmlNode node) {
    QCCandyWidget::Load(node);
    ReadAttributeCoordinate(node, "mz_x", mZoneX);
    ReadAttributeCoordinate(node, "mz_y", mZoneY);
    ReadAttributeCoordinate(node, "mz_width", mZoneWidth);
    ReadAttributeCoordinate(node, "mz_height", mZoneHeight);
    ReadAttributeCoordinate(node, "mz_dz1", mDeadZone1);
    ReadAttributeCoordinate(node, "mz_dz2", mDeadZone2);
    if (XmlNode element = node.find_child_by_attribute("element", "name", "back")) {
        auto back = std::make_unique<QCText>(this, mApp);
        back->Load(element);
        AddChild("back", std::move(back));
    }
    if (XmlNode element = node.find_child_by_attribute("element", "name", "bar")) {
        auto bar = std::make_unique<QCBar>(this);
        bar->LoadBar(element, mApp);
        AddChild("bar", std::move(bar));
    }
    if (XmlNode element = node.find_child_by_attribute("element", "name", "thumb")) {
        auto thumb = std::make_unique<QCText>(this, mApp);
        thumb->Load(element);
        // Read before the move below empties the pointer. Tick later moves the thumb, so its
        // layout x is kept as the margin for both ends.
        mThumbMargin = thumb->GetLogicalRect().x;
        AddChild("thumb", std::move(thumb));
    }
    // Passes on values set before loading, when there was no bar to take them.
    SetMax(mMaximum);
    SetValue(mValue);
}

void QCSlider::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    child->SetMouseVisible(false);
    if (name == "back") mBack = dynamic_cast<QCText*>(child);
    if (name == "bar") mBar = dynamic_cast<QCBar*>(child);
    if (name == "thumb") mThumb = dynamic_cast<QCText*>(child);
}

std::unique_ptr<platform::Widget> QCSlider::RemoveWidget(platform::Widget* child) {
    std::unique_ptr<platform::Widget> removed = QCCandyWidget::RemoveWidget(child);
    if (!removed) return removed;
    if (removed.get() == static_cast<platform::Widget*>(mBack)) mBack = nullptr;
    if (removed.get() == static_cast<platform::Widget*>(mBar)) mBar = nullptr;
    if (removed.get() == static_cast<platform::Widget*>(mThumb)) mThumb = nullptr;
    return removed;
}

void QCSlider::SetMax(int maximum) {
    mMaximum = maximum;
    if (mBar) mBar->SetCount(maximum);
}

void QCSlider::SetValue(int value) {
    mValue = value;
    if (mBar) mBar->SetValue(value);
}

void QCSlider::Tick() {
    QCCandyWidget::Tick();
    if (!IsVisibleInTree()) return;
    mValue = std::clamp(mValue, 0, std::max(0, mMaximum));
    if (mMaximum == 0 || !mThumb) return;
    platform::Rect thumb = mThumb->GetLogicalRect();
    int travel = GetWidth() - 2 * mThumbMargin;
    // Centres the thumb on the value and then keeps it inside the margins. Width 220, margin 10
    // and thumb width 20 leave a travel of 200: value 5 of 10 gives p 90 and x 100, while value 10
    // is cut from 190 to 180 and gives x 190.
    int p = int(float(travel) * (float(mValue) / float(mMaximum))) - thumb.w / 2;
    p = std::max(0, std::min(p, travel - thumb.w));
    mThumb->SetPos(p + mThumbMargin, thumb.y);
}

// A mouse zone of no width changes nothing: the value would divide by it.
void QCSlider::MouseDown(int x, int y, int clickCount) {
    MarkDirty();
    if (mZoneWidth <= 0) return;
    if (x < mZoneX || x > mZoneX + mZoneWidth || y < mZoneY || y > mZoneY + mZoneHeight) return;
    // The dead zones are measured from the slider's edges, but count only for clicks inside the
    // mouse zone.
    if (x > GetWidth() - mDeadZone2) {
        SetValue(mMaximum);
    } else if (x < mDeadZone1) {
        SetValue(0);
    } else {
        // Rounds down: with zone x 10, zone width 200 and maximum 10, a click at 129 gives 5, and
        // one at 209 still gives 9.
        SetValue(int(float(x - mZoneX) / float(mZoneWidth) * float(mMaximum)));
    }
}
