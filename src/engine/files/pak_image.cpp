/*
 * Turns a data path into decoded pixels by reading the whole file into memory for the platform
 * decoder; loading and the existence check share one extension rule.
 */
#include "engine/files/pak_image.h"

#include <cstdint>
#include <vector>

#include "engine/files/pak_interface.h"
#include "platform/draw/image.h"
#include "platform/draw/image_loader.h"

namespace {

// A dot counts only after the last separator: "a.b\c" has no extension.
bool HasExtension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t separator = path.find_last_of("\\/");
    return dot != std::string::npos && (separator == std::string::npos || dot > separator);
}

bool Opens(const std::string& path) {
    PakFileHandle file(OpenPakFile(path.c_str(), "r"));
    return file != nullptr;
}

std::unique_ptr<platform::Image> DecodeFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholePakFile(path, bytes)) return nullptr;
    return platform::DecodeImage(bytes.data(), bytes.size(), path);
}

}  // namespace

std::unique_ptr<platform::Image> LoadPakImage(const std::string& path) {
    if (path.empty()) return nullptr;
    if (HasExtension(path)) return DecodeFile(path);
    for (const char* extension : {".png", ".jpg"}) {
        // A ".png" that is there but does not decode also moves on to ".jpg".
        if (auto image = DecodeFile(path + extension)) return image;
    }
    return nullptr;
}

// Nothing is decoded here, so true does not promise an image.
bool PakImageExists(const std::string& path) {
    if (path.empty()) return false;
    if (HasExtension(path)) return Opens(path);
    return Opens(path + ".png") || Opens(path + ".jpg");
}
