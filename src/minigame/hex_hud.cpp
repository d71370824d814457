/*
 * Mirrors the state of the parent board on screen and passes input back to it. Load() reads the
 * configurable names, OnChildAdded() binds children as they arrive, and Activate() finds the rest
 * and sets the markers from the thresholds, so SetMarkerValues() has to come before activation.
 * From then on each Tick() reads the clock from the board and updates the bar, the marker riding
 * on it and the stars. The menu button stops the board, and the answers of the pause menu come
 * back through Resume(), ExitToMenu() and Restart().
 */
#include "minigame/hex_hud.h"

#include <cmath>
#include <memory>

#include "game/screens/ingame/board_pause.h"
#include "game/screens/screen_host.h"
#include "minigame/board_match3.h"
#include "ui/marker.h"
#include "ui/progress.h"
#include "ui/widget_type_registry.h"

namespace {

std::unique_ptr<QCCandyWidget> makeHexHud(QCEngine* app, QCDialog* parent) {
    return std::make_unique<QCBoard_Match3_Hud>(parent, app);
}

// Indexed by QCMarker::State, so the order must follow that enum.
const char* const kStarActions[] = {"normal", "alarm", "fail"};

}  // namespace

void QCBoard_Match3_Hud::RegisterWidgetType() {
    FillWidgetType("hex_hud", makeHexHud);
}

QCBoard_Match3_Hud::QCBoard_Match3_Hud(QCCandyWidget* parent, QCEngine* app) : QCDialog(parent, app) {}

void QCBoard_Match3_Hud::Load(XmlNode node) {
    // The names bind the children the dialog's own load adds.
    ReadAttributeString(node, "small_progress_mask", mSmallProgressMask);
    ReadAttributeString(node, "normal_marker", mNormalMarkerName);
    ReadAttributeString(node, "gold_marker", mGoldMarkerName);
    ReadAttributeString(node, "moving_marker", mMovingMarkerName);
    ReadAttributeCoordinate(node, "moving_marker_offset", mMovingMarkerOffset);
    QCDialog::Load(node);
}

void QCBoard_Match3_Hud::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    // Every name starts with an empty prefix, so without the first test a layout that sets no mask
    // would collect all the children here.
    if (!mSmallProgressMask.empty() && name.starts_with(mSmallProgressMask)) mProgress[name] = child;
    if (name == "skip_hex_button") mSkip = child;
    if (name == "menu_hex_button") mMenu = child;
    if (name == "pause_menu") mPause = dynamic_cast<BBoard_Pause*>(child);
    if (!mMovingMarkerName.empty() && name == mMovingMarkerName) mMovingMarker = child;
}

void QCBoard_Match3_Hud::Activate() {
    QCDialog::Activate();
    mBoard = dynamic_cast<QCBoard_Match3*>(GetParentWidget());
    mClockBar = dynamic_cast<QCProgress*>(FindChild("global_timer_progress", true));
    mNormalMarker =
        mNormalMarkerName.empty() ? nullptr : dynamic_cast<QCMarker*>(FindChild(mNormalMarkerName, true));
    mGoldMarker =
        mGoldMarkerName.empty() ? nullptr : dynamic_cast<QCMarker*>(FindChild(mGoldMarkerName, true));
    // The stars are searched inside the moving marker, which OnChildAdded() must have bound by
    // now; without it both stay null and only the markers change.
    mGoldStar = mMovingMarker ? mMovingMarker->FindChild("star_3", true) : nullptr;
    mNormalStar = mMovingMarker ? mMovingMarker->FindChild("star_2", true) : nullptr;
    // The markers begin normal, and so do their stars, whatever the last level left them.
    for (QCCandyWidget* star : {mGoldStar, mNormalStar})
        if (star) star->RunAction(kStarActions[QCMarker::kNormal], true);
    // The markers are placed after the stars are reset, because placing one can change its state
    // at once and run the star's action.
    placeMarker(mNormalMarker, mValues.normal_time, mValues.alarm_normal_time);
    placeMarker(mGoldMarker, mValues.gold_time, mValues.alarm_gold_time);
}

void QCBoard_Match3_Hud::placeMarker(QCMarker* marker, float failBound, float normalBound) {
    if (!marker) return;
    // Reset before the first value goes in, so that setMarkerValue() does not compare with a state
    // left by the last level.
    marker->Reset();
    marker->SetBounds(failBound, normalBound);
    // A level without a clock has no thresholds to show.
    if (mBoard && !mBoard->HasClock()) {
        marker->Hide();
        return;
    }
    float remaining = mBoard ? mBoard->GetRemainingTime() : 0.0f;
    setMarkerValue(marker, marker == mGoldMarker ? mGoldStar : mNormalStar, remaining);
    QCCandyWidget* point = marker->GetDefault();
    // Guards the division below; the negated comparison also turns away a NaN.
    if (!point || !(remaining > 0.0f)) return;
    // The time left now counts as the full length of the marker: with failBound 30, 120 remaining
    // and a length of 400 the point lands at x = 100.
    float x = failBound / remaining * float(marker->GetProgressLength());
    point->SetPos(SaturateToInt32(std::trunc(x)), point->GetLogicalRect().y);
}

