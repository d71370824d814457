// Plays one Ogg/Theora video file frame by frame and converts its pictures into 32-bit images.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <ogg/ogg.h>
#include <theora/theoradec.h>

namespace platform {
class Image;
}

class TheoraVideo {
  public:
    TheoraVideo();
    ~TheoraVideo();
    TheoraVideo(const TheoraVideo&) = delete;
    TheoraVideo& operator=(const TheoraVideo&) = delete;

    // Opens a file on the disk (never from the archives) and reads its headers; false (and a log line)
    // when the file is missing or is no playable Theora video.
    [[nodiscard]] bool Open(const std::string& diskPath, bool loop);
    bool IsOpen() const { return mFile != nullptr; }
    // Decodes at most one frame, when a frame's time has passed.
    bool Advance(float seconds);
    // Converts the current picture into the image, clipped to both sizes.
    void CopyFrame(platform::Image& image) const;

    int GetFrameCount() const { return mFrameCounter; }
    float GetFrameTime() const { return mFrameTime; }
    int GetPictureWidth() const { return mHasDecoder ? int(mInfo.pic_width) : 0; }
    int GetPictureHeight() const { return mHasDecoder ? int(mInfo.pic_height) : 0; }

  private:
    bool ReadHeaders();
    bool ReadBlock();
    bool NextPage(ogg_page& page);
    void DecodeNextFrame();
    bool NextPacket(ogg_packet& packet);
    void ClearDecoder();

    struct CloseFile {
        void operator()(FILE* file) const { std::fclose(file); }
    };
    struct FreeDecoder {
        void operator()(th_dec_ctx* decoder) const { th_decode_free(decoder); }
    };

    std::unique_ptr<FILE, CloseFile> mFile;
    bool mLoop = false;
    float mFrameTime = 0.0f;
    float mAccumulator = 0.0f;
    int mFrameCounter = 0;

    ogg_sync_state mSync{};
    ogg_stream_state mStream{};
    th_info mInfo{};
    th_comment mComment{};
    std::unique_ptr<th_dec_ctx, FreeDecoder> mDecoder;
    th_ycbcr_buffer mPicture{};
    bool mHasSync = false;
    bool mHasStream = false;
    bool mHasDecoder = false;
    bool mHasPicture = false;
};
