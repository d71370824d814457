// The videos of cfg\ui.xml by id, and the open video handles that the video widget plays.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "engine/services.h"
#include "engine/video/theora_video.h"

namespace platform {
class Image;
}

struct VideoHandle {
    std::string text;  // unused
    TheoraVideo player;
};

class VideoManager {
  public:
    VideoManager();
    ~VideoManager();

    // Every "video" child of the root with a non-empty id and file (each cut to 259 characters); the
    // first of two ids stays.
    void Load(XmlNode root);
    // A handle for a registered id, looping; a file that does not open gives a handle that never
    // yields a frame. Null for an unknown id.
    VideoHandle* OpenVideo(const std::string& id);
    void CloseVideo(VideoHandle* handle);
    bool AdvanceVideo(VideoHandle* handle, float seconds);
    void CopyVideoFrame(VideoHandle* handle, platform::Image* image);

    bool HasVideo(const std::string& id) const { return mFiles.count(id) != 0; }
    size_t GetOpenCount() const { return mOpen.size(); }

  private:
    std::map<std::string, std::string> mFiles;
    std::vector<std::unique_ptr<VideoHandle>> mOpen;
};

inline VideoManager* GetVideoManager() {
    return ServiceSlot<VideoManager>::Get();
}
