/*
 * A charge between 0 and 1 drives everything here: Update raises it by a share of the charge time,
 * showProgress turns it into a frame of the progress parts, and GetCursorName and Click treat only
 * a full one as ready. SetActive starts the station full and finds targets and parts by name, so
 * it has to run before a click can reach a target.
 */
#include "objects/machines/charge_picker.h"

#include <algorithm>

#include "engine/game_timer.h"
#include "objects/machines/machine_rules.h"
#include "platform/log.h"

namespace {

const char* const kTurbo = "turbo";

}  // namespace

void QCChargePicker::Load(XmlNode node) {
    QCPickItem::Load(node);
    ReadChildNames(node, "progress_part", "part", mProgressPartNames);
    ReadAttributeFloat(node, "charge_time", mChargeTime);
    ReadChildNames(node, "target_objects", "object", mTargetNames);
}

void QCChargePicker::SetActive(bool on) {
    QCPickItem::SetActive(on);
    if (!on) return;
    mCharge = 1.0f;
    mTargets.clear();
    for (const std::string& name : mTargetNames) {
        if (QCItem* target = FindItem(name))
            mTargets.push_back(target);
        else if (!mLoggedTargets)
            platform::LogLine(platform::Printable("object \"" + GetName() + "\": target \"" + name +
                                                  "\" names no object; it gets no turbo"));
    }
    mLoggedTargets = true;
    mProgressParts.clear();
    for (const std::string& name : mProgressPartNames)
        if (QCItemPart* part = FindPart(name, 0)) mProgressParts.push_back(part);
    showProgress();
}

void QCChargePicker::Update() {
    QCPickItem::Update();
    // The frame time is tested because a station without a charge time takes a step of 1 and would
    // otherwise refill in a frame where the clock stands still.
    if (!IsFull() && gFrameTime != 0.0f) {
        // Without a charge time to fill over, the station is full again at once.
        float step = mChargeTime > 0.0f ? CookTimeMultiplier() * gFrameTime / mChargeTime : 1.0f;
        mCharge = std::min(mCharge + step, 1.0f);
    }
    showProgress();
}

void QCChargePicker::showProgress() {
    for (QCItemPart* part : mProgressParts) {
        int32_t frames = part->GetAnimation().GetFrameCount();
        if (frames <= 0) continue;
        // Using frames - 1 keeps the last frame for a full charge: with 11 frames, 0.5 shows frame
        // 5, 0.95 frame 9 and 1 frame 10.
        int32_t frame = int32_t(float(frames - 1) * std::clamp(mCharge, 0.0f, 1.0f));
        part->SetFrame(std::clamp(frame, 0, frames - 1));
    }
}

std::string QCChargePicker::GetCursorName() const {
    return IsFull() ? QCPickItem::GetCursorName() : "normal";
}

bool QCChargePicker::Click() {
    if (!IsFull()) return false;
    mCharge = 0.0f;
    for (QCItem* target : mTargets) target->OnMessage(kTurbo);
    return false;
}
