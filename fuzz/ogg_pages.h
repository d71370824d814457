// Ogg pages carry a checksum, so nearly every mutation of an Ogg file is a page the reader drops.
// The targets that read Ogg set the checksum of each whole page in their copy of the input first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <ogg/ogg.h>

namespace fuzz {

inline std::vector<uint8_t> WithOggChecksums(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    constexpr size_t kHeader = 27;
    size_t at = 0;
    while (at + kHeader <= bytes.size()) {
        if (std::memcmp(&bytes[at], "OggS", 4) != 0) {
            ++at;
            continue;
        }
        size_t segments = bytes[at + 26];
        size_t headerSize = kHeader + segments;
        if (at + headerSize > bytes.size()) break;
        size_t bodySize = 0;
        for (size_t i = 0; i < segments; ++i) bodySize += bytes[at + kHeader + i];
        if (at + headerSize + bodySize > bytes.size()) break;
        ogg_page page{&bytes[at], long(headerSize), &bytes[at + headerSize], long(bodySize)};
        ogg_page_checksum_set(&page);
        at += headerSize + bodySize;
    }
    return bytes;
}

}  // namespace fuzz
