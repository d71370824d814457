// The archive table reader on any bytes: every entry it keeps lies inside the archive, and a sound
// table written again reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/files/pak_format.h"

namespace {

// The start offset is left out of the comparison, so a rewritten archive may place its data
// elsewhere and still match. Order counts.
bool SameEntries(const std::vector<PakTableEntry>& a, const std::vector<PakTableEntry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].size != b[i].size || a[i].fileTime != b[i].fileTime) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PakTable table = ReadPakTable(data, size);
    DescribePakTableStatus(table.status);
    for (const PakTableEntry& entry : table.entries) {
        // Start is checked first, so the subtraction cannot wrap, while start + size could
        // overflow and pass. In an archive of 100 bytes with start 90, a size of 10 passes and 11
        // aborts.
        if (entry.start > size || entry.size > size - entry.start) std::abort();
    }
    if (table.status != PakTableStatus::Ok) return 0;

    std::vector<PakSourceFile> files;
    for (const PakTableEntry& entry : table.entries) {
        files.push_back({entry.name,
                         std::vector<uint8_t>(data + entry.start, data + entry.start + entry.size),
                         entry.fileTime});
    }
    std::vector<uint8_t> archive;
    std::string error;
    // A refusal to build is no failure; only an archive that was built has to read back.
    if (!BuildPakArchive(files, archive, error)) return 0;
    PakTable again = ReadPakTable(archive.data(), archive.size());
    if (again.status != PakTableStatus::Ok || !SameEntries(table.entries, again.entries)) std::abort();
    return 0;
}
