// The types of the "element"s of cfg\ui.xml: each row makes a widget of its class under the dialog
// being loaded. A row without a maker is a type whose class is not built yet; a higher layer that
// builds one fills its row at start-up, before any dialog loads.
#pragma once

#include "engine/type_registry.h"
#include "ui/candy_widget.h"

class QCDialog;
class QCEngine;

using WidgetTypeRegistry = TypeRegistry<QCCandyWidget, QCEngine*, QCDialog*>;

const WidgetTypeRegistry& GetWidgetTypes();
// False when the table has no row of that type.
bool FillWidgetType(const std::string& type, WidgetTypeRegistry::Maker make);
