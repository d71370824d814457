// The atlas images of the frame animations, loaded once by file name and kept for the whole run.
// Reached from the level-loading thread while the main thread draws.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include "engine/services.h"

namespace platform {
class Image;
}

class GraphicsCache {
  public:
    GraphicsCache() = default;
    ~GraphicsCache();
    GraphicsCache(const GraphicsCache&) = delete;
    GraphicsCache& operator=(const GraphicsCache&) = delete;

    // Null when the file does not load; a missing file is tried only once.
    [[nodiscard]] platform::Image* GetImage(const std::string& file);

  private:
    std::map<std::string, std::unique_ptr<platform::Image>> mImages;
    std::mutex mMapMutex;   // the map; held only for look-ups and inserts
    std::mutex mLoadMutex;  // one load at a time, so that a file is never decoded twice
};

inline GraphicsCache* GetGraphicsCache() {
    return ServiceSlot<GraphicsCache>::Get();
}
