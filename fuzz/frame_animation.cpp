// A frame animation from any bytes, as anm\NAME.bin and as its XML twin (the binary is read first and
// the twin when the bytes are not a BANM file), then every state played, looped, ranged and stepped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "graphics/frame_animation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Scratch().Write("anm/fuzz.bin", data, size);
    fuzz::Scratch().Write("anm/fuzz.xml", data, size);
    FrameAnimation animation;
    animation.Load("fuzz");

    std::vector<std::string> keys;
    for (const auto& [key, state] : animation.GetSet().states) {
        if (keys.size() >= 16) break;
        keys.push_back(key);
    }
    bool finished = false;
    for (const std::string& key : keys) {
        int32_t count = animation.GetStateFrameCount(key);
        for (bool loop : {false, true}) {
            if (!animation.Play(key, loop, !loop)) continue;
            animation.SetStopFrame(count - 1);
            for (int step = 0; step < 8; ++step) {
                animation.Update(0.05f, finished);
                animation.GetCurrentFrame();
            }
        }
        if (animation.PlayRange(key, count - 1, 0, 30.0f))
            for (int step = 0; step < 8; ++step) animation.Update(0.05f, finished);
        animation.SetFrame(count / 2);
        animation.Resume();
        animation.Update(1.0f, finished);
        animation.GetCurrentFrame();
        animation.GetStateDuration();
    }
    FrameAnimation shared;
    shared.ShareSet(animation);
    if (!keys.empty() && shared.Play(keys.front(), true, false)) shared.Update(0.5f, finished);
    return 0;
}
