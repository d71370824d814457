// Images counted by texture name: each is a copy of its texture's image, made at the first use and
// freed after the last; whatever is still held when the manager goes is reported.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/services.h"

namespace platform {
class Image;
}

// Used from one thread at a time.
class ImageManager {
  public:
    ImageManager() = default;
    ~ImageManager();
    ImageManager(const ImageManager&) = delete;
    ImageManager& operator=(const ImageManager&) = delete;

    // Adds a use of the named texture's image; the first use makes it. Null, and a log line, when the
    // texture has no image.
    [[nodiscard]] platform::Image* Acquire(const std::string& textureName);
    // Removes a use of an image that Acquire gave, freeing it at the last; any other image is logged.
    // Null is ignored.
    void Release(const platform::Image* image);
    int32_t GetUseCount(const std::string& textureName) const;

  private:
    struct Counted {
        std::unique_ptr<platform::Image> image;
        int32_t uses = 0;
    };
    std::map<std::string, Counted> mImages;
};

inline ImageManager* GetImageManager() {
    return ServiceSlot<ImageManager>::Get();
}
