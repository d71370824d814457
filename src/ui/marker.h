// A marker that shows a value as normal, alarm or fail ("marker" in cfg\ui.xml): its child "default"
// holds the pictures "normal", "alarm" and "fail", one shown at a time, and runs the action of the
// state it enters. The owner sets the bounds and the value.
#pragma once

#include <cstdint>

#include "ui/dialog.h"

class QCMarker : public QCDialog {
  public:
    enum State { kNormal = 0, kAlarm = 1, kFail = 2 };

    explicit QCMarker(QCCandyWidget* parent = nullptr, QCEngine* app = nullptr);

    void Load(XmlNode node) override;

    // Binds the children, shows the marker with its normal picture, state normal.
    void Reset();
    // Normal at or above the normal bound, fail below the fail bound, alarm between.
    void SetValue(float value);
    void SetBounds(float failBound, float normalBound) {
        mFailBound = failBound;
        mNormalBound = normalBound;
    }

    State GetState() const { return mState; }
    int32_t GetProgressLength() const { return mProgressLength; }
    // Null until Reset, or when the layout has none.
    QCCandyWidget* GetDefault() const { return mDefault; }

  private:
    State mState = kNormal;
    float mFailBound = 0.0f;
    float mNormalBound = 0.0f;
    int32_t mProgressLength = 0;
    QCCandyWidget* mDefault = nullptr;
    QCCandyWidget* mNormal = nullptr;
    QCCandyWidget* mFail = nullptr;
    QCCandyWidget* mAlarm = nullptr;
};
