// The textures that cfg\ui.xml names by id: each image is loaded at its first use and freed after its
// last; texture variables are ids whose image file the game can swap while it runs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/files/xml.h"
#include "engine/services.h"

namespace platform {
class Image;
}

class TextureManager;

struct TextureEntry {
    TextureEntry(std::string entryName, std::string entryFile, TextureManager* manager)
        : name(std::move(entryName)), file(std::move(entryFile)), owner(manager) {}

    std::string name;
    std::string file;
    // Null while no one uses the entry. Shared so that a holder of the image keeps it alive when the
    // entry swaps its file.
    std::shared_ptr<platform::Image> image;
    int32_t useCount = 0;
    TextureManager* owner = nullptr;
    // Held while the entry's image decodes, so that the manager's lock stays free for drawing.
    std::mutex loadMutex;
};

// A use of a texture entry, counted only while acquired. A copy starts unacquired; assigning keeps
// the target's acquired state; destroying releases.
class TextureRef {
  public:
    TextureRef() = default;
    explicit TextureRef(TextureEntry* entry) : mEntry(entry) {}
    TextureRef(const TextureRef& other) : mEntry(other.mEntry) {}
    TextureRef(TextureRef&& other) noexcept;
    TextureRef& operator=(const TextureRef& other);
    TextureRef& operator=(TextureRef&& other) noexcept;
    ~TextureRef() { Release(); }

    void Acquire();
    void Release();
    bool IsAcquired() const { return mAcquired; }
    bool IsEmpty() const { return mEntry == nullptr; }
    // The image or null, held by the caller for as long as it uses it: another thread may alias or
    // release the texture meanwhile.
    [[nodiscard]] std::shared_ptr<platform::Image> GetImage() const;
    const TextureEntry* GetEntry() const { return mEntry; }

  private:
    TextureEntry* mEntry = nullptr;
    bool mAcquired = false;
};

class TextureManager {
  public:
    TextureManager() = default;
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // The "texture" and "variables" children of the cfg\ui.xml root. Textures whose file does not
    // open are skipped.
    bool Load(XmlNode root);

    // Not acquired; empty when the name is not registered. "%name%" looks up name.
    [[nodiscard]] TextureRef GetTexture(const std::string& name);
    // Points the variable at the texture's file; an image in use is loaded again from it at once.
    void SetImageAlias(const std::string& variable, const std::string& textureId);

    int32_t GetUseCount(const std::string& name) const;

  private:
    friend class TextureRef;
    void AddUse(TextureEntry& entry);
    void RemoveUse(TextureEntry& entry);

    std::map<std::string, std::unique_ptr<TextureEntry>> mEntries;
    std::map<std::string, std::string> mVariables;
    // Uses may be counted on the level-loading thread while the main thread draws.
    mutable std::mutex mMutex;
};

inline TextureManager* GetTextureManager() {
    return ServiceSlot<TextureManager>::Get();
}
