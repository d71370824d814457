// A dialog whose background is drawn turned by an angle about a centre ("rot_arrow" in cfg\ui.xml):
// the HUD's progress arrow. The picture may reach past the widget's own rectangle, up to the screen.
#pragma once

#include <cstdint>

#include "ui/dialog.h"

class QCRotatedArrow : public QCDialog {
  public:
    explicit QCRotatedArrow(QCCandyWidget* parent = nullptr, QCEngine* app = nullptr);

    void Load(XmlNode node) override;
    // The background only turned, never also straight; then the children.
    void Paint(platform::Graphics& g) override;

    // Radians, counter-clockwise on screen; 0 at start.
    void SetAngle(double angle) { mAngle = angle; }
    double GetAngle() const { return mAngle; }
    int32_t GetCenterX() const { return mCenterX; }
    int32_t GetCenterY() const { return mCenterY; }

  private:
    int32_t mCenterX = 0;
    int32_t mCenterY = 0;
    double mAngle = 0.0;
};
