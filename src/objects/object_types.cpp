/*
 * Fills the registry that maps type names to functions making the matching object as a QCItem. One
 * call enters machines, client objects, staff, props and production lines in a fixed order, with
 * one group added by a function of its own. A new class needs its header included above and one
 * entry here.
 */
#include "objects/object_types.h"

#include "game/bike_list.h"
#include "objects/clients/bike.h"
#include "objects/clients/box.h"
#include "objects/clients/client_object_types.h"
#include "objects/clients/dock.h"
#include "objects/clients/parking_place.h"
#include "objects/conveyor/transporter.h"
#include "objects/lines/animal_line.h"
#include "objects/lines/dolls_line.h"
#include "objects/lines/music_line.h"
#include "objects/lines/salad_table.h"
#include "objects/lines/signal_picker.h"
#include "objects/lines/toy_line.h"
#include "objects/machines/charge_picker.h"
#include "objects/machines/generator.h"
#include "objects/machines/item_assembly.h"
#include "objects/machines/item_converter.h"
#include "objects/machines/item_converter_ex.h"
#include "objects/machines/pers_button.h"
#include "objects/machines/self_charger.h"
#include "objects/machines/simple_generator.h"
#include "objects/props/click_trigger.h"
#include "objects/props/informer.h"
#include "objects/props/item_holder.h"
#include "objects/props/rechargable.h"
#include "objects/props/state_machine.h"
#include "objects/props/trash.h"
#include "objects/staff/frostel_staff.h"
#include "objects/staff/musician.h"
#include "objects/staff/staff.h"
#include "world/object_type_registry.h"

void FillObjectTypes() {
    ObjectTypeRegistry& types = GetObjectTypes();
    // The two converters share a base class but are separate types: this name gives the machine
    // that never breaks, the next one the machine that wears out and needs repair.
    types.Fill("item_converter", MakeType<QCItem, QCItemConverter>);
    types.Fill("item_converter_ex", MakeType<QCItem, QCItemConverterEx>);
    types.Fill("item_assembly", MakeType<QCItem, QCItemAssembly>);
    types.Fill("pers_button", MakeType<QCItem, QCPersButton>);
    // product_generator stands for QCGenerator, while QCSimpleGenerator has its own name below.
    // Swapping the two would still compile, since both are entered as makers of a QCItem.
    types.Fill("product_generator", MakeType<QCItem, QCGenerator>);
    types.Fill("simple_generator", MakeType<QCItem, QCSimpleGenerator>);
    types.Fill("self_charger", MakeType<QCItem, QCSelfCharger>);
    FillClientObjectTypes();
    types.Fill("dock", MakeType<QCItem, QCDock>);
    types.Fill("box", MakeType<QCItem, QCBox>);
    types.Fill("parking_place", MakeType<QCItem, QCParkingPlace>);
    // The third argument is handed over as a function, not called here. Only this entry and
    // frostel_staff pass one; the other entries in this function use the two-argument form.
    types.Fill("bike", MakeType<QCItem, QCBike>, RegisterBike);
    types.Fill("staff", MakeType<QCItem, QCStaff>);
    types.Fill("frostel_staff", MakeType<QCItem, QCFrostelStaff>, RegisterPerformer);
    types.Fill("musician", MakeType<QCItem, QCMusician>);
    types.Fill("item_holder", MakeType<QCItem, QCItemHolder>);
    // A registered name need not follow the class name: trash_bin makes QCTrash, so search for the
    // string when tracing a type.
    types.Fill("trash_bin", MakeType<QCItem, QCTrash>);
    types.Fill("click_trigger", MakeType<QCItem, QCClickTrigger>);
    types.Fill("informer", MakeType<QCItem, QCInformer>);
    types.Fill("rechargable", MakeType<QCItem, QCRechargable>);
    types.Fill("charge_picker", MakeType<QCItem, QCChargePicker>);
    types.Fill("animal_order", MakeType<QCItem, QCAnimalOrder>);
    types.Fill("animal_factory", MakeType<QCItem, QCAnimalFactory>);
    types.Fill("animal_charger", MakeType<QCItem, QCAnimalCharger>);
    types.Fill("animal_self_factory", MakeType<QCItem, QCAnimalSelfFactory>);
    types.Fill("toy_order", MakeType<QCItem, QCToyOrder>);
    types.Fill("gizmoworks", MakeType<QCItem, QCGizmoworks>);
    types.Fill("toy_charger", MakeType<QCItem, QCToyCharger>);
    types.Fill("dolls_picker", MakeType<QCItem, QCDollsPicker>);
    types.Fill("dolls_charger", MakeType<QCItem, QCDollsCharger>);
    types.Fill("music_order", MakeType<QCItem, QCMusicOrder>);
    types.Fill("music_factory", MakeType<QCItem, QCMusicFactory>);
    types.Fill("music_charger", MakeType<QCItem, QCMusicCharger>);
    // Each of the two signal pickers has its own class, so the simple one is chosen by its type
    // name and not by a setting.
    types.Fill("signal_picker", MakeType<QCItem, QCSignalPicker>);
    types.Fill("simple_signal_picker", MakeType<QCItem, QCSimpleSignalPicker>);
    types.Fill("salad_table", MakeType<QCItem, QCSaladTable>);
    types.Fill("salad_activator", MakeType<QCItem, QCSaladActivator>);
    types.Fill("state_machine", MakeType<QCItem, QCStateMachine>);
    types.Fill("product_transporter", MakeType<QCItem, QCTransporter>);
    types.Fill("transporter_item", MakeType<QCItem, QCTransporterItem>);
}
