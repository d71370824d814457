/*
 * Converts between byte sequences and numbers or texts, building integers by shifts so the file
 * layout does not depend on the host's byte order. Reads check their range through Take, and the
 * first failure clears mOk for good and moves the offset to the end. A caller can therefore read a
 * whole record and test Ok() once. The writer only appends to mData and has no failure state.
 */
#include "engine/files/byte_io.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Only checks; the caller advances mOffset afterwards. Comparing with Remaining() avoids a sum of
// offset and count that could wrap.
bool ByteReader::Take(size_t count) {
    if (mOk && count <= Remaining()) return true;
    Fail();
    return false;
}

void ByteReader::Fail() {
    mOk = false;
    mOffset = mBytes.size();
}

uint8_t ByteReader::U8() {
    if (!Take(1)) return 0;
    return mBytes[mOffset++];
}

uint16_t ByteReader::U16() {
    if (!Take(2)) return 0;
    uint16_t value = static_cast<uint16_t>(mBytes[mOffset] | (mBytes[mOffset + 1] << 8));
    mOffset += 2;
    return value;
}

uint32_t ByteReader::U32() {
    if (!Take(4)) return 0;
    uint32_t value = 0;
    // Goes from the highest byte down: 78 56 34 12 in the file becomes 0x12345678.
    for (int i = 3; i >= 0; --i) value = (value << 8) | mBytes[mOffset + i];
    mOffset += 4;
    return value;
}

uint64_t ByteReader::U64() {
    uint64_t low = U32();
    uint64_t high = U32();
    // With only 6 bytes left the low half reads well but the high half fails, so the result is 0
    // rather than half a number.
    return mOk ? low | (high << 32) : 0;
}

std::string ByteReader::Text(size_t length) {
    if (!Take(length)) return {};
    std::string text(reinterpret_cast<const char*>(mBytes.data() + mOffset), length);
    mOffset += length;
    return text;
}

float ByteReader::F32() {
    return std::bit_cast<float>(U32());
}

void ByteReader::Bytes(std::span<uint8_t> out) {
    if (!Take(out.size())) {
        std::fill(out.begin(), out.end(), 0);
        return;
    }
    std::memcpy(out.data(), mBytes.data() + mOffset, out.size());
    mOffset += out.size();
}

std::string ByteReader::FixedString(size_t size) {
    if (!Take(size)) return {};
    const char* start = reinterpret_cast<const char*>(mBytes.data() + mOffset);
    size_t length = 0;
    while (length < size && start[length] != '\0') ++length;
    mOffset += size;
    return std::string(start, length);
}

std::u16string ByteReader::FixedU16String(size_t units) {
    // Dividing here keeps units * 2 below from wrapping for a huge count.
    if (units > Remaining() / 2) {
        Fail();
        return {};
    }
    if (!Take(units * 2)) return {};
    std::u16string text;
    for (size_t i = 0; i < units; ++i) {
        char16_t unit = static_cast<char16_t>(mBytes[mOffset + 2 * i] | (mBytes[mOffset + 2 * i + 1] << 8));
        if (unit == 0) break;
        text.push_back(unit);
    }
    mOffset += units * 2;
    return text;
}

void ByteReader::Skip(size_t count) {
    if (Take(count)) mOffset += count;
}

// The end itself is a valid target. A reader that has already failed cannot be revived by seeking
// back.
bool ByteReader::Seek(size_t offset) {
    if (!mOk || offset > mBytes.size()) {
        Fail();
        return false;
    }
    mOffset = offset;
    return true;
}

void ByteWriter::U16(uint16_t value) {
    mData.push_back(static_cast<uint8_t>(value));
    mData.push_back(static_cast<uint8_t>(value >> 8));
}

void ByteWriter::U32(uint32_t value) {
    for (int i = 0; i < 4; ++i) mData.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void ByteWriter::U64(uint64_t value) {
    U32(static_cast<uint32_t>(value));
    U32(static_cast<uint32_t>(value >> 32));
}

void ByteWriter::F32(float value) {
    U32(std::bit_cast<uint32_t>(value));
}

void ByteWriter::FixedString(std::string_view text, size_t size) {
    // Without this, size - 1 below would wrap. With size 4, "ab" is followed by two zeros and
    // "abcd" is stored as "abc" and one zero.
    if (size == 0) return;
    size_t length = std::min(text.size(), size - 1);
    mData.insert(mData.end(), text.begin(), text.begin() + length);
    Zeros(size - length);
}

void ByteWriter::FixedU16String(std::u16string_view text, size_t units) {
    if (units == 0) return;
    size_t length = std::min(text.size(), units - 1);
    for (size_t i = 0; i < length; ++i) U16(text[i]);
    Zeros((units - length) * 2);
}
