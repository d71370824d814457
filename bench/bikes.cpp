// Four docks of the demo door, each with its bike, parking place, boxes and group, stepped through one
// play frame while the bikes back in, wait, leave and take the next order.
#include <benchmark/benchmark.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "demo_data.h"
#include "engine/game_timer.h"
#include "game/bike_param.h"
#include "game/hud/hud_interfaces.h"
#include "game/order_queue.h"
#include "graphics/item_part.h"
#include "graphics/z_order_manager.h"
#include "objects/clients/bike.h"
#include "objects/clients/parking_place.h"
#include "objects/object_types.h"
#include "platform/draw/image.h"
#include "world/item.h"
#include "world/level_objects.h"
#include "world/pick_manager.h"

namespace {

// The drop callbacks do nothing, so this one icon can be offered again for visit after visit.
class HeldIcon : public QIIcon {
  public:
    void OnDropReleased() override {}
    void OnDropAccepted() override {}
    void OnDropRejected() override {}
    float GetStamina() override { return 100.0f; }
};

// Every icon carries a scooter of three clients.
struct IconOrders : QIIconOrders {
    IconOrders() {
        order.bikeType = "scooter";
        order.bikeColor = 0xFFD83A3Au;
        for (int i = 0; i < 3; ++i) order.clients.push_back({"regular", order.bikeColor, 0, {}, {"coffee"}});
    }
    // Whichever icon is asked about, the answer is the same order, owned by this object, so the
    // pointer is good only while the object lives.
    const LevelOrder* GetDraggedOrder(const QIIcon*) const override { return &order; }
    LevelOrder order;
};

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a replacement that contains the searched text
    // ends too: the first dock turns "_1" into "_1" and would otherwise loop forever. The searched
    // text must not be empty, since an empty one matches everywhere.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void BM_StepFourBikeVisits(benchmark::State& state) {
    DemoData demo;
    ScopedService<AnimationCache> animations;
    ScopedService<ItemEffectRunner> runner;
    ScopedService<ZOrderManager> order;
    ItemHelperManager helper;
    PickManager picks;
    IconOrders orders;
    // Declared after the orders it points to, so it is destroyed before them.
    ServiceInstall<QIIconOrders> ordersSlot{&orders};
    HeldIcon icon;
    picks.TakeIcon(&icon);
    FillObjectTypes();
    XmlDocument config = OpenXmlDocument("cfg\\cfg.xml");
    if (config) GetBikeParams().Load(config->child("root"));
    LevelObjects objects;
    XmlDocument door = OpenXmlDocument("obj\\door.xml");
    // Dock k's objects are the door's with "_1" names turned into "_k".
    std::vector<pugi::xml_document> copies(4);
    for (int k = 0; k < 4 && door; ++k) {
        std::ostringstream text;
        // The objects are printed to text and parsed again, so that one replacement changes the
        // names and the references to them alike. For k = 2 both become "_3", and the third dock's
        // objects refer to each other rather than to the first dock's. If the door did not open,
        // the loop is not entered and there are no bikes.
        door->child("root").child("objects").print(text);
        copies[size_t(k)].load_string(replaceAll(text.str(), "_1", "_" + std::to_string(k + 1)).c_str());
        for (XmlNode node : copies[size_t(k)].child("objects").children("object")) {
            std::string name = node.attribute("name").value();
            // This name has no "_1" in it, so the four copies would all carry the same one.
            if (name == "room") continue;
            if (QCItem* made = objects.CreateLevelObject(node, name)) made->SetInLevel(true);
        }
    }
    // Activation waits until the objects of all four docks have been made.
    objects.ActivateLevelObjects();
    std::vector<QCBike*> bikes;
    for (QCItem* item : gItemList)
        if (auto* bike = dynamic_cast<QCBike*>(item)) bikes.push_back(bike);
    gFrameTime = 0.01f;
    int visits = 0;
    for (auto _ : state) {
        for (QCBike* bike : bikes) {
            // A bike in the middle of a visit is left alone; only an idle one is given the next
            // order. The docks can therefore drift apart, and one pass may see them in different
            // stages of a visit.
            if (bike->GetState() != QCBike::kIdle) continue;
            // The player sweeps the litter at once.
            if (QCParkingPlace* parking = bike->GetParkingPlace()) parking->SetDirty(false, true);
            bike->OfferOrder(true, true);
            visits += bike->AcceptOrder(&icon);
        }
        // Every item is stepped, not just the bikes, so the parking places, boxes and groups are
        // part of the measured frame.
        for (QCItem* item : gItemList) item->Update();
    }
    gFrameTime = 0.0f;
    state.counters["bikes"] = double(bikes.size());
    state.counters["visits"] = double(visits);
    // The level's objects are destroyed by hand while the services, the helper and the pick
    // manager declared above still exist. The frame time and the bike parameters are global, so
    // they are reset for the benchmarks that follow.
    objects.DestroyLevelObjects();
    GetBikeParams().Clear();
}
BENCHMARK(BM_StepFourBikeVisits)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines the main function that runs the benchmarks registered by all the linked files. There can
// be only one in the program, so the other benchmark files just register theirs.
BENCHMARK_MAIN();
