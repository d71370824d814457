/*
 * Keeps the state of the ground at one dock: the run of bikes of one colour, the dirt and the
 * cleaning time. Load reads part names and times, BindLevel reads the start colour and initial
 * dirt, and SetActive turns the names into part pointers, so nothing shows on those parts before
 * it has run. StartCleaning sets a timer that Update counts down, and the dirt goes when it runs
 * out. TakeColour raises or restarts the colour step that the indicator part shows.
 */
#include "objects/clients/parking_place.h"

#include <cstdio>

#include "engine/game_timer.h"
#include "engine/sound/sound_manager.h"
#include "game/order_queue.h"
#include "game/tutorial.h"
#include "objects/clients/bike.h"
#include "objects/machines/machine_rules.h"

namespace {

constexpr int kEventStartCleaning = 14;

std::string stepAnim(int32_t step) {
    // The width of 2 pads with a zero, so step 3 gives "step03". The longest int has 11
    // characters, which with "step" and the terminator fill exactly 16.
    char name[16];
    std::snprintf(name, sizeof name, "step%0*i", 2, int(step));
    return name;
}

}  // namespace

void QCParkingPlace::Load(XmlNode node) {
    QCItem::Load(node);
    ReadAttributeString(node, "part_of_dirt", mDirtPartName);
    ReadAttributeString(node, "part_of_dirt2", mDirtPart2Name);
    ReadAttributeFloat(node, "repair_time", mRepairTime);
    ReadAttributeFloat(node, "advanced_repair_time", mAdvancedRepairTime);
    ReadAttributeString(node, "upgrade_stage_1", mUpgradeFlag);
    ReadAttributeString(node, "part_of_color_indicator", mIndicatorPartName);
}

void QCParkingPlace::BindLevel(XmlNode placement) {
    QCItem::BindLevel(placement);
    ReadAttributeBool(placement, "close_and_dirt", mCloseAndDirt);
    std::string alias;
    // Without a start colour mColour keeps its initial -1, which as a colour value is 0xFFFFFFFF.
    if (!ReadAttributeString(placement, "start_color", alias)) return;
    const QILevelRules* rules = GetLevelRules();
    mColour = rules ? int32_t(rules->GetColor(alias)) : 0;
}

void QCParkingPlace::SetActive(bool on) {
    QCItem::SetActive(on);
    if (!on) return;
    mDirtPart = mDirtPartName.empty() ? nullptr : FindPart(mDirtPartName);
    mDirtPart2 = mDirtPart2Name.empty() ? nullptr : FindPart(mDirtPart2Name);
    mIndicatorPart = mIndicatorPartName.empty() ? nullptr : FindPart(mIndicatorPartName);
    for (QCItemPart* part : {mDirtPart, mDirtPart2, mIndicatorPart})
        if (part) part->PlayAnim("idle", true, false);
    SetKeyColor(platform::Color::FromArgb(uint32_t(mColour)));
    // Must follow the loop that set the indicator to "idle": activation does not reset
    // mColourStep, so a step above 1 has to be shown again.
    playIndicatorStep();
    for (QCItemPart* part : {mDirtPart, mDirtPart2}) {
        if (!part) continue;
        part->SetVisible(mCloseAndDirt);
        part->PlayAnim("idle", true, false);
    }
    mDirty = mCloseAndDirt;
    PlayAnim(mCloseAndDirt ? "close" : "idle", true, true);
}

void QCParkingPlace::Update() {
    QCItem::Update();
    if (!mCleaning) return;
    mCleaningTimer -= gFrameTime;
    // A repair time of 0 is over at the first update after StartCleaning.
    if (mCleaningTimer > 0.0f) return;
    mCleaning = false;
    PlayAnim("idle", true, true);
    for (QCItemPart* part : {mDirtPart, mDirtPart2}) {
        if (!part) continue;
        part->RunAction("exonhide", false);
        part->PlayAnim("cleaning", true, false);
    }
    mDirty = false;
}

void QCParkingPlace::SetDirty(bool dirty, bool immediate) {
    for (QCItemPart* part : {mDirtPart, mDirtPart2}) {
        if (!part) continue;
        if (immediate) {
            part->SetVisible(dirty);
            part->PlayAnim("idle", true, false);
            continue;
        }
        part->RunAction(dirty ? "exonshow" : "exonhide", false);
        part->PlayAnim(dirty ? "idle" : "cleaning", true, false);
    }
    mDirty = dirty;
}

// Sets no dirt state itself: mDirty stays true until Update ends the cleaning. A call during a
// running cleaning starts the time over.
void QCParkingPlace::StartCleaning() {
    RaiseTutorialEvent(kEventStartCleaning);
    PlayGameSound("fixed");
    mCleaning = true;
    mCleaningTimer = IsUpgradeSet(MachineFlags(), mUpgradeFlag) ? mAdvancedRepairTime : mRepairTime;
    for (QCItemPart* part : {mDirtPart, mDirtPart2})
        if (part) part->PlayAnim("waiting", true, false);
}

// With red as the start colour at step 1, bikes in red, red, blue, blue give the steps 2, 3, 1, 2.
// A longer run stays at kMaxColourStep.
void QCParkingPlace::TakeColour(uint32_t colour) {
    if (int32_t(colour) == mColour) {
        if (mColourStep < kMaxColourStep) ++mColourStep;
    } else {
        mColourStep = 1;
        mColour = int32_t(colour);
        SetKeyColor(platform::Color::FromArgb(colour));
    }
    ShowColourStep(true);
}

void QCParkingPlace::ShowColourStep(bool announce) {
    if (!mIndicatorPart) return;
    playIndicatorStep();
    if (announce) RunActionAll(mColourStep > 1 ? "inc_color_bonus" : "res_color_bonus");
}

void QCParkingPlace::playIndicatorStep() {
    if (!mIndicatorPart) return;
    mIndicatorPart->PlayAnim(mColourStep > 1 ? stepAnim(mColourStep) : "idle", true, false);
}

bool QCParkingPlace::MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) {
    if (event.name == "focus_order") {
        // Switching the focus off matches whatever the state here. Switching it on needs a clean
        // spot with an idle bike, and in mode 2 also the current colour.
        if (event.kind != HelperEvent::kOn) return event.kind == HelperEvent::kOff;
        bool colourMatches = event.mode == 1 || (event.mode == 2 && event.param == mColour);
        return colourMatches && !mCleaning && !mDirty && mBike && mBike->GetState() == QCBike::kIdle;
    }
    if (event.name == "client_sit_order") {
        if (event.kind == HelperEvent::kOff) return true;
        if (event.kind != HelperEvent::kOn || (event.mode != 1 && event.mode != 2)) return false;
        return mBike && StringInList(mBike->GetName(), names);
    }
    return false;
}
