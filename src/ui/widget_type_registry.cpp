/*
 * Maps the type names of dialog elements to functions that build the widgets. The table is created
 * on first use and shared: GetWidgetTypes hands it out read-only, and FillWidgetType puts a maker
 * into an existing row. Each maker takes the engine and the parent dialog and returns a widget
 * owned by the caller. A row holding nullptr has to be filled before widgets of that type can be
 * made.
 */
#include "ui/widget_type_registry.h"

#include <memory>

#include "ui/bar.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/dialog.h"
#include "ui/edit_widget.h"
#include "ui/list.h"
#include "ui/marker.h"
#include "ui/progress.h"
#include "ui/rotated_arrow.h"
#include "ui/scroll_bar.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/tooltip.h"
#include "ui/ui_custom_render.h"
#include "ui/upgrade_ico.h"
#include "ui/video.h"

namespace {

// For classes built from parent and engine; the maker receives the two in the opposite order.
template <class T>
std::unique_ptr<QCCandyWidget> makeDialog(QCEngine* app, QCDialog* parent) {
    return std::make_unique<T>(parent, app);
}

// The dialog hears its button's clicks, with the button itself as the sender.
std::unique_ptr<QCCandyWidget> makeButton(QCEngine* app, QCDialog* parent) {
    // The local keeps its QCButton type so that SetListener can be called before the pointer is
    // converted to the base class.
    auto button = std::make_unique<QCButton>(parent);
    button->SetListener(parent);
    return button;
}

std::unique_ptr<QCCandyWidget> makeText(QCEngine* app, QCDialog* parent) {
    return std::make_unique<QCText>(parent, app);
}

std::unique_ptr<QCCandyWidget> makeSlider(QCEngine* app, QCDialog* parent) {
    return std::make_unique<QCSlider>(parent, app);
}

// For classes that need just the parent; app is accepted so the signature fits the table's maker
// type.
template <class T>
std::unique_ptr<QCCandyWidget> makeWidget(QCEngine* app, QCDialog* parent) {
    return std::make_unique<T>(parent);
}

}  // namespace

namespace {

WidgetTypeRegistry& widgetTypes() {
    // A static local is initialised at the first call, so start-up code can fill a row whatever
    // the order in which other globals are constructed.
    static WidgetTypeRegistry types("widget type", {
                                                       {"button", makeButton},
                                                       {"career_element", nullptr},
                                                       {"text", makeText},
                                                       {"dialog", makeDialog<QCDialog>},
                                                       {"tutorial_dialog", nullptr},
                                                       {"upgrade_ico", makeDialog<QCUpgradeIco>},
                                                       {"bar", makeWidget<QCBar>},
                                                       {"list", makeWidget<QCList>},
                                                       {"scroll", makeWidget<QCScrollBar>},
                                                       {"checkbox", makeWidget<QCCheckBox>},
                                                       {"slider", makeSlider},
                                                       {"edit", makeWidget<QCEditWidget>},
                                                       {"order", nullptr},
                                                       {"tutorial", nullptr},
                                                       {"tooltip", makeDialog<QCTooltip>},
                                                       {"progress", makeWidget<QCProgress>},
                                                       {"render", makeWidget<QCUICustomRender>},
                                                       {"hex_hud", nullptr},
                                                       {"marker", makeDialog<QCMarker>},
                                                       {"video", makeWidget<QCVideo>},
                                                       {"rot_arrow", makeDialog<QCRotatedArrow>},
                                                   });
    return types;
}

}  // namespace

// Callers get a const reference, so changes to rows go through FillWidgetType.
const WidgetTypeRegistry& GetWidgetTypes() {
    return widgetTypes();
}

bool FillWidgetType(const std::string& type, WidgetTypeRegistry::Maker make) {
    return widgetTypes().Fill(type, make);
}
