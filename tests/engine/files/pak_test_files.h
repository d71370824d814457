// Small archives and files for the pak tests, written with the engine's own archive writer.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/files/pak_format.h"

// Builds pak archives in memory and moves bytes and text between tests and disk, in binary mode so
// that zero bytes and line ends keep their values. When BuildPakArchive fails, MakePakBytes drops
// the error text and hands back an empty vector.
inline std::vector<uint8_t> MakePakBytes(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<PakSourceFile> sources;
    for (const auto& [name, text] : files) {
        sources.push_back({name, std::vector<uint8_t>(text.begin(), text.end()), 0});
    }
    std::vector<uint8_t> archive;
    std::string error;
    if (!BuildPakArchive(sources, archive, error)) return {};
    return archive;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // Creates the parent folders first, so a test can write a nested path such as in/a/z/deep.bin
    // in one call.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::string ReadText(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
