// An Ogg/Theora file from any bytes (each page checksum set), opened, played for a few frames (once and
// looping) and copied into images smaller and larger than its picture.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/theora_video.h"
#include "fuzz_support.h"
#include "ogg_pages.h"
#include "platform/draw/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes = fuzz::WithOggChecksums(data, size);
    std::string path = fuzz::Scratch().Write("video/input.ogv", bytes.data(), bytes.size());
    platform::Image small(16, 12);
    platform::Image large(80, 60);
    for (bool loop : {false, true}) {
        TheoraVideo video;
        if (!video.Open(path, loop)) continue;
        for (int step = 0; step < 12; ++step) {
            video.Advance(1.0f);
            video.CopyFrame(step % 2 ? small : large);
        }
        video.GetFrameCount();
    }
    return 0;
}
