// The level event queue of a level file from any bytes (its time points, or its random templates and
// stages), restarted and run for a few minutes of play as the board takes its events.
#include <cstddef>
#include <cstdint>

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "fuzz_support.h"
#include "world/level_event_queue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pugi::xml_document document;
    XmlNode root = fuzz::LoadInputRoot(data, size, "levels\\fuzz.xml", document);
    XmlNode level = root.child("level");
    SeedRandom(1);
    for (int mode : {LevelEventQueue::kTimePoints, LevelEventQueue::kRandom}) {
        LevelEventQueue queue;
        queue.SetMode(mode);
        queue.Load(level);
        queue.Restart();
        // Frames of a tenth of a second; the board takes one due event a frame.
        gFrameTime = 0.1f;
        for (int frame = 0; frame < 3000 && !queue.IsFinished(); ++frame) {
            queue.AdvanceClock();
            if (const LevelEvent* event = queue.NextDue()) {
                (void)event->params.size();
                queue.Next();
            }
        }
        queue.Reset();
    }
    gFrameTime = 0.0f;
    return 0;
}
