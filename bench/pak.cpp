// Mounting a large archive and opening, reading and closing files by path through it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/pak_format.h"
#include "engine/files/pak_interface.h"

namespace {

// Times the archive code on a generated archive of small files. The archive is written to the
// temporary directory on first use, and both benchmarks then share its path. One mounts it into a
// fresh PakInterface in each pass; the other mounts it once in the global interface and cycles
// through a sample of its files.
constexpr int kEntries = 4000;

std::string EntryName(int i) {
    return "img\\level" + std::to_string(i % 40) + "\\part_" + std::to_string(i) + ".png";
}

const std::string& ArchivePath() {
    // The static is initialised once per process, so the archive is built a single time. A failed
    // build leaves an empty path for the rest of the run.
    static const std::string path = [] {
        std::vector<PakSourceFile> files;
        for (int i = 0; i < kEntries; ++i)
            files.push_back({EntryName(i), std::vector<uint8_t>(256 + i % 512, 7), 0});
        std::vector<uint8_t> bytes;
        std::string error;
        if (!BuildPakArchive(files, bytes, error)) return std::string();
        std::string file = (std::filesystem::temp_directory_path() / "bustlework-bench.pak").string();
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // flushed before anyone gets its path.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return file;
    }();
    return path;
}

void MountArchive(benchmark::State& state) {
    const std::string& path = ArchivePath();
    for (auto _ : state) {
        PakInterface pak;
        benchmark::DoNotOptimize(pak.AddPakFile(path));
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(MountArchive);

void OpenReadClose(benchmark::State& state) {
    GetPakInterface()->RemoveAllPakFiles();
    if (!GetPakInterface()->AddPakFile(ArchivePath())) state.SkipWithError("the archive did not mount");
    std::vector<std::string> paths;
    // Every seventh entry, from 0 to 3997, gives 572 paths.
    for (int i = 0; i < kEntries; i += 7) {
        std::string path = EntryName(i);
        // Entries are stored with backslashes but asked for with slashes. The cast matters because
        // tolower is undefined for negative char values.
        for (char& c : path) c = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
        paths.push_back(path);
    }
    // Entries hold 256 to 767 bytes, so one read can take in a whole file.
    char buffer[1024];
    size_t next = 0;
    for (auto _ : state) {
        PakFile* file = OpenPakFile(paths[next].c_str(), "rb");
        benchmark::DoNotOptimize(ReadPakFile(buffer, 1, sizeof(buffer), file));
        ClosePakFile(file);
        next = (next + 1) % paths.size();
    }
    GetPakInterface()->RemoveAllPakFiles();
}
BENCHMARK(OpenReadClose);

}  // namespace
