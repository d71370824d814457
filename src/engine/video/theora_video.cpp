/*
 * Feeds an Ogg file through pages and packets into the Theora decoder and turns the decoded planes
 * into 32-bit pixels. Open reads the headers; after that Advance keeps the time and has
 * DecodeNextFrame pull one packet through NextPacket, NextPage and ReadBlock. CopyFrame can be
 * called at any point and uses the picture decoded last. ClearDecoder takes the whole chain down,
 * guided by flags that tell which library structures are initialised, and leaves the file to its
 * callers.
 */
#include "engine/video/theora_video.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/helpers.h"
#include "platform/draw/image.h"

namespace {

constexpr size_t kBlockSize = 8192;

// Colour conversion terms in fixed point, scaled by 256. Luma 16 gives 0 and 235 gives (70030 -
// 4768) >> 8 = 254. The chroma offsets leave 128, half a unit, for rounding, so neutral chroma 128
// adds (52352 - 52224) >> 8 = 0 to red.
struct ColorTables {
    std::array<int, 256> yTerm, crRed, cbGreen, crGreen, cbBlue;
    std::array<uint8_t, 1024> clamp;  // indexes -384..639

    ColorTables() {
        for (int i = 0; i < 256; ++i) {
            yTerm[i] = (298 * i - 4768) >> 8;
            crRed[i] = (409 * i - 52224) >> 8;
            cbGreen[i] = (100 * i - 12672) >> 8;
            crGreen[i] = (208 * i - 26496) >> 8;
            cbBlue[i] = (516 * i - 65920) >> 8;
        }
        for (int i = 0; i < 1024; ++i) clamp[i] = uint8_t(std::clamp(i - 384, 0, 255));
    }
    // The widest sums come from blue, -19 - 258 = -277 and 278 + 256 = 534, and fit the table; the
    // inner clamp keeps any other value inside it too.
    uint8_t Clamp(int value) const { return clamp[std::clamp(value, -384, 639) + 384]; }
};

const ColorTables& Tables() {
    static const ColorTables tables;
    return tables;
}

}  // namespace

TheoraVideo::TheoraVideo() = default;

TheoraVideo::~TheoraVideo() {
    ClearDecoder();
}

bool TheoraVideo::Open(const std::string& diskPath, bool loop) {
    ClearDecoder();
    mFile.reset(std::fopen(diskPath.c_str(), "rb"));
    if (!mFile) {
        LogMessage("File open error! %s", diskPath.c_str());
        return false;
    }
    if (!ReadHeaders()) {
        LogError("Error! %s is not a playable Theora video", diskPath.c_str());
        ClearDecoder();
        mFile.reset();
        return false;
    }
    // ReadHeaders has refused a zero numerator, so the division holds: 25/1 frames per second
    // gives 0.04 seconds.
    mFrameTime = float(mInfo.fps_denominator) / float(mInfo.fps_numerator);
    // Starts with a full frame's time, so the first Advance decodes at once, even with 0 seconds.
    mAccumulator = mFrameTime;
    mLoop = loop;
    mFrameCounter = 0;
    return true;
}

bool TheoraVideo::ReadBlock() {
    char* buffer = ogg_sync_buffer(&mSync, kBlockSize);
    if (!buffer) return false;
    size_t got = std::fread(buffer, 1, kBlockSize, mFile.get());
    ogg_sync_wrote(&mSync, long(got));
    // End of file and a read error both give 0 bytes and end the reading.
    return got > 0;
}

// The page points into mSync's buffer, so callers must hand it to a stream, which copies it,
// before asking for the next one.
bool TheoraVideo::NextPage(ogg_page& page) {
    for (;;) {
        int result = ogg_sync_pageout(&mSync, &page);
        if (result > 0) return true;
        // A negative result skipped damaged bytes; pages may still follow in the buffer.
        if (result == 0 && !ReadBlock()) return false;
    }
}

