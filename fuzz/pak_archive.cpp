// An archive mounted from any bytes, then every entry it lists opened and read through the file
// functions the loaders use: reads stay inside the entry and give its bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/files/pak_format.h"
#include "engine/files/pak_interface.h"
#include "fuzz_support.h"

namespace {

// With expected, the entry's bytes; without, the name may open another entry or a disk file (a NUL
// cuts it short), and only the bounds are checked, by the sanitizer.
void ReadEntry(const std::string& name, const uint8_t* expected, size_t size, size_t archiveSize) {
    PakFileHandle file(OpenPakFile(name.c_str(), "rb"));
    if (!file) return;
    std::vector<uint8_t> bytes(archiveSize + 16);
    size_t got = ReadPakFile(bytes.data(), 1, bytes.size(), file.get());
    if (expected &&
        (got != size || std::memcmp(bytes.data(), expected, size) != 0 || !PakFileEof(file.get())))
        std::abort();

    // What the name opened, which is the entry only with expected.
    if (SeekPakFile(file.get(), 0, SEEK_END) != 0) std::abort();
    long length = TellPakFile(file.get());
    if (expected && length != long(size)) std::abort();
    if (SeekPakFile(file.get(), -3, SEEK_CUR) != 0) std::abort();
    if (ReadPakFile(bytes.data(), 3, 7, file.get()) > 1) std::abort();
    if (SeekPakFile(file.get(), length * 2 + 1, SEEK_SET) != 0) std::abort();
    if (ReadPakFile(bytes.data(), 1, 1, file.get()) != 0) std::abort();
    if (SeekPakFile(file.get(), 0, SEEK_SET) != 0) std::abort();
    for (size_t units = 0; units <= size && GetPakChar16(file.get()) != 0xFFFF; ++units) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder& scratch = fuzz::Scratch();
    std::string path = scratch.Write("input.pak", data, size);
    GetPakInterface()->RemoveAllPakFiles();
    if (!GetPakInterface()->AddPakFile(path)) return 0;

    // Each entry opens by its own name, the last of one key winning; a name that mounts nowhere may
    // still open a disk file or another entry, and is only read.
    PakTable table = ReadPakTable(data, size);
    std::map<std::string, const PakTableEntry*> mounted;
    for (const PakTableEntry& entry : table.entries) {
        std::string key = PakEntryKey(entry.name);
        if (!key.empty()) mounted[key] = &entry;
    }
    for (const PakTableEntry& entry : table.entries) {
        std::string key = PakEntryKey(entry.name);
        if (key.empty()) {
            ReadEntry(entry.name, nullptr, entry.size, size);
            continue;
        }
        if (NormalisePakPath(entry.name) != key) std::abort();  // mounted under a key no lookup finds
        const PakTableEntry* winner = mounted[key];
        ReadEntry(entry.name, data + winner->start, winner->size, size);
    }
    for (const char* pattern : {"*", "*.*", "CFG\\*.XML", "IMG\\*", "A*"}) {
        for (const PakFindResult& found : FindPakFiles(pattern)) {
            if (found.name.find('\\') != std::string::npos) std::abort();
        }
    }
    GetPakInterface()->RemoveAllPakFiles();
    return 0;
}
