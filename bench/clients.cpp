// The clients: one play step of four dock groups with eight clients seated at two tables, and the
// hover preview of a group over an eight-seat table.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/helpers.h"
#include "engine/textures/graphics_cache.h"
#include "graphics/item_helper_manager.h"
#include "graphics/z_order_manager.h"
#include "objects/clients/client_object_types.h"
#include "objects/clients/client_sit.h"
#include "objects/clients/client_stand.h"
#include "objects/clients/client_table.h"
#include "platform/draw/image.h"
#include "world/level_objects.h"
#include "world/pick_manager.h"

namespace {

// Tables t0, t1 of seats t<i>s<j>; groups g0..g3 of three standing clients g<i>c<j>.
struct Clients {
    // Builds the level as text, loads it and collects the tables and groups. Each seat is written
    // straight into the document while its table's element is still being gathered, so the members
    // stand before the object that controls them: one table with two seats gives t0s0, t0s1, t0.
    Clients(int tables, int seats, int groups) {
        FillClientObjectTypes();
        std::string xml = "<root><objects>";
        for (int t = 0; t < tables; ++t) {
            std::string table = "<object name='t" + std::to_string(t) + "' class='client_table'>";
            for (int s = 0; s < seats; ++s) {
                std::string name = "t" + std::to_string(t) + "s" + std::to_string(s);
                xml += "<object name='" + name + "' class='client_sit' rgn='0 0 9 0 9 9 0 9'/>";
                table += "<under_control sit_client='" + name + "'/>";
            }
            xml += table + "</object>";
        }
        for (int g = 0; g < groups; ++g) {
            std::string group = "<object name='g" + std::to_string(g) + "' class='group_client_stand'>";
            for (int c = 0; c < 3; ++c) {
                std::string name = "g" + std::to_string(g) + "c" + std::to_string(c);
                xml += "<object name='" + name + "' class='client_stand'/>";
                group += "<under_control stand_client='" + name + "'/>";
            }
            xml += group + "</object>";
        }
        xml += "</objects></root>";
        document = std::make_unique<pugi::xml_document>();
        document->load_string(xml.c_str());
        objects.LoadLevelObjects(document->child("root"));
        // There is no level section to bind here, so every item is marked as in the level by hand
        // before activation.
        for (QCItem* item : gItemList) item->SetInLevel(true);
        objects.ActivateLevelObjects();
        for (QCItem* item : gItemList) {
            // Both lists follow the order of gItemList, and the benchmarks pick tables and groups
            // from them by index.
            if (auto* group = dynamic_cast<QCClientStandGroup*>(item)) groupList.push_back(group);
            if (auto* table = dynamic_cast<QCClientTable*>(item)) tableList.push_back(table);
        }
    }
    // The body of a destructor runs before the members are destroyed, so the objects go while the
    // services, the helper and the pick manager are still there.
    ~Clients() { objects.DestroyLevelObjects(); }

    // Gives the group an order of three clients, one for each standing client it controls. Each
    // wants two products and has one box order.
    void Arrive(QCClientStandGroup* group) {
        LevelOrder order;
        for (int c = 0; c < 3; ++c) {
            ClientOrder client;
            client.wanted = {{"coffee", 1.0f}, {"cake", 2.0f}};
            client.boxOrders = {"cake"};
            order.clients.push_back(client);
        }
        group->ReceiveOrder(&order, 1);
    }
    // Collects the members that the group currently offers for dragging. The result is a copy of
    // the pointers, so it does not change when the group does.
    std::vector<QCItem*> Held(QCClientStandGroup* group) const {
        std::vector<QCItem*> held;
        for (int i = 0; i < group->GetGrabCount(); ++i) held.push_back(group->GetDNDItem(i));
        return held;
    }

    // The services come before the objects that use them, since members are built in this order
    // and destroyed in reverse.
    ScopedService<GraphicsCache> graphics;
    ScopedService<AnimationCache> animations;
    ScopedService<ItemEffectRunner> runner;
    ScopedService<ZOrderManager> order;
    ItemHelperManager helper;
    PickManager picks;
    LevelObjects objects;
    XmlDocument document;
    std::vector<QCClientStandGroup*> groupList;
    std::vector<QCClientTable*> tableList;
};

void BM_ClientsPlayStep(benchmark::State& state) {
    // A fixed seed makes random choices repeat from one run to the next, so timings can be
    // compared.
    SeedRandom(1);
    // Two tables of four seats and four groups of three make 8 seats for 12 clients. Four stay
    // standing: the last member of group 2 and the whole of group 3.
    Clients clients(2, 4, 4);
    for (QCClientStandGroup* group : clients.groupList) clients.Arrive(group);
    // Groups 0 and 1 sit at one table each, and two of group 2 take the last seats: eight seated.
    std::vector<QCItem*> third = clients.Held(clients.groupList[2]);
    // Every list of members is taken here, before anyone is seated, so seating one group cannot
    // alter the lists still to be used. Each table receives 3 + 1 = 4 clients, which fills it.
    const std::vector<std::pair<int, std::vector<QCItem*>>> seatings = {
        {0, clients.Held(clients.groupList[0])},
        {1, clients.Held(clients.groupList[1])},
        {0, {third[0]}},
        {1, {third[1]}},
    };
    for (const auto& [t, held] : seatings) {
        QCClientTable* table = clients.tableList[size_t(t)];
        // No mouse drag has run, so the members are put into the previewed state by hand.
        for (QCItem* member : held) static_cast<QCClientStand*>(member)->SetState(QCClientStand::kPreviewed);
        // The first call makes the same kind of try as the hover preview measured below; the
        // second, with both flags set, carries the seating out.
        table->SeatGroup(int(held.size()), &held, table->GetSeats()[0], false, false);
        table->SeatGroup(int(held.size()), &held, table->GetSeats()[0], true, true);
    }
    // Counted before the first step, so the counter shows how the setup ended and not what the
    // steps made of it.
    int seated = 0;
    for (QCClientTable* table : clients.tableList)
        for (QCClientSit* seat : table->GetSeats()) seated += seat->GetState() == QCClientSit::tceSitIdle;
    state.counters["seated"] = seated;
    gFrameTime = 0.01f;
    // Nobody is seated again between passes, so each step continues from the state the last one
    // left.
    for (auto _ : state) clients.objects.UpdateLevelObjects();
    gFrameTime = 0.0f;
}
BENCHMARK(BM_ClientsPlayStep)->Unit(benchmark::kMicrosecond);

void BM_SeatGroupPreview(benchmark::State& state) {
    // One table of eight seats and one group of three, so the preview has more free seats than
    // clients to place.
    Clients clients(1, 8, 1);
    clients.Arrive(clients.groupList[0]);
    QCClientTable* table = clients.tableList[0];
    std::vector<QCItem*> held = clients.Held(clients.groupList[0]);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            table->SeatGroup(int(held.size()), &held, table->GetSeats()[5], false, false));
        // Undoing the try lets every pass start from the same free seats. It sits inside the loop,
        // so its cost is part of the result.
        table->CancelTries();
    }
}
BENCHMARK(BM_SeatGroupPreview)->Unit(benchmark::kMicrosecond);

}  // namespace
