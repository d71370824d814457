// Frame animations and item parts: loading the demo animations, and one frame of 500 item parts
// updated and drawn beside the same 500 sprites drawn by a plain loop of image draws.
#include <benchmark/benchmark.h>

#include "demo_data.h"

#include "engine/files/pak_interface.h"
#include "engine/game_timer.h"
#include "engine/textures/graphics_cache.h"
#include "graphics/item_part.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"

namespace {

const char* const kDemoAnimations[] = {"boss", "client", "coffee_machine"};

// The cache is made inside the loop, so each pass starts with an empty one and really loads the
// three animations; a cache kept across passes could answer from what it already holds. Making and
// destroying the cache is therefore part of the measured time.
void BM_LoadDemoAnimations(benchmark::State& state) {
    DemoData data;
    for (auto _ : state) {
        AnimationCache cache;
        for (const char* name : kDemoAnimations) benchmark::DoNotOptimize(cache.GetAnimation(name));
    }
}
BENCHMARK(BM_LoadDemoAnimations)->Unit(benchmark::kMicrosecond);

// An owner that stays put: it is visible, not hovered, and maps a local point to the screen by
// adding its fixed position. Ends of animations are ignored, so nothing reacts to them during a
// run.
class StillOwner : public QIPartOwner {
  public:
    IntPoint LocalToScreen(IntPoint local) const override { return local + position; }
    bool IsOwnerVisible() const override { return true; }
    bool IsOwnerHovered() const override { return false; }
    int GetOwnerTint() const override { return -1; }
    void OnAnimEnd(QCItemPart*, const std::string&) override {}
    IntPoint position;
};

struct Parts {
    // Each part keeps a pointer to its own element of the owners array, which has a fixed size and
    // never reallocates. A Parts object must therefore stay where it was built.
    Parts() {
        XmlDocument document = std::make_unique<pugi::xml_document>();
        document->load_string("<part name=\"boss\"/>");
        for (int i = 0; i < 500; ++i) {
            // A grid of 25 columns and 20 rows, 40 apart across and 30 down, starting at (-512,
            // -384). For i = 27 the column is 2 and the row 1, which gives (-432, -354).
            owners[i].position = {(i % 25) * 40 - 512, (i / 25) * 30 - 384};
            parts.push_back(std::make_unique<QCItemPart>(&owners[i]));
            parts.back()->Load(document->child("part"));
            // Odd parts take one orientation and even parts the other, so the scene mixes two
            // kinds of drawing in equal halves.
            parts.back()->SetOrient(i % 2 ? "b" : "mr", false);
            parts.back()->PlayAnim("move", true, false);
        }
    }
    // The order of these members matters: they are destroyed from the last to the first, so the
    // parts go before their owners, the effect runner, the animation cache and the mounted data.
    DemoData data;
    ScopedService<AnimationCache> cache;
    ScopedService<ItemEffectRunner> runner;
    StillOwner owners[500];
    std::vector<std::unique_ptr<QCItemPart>> parts;
};

void BM_UpdateAndDraw500Parts(benchmark::State& state) {
    Parts scene;
    platform::Image canvas(1024, 768);
    platform::Graphics g(&canvas);
    // The frame time is a global, so it is set once before the loop, and put back to zero
    // afterwards so that it does not leak into the next benchmark.
    gFrameTime = 0.01f;
    for (auto _ : state) {
        for (auto& part : scene.parts) part->Update();
        for (auto& part : scene.parts) part->Draw(g);
    }
    gFrameTime = 0.0f;
}
BENCHMARK(BM_UpdateAndDraw500Parts)->Unit(benchmark::kMicrosecond);

// The same sprites, their frames taken once, drawn with nothing else done.
void BM_Draw500PlainSprites(benchmark::State& state) {
    // Nothing updates this scene, so every sprite keeps the frame its part had right after
    // PlayAnim. The scene must outlive the sprites, which hold only plain pointers to the frames'
    // images.
    Parts scene;
    platform::Image canvas(1024, 768);
    platform::Graphics g(&canvas);
    struct Sprite {
        platform::Image* image;
        platform::Rect dest, src;
        bool mirror;
    };
    std::vector<Sprite> sprites;
    for (size_t i = 0; i < scene.parts.size(); ++i) {
        const AnimFrame* frame = scene.parts[i]->GetAnimation().GetCurrentFrame();
        IntPoint at = scene.owners[i].position;
        bool mirror = scene.parts[i]->IsMirrored();
        // A mirrored frame is reflected within a width of 1024. With an x_original of 100 and a w
        // of 50, the plain sprite starts 100 from the owner's x and the mirrored one at 1024 - 50
        // - 100 = 874, leaving the same gap of 100 on the right.
        int x = mirror ? at.x + 1024 - frame->w - frame->x_original : at.x + frame->x_original;
        sprites.push_back({frame->image,
                           {x, at.y + frame->y_original, frame->w, frame->h},
                           {frame->x, frame->y, frame->w, frame->h},
                           mirror});
    }
    g.SetColorizeImages(true);
    for (auto _ : state)
        for (const Sprite& sprite : sprites)
            g.DrawImage(sprite.image, sprite.dest, sprite.src, sprite.mirror);
}
BENCHMARK(BM_Draw500PlainSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
