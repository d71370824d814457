/*
 * Decodes sound through libsndfile, which reaches its bytes only by five callbacks that forward to
 * the AudioByteSource passed as their user pointer. Open installs an Impl once the file has passed
 * its checks, Read brings any channel count to stereo, and DecodeAudioFile repeats Read until the
 * sound ends or a length cap is reached. The decoder owns its source while the library handle is
 * open, and successive reads advance one position that Rewind resets.
 */
#include "platform/audio/audio_decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>

#include "platform/log.h"

namespace platform {

namespace {

constexpr int kMinRate = 1000;
constexpr int kMaxRate = 192000;
constexpr int kMaxChannels = 16;
constexpr int64_t kBlockFrames = 2048;

class DiskSource : public AudioByteSource {
  public:
    explicit DiskSource(std::FILE* file) : mFile(file) {}
    ~DiskSource() override { std::fclose(mFile); }
    int64_t Read(void* buffer, int64_t bytes) override {
        return bytes <= 0 ? 0 : int64_t(std::fread(buffer, 1, size_t(bytes), mFile));
    }
    int64_t Seek(int64_t offset, int whence) override {
        if (std::fseek(mFile, long(offset), whence) != 0) return -1;
        return std::ftell(mFile);
    }
    int64_t Tell() override { return std::ftell(mFile); }

  private:
    std::FILE* mFile;
};

// Measures by seeking to the end, so the old position is noted first and put back; otherwise the
// library's next read would start at the end of the data.
sf_count_t SourceLength(void* user) {
    auto* source = static_cast<AudioByteSource*>(user);
    int64_t here = source->Tell();
    int64_t end = source->Seek(0, SEEK_END);
    source->Seek(here, SEEK_SET);
    return end;
}

sf_count_t SourceSeek(sf_count_t offset, int whence, void* user) {
    return static_cast<AudioByteSource*>(user)->Seek(offset, whence);
}

sf_count_t SourceRead(void* buffer, sf_count_t count, void* user) {
    return static_cast<AudioByteSource*>(user)->Read(buffer, count);
}

// The callback table has a write entry, but files are opened with SFM_READ, so this reports
// nothing written.
sf_count_t SourceWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t SourceTell(void* user) {
    return static_cast<AudioByteSource*>(user)->Tell();
}

SF_VIRTUAL_IO gSourceIo = {SourceLength, SourceSeek, SourceRead, SourceWrite, SourceTell};

}  // namespace

std::unique_ptr<AudioByteSource> OpenDiskAudioFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    return std::make_unique<DiskSource>(file);
}

struct AudioDecoder::Impl {
    std::unique_ptr<AudioByteSource> source;
    SNDFILE* file = nullptr;
    SF_INFO info{};
    std::vector<int16_t> block;

    // The destructor body runs before the members are destroyed, so source is still there while
    // sf_close runs.
    ~Impl() {
        if (file) sf_close(file);
    }
};

AudioDecoder::AudioDecoder() = default;
AudioDecoder::~AudioDecoder() = default;

bool AudioDecoder::Open(std::unique_ptr<AudioByteSource> source, std::string& error) {
    mImpl.reset();
    if (!source) {
        error = "file not found";
        return false;
    }
    auto impl = std::make_unique<Impl>();
    impl->source = std::move(source);
    impl->file = sf_open_virtual(&gSourceIo, SFM_READ, &impl->info, impl->source.get());
    if (!impl->file) {
        error = sf_strerror(nullptr);
        return false;
    }
    const SF_INFO& info = impl->info;
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < kMinRate ||
        info.samplerate > kMaxRate) {
        error = "unsupported channel count or sample rate";
        return false;
    }
    // Sized in the file's own channel count, which the check above bounds: six channels need 2048
    // * 6 = 12288 values.
    impl->block.resize(size_t(kBlockFrames * info.channels));
    mImpl = std::move(impl);
    return true;
}

int AudioDecoder::Rate() const {
    return mImpl ? mImpl->info.samplerate : 0;
}

// Keeps the first two channels and doubles a mono one; out must hold 2 * frames values. A request
// for 5000 frames passes through the block as 2048, 2048 and 904, and a short read ends the loop
// early.
int64_t AudioDecoder::Read(int16_t* out, int64_t frames) {
    if (!mImpl) return 0;
    const int channels = mImpl->info.channels;
    int64_t done = 0;
    while (done < frames) {
        int64_t want = std::min(frames - done, kBlockFrames);
        sf_count_t got = sf_readf_short(mImpl->file, mImpl->block.data(), want);
        if (got <= 0) break;
        const int16_t* in = mImpl->block.data();
        for (sf_count_t i = 0; i < got; ++i, in += channels) {
            out[2 * (done + i)] = in[0];
            out[2 * (done + i) + 1] = channels > 1 ? in[1] : in[0];
        }
        done += got;
        if (got < want) break;
    }
    return done;
}

bool AudioDecoder::Rewind() {
    return mImpl && sf_seek(mImpl->file, 0, SEEK_SET) == 0;
}

bool DecodeAudioFile(const AudioFileOpener& opener, const std::string& path, AudioData& data) {
    // Cleared first, so a failed load leaves no samples of an earlier file behind.
    data = AudioData();
    AudioDecoder decoder;
    std::string error;
    if (!decoder.Open(opener ? opener(path) : nullptr, error)) {
        LogLine("sound file \"" + path + "\": " + error);
        return false;
    }
    std::vector<int16_t> samples;
    std::vector<int16_t> block(size_t(2 * kBlockFrames));
    int64_t frames = 0;
    // The cap is 7938000 frames whatever the rate. A longer file is cut there and still succeeds:
    // after 3875 full blocks the last request is for 2000 frames.
    while (frames < AudioDecoder::kMaxWholeFrames) {
        int64_t got =
            decoder.Read(block.data(), std::min(kBlockFrames, AudioDecoder::kMaxWholeFrames - frames));
        if (got <= 0) break;
        samples.insert(samples.end(), block.begin(), block.begin() + 2 * got);
        frames += got;
    }
    if (frames == 0) {
        LogLine("sound file \"" + path + "\": no sound in it");
        return false;
    }
    data.rate = decoder.Rate();
    data.samples = std::move(samples);
    return true;
}

}  // namespace platform
