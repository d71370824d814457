// Images of the data files: read through the archive functions and decoded into CPU pixels.
#pragma once

#include <memory>
#include <string>

namespace platform {
class Image;
}

// A path without an extension tries ".png", then ".jpg". Null when no file decodes; safe on the
// loading threads (the texture is made later, on the main thread, at the first draw).
std::unique_ptr<platform::Image> LoadPakImage(const std::string& path);
// Whether a file that LoadPakImage would try opens, under the same extension rule.
bool PakImageExists(const std::string& path);
