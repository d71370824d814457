// Level objects and their drawing order: sorting the parts of the demo café (registration, raster,
// hint file, relations), and one frame of re-slotting walking parts among them with what they carry.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/files/pak_interface.h"
#include "engine/textures/graphics_cache.h"
#include "graphics/z_order_manager.h"
#include "platform/draw/image.h"
#include "world/item.h"
#include "world/level_objects.h"

namespace {

// Times the upkeep of the drawing order in a furnished room. DemoLevel mounts the demo archive,
// opens the level file, follows its "doc" attribute to the object file, then loads the objects and
// binds them to the level. The sorting benchmark empties the order and rebuilds it in each pass.
// The other one sorts once, registers the body parts of some Walkers, which are items that report
// themselves as mobile, and then attaches their carried parts anew in each pass.
class Walker : public QCItem {
  public:
    bool IsMobile() const override { return true; }
};

struct DemoLevel {
    DemoLevel() {
        // The pak interface is shared by the whole process, so archives mounted by an earlier
        // benchmark are dropped before this one is added.
        GetPakInterface()->RemoveAllPakFiles();
        (void)GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak");
        levelFile = OpenXmlDocument("levels\\w01_l01.xml");
        XmlNode level = levelFile ? levelFile->child("root").child("level") : XmlNode();
        ReadAttributeString(level, "doc", docPath);
        objectFile = OpenXmlDocument(docPath);
        if (objectFile) objects.LoadLevelObjects(objectFile->child("root"));
        objects.BindLevelObjects(level);
    }
    ~DemoLevel() {
        // A destructor's body runs before its members are destroyed, so the objects go while the
        // services and the archive are still there.
        objects.DestroyLevelObjects();
        GetPakInterface()->RemoveAllPakFiles();
    }
    // The services stand before `objects` because members are built in this order and destroyed in
    // reverse: they exist before the first object and outlive the last.
    ScopedService<GraphicsCache> graphics;
    ScopedService<AnimationCache> animations;
    ScopedService<ItemEffectRunner> runner;
    ScopedService<ZOrderManager> order;
    LevelObjects objects;
    XmlDocument levelFile, objectFile;
    std::string docPath;
};

void BM_SortDemoLevel(benchmark::State& state) {
    DemoLevel demo;
    for (auto _ : state) {
        // Without this the parts sorted in the previous pass would still be in the order when the
        // next sort begins.
        demo.order->Clear();
        demo.objects.SortLevelObjects(demo.docPath);
        benchmark::DoNotOptimize(demo.order->GetDrawList(true).size());
    }
}
BENCHMARK(BM_SortDemoLevel)->Unit(benchmark::kMicrosecond);

// Walkers spread over the room, each carrying one thing over and one under its body.
void BM_ReslotMovingParts(benchmark::State& state) {
    DemoLevel demo;
    demo.objects.SortLevelObjects(demo.docPath);
    int count = int(state.range(0));
    XmlDocument parts = std::make_unique<pugi::xml_document>();
    std::vector<std::unique_ptr<Walker>> walkers;
    for (int i = 0; i < count; ++i) {
        // The multipliers scatter the walkers without random numbers, x within 40 to 939 and y
        // within 320 to 739. Walker 10 gets x = 40 + 970 % 900 = 110 and y = 320 + 530 % 420 =
        // 430.
        int x = 40 + (i * 97) % 900, y = 320 + (i * 53) % 420;
        std::string xml = "<w><part name=\"boss\" order0_x=\"" + std::to_string(x) + "\" order0_y=\"" +
                          std::to_string(y) + "\" order1_x=\"" + std::to_string(x + 40) + "\" order1_y=\"" +
                          std::to_string(y) +
                          "\"/><part name=\"held_items\"/><part name=\"held_items\"/></w>";
        // One document serves all walkers, and loading replaces its tree, so nodes of the previous
        // walker are invalid from here on.
        parts->load_string(xml.c_str());
        walkers.push_back(std::make_unique<Walker>());
        walkers.back()->Load(parts->child("w"));
        // Part 0 is the body, being first in the XML. Only it is registered here; parts 1 and 2
        // enter through the attach calls in the loop.
        demo.order->RegisterPart(walkers.back()->GetPartAt(0), true);
    }
    for (auto _ : state) {
        for (const auto& walker : walkers) {
            demo.order->AttachOver(walker->GetPartAt(0), walker->GetPartAt(1));
            demo.order->AttachUnder(walker->GetPartAt(0), walker->GetPartAt(2));
        }
        benchmark::DoNotOptimize(demo.order->GetDrawList(true).size());
    }
}
BENCHMARK(BM_ReslotMovingParts)->Arg(2)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
