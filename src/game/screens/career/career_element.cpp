/*
 * Handles one level's entry on the career map. Load reads the level id from the element's XML
 * node, the setters switch the button, mark and medal, and a click carries the id up to the map's
 * confirmation dialog. Each child is optional: a setter skips a child that was not found.
 */
#include "game/screens/career/career_element.h"

#include <algorithm>
#include <memory>

#include "engine/helpers.h"
#include "game/screens/career/board_career.h"
#include "game/screens/career/board_confirm_level.h"
#include "ui/widget_type_registry.h"

namespace {

// One frame for each result: index 0 is no star and index 3 is three stars.
constexpr size_t kMedalFrames = 4;

std::unique_ptr<QCCandyWidget> makeCareerElement(QCEngine* app, QCDialog* parent) {
    return std::make_unique<QCCareerElement>(parent, app);
}

}  // namespace

// The factory registered here lets the XML loader build this class for the type name.
void QCCareerElement::RegisterWidgetType() {
    FillWidgetType("career_element", makeCareerElement);
}

QCCareerElement::QCCareerElement(QCCandyWidget* parent, QCEngine* app) : QCDialog(parent, app) {}

void QCCareerElement::Load(XmlNode node) {
    QCDialog::Load(node);
    ReadAttributeString(node, "level_name", mLevelId);
}

void QCCareerElement::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    if (name == "level_button") mButton = child;
    if (name == "level_select") mSelect = child;
    if (name == "level_medal") mMedal = dynamic_cast<QCDialog*>(child);
}

void QCCareerElement::Highlight() {
    if (!mSelect) return;
    mSelect->Show();
    mSelect->RunAction("blink", false);
}

void QCCareerElement::Unhighlight() {
    if (mSelect) mSelect->Hide();
}

void QCCareerElement::Enable() {
    if (mButton) mButton->SetDisabled(false);
    if (mMedal) mMedal->Show();
}

void QCCareerElement::Disable() {
    if (mButton) mButton->SetDisabled(true);
    if (mMedal) mMedal->Hide();
}

void QCCareerElement::SetMedal(int32_t stars) {
    if (!mMedal) return;
    FrameSequence& frames = mMedal->GetBackground();
    // The count is checked before the frame is chosen, so an index up to 3 always exists. With
    // another count the medal keeps its current frame and a warning is logged.
    if (frames.GetFrameCount() != kMedalFrames) {
        LogMessage("Warning! Текстура для медалек в окне карьеры должна содержать четыре кадра");
        return;
    }
    // A record from the disk may hold any number: the medal shows 0 to 3 stars.
    frames.SetFrame(size_t(std::clamp<int32_t>(stars, 0, int32_t(kMedalFrames) - 1)));
}

void QCCareerElement::OnButtonClick(platform::Widget* sender) {
    QCDialog::OnButtonClick(sender);
    if (!sender || sender != mButton || mLevelId.empty()) return;
    // The element may sit several levels below the map, so the search climbs the parents. It ends
    // at the first career map, even if that map has no confirmation dialog.
    for (QCCandyWidget* w = GetParentWidget(); w; w = w->GetParentWidget()) {
        auto* map = dynamic_cast<QCBoard_Career*>(w);
        if (!map) continue;
        if (QCBoard_ConfirmLevel* confirm = map->GetConfirmation()) {
            // The id goes in before Show, because the dialog builds its texts from it while it is
            // being shown.
            confirm->SetLevelId(mLevelId);
            confirm->Show();
        }
        return;
    }
}
