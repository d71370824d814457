/*
 * Draws the dialog's background turned about a centre, then paints the rest of the widget with the
 * caller's own graphics.
 */
#include "ui/rotated_arrow.h"

#include <algorithm>

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

}  // namespace

QCRotatedArrow::QCRotatedArrow(QCCandyWidget* parent, QCEngine* app) : QCDialog(parent, app) {}

void QCRotatedArrow::Load(XmlNode node) {
    QCDialog::Load(node);
    ReadAttributeCoordinate(node, "rot_center_x", mCenterX);
    ReadAttributeCoordinate(node, "rot_center_y", mCenterY);
}

void QCRotatedArrow::Paint(platform::Graphics& g) {
    FrameSequence& background = GetBackground();
    if (background.GetFrameCount() > 0) {
        platform::Graphics turned = g;
        // Set on a copy, so the clip of g stays as it was. The origin cancels the translation: at
        // 200, 100 the clip starts at -200, -100, the corner of the screen.
        turned.SetClipRect(-turned.GetTransX(), -turned.GetTransY(), kScreenWidth, kScreenHeight);
        turned.SetDrawMode(platform::DrawMode::Normal);
        float alpha = std::clamp(GetTreeAlpha(), 0.0f, 1.0f);
        turned.SetColor({255, 255, 255, uint8_t(255.0f * alpha)});
        turned.SetColorizeImages(true);
        background.DrawRotated(turned, 0.0f, 0.0f, float(mAngle), float(mCenterX), float(mCenterY));
    }
    // Goes past QCDialog::Paint so that the background is not drawn a second time, unturned.
    QCCandyWidget::Paint(g);
}
