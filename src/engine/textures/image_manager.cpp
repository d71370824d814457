/*
 * Hands out counted copies of texture pixels, one copy per texture name. The first Acquire makes
 * the copy, later ones share it, and the Release that brings the count to 0 destroys it. Each
 * successful Acquire therefore needs one Release.
 */
#include "engine/textures/image_manager.h"

#include <algorithm>

#include "engine/helpers.h"
#include "engine/textures/texture_manager.h"
#include "platform/draw/image.h"

namespace {

// The texture is used only while its pixels are copied.
std::unique_ptr<platform::Image> CopyOfTexture(const std::string& name) {
    TextureManager* textures = GetTextureManager();
    if (!textures) return nullptr;
    TextureRef texture = textures->GetTexture(name);
    texture.Acquire();
    // The shared pointer keeps the source image alive during the copy.
    std::shared_ptr<platform::Image> source = texture.GetImage();
    if (!source || source->IsEmpty()) return nullptr;
    auto copy = std::make_unique<platform::Image>(source->GetWidth(), source->GetHeight());
    if (copy->IsEmpty()) return nullptr;
    // Widened before multiplying, so that the pixel count is not computed in int.
    std::copy_n(source->GetPixels(), size_t(source->GetWidth()) * size_t(source->GetHeight()),
                copy->GetPixels());
    return copy;
}

}  // namespace

ImageManager::~ImageManager() {
    // What is left here was acquired more often than released; the images still go with the map.
    for (const auto& [name, counted] : mImages) LogMessage("Warning! Unloaded image: %s", name.c_str());
}

platform::Image* ImageManager::Acquire(const std::string& textureName) {
    auto found = mImages.find(textureName);
    if (found != mImages.end()) {
        ++found->second.uses;
        return found->second.image.get();
    }
    std::unique_ptr<platform::Image> image = CopyOfTexture(textureName);
    // A failure leaves no entry, so the next Acquire tries again.
    if (!image) {
        LogMessage("Error! Can't load: %s", textureName.c_str());
        return nullptr;
    }
    Counted& counted = mImages[textureName];
    counted.image = std::move(image);
    counted.uses = 1;
    return counted.image.get();
}

void ImageManager::Release(const platform::Image* image) {
    if (!image) return;
    // Callers hand back only the pointer, so the entry is searched by address.
    auto found = std::find_if(mImages.begin(), mImages.end(),
                              [image](const auto& entry) { return entry.second.image.get() == image; });
    if (found == mImages.end()) {
        LogMessage("Error! Unknown image can't destroy");
        return;
    }
    // After two Acquires the first Release leaves 1 and the second erases the entry, ending the
    // pointer's validity for all holders.
    if (--found->second.uses == 0) mImages.erase(found);
}

int32_t ImageManager::GetUseCount(const std::string& textureName) const {
    auto found = mImages.find(textureName);
    return found == mImages.end() ? 0 : found->second.uses;
}
