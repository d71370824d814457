/*
 * Maps video ids to files and owns a player for each opened video. Callers get plain pointers that
 * stay valid until CloseVideo or the end of the manager, and pass them back to advance the video
 * and copy its picture.
 */
#include "engine/video/video_manager.h"

#include <algorithm>

#include "engine/files/pak_interface.h"
#include "engine/helpers.h"
#include "platform/draw/image.h"

namespace {}

VideoManager::VideoManager() = default;
VideoManager::~VideoManager() = default;

void VideoManager::Load(XmlNode root) {
    if (!root) return;
    for (XmlNode video : root.children("video")) {
        std::string id, file;
        ReadAttributeText(video, "id", id, kPathSize);
        ReadAttributeText(video, "file", file, kPathSize);
        if (id.empty() || file.empty()) continue;
        // The first file given for an id stays; later ones are ignored.
        mFiles.emplace(id, file);
    }
}

// Each call makes a separate, looping player, even for an id already open. Null comes back only
// for an unknown id.
VideoHandle* VideoManager::OpenVideo(const std::string& id) {
    auto found = mFiles.find(id);
    if (found == mFiles.end()) return nullptr;
    auto handle = std::make_unique<VideoHandle>();
    std::string diskPath = ResolveDiskPath(found->second);
    if (diskPath.empty()) {
        LogMessage("File open error! %s", found->second.c_str());
    } else {
        // A file that cannot be played still gives a handle; it shows nothing.
        static_cast<void>(handle->player.Open(diskPath, true));
    }
    VideoHandle* result = handle.get();
    mOpen.push_back(std::move(handle));
    return result;
}

void VideoManager::CloseVideo(VideoHandle* handle) {
    // Compares addresses only, so null or a handle not in the list is ignored without being
    // dereferenced.
    auto found =
        std::find_if(mOpen.begin(), mOpen.end(), [&](const auto& open) { return open.get() == handle; });
    if (found != mOpen.end()) mOpen.erase(found);
}

bool VideoManager::AdvanceVideo(VideoHandle* handle, float seconds) {
    return handle && handle->player.Advance(seconds);
}

void VideoManager::CopyVideoFrame(VideoHandle* handle, platform::Image* image) {
    if (!handle || !image) return;
    handle->player.CopyFrame(*image);
}
