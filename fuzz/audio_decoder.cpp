// Sound files (WAV, Ogg Vorbis with each page checksum set, FLAC) from any bytes, decoded through an
// in-memory byte source both block by block, as music streams, and whole, as effects.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "ogg_pages.h"
#include "platform/audio/audio_decoder.h"

namespace {

class MemorySource : public platform::AudioByteSource {
  public:
    MemorySource(const uint8_t* data, size_t size) : mData(data), mSize(int64_t(size)) {}

    int64_t Read(void* buffer, int64_t bytes) override {
        int64_t count = std::clamp<int64_t>(bytes, 0, mSize - mPos);
        if (count > 0) std::memcpy(buffer, mData + mPos, size_t(count));
        mPos += count;
        return count;
    }
    int64_t Seek(int64_t offset, int whence) override {
        int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? mPos : whence == SEEK_END ? mSize : -1;
        if (base < 0 || offset < -base || offset > mSize - base) return -1;
        mPos = base + offset;
        return mPos;
    }
    int64_t Tell() override { return mPos; }

  private:
    const uint8_t* mData;
    int64_t mSize;
    int64_t mPos = 0;
};

// A stream that plays far longer than any sound of the data still ends the test quickly.
constexpr int64_t kMaxStreamFrames = 1 << 18;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
    fuzz::Scratch();
    std::vector<uint8_t> bytes = fuzz::WithOggChecksums(input, inputSize);
    const uint8_t* data = bytes.data();
    size_t size = bytes.size();
    std::string error;
    platform::AudioDecoder decoder;
    if (!decoder.Open(std::make_unique<MemorySource>(data, size), error)) return 0;
    decoder.Rate();
    std::vector<int16_t> block(2 * 1024);
    int64_t frames = 0;
    while (frames < kMaxStreamFrames) {
        int64_t got = decoder.Read(block.data(), 1024);
        if (got <= 0) break;
        if (got > 1024) std::abort();
        frames += got;
    }
    if (decoder.Rewind()) decoder.Read(block.data(), 1024);

    platform::AudioData whole;
    auto opener = [&](const std::string&) -> std::unique_ptr<platform::AudioByteSource> {
        return std::make_unique<MemorySource>(data, size);
    };
    if (platform::DecodeAudioFile(opener, "input", whole) && whole.samples.size() % 2 != 0) std::abort();
    return 0;
}
