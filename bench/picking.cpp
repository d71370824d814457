// One hover pass of the pick manager over 200 pickable objects: 100 found by polygon (each with an
// object in front of it), 100 by the pixels of the images they drew under the mouse; the mouse is
// over none of the polygons and over the opaque pixels of the first image drawn only, so every test
// runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "graphics/item_part.h"
#include "platform/draw/image.h"
#include "world/pick_item.h"
#include "world/pick_manager.h"

namespace {

constexpr int kEach = 100;
const IntPoint kMouse{500, 400};

std::string Square(int x, int y, int side) {
    std::string rgn;
    for (IntPoint p : {IntPoint(x, y), IntPoint(x + side, y), IntPoint(x + side, y + side),
                       IntPoint(x, y + side), IntPoint(x, y + side / 2)})
        rgn += std::to_string(p.x) + " " + std::to_string(p.y) + " ";
    return rgn;
}

struct Scene {
    Scene() {
        // Opaque only in its top-left corner; the mouse falls on it only in the first image.
        image.Resize(64, 64);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) image.GetPixels()[y * 64 + x] = 0xFF000000u;
        XmlDocument document = std::make_unique<pugi::xml_document>();
        for (int i = 0; i < 2 * kEach; ++i) {
            bool polygon = i < kEach;
            std::string name = (polygon ? "shelf" : "tile") + std::to_string(i);
            std::string xml = polygon ? "<o rgn=\"" + Square(40 + (i % 10) * 30, 40 + (i / 10) * 30, 24) +
                                            "\"><picks pick=\"tile" + std::to_string(i + kEach) + "\"/></o>"
                                      : "<o alpha_pick=\"1\"><part name=\"tile\"/></o>";
            document->load_string(xml.c_str());
            auto object = std::make_unique<QCPickItem>();
            object->SetName(name);
            object->Load(document->child("o"));
            object->SetInLevel(true);
            object->SetVisible(true);
            objects.push_back(std::move(object));
        }
        for (auto& object : objects) object->BindLevel(XmlNode());
    }
    ~Scene() {
        picks.Reset();
        for (auto& object : objects) object->DestroyParts();
    }
    // What the tiles drew under the mouse in one frame, the first one on the opaque corner.
    void Draw() {
        for (int i = 0; i < kEach; ++i) {
            QCItemPart* part = objects[size_t(kEach + i)]->GetPartAt(0);
            int shift = i == 0 ? 2 : 20;
            platform::Rect target{kMouse.x - shift, kMouse.y - shift, 64, 64};
            picks.AddDrawnImage(part, &image, target, {0, 0, 64, 64}, i % 2 == 1);
        }
    }

    ScopedService<AnimationCache> animations;
    PickManager picks;
    platform::Image image;
    std::vector<std::unique_ptr<QCPickItem>> objects;
};

void BM_HoverPass(benchmark::State& state) {
    Scene scene;
    scene.picks.OnMouseMove(kMouse.x, kMouse.y);
    for (auto _ : state) {
        scene.Draw();
        scene.picks.PickAtMouse();
        scene.picks.Update();
        benchmark::DoNotOptimize(scene.picks.GetHovered());
    }
    if (scene.picks.GetHovered() != scene.objects[kEach].get())
        state.SkipWithError("the first tile is not picked");
}
BENCHMARK(BM_HoverPass)->Unit(benchmark::kMicrosecond);

}  // namespace
