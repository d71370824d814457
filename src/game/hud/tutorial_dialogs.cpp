/*
 * Lets tutorial layouts place dialogs that trail another widget, report a button press or vanish
 * on a click. RegisterWidgetTypes ties both classes to their XML element names, Load reads their
 * attributes, and from then on Tick and the mouse handlers act on those values.
 */
#include "game/hud/tutorial_dialogs.h"

#include <memory>

#include "engine/helpers.h"
#include "game/tutorial.h"
#include "ui/widget_type_registry.h"

namespace {

// The registry passes the engine first and the parent second; the dialog constructors take them
// the other way round.
template <class T>
std::unique_ptr<QCCandyWidget> makeDialog(QCEngine* app, QCDialog* parent) {
    return std::make_unique<T>(parent, app);
}

}  // namespace

void QCTutorialDialog::RegisterWidgetTypes() {
    FillWidgetType("tutorial_dialog", makeDialog<QCTutorialDialog>);
    FillWidgetType("tutorial", makeDialog<BCTutorialDialog>);
}

QCTutorialDialog::QCTutorialDialog(QCCandyWidget* parent, QCEngine* app) : QCDialog(parent, app) {}

void QCTutorialDialog::Load(XmlNode node) {
    QCDialog::Load(node);
    ReadAttributeString(node, "pursued", mPursued);
    ReadAttributeCoordinate(node, "pursued_offset_x", mOffsetX);
    ReadAttributeCoordinate(node, "pursued_offset_y", mOffsetY);
}

// Looked up by name at each use: a layout shown at load activates before it joins its parent, and a
// sibling may leave the parent while followed.
QCCandyWidget* QCTutorialDialog::GetFollowed() {
    QCCandyWidget* parent = GetParentWidget();
    if (mPursued.empty() || !parent) return nullptr;
    QCCandyWidget* found = parent->FindChild(mPursued, false);
    // The search among the parent's children can find this dialog itself. Following itself would
    // add the offset to its own position at each tick, so it would drift away.
    return found == this ? nullptr : found;
}

void QCTutorialDialog::Tick() {
    QCDialog::Tick();
    if (!IsVisibleInTree()) return;
    QCCandyWidget* followed = GetFollowed();
    if (!followed) return;
    platform::Rect rect = followed->GetLogicalRect();
    // A followed widget at x 300 with an offset of -40 puts the dialog at 260.
    SetPos(int(SaturatingAdd(rect.x, mOffsetX)), int(SaturatingAdd(rect.y, mOffsetY)));
}

void QCTutorialDialog::OnButtonClick(platform::Widget* sender) {
    auto* candy = dynamic_cast<QCCandyWidget*>(sender);
    if (candy && candy->GetName() == "tutorial_button") {
        RaiseTutorialEvent(kEventTutorialButton);
        return;
    }
    QCDialog::OnButtonClick(sender);
}

BCTutorialDialog::BCTutorialDialog(QCCandyWidget* parent, QCEngine* app) : QCDialog(parent, app) {}

void BCTutorialDialog::Load(XmlNode node) {
    QCDialog::Load(node);
    ReadAttributeBool(node, "clickhide", mClickHide);
}

void BCTutorialDialog::MouseUp(int x, int y, int clickCount) {
    QCDialog::MouseUp(x, y, clickCount);
    // The coordinates count from the dialog's own corner, so a button released outside it does not
    // hide it.
    bool over = x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight();
    if (mClickHide && over) Hide();
}
