// Twenty machines of the demo café (converters, generators, self-service stations) stepped through
// one play frame while they cook, refill and wait.
#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

#include "demo_data.h"
#include "engine/game_timer.h"
#include "graphics/item_part.h"
#include "graphics/z_order_manager.h"
#include "objects/object_types.h"
#include "platform/draw/image.h"
#include "world/held_thing.h"
#include "world/item.h"
#include "world/level_objects.h"

namespace {

// The title character as the machines see it.
class Visitor : public QCItem, public QBossThingOwner {
  public:
    Visitor() { SetClassName("boss"); }
    HeldThingList& Hands() { return mHeldThings; }
};

// Class names by which machines are picked out of the object file; objects of other classes are
// not created.
const std::set<std::string> kMachineClasses = {"item_converter", "item_converter_ex", "product_generator",
                                               "simple_generator", "self_charger"};

// Builds the machines from the object file, lets a visitor call on each of them once, and then
// times nothing but their updates.
void BM_StepTwentyMachines(benchmark::State& state) {
    DemoData demo;
    ScopedService<AnimationCache> animations;
    ScopedService<ItemEffectRunner> runner;
    ScopedService<ZOrderManager> order;
    // The object types are filled in before CreateLevelObject is asked to build objects by class.
    FillObjectTypes();
    LevelObjects objects;
    XmlDocument document = OpenXmlDocument("obj\\cafe.xml");
    std::vector<QCItem*> machines;
    XmlNode root = document ? document->child("root").child("objects") : XmlNode();
    // Four passes over the same nodes multiply the machines, and the pass number at the end keeps
    // their names apart: a node named "oven" would give "oven0" to "oven3".
    for (int copy = 0; copy < 4; ++copy) {
        for (XmlNode node : root.children("object")) {
            std::string name = node.attribute("name").value();
            if (!kMachineClasses.count(node.attribute("class").value())) continue;
            QCItem* machine = objects.CreateLevelObject(node, name + std::to_string(copy));
            if (!machine) continue;
            machine->SetInLevel(true);
            machine->SetActive(true);
            machine->SetVisible(true);
            machines.push_back(machine);
        }
    }
    Visitor visitor;
    int result = 0;
    for (QCItem* machine : machines) {
        // The hands are emptied and refilled for each machine, so what one machine takes or gives
        // does not change what the next is offered.
        visitor.Hands().clear();
        visitor.Hands().Add(HeldThing("batter"));
        visitor.Hands().Add(HeldThing("dough"));
        // The call with true comes first, and the one with false follows only if that returned
        // true.
        if (machine->Interact(&visitor, true, result)) machine->Interact(&visitor, false, result);
    }
    // Update takes no argument, so the step of 0.01 is passed through the global frame time.
    gFrameTime = 0.01f;
    for (auto _ : state) {
        for (QCItem* machine : machines) machine->Update();
    }
    gFrameTime = 0.0f;
    state.counters["machines"] = double(machines.size());
    // This comes after the last use of the bare pointers in `machines` and while the services
    // declared above still exist.
    objects.DestroyLevelObjects();
}
BENCHMARK(BM_StepTwentyMachines)->Unit(benchmark::kMicrosecond);

}  // namespace
