// The videos of cfg\ui.xml from any bytes, then each one opened and played for a few frames.
#include <cstddef>
#include <cstdint>

#include "engine/services.h"
#include "engine/video/video_manager.h"
#include "fuzz_support.h"
#include "platform/draw/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pugi::xml_document document;
    XmlNode root = fuzz::LoadInputRoot(data, size, "cfg\\ui.xml", document);
    ScopedService<VideoManager> service;
    VideoManager& videos = *service;
    videos.Load(root);
    platform::Image frame(32, 24);
    int opened = 0;
    for (XmlNode node : root.children("video")) {
        if (++opened > 4) break;
        VideoHandle* handle = videos.OpenVideo(node.attribute("id").value());
        for (int step = 0; step < 3; ++step) videos.AdvanceVideo(handle, 0.1f);
        videos.CopyVideoFrame(handle, &frame);
        videos.CloseVideo(handle);
    }
    return 0;
}
