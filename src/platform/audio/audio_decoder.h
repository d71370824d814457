// Sound files (WAV, Ogg Vorbis, FLAC) decoded through a byte source into 16-bit stereo frames:
// effects whole, music a block at a time while it plays.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Where the decoder reads its bytes; the engine hands in one backed by its archives.
class AudioByteSource {
  public:
    virtual ~AudioByteSource() = default;
    virtual int64_t Read(void* buffer, int64_t bytes) = 0;  // bytes read, 0 at the end
    virtual int64_t Seek(int64_t offset, int whence) = 0;  // SEEK_SET, SEEK_CUR, SEEK_END; new position or -1
    virtual int64_t Tell() = 0;
};

// Null when the file cannot be opened.
using AudioFileOpener = std::function<std::unique_ptr<AudioByteSource>(const std::string& path)>;

std::unique_ptr<AudioByteSource> OpenDiskAudioFile(const std::string& path);

// Interleaved stereo; a mono file has its channel on both sides.
struct AudioData {
    int rate = 0;
    std::vector<int16_t> samples;
    size_t Frames() const { return samples.size() / 2; }
};

class AudioDecoder {
  public:
    static constexpr int64_t kMaxWholeFrames = 44100 * 180;  // longest effect decoded whole

    AudioDecoder();
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // False, with the reason in error, when the bytes are no sound file this decoder reads.
    bool Open(std::unique_ptr<AudioByteSource> source, std::string& error);
    int Rate() const;
    // Up to frames stereo frames into out; 0 at the end or on a decoding error.
    int64_t Read(int16_t* out, int64_t frames);
    bool Rewind();

  private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

// Decodes a whole file; false, with one log line, when it is missing or not a sound file.
bool DecodeAudioFile(const AudioFileOpener& opener, const std::string& path, AudioData& data);

}  // namespace platform
