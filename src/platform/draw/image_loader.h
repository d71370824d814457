// Decoding of PNG and JPEG bytes into images with CPU pixels, and PNG encoding; safe on the loading
// threads. Only these two formats are read, told apart by their signature, whatever the file's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Image;

// Null (and one log line naming the file) when the bytes are neither a whole PNG nor a whole JPEG, or
// when the size their header declares is past Image::IsUsableSize; that is checked before any pixel
// memory is taken.
[[nodiscard]] std::unique_ptr<Image> DecodeImage(const uint8_t* bytes, size_t size, const std::string& name);

// The image as an 8-bit RGBA PNG; empty (and a log line) for an empty image or an encoder failure.
[[nodiscard]] std::vector<uint8_t> EncodePng(const Image& image);

}  // namespace platform
