#include "ui/slider.h"

#include <algorithm>

#include "ui/bar.h"
#include "ui/text.h"

QCSlider::QCSlider(QCCandyWidget* parent, QCEngine* app) : QCCandyWidget(parent), mApp(app) {}

QCSlider::~QCSlider() = default;

void QCSlider::Load(XmlNode node) {
    QCCandyWidget::Load(node);
    ReadAttributeInt(node, "mz_x", mZoneX);
    ReadAttributeInt(node, "mz_y", mZoneY);
    ReadAttributeInt(node, "mz_width", mZoneWidth);
    ReadAttributeInt(node, "mz_height", mZoneHeight);
    ReadAttributeInt(node, "mz_dz1", mDeadZone1);
    ReadAttributeInt(node, "mz_dz2", mDeadZone2);
    if (XmlNode element = node.find_child_by_attribute("element", "name", "back")) {
        auto back = std::make_unique<QCText>(this, mApp);
        back->Load(element);
        AddPart("back", std::move(back));
    }
    if (XmlNode element = node.find_child_by_attribute("element", "name", "bar")) {
        auto bar = std::make_unique<QCBar>(this);
        bar->LoadBar(element, mApp);
        AddPart("bar", std::move(bar));
    }
    if (XmlNode element = node.find_child_by_attribute("element", "name", "thumb")) {
        auto thumb = std::make_unique<QCText>(this, mApp);
        thumb->Load(element);
        mThumbMargin = thumb->GetLogicalRect().x;
        AddPart("thumb", std::move(thumb));
    }
    SetMax(mMaximum);
    SetValue(mValue);
}

QCCandyWidget* QCSlider::AddPart(const std::string& name, std::unique_ptr<QCCandyWidget> part) {
    if (!part) return nullptr;
    part->SetMouseVisible(false);
    QCCandyWidget* added = AddChild(name, std::move(part));
    if (name == "back") mBack = dynamic_cast<QCText*>(added);
    if (name == "bar") mBar = dynamic_cast<QCBar*>(added);
    if (name == "thumb") mThumb = dynamic_cast<QCText*>(added);
    return added;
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
    int p = int(float(travel) * (float(mValue) / float(mMaximum))) - thumb.w / 2;
    p = std::max(0, std::min(p, travel - thumb.w));
    mThumb->SetPos(p + mThumbMargin, thumb.y);
}

// A mouse zone of no width changes nothing: the value would divide by it.
void QCSlider::MouseDown(int x, int y, int clickCount) {
    MarkDirty();
    if (mZoneWidth <= 0) return;
    if (x < mZoneX || x > mZoneX + mZoneWidth || y < mZoneY || y > mZoneY + mZoneHeight) return;
    if (x > GetWidth() - mDeadZone2) {
        SetValue(mMaximum);
    } else if (x < mDeadZone1) {
        SetValue(0);
    } else {
        SetValue(int(float(x - mZoneX) / float(mZoneWidth) * float(mMaximum)));
    }
}
