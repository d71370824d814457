#include "ui/ui_custom_render.h"

QCUICustomRender::QCUICustomRender(QCCandyWidget* parent) : QCCandyWidget(parent) {}

void QCUICustomRender::Load(XmlNode node) {
    QCCandyWidget::Load(node);
    ReadAttributeString(node, "parent_name", mParentName);
    // Shown by its own "visible" before the name was read.
    if (mOnScreen && !GetTarget()) FindTarget();
}

void QCUICustomRender::Activate() {
    QCCandyWidget::Activate();
    mOnScreen = true;
    if (!GetTarget()) FindTarget();
}

void QCUICustomRender::Deactivate() {
    QCCandyWidget::Deactivate();
    mOnScreen = false;
    mTarget = nullptr;
    mTargetAlive.Reset();
}

// Through the parents that decide whether it is on screen; they are set before it joins its tree.
void QCUICustomRender::FindTarget() {
    for (QCCandyWidget* w = GetParentWidget(); w; w = w->GetParentWidget()) {
        if (w->GetName() != mParentName) continue;
        mTarget = w;
        mTargetAlive = platform::WidgetHandle(w);
        return;
    }
}

QCCandyWidget* QCUICustomRender::GetTarget() const {
    return mTargetAlive.Get() ? mTarget : nullptr;
}

void QCUICustomRender::Paint(platform::Graphics& g) {
    QCCandyWidget::Paint(g);
    if (QCCandyWidget* target = GetTarget()) target->CustomRender(g);
}
