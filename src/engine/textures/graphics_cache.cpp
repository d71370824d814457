/*
 * Looks a file up under the map lock and decodes it under the load lock alone, so look-ups need
 * not wait for decoding.
 */
#include "engine/textures/graphics_cache.h"

#include "engine/files/pak_image.h"
#include "engine/helpers.h"
#include "platform/draw/image.h"

namespace {}

GraphicsCache::~GraphicsCache() = default;

platform::Image* GraphicsCache::GetImage(const std::string& file) {
    {
        std::lock_guard lock(mMapMutex);
        auto it = mImages.find(file);
        if (it != mImages.end()) return it->second.get();
    }
    std::lock_guard loading(mLoadMutex);
    {
        // Another thread may have stored the file while this one waited for the load lock.
        std::lock_guard lock(mMapMutex);
        auto it = mImages.find(file);
        if (it != mImages.end()) return it->second.get();
    }
    std::unique_ptr<platform::Image> image = LoadPakImage(file);
    if (!image) LogMessage("Внимание! Графический ресурс <%s> не найден!", file.c_str());
    std::lock_guard lock(mMapMutex);
    platform::Image* result = image.get();
    // A null is stored too, which stops further attempts.
    mImages.emplace(file, std::move(image));
    return result;
}
