// What the fuzz targets share: a quiet log, headless mode, and a scratch data folder that holds the
// small assets the inputs may name and the input itself when a reader wants a file.
#pragma once

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"
#include "platform/log.h"

namespace fuzz {

// Removed at exit; a crashing run may leave it behind under the temp folder.
class ScratchFolder {
  public:
    ScratchFolder() {
        setenv("BUSTLEWORK_HEADLESS", "1", 1);
        // BUSTLEWORK_FUZZ_LOG=1 keeps the log lines, for looking into one input.
        if (!std::getenv("BUSTLEWORK_FUZZ_LOG")) platform::SetLogCapture([](const std::string&) {});
        mPath = std::filesystem::temp_directory_path() / ("bustlework-fuzz-" + std::to_string(getpid()));
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
        std::filesystem::create_directories(mPath);
        std::filesystem::copy(BUSTLEWORK_FUZZ_ASSETS, mPath, std::filesystem::copy_options::recursive,
                              ignored);
        GetPakInterface()->RemoveAllPakFiles();
        GetPakInterface()->SetDiskRoot(mPath.string());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }

    // Writes the input under the folder and returns its full path.
    std::string Write(const std::string& name, const uint8_t* data, size_t size) const {
        std::filesystem::path path = mPath / name;
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        return path.string();
    }

  private:
    std::filesystem::path mPath;
};

// The process's folder, made at the first call.
inline const ScratchFolder& Scratch() {
    static ScratchFolder folder;
    return folder;
}

// The input as a data file under the given path (backslashes, as the data names it), read by the
// loaders' own document reader; the "root" element, or null when it does not parse.
inline XmlNode LoadInputRoot(const uint8_t* data, size_t size, const std::string& path,
                             pugi::xml_document& document) {
    std::string diskName = path;
    for (char& c : diskName) c = c == '\\' ? '/' : c;
    Scratch().Write(diskName, data, size);
    if (!LoadXmlDocument(path, document)) return XmlNode();
    return document.child("root");
}

}  // namespace fuzz
