/*
 * Sorts a value into three states by two bounds and swaps the picture when the state changes;
 * Reset must run first, since it finds the children that SetValue shows and hides.
 */
#include "ui/marker.h"

namespace {

void showIf(QCCandyWidget* widget, bool shown) {
    if (!widget) return;
    if (shown)
        widget->Show();
    else
        widget->Hide();
}

}  // namespace

QCMarker::QCMarker(QCCandyWidget* parent, QCEngine* app) : QCDialog(parent, app) {}

void QCMarker::Load(XmlNode node) {
    QCDialog::Load(node);
    ReadAttributeCoordinate(node, "progress_length", mProgressLength);
}

void QCMarker::Reset() {
    mDefault = FindChild("default", false);
    mNormal = mDefault ? mDefault->FindChild("normal", false) : nullptr;
    mFail = mDefault ? mDefault->FindChild("fail", false) : nullptr;
    mAlarm = mDefault ? mDefault->FindChild("alarm", false) : nullptr;
    Show();
    showIf(mDefault, true);
    showIf(mNormal, true);
    showIf(mFail, false);
    showIf(mAlarm, false);
    mState = kNormal;
}

void QCMarker::SetValue(float value) {
    State state = kAlarm;
    // With bounds 0.3 and 0.6, a value of 0.7 is normal, 0.45 alarm and 0.2 fail.
    if (value >= mNormalBound)
        state = kNormal;
    else if (value < mFailBound)
        state = kFail;
    // Keeps the action from starting again at each call within one state.
    if (state == mState) return;
    showIf(mNormal, state == kNormal);
    showIf(mAlarm, state == kAlarm);
    showIf(mFail, state == kFail);
    // Indexed by State, so the order must follow the enum.
    static const char* const kActions[] = {"normal", "alarm", "fail"};
    if (mDefault) mDefault->RunAction(kActions[state], true);
    mState = state;
}
