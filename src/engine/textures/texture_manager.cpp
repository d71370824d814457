/*
 * Counts the uses of named image files and keeps each decoded image while its entry's count is
 * above zero. TextureRef turns Acquire and Release into AddUse and RemoveUse on the entry's owner.
 * Files are decoded with the manager's mutex free, so the result is stored only after checking
 * again that the entry still wants it. Where both locks are needed, the entry's loadMutex is taken
 * before mMutex. References hold plain pointers, so acquired ones must be released before the
 * manager goes.
 */
#include "engine/textures/texture_manager.h"

#include "engine/files/pak_image.h"
#include "engine/helpers.h"
#include "platform/draw/image.h"

// The use moves along with the pointer; the count does not change, and the source is left empty.
TextureRef::TextureRef(TextureRef&& other) noexcept : mEntry(other.mEntry), mAcquired(other.mAcquired) {
    other.mEntry = nullptr;
    other.mAcquired = false;
}

TextureRef& TextureRef::operator=(const TextureRef& other) {
    // Returning early for the same entry keeps a sole use from dropping to zero, which would free
    // the image and decode it again.
    if (this == &other || mEntry == other.mEntry) return *this;
    bool wasAcquired = mAcquired;
    Release();
    mEntry = other.mEntry;
    if (wasAcquired) Acquire();
    return *this;
}

TextureRef& TextureRef::operator=(TextureRef&& other) noexcept {
    if (this == &other) return *this;
    bool wasAcquired = mAcquired;
    if (mEntry == other.mEntry) {
        // Same entry: keep one use, as many as this reference had.
        other.Release();
        other.mEntry = nullptr;
        return *this;
    }
    Release();
    mEntry = other.mEntry;
    // Both held a use: this one's old use is gone already, and the other's passes over without
    // touching the new entry's count.
    if (wasAcquired && other.mAcquired) {
        mAcquired = true;  // take over the other's use
    } else if (wasAcquired) {
        Acquire();
    } else {
        // Must run before the source's entry is cleared below, since Release finds the count
        // through it.
        other.Release();
    }
    other.mEntry = nullptr;
    other.mAcquired = false;
    return *this;
}

void TextureRef::Acquire() {
    // One reference counts at most once, however often it is acquired.
    if (mAcquired || !mEntry || !mEntry->owner) return;
    mAcquired = true;
    mEntry->owner->AddUse(*mEntry);
}

void TextureRef::Release() {
    if (!mAcquired) return;
    mAcquired = false;
    if (mEntry && mEntry->owner) mEntry->owner->RemoveUse(*mEntry);
}

std::shared_ptr<platform::Image> TextureRef::GetImage() const {
    if (!mEntry || !mEntry->owner) return nullptr;
    // The lock covers copying the shared pointer, which another thread may be replacing or
    // resetting.
    std::lock_guard lock(mEntry->owner->mMutex);
    return mEntry->image;
}

bool TextureManager::Load(XmlNode root) {
    if (!root) return true;
    std::lock_guard lock(mMutex);
    for (XmlNode texture : root.children("texture")) {
        std::string id;
        ReadAttributeText(texture, "id", id, kPathSize);
        std::string file;
        ReadAttributeString(texture, "file", file);
        // The first entry of an id wins. Files are only checked here; decoding waits for the first
        // use.
        if (mEntries.count(id) || !PakImageExists(file)) continue;
        mEntries.emplace(id, std::make_unique<TextureEntry>(id, file, this));
    }
    for (XmlNode variable : root.children("variables")) {
        std::string textureId, name;
        ReadAttributeString(variable, "texture_id", textureId);
        ReadAttributeString(variable, "variable", name);
        if (name.empty()) continue;
        mVariables.emplace(name, textureId);
        auto texture = mEntries.find(textureId);
        // A name that is already an entry gets no second one, so aliasing that variable later
        // changes the existing entry's file.
        if (texture == mEntries.end() || mEntries.count(name)) continue;
        std::string file = texture->second->file;
        mEntries.emplace(name, std::make_unique<TextureEntry>(name, file, this));
    }
    return true;
}

TextureRef TextureManager::GetTexture(const std::string& name) {
    std::string key = name;
    // At least three characters, so "%%" is looked up as it stands while "%a%" becomes "a".
    if (key.size() >= 3 && key.front() == '%' && key.back() == '%') key = key.substr(1, key.size() - 2);
    std::lock_guard lock(mMutex);
    auto it = mEntries.find(key);
    return it == mEntries.end() ? TextureRef() : TextureRef(it->second.get());
}

void TextureManager::SetImageAlias(const std::string& variable, const std::string& textureId) {
    TextureEntry* entry = nullptr;
    std::string file;
    {
        std::lock_guard lock(mMutex);
        if (!mVariables.count(variable)) {
            LogMessage("SetImageAlias error! name <%s> of texture variable not registered", variable.c_str());
            return;
        }
        auto target = mEntries.find(variable);
        auto texture = mEntries.find(textureId);
        if (target == mEntries.end() || texture == mEntries.end()) {
            LogMessage("SetImageAlias error! texture <%s> is not registered!", textureId.c_str());
            return;
        }
        entry = target->second.get();
        entry->file = texture->second->file;
        // With no users only the file name changes; the next first use decodes the new file.
        if (entry->useCount == 0) return;
        file = entry->file;
    }
    // Decoded outside the lock so that drawing goes on meanwhile; the old image shows until then and
    // lives on in whoever still holds it.
    std::shared_ptr<platform::Image> image = LoadPakImage(file);
    std::lock_guard lock(mMutex);
    // Released, or aliased again, while it decoded: this image is not wanted.
    if (entry->useCount > 0 && entry->file == file) entry->image = std::move(image);
}

// The name is taken literally here, without the percent signs being stripped as in GetTexture.
int32_t TextureManager::GetUseCount(const std::string& name) const {
    std::lock_guard lock(mMutex);
    auto it = mEntries.find(name);
    return it == mEntries.end() ? 0 : it->second->useCount;
}

void TextureManager::AddUse(TextureEntry& entry) {
    // A second user of the same entry waits here until the first one's image is in.
    std::lock_guard loading(entry.loadMutex);
    std::string file;
    {
        std::lock_guard lock(mMutex);
        // Only the step from 0 to 1 decodes. If that gives no image, later users do not try again
        // while the count stays above zero.
        if (entry.useCount++ > 0) return;
        file = entry.file;
    }
    std::shared_ptr<platform::Image> image = LoadPakImage(file);
    std::lock_guard lock(mMutex);
    // Released again, or aliased to another file, while it decoded: this image is not wanted.
    if (entry.useCount > 0 && !entry.image && entry.file == file) entry.image = std::move(image);
}

void TextureManager::RemoveUse(TextureEntry& entry) {
    std::lock_guard lock(mMutex);
    // Takes no loadMutex, so a use can end while its image is still decoding. The reset drops only
    // the entry's share of the image.
    if (entry.useCount > 0 && --entry.useCount == 0) entry.image.reset();
}
