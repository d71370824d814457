// Writes the demo video: 75x45 pictures (an odd size, at offset 3,2 inside an 80x48 frame) at 25 frames
// per second. Every picture's bottom half shows red, green and blue thirds; the top half is a grey whose
// level grows with the frame number, so frames can be told apart, with a yellow 7x6 corner mark.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

namespace {

// Theora needs frame sides that are multiples of 16. The picture has to fit inside at its offset:
// 3 + 75 = 78 of 80 columns, 2 + 45 = 47 of 48 rows.
constexpr int kFrameWidth = 80, kFrameHeight = 48;
constexpr int kPicWidth = 75, kPicHeight = 45;
constexpr int kPicX = 3, kPicY = 2;
// With 12 frames the grey level runs from 40 to 40 + 11 * 15 = 205, so it stays within a byte; a
// much longer run would pass 255.
constexpr int kFrames = 12;

struct Rgb {
    int r, g, b;
};

// x and y are picture coordinates.
Rgb DemoPixel(int frame, int x, int y) {
    // Tested first because the mark lies over the grey half.
    if (x < 7 && y < 6) return {230, 220, 40};
    // Integer division puts the split at row 22, so the grey has 22 rows and the colours 23.
    if (y < kPicHeight / 2) {
        int level = 40 + frame * 15;
        return {level, level, level};
    }
    if (x < kPicWidth / 3) return {220, 30, 30};
    if (x < 2 * kPicWidth / 3) return {30, 200, 40};
    return {30, 40, 220};
}

// The frame around the picture repeats its edges.
Rgb FramePixel(int frame, int x, int y) {
    // Clamping maps frame column 0 to picture column 0 (from -3) and column 79 to 74 (from 76).
    return DemoPixel(frame, std::clamp(x - kPicX, 0, kPicWidth - 1),
                     std::clamp(y - kPicY, 0, kPicHeight - 1));
}

unsigned char ToByte(double v) {
    // Clamps before rounding to nearest, since converting an out-of-range double to a byte is
    // undefined.
    return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v + 0.5);
}

// Without flush, only pages libogg considers full come out and the rest stays queued; with flush,
// everything queued is forced out. Each page points into the stream's own buffers, so it is
// written before the next call. Returns false on a short write.
bool WritePages(ogg_stream_state& stream, FILE* out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        if (std::fwrite(page.header, 1, page.header_len, out) != size_t(page.header_len)) return false;
        if (std::fwrite(page.body, 1, page.body_len, out) != size_t(page.body_len)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: videogen OUTPUT.ogv\n");
        return 2;
    }
    FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::fprintf(stderr, "videogen: cannot write %s\n", argv[1]);
        return 1;
    }

    th_info info;
    th_info_init(&info);
    info.frame_width = kFrameWidth;
    info.frame_height = kFrameHeight;
    info.pic_width = kPicWidth;
    info.pic_height = kPicHeight;
    info.pic_x = kPicX;
    info.pic_y = kPicY;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    // A zero bitrate makes the encoder go by quality, where 63 is the top of the scale.
    info.target_bitrate = 0;
    info.quality = 63;
    info.fps_numerator = 25;
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!encoder) {
        std::fprintf(stderr, "videogen: the encoder refused its settings\n");
        return 1;
    }

    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x42570001);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool first = true;
    // All header packets must be drawn before the first frame goes in.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        if (first) WritePages(stream, out, true);  // the first header has a page of its own
        first = false;
    }
    // Ends the page after the remaining headers, so video data starts on a fresh one.
    WritePages(stream, out, true);
    th_comment_clear(&comment);

    std::vector<unsigned char> yPlane(kFrameWidth * kFrameHeight);
    std::vector<unsigned char> cbPlane(kFrameWidth * kFrameHeight / 4), crPlane(cbPlane.size());
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int y = 0; y < kFrameHeight; ++y) {
            for (int x = 0; x < kFrameWidth; ++x) {
                Rgb c = FramePixel(frame, x, y);
                // Scales to video range: black gives 16, white 235. The red third (220, 30, 30)
                // gives Y 91, Cb 100, Cr 211.
                yPlane[y * kFrameWidth + x] =
                    ToByte(16 + (65.738 * c.r + 129.057 * c.g + 25.064 * c.b) / 256);
                // Each 2x2 block takes its chroma from its top-left pixel, without averaging.
                if (x % 2 == 0 && y % 2 == 0) {
                    int i = (y / 2) * (kFrameWidth / 2) + x / 2;
                    cbPlane[i] = ToByte(128 + (-37.945 * c.r - 74.494 * c.g + 112.439 * c.b) / 256);
                    crPlane[i] = ToByte(128 + (112.439 * c.r - 94.154 * c.g - 18.285 * c.b) / 256);
                }
            }
        }
        th_ycbcr_buffer buffer;
        buffer[0] = {kFrameWidth, kFrameHeight, kFrameWidth, yPlane.data()};
        buffer[1] = {kFrameWidth / 2, kFrameHeight / 2, kFrameWidth / 2, cbPlane.data()};
        buffer[2] = {kFrameWidth / 2, kFrameHeight / 2, kFrameWidth / 2, crPlane.data()};
        if (th_encode_ycbcr_in(encoder, buffer) != 0) {
            std::fprintf(stderr, "videogen: the encoder refused frame %d\n", frame);
            return 1;
        }
        // The flag on the last frame lets the encoder mark its final packet as end of stream.
        while (th_encode_packetout(encoder, frame == kFrames - 1, &packet) > 0) {
            ogg_stream_packetin(&stream, &packet);
        }
        WritePages(stream, out, false);
    }
    bool written = WritePages(stream, out, true);
    ogg_stream_clear(&stream);
    th_encode_free(encoder);
    // fclose comes first in the test so the file is closed either way; it also reports errors from
    // data still buffered.
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "videogen: writing %s failed\n", argv[1]);
        return 1;
    }
    return 0;
}
