// The first career level at its busiest: three riders of a cargo bike seated round the table with
// their boxes open, both converters cooking, the press and the bowl refilling and the candy jar
// filling up again; one play step of it, one frame drawn and played, and one frame recorded as the main
// loop records it on every step. Beside it, one frame of the first hexagon board, stepped and drawn,
// with a chain being dragged and the cells it cleared falling in again.
#include <benchmark/benchmark.h>

#include "demo_data.h"
#include "engine/files/xml.h"
#include "engine/helpers.h"
#include "game/boss.h"
#include "game/game.h"
#include "minigame/board_match3.h"
#include "objects/clients/bike.h"
#include "objects/clients/client_sit.h"
#include "objects/clients/client_stand.h"
#include "objects/machines/converter_base.h"
#include "platform/draw/draw_list.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "support/hex_chain.h"
#include "world/item.h"

namespace {

class BusyCafe {
  public:
    BusyCafe() {
        game.LoadConfigFile();
        if (!game.PlayLevel("levels\\w01_l01.xml") || !game.IsPlaying()) return;
        auto* group = dynamic_cast<QCClientStandGroup*>(FindItem("group_1"));
        auto* bike = dynamic_cast<QCBike*>(FindItem("bike_1"));
        QCBoss* boss = GetBoss();
        if (!group || !bike || !boss) return;
        order.bikeType = "cargo";
        order.bikeColor = 0xFF4CB050u;
        for (const char* type : {"guest", "guest", "quick_guest"})
            order.clients.push_back({type, order.bikeColor, 0, {{"pancake", 1.0f}}, {"candy"}});
        group->SetBike(bike);
        group->ReceiveOrder(&order, 1);
        Frames(50);
        // The riders dragged from the dock onto the table.
        Drag({870, 470}, {240, 540});
        // Batter on the griddle and dough in the oven; the jar emptied.
        int result = 0;
        for (const char* raw : {"batter", "dough"}) {
            boss->GetHeldThings().clear();
            boss->GetHeldThings().Add(HeldThing(raw));
            for (const char* machine : {"griddle", "oven"}) {
                QCItem* converter = FindItem(machine);
                if (converter->Interact(boss, true, result)) converter->Interact(boss, false, result);
            }
        }
        boss->GetHeldThings().clear();
        for (const char* source : {"candy_jar", "candy_jar", "dough_press", "batter_bowl"}) {
            boss->GetHeldThings().clear();
            QCItem* item = FindItem(source);
            if (item->Interact(boss, true, result)) item->Interact(boss, false, result);
        }
        boss->GetHeldThings().clear();
        Frames(20);
        auto* seat = dynamic_cast<QCClientSit*>(FindItem("seat_1c"));
        auto* griddle = dynamic_cast<QCConverterBase*>(FindItem("griddle"));
        ready = seat && seat->GetState() != QCClientSit::tceNone && griddle &&
                griddle->GetState() != QCConverterBase::kIdle && bike->GetState() == QCBike::kIdle;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            platform::Graphics g(&canvas);
            game.Paint(g);
            game.UpdatePlay();
        }
    }
    void Drag(IntPoint from, IntPoint to) {
        game.MouseMove(from.x, from.y);
        Frames(2);
        game.MouseDown(from.x, from.y, 1);
        Frames(1);
        game.MouseMove(to.x, to.y);
        Frames(2);
        game.MouseUp(to.x, to.y, 1);
        Frames(1);
    }

    DemoData data;
    QCGame_FrostelCasual game;
    LevelOrder order;
    platform::Image canvas{1024, 768};
    bool ready = false;
};

void BM_DemoLevelBusiestPlayStep(benchmark::State& state) {
    BusyCafe cafe;
    if (!cafe.ready) state.SkipWithError("the café is not busy");
    for (auto _ : state) cafe.game.UpdatePlay();
    cafe.game.Close();
}
// Two seconds of play, while everybody is still there.
BENCHMARK(BM_DemoLevelBusiestPlayStep)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_DemoLevelBusiestFrameDrawn(benchmark::State& state) {
    BusyCafe cafe;
    if (!cafe.ready) state.SkipWithError("the café is not busy");
    for (auto _ : state) cafe.Frames(1);
    cafe.game.Close();
}
BENCHMARK(BM_DemoLevelBusiestFrameDrawn)->Unit(benchmark::kMicrosecond)->Iterations(200);

// What the main loop does for the frame on every step, drawn or not: its calls recorded (the pick pass
// with them) and compared with the last frame's.
void BM_DemoLevelBusiestFrameRecorded(benchmark::State& state) {
    BusyCafe cafe;
    if (!cafe.ready) state.SkipWithError("the café is not busy");
    platform::DrawList frame, last;
    size_t calls = 0;
    for (auto _ : state) {
        frame.Clear();
        platform::Graphics g(nullptr, &frame);
        cafe.game.Paint(g);
        benchmark::DoNotOptimize(frame.SameCalls(last));
        calls = frame.GetCalls().size();
        frame.Swap(last);
    }
    state.counters["calls"] = double(calls);
    cafe.game.Close();
}
BENCHMARK(BM_DemoLevelBusiestFrameRecorded)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The sweet box, begun and played: the frame steps the board and draws its background and cells,
// with the mouse over a cell, so that picking runs too. A chain is dragged every 40 frames.
void BM_HexagonLevelFrameDrawn(benchmark::State& state) {
    DemoData data;
    XmlDocument ui = OpenXmlDocument("cfg\\ui.xml");
    QCBoard_Match3 board(ui ? ui->child("root") : XmlNode());
    SeedRandom(7);
    bool loaded = board.LoadLevelFile("levels\\hex_01.xml");
    board.BeginLevel();
    if (!loaded || board.GetNodes().empty()) {
        state.SkipWithError("the sweet box did not load");
        return;
    }
    board.ApplyVisibility(true);
    board.ActivateTree();  // on screen: the background picture is acquired
    board.GotFocus();
    board.SetStopped(false);
    platform::Image canvas{1024, 768};
    std::vector<QCHexagonNode*> chain;
    size_t next = 0;
    int frame = 0, chains = 0;
    for (auto _ : state) {
        // A chain pressed on its first cell, moved over one cell a frame, released after its last.
        if (++frame % 40 == 0 && (chain = FindHexChain(board)).size()) {
            next = 0;
            board.MouseDown(chain[0]->GetPosition().x, chain[0]->GetPosition().y, 1);
        }
        if (next < chain.size()) {
            board.MouseMove(chain[next]->GetPosition().x, chain[next]->GetPosition().y);
            ++next;
        } else if (!chain.empty()) {
            board.MouseUp(chain.back()->GetPosition().x, chain.back()->GetPosition().y, 1);
            chain.clear();
            ++chains;
        }
        board.Tick();
        platform::Graphics g(&canvas);
        board.Paint(g);
        board.CustomRender(g);
    }
    state.counters["chains"] = chains;
    state.counters["background"] = board.GetBackground().GetFrameCount() > 0 ? 1 : 0;
    board.ClearLevel();
}
BENCHMARK(BM_HexagonLevelFrameDrawn)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