void QCBoard_Match3_Hud::setMarkerValue(QCMarker* marker, QCCandyWidget* star, float value) {
    // The state is read on both sides of SetValue() so that the star's action runs once per
    // change; Tick() comes here every time and would otherwise keep restarting it.
    if (!marker) return;
    QCMarker::State before = marker->GetState();
    marker->SetValue(value);
    QCMarker::State after = marker->GetState();
    if (after != before && star) star->RunAction(kStarActions[after], true);
}

void QCBoard_Match3_Hud::Tick() {
    QCDialog::Tick();
    // Without a clock bar the markers and stars are not updated either.
    if (!mBoard || !mClockBar) return;
    mClockBar->SetValue(mBoard->GetRemainingFraction());
    if (mMovingMarker) {
        // The fill end is counted from the bar's own left edge, so the bar's x is added: a fill
        // end of 200, an offset of -10 and a bar at 50 give 240.
        int x = mClockBar->GetFillEnd() + mMovingMarkerOffset + mClockBar->GetLogicalRect().x;
        mMovingMarker->SetPos(x, mMovingMarker->GetLogicalRect().y);
    }
    float remaining = mBoard->GetRemainingTime();
    setMarkerValue(mNormalMarker, mNormalStar, remaining);
    setMarkerValue(mGoldMarker, mGoldStar, remaining);
}

void QCBoard_Match3_Hud::OnButtonClick(platform::Widget* sender) {
    if (!sender) return;
    if (sender == mSkip) {
        if (mBoard) mBoard->AskSkip();
        return;
    }
    if (sender == mMenu) {
        // Play stops before the pause menu shows; Resume() is what starts it again.
        if (mBoard) mBoard->SetStopped(true);
        if (mPause) mPause->Show();
        return;
    }
    QCDialog::OnButtonClick(sender);
}

void QCBoard_Match3_Hud::HideProgressWidgets() {
    for (const auto& [name, widget] : mProgress) widget->Hide();
}

void QCBoard_Match3_Hud::SetKindProgress(const std::string& name, float value) {
    auto found = mProgress.find(name);
    if (found == mProgress.end()) return;
    QCCandyWidget* widget = found->second;
    // A widget on its way out still counts as visible, so a pending hide has to be checked as well
    // or it would vanish despite new progress.
    if (!widget->IsVisible() || widget->IsHidePending()) widget->Show();
    if (auto* bar = dynamic_cast<QCProgress*>(widget->FindChild("progress", false))) bar->SetValue(value);
}

// The briefing keeps play stopped while it shows, even when a restart from the menu resumes.
void QCBoard_Match3_Hud::Resume() {
    if (mBoard && !mBoard->IsBriefingShown()) mBoard->SetStopped(false);
}

void QCBoard_Match3_Hud::ExitToMenu() {
    // Resumes first, so that the stop set by the menu button does not stay on the board after it
    // is cleared and hidden.
    Resume();
    if (mBoard) {
        mBoard->ClearLevel();
        mBoard->Hide();
    }
    if (QIScreenHost* host = GetScreenHost()) {
        for (QIScreenHost::Screen shown : {QIScreenHost::kMenuBackground, QIScreenHost::kMainMenu})
            if (QCCandyWidget* widget = host->GetScreen(shown)) widget->Show();
    }
}

void QCBoard_Match3_Hud::Restart() {
    // The restart comes before Resume(), so that a briefing it brings up is already seen there and
    // keeps the board stopped.
    if (mBoard) mBoard->RestartLevel();
    Resume();
}

// Asks the parent each time instead of using mBoard, which is null until Activate() has run.
QCBoard_Match3* QCBoard_Match3_Hud::board() const {
    return dynamic_cast<QCBoard_Match3*>(GetParentWidget());
}

// Goes through absolute coordinates: with the HUD at 100 and the board at 20, x = 5 becomes 85.
// Without a board the point comes back unchanged.
IntPoint QCBoard_Match3_Hud::toBoard(int x, int y) const {
    QCBoard_Match3* owner = board();
    if (!owner) return {x, y};
    return {x + GetAbsX() - owner->GetAbsX(), y + GetAbsY() - owner->GetAbsY()};
}

void QCBoard_Match3_Hud::MouseMove(int x, int y) {
    IntPoint at = toBoard(x, y);
    if (QCBoard_Match3* owner = board()) owner->MouseMove(at.x, at.y);
}

void QCBoard_Match3_Hud::MouseDrag(int x, int y) {
    IntPoint at = toBoard(x, y);
    if (QCBoard_Match3* owner = board()) owner->MouseDrag(at.x, at.y);
}

// Only a press falls back to the dialog when there is no board; moves, drags and releases are then
// dropped.
void QCBoard_Match3_Hud::MouseDown(int x, int y, int clickCount) {
    IntPoint at = toBoard(x, y);
    if (QCBoard_Match3* owner = board())
        owner->MouseDown(at.x, at.y, clickCount);
    else
        QCDialog::MouseDown(x, y, clickCount);
}

void QCBoard_Match3_Hud::MouseUp(int x, int y, int clickCount) {
    IntPoint at = toBoard(x, y);
    if (QCBoard_Match3* owner = board()) owner->MouseUp(at.x, at.y, clickCount);
}
