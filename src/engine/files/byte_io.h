// Bounded little-endian reading and writing of the game's fixed-layout binary files
// (settings, profiles, frame animations): a reader never reads past its span.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> bytes) : mBytes(bytes) {}

    // Each read past the end gives zero or an empty text and clears Ok().
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    uint64_t U64();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32();
    void Bytes(std::span<uint8_t> out);
    // `length` bytes as they are, NULs included.
    std::string Text(size_t length);
    // An 8-bit text in a field of `size` bytes: stops at the first NUL, always consumes the field.
    std::string FixedString(size_t size);
    // A UTF-16LE text in a field of `units` code units, read the same way.
    std::u16string FixedU16String(size_t units);
    void Skip(size_t count);
    bool Seek(size_t offset);

    bool Ok() const { return mOk; }
    size_t Offset() const { return mOffset; }
    size_t Size() const { return mBytes.size(); }
    size_t Remaining() const { return mBytes.size() - mOffset; }

  private:
    bool Take(size_t count);
    void Fail();

    std::span<const uint8_t> mBytes;
    size_t mOffset = 0;
    bool mOk = true;
};

class ByteWriter {
  public:
    void U8(uint8_t value) { mData.push_back(value); }
    void U16(uint16_t value);
    void U32(uint32_t value);
    void U64(uint64_t value);
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void F32(float value);
    void Bytes(std::span<const uint8_t> bytes) { mData.insert(mData.end(), bytes.begin(), bytes.end()); }
    void Text(std::string_view text) { mData.insert(mData.end(), text.begin(), text.end()); }
    void Zeros(size_t count) { mData.insert(mData.end(), count, 0); }
    // Fixed fields always end with a NUL: a text is cut to size - 1 bytes (units - 1 code units).
    void FixedString(std::string_view text, size_t size);
    void FixedU16String(std::u16string_view text, size_t units);

    size_t Size() const { return mData.size(); }
    const std::vector<uint8_t>& Data() const { return mData; }
    std::vector<uint8_t> Take() { return std::move(mData); }

  private:
    std::vector<uint8_t> mData;
};