bool TheoraVideo::ReadHeaders() {
    ClearDecoder();
    ogg_sync_init(&mSync);
    // From here on ClearDecoder has to clear the sync state, the info and the comment; this one
    // flag stands for all three.
    mHasSync = true;
    th_info_init(&mInfo);
    th_comment_init(&mComment);
    mHasDecoder = false;

    // The setup header is needed only to make the decoder; it goes on every way out of here.
    th_setup_info* setup = nullptr;
    // Holds a reference because the pointer is still null here and is filled in while the headers
    // are parsed.
    struct FreeSetup {
        th_setup_info*& setup;
        ~FreeSetup() { th_setup_free(setup); }
    } freeSetup{setup};
    int headers = 0;
    ogg_page page;
    ogg_packet packet;
    // Beginning-of-stream pages: the first one that starts with a Theora header is our stream.
    bool pastBos = false;
    while (!pastBos) {
        if (!NextPage(page)) return false;
        if (!ogg_page_bos(&page)) {
            if (!mHasStream) return false;
            // This page is already taken from the file and may carry the next headers, so it must
            // go into the stream before the loop ends.
            ogg_stream_pagein(&mStream, &page);
            pastBos = true;
            break;
        }
        if (mHasStream) continue;
        ogg_stream_state probe;
        ogg_stream_init(&probe, ogg_page_serialno(&page));
        ogg_stream_pagein(&probe, &page);
        if (ogg_stream_packetout(&probe, &packet) == 1 &&
            th_decode_headerin(&mInfo, &mComment, &setup, &packet) > 0) {
            // The plain copy hands the probe's buffers to mStream, so the probe is cleared only on
            // the other path.
            mStream = probe;
            mHasStream = true;
            headers = 1;
        } else {
            ogg_stream_clear(&probe);
        }
    }

    // Theora has three header packets; the first was parsed while probing. A gap among them is
    // fatal, unlike one between frames.
    while (headers < 3) {
        int result = ogg_stream_packetout(&mStream, &packet);
        if (result < 0) return false;
        if (result == 1) {
            if (th_decode_headerin(&mInfo, &mComment, &setup, &packet) <= 0) return false;
            ++headers;
            continue;
        }
        if (!NextPage(page)) return false;
        ogg_stream_pagein(&mStream, &page);
    }
    if (mInfo.fps_numerator == 0 || mInfo.fps_denominator == 0 || mInfo.pic_width == 0 ||
        mInfo.pic_height == 0) {
        return false;
    }
    // The decoder allocates its frames from the header's size: bounded as any picture from data.
    if (!platform::Image::IsUsableSize(mInfo.frame_width, mInfo.frame_height)) {
        LogError("Error! A video frame of %ux%u is too large", unsigned(mInfo.frame_width),
                 unsigned(mInfo.frame_height));
        return false;
    }
    mDecoder.reset(th_decode_alloc(&mInfo, setup));
    if (!mDecoder) return false;
    mHasDecoder = true;
    // Builds the colour tables now, so that the first CopyFrame does not have to.
    Tables();
    return true;
}

bool TheoraVideo::NextPacket(ogg_packet& packet) {
    ogg_page page;
    for (;;) {
        // A gap in the data is not an error here: reading goes on until a whole packet comes or
        // the file ends.
        if (ogg_stream_packetout(&mStream, &packet) == 1) return true;
        if (!NextPage(page)) return false;
        ogg_stream_pagein(&mStream, &page);
    }
}

bool TheoraVideo::Advance(float seconds) {
    if (!mFile) return false;
    mAccumulator += seconds;
    if (mAccumulator < mFrameTime) return false;
    // Whole frames of delay are dropped, not caught up: at 0.04 a frame, 0.03 waiting plus 0.10
    // decodes one frame and keeps 0.01. True means a frame was due, even if decoding it failed or
    // the file ended.
    mAccumulator = std::fmod(mAccumulator, mFrameTime);
    DecodeNextFrame();
    return true;
}

