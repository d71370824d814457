// Decoding of PNG and JPEG bytes into images with CPU pixels; safe on the loading threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class Image;

// Null (and a log line naming the file) when the bytes are not an image SDL2_image can read.
std::unique_ptr<Image> DecodeImage(const uint8_t* bytes, size_t size, const std::string& name);

}  // namespace platform