void TheoraVideo::DecodeNextFrame() {
    ++mFrameCounter;
    ogg_packet packet;
    if (!NextPacket(packet)) {
        // Without looping the end closes the file, so IsOpen turns false and the last picture can
        // no longer be copied.
        if (!mLoop) {
            ClearDecoder();
            mFile.reset();
            return;
        }
        // Looping rebuilds everything from the first byte, headers included. If that gives no
        // packet the video closes, so an unreadable file is not retried on each frame.
        ClearDecoder();
        std::rewind(mFile.get());
        mFrameCounter = 0;
        if (!ReadHeaders() || !NextPacket(packet)) {
            ClearDecoder();
            mFile.reset();
            return;
        }
    }
    int result = th_decode_packetin(mDecoder.get(), &packet, nullptr);
    if (result < 0) {
        LogMessage("ERROR theora_decode_packetin");
        return;
    }
    // The planes point into the decoder's own memory, which is why ClearDecoder drops mHasPicture
    // together with the decoder.
    if (th_decode_ycbcr_out(mDecoder.get(), mPicture) == 0) mHasPicture = true;
}

void TheoraVideo::CopyFrame(platform::Image& image) const {
    if (!mHasPicture || !mHasDecoder || image.IsEmpty()) return;
    const ColorTables& t = Tables();
    const int width = std::min<int>(image.GetWidth(), int(mInfo.pic_width));
    const int height = std::min<int>(image.GetHeight(), int(mInfo.pic_height));
    // 4:2:0 halves chroma both ways, 4:2:2 only across, 4:4:4 not at all. In 4:2:0 the pixel at
    // column 7, row 5 takes chroma column 3, row 2.
    const int xShift = mInfo.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int yShift = mInfo.pixel_fmt == TH_PF_420 ? 1 : 0;
    const th_img_plane& yPlane = mPicture[0];
    const th_img_plane& cbPlane = mPicture[1];
    const th_img_plane& crPlane = mPicture[2];
    uint32_t* pixels = image.GetPixels();

    for (int row = 0; row < height; ++row) {
        // The visible picture starts at (pic_x, pic_y) inside the larger coded frame.
        const int py = int(mInfo.pic_y) + row;
        if (py >= yPlane.height || (py >> yShift) >= cbPlane.height) break;
        // Strides may be negative; offsets are made in the pointer's width.
        const unsigned char* yRow = yPlane.data + ptrdiff_t(py) * yPlane.stride;
        const unsigned char* cbRow = cbPlane.data + ptrdiff_t(py >> yShift) * cbPlane.stride;
        const unsigned char* crRow = crPlane.data + ptrdiff_t(py >> yShift) * crPlane.stride;
        uint32_t* out = pixels + size_t(row) * image.GetWidth();
        for (int col = 0; col < width; ++col) {
            const int px = int(mInfo.pic_x) + col;
            if (px >= yPlane.width || (px >> xShift) >= cbPlane.width) break;
            const int y = t.yTerm[yRow[px]];
            const int cb = cbRow[px >> xShift];
            const int cr = crRow[px >> xShift];
            const uint32_t r = t.Clamp(y + t.crRed[cr]);
            const uint32_t g = t.Clamp(y - t.cbGreen[cb] - t.crGreen[cr]);
            const uint32_t b = t.Clamp(y + t.cbBlue[cb]);
            out[col] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    image.MarkPixelsChanged();
}

void TheoraVideo::ClearDecoder() {
    mHasPicture = false;
    mDecoder.reset();
    if (mHasStream) ogg_stream_clear(&mStream);
    mHasStream = false;
    if (mHasSync) {
        ogg_sync_clear(&mSync);
        th_comment_clear(&mComment);
        th_info_clear(&mInfo);
    }
    mHasSync = false;
    mHasDecoder = false;
}
