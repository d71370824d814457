// The pak archive layout: the table reader the engine mounts with, and the writer paktool packs with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t kPakMagic = 0xBAC04AC0;
constexpr uint32_t kPakVersion = 0;
constexpr uint8_t kPakEndOfTable = 0x80;
constexpr size_t kPakMaxNameLength = 255;

// FILETIME: 100 ns units since 1601-01-01 UTC.
uint64_t UnixTimeToFileTime(int64_t seconds, uint32_t nanoseconds);
int64_t FileTimeToUnixSeconds(uint64_t fileTime);

// Turns separators into single backslashes and steps back over "..": "a/b//../c" -> "a\c". Case is
// kept; a "." component and a leading ".." stay.
std::string CollapsePakName(std::string_view name);
// The key a stored name is mounted and looked up under: collapsed and upper-cased. Empty when the
// name names no file inside the archive: it is empty, starts with a separator, climbs out with "..",
// or holds a NUL.
[[nodiscard]] std::string PakEntryKey(std::string_view name);

struct PakTableEntry {
    std::string name;    // as stored: 8-bit text, backslash separators
    uint64_t start = 0;  // offset of the data from the start of the archive
    uint32_t size = 0;
    uint64_t fileTime = 0;
};

enum class PakTableStatus {
    Ok,
    BadMagic,
    BadVersion,
    TruncatedTable,  // the bytes ran out before the end-of-table byte
    DataPastEnd,     // some entries' data does not lie inside the archive
};

struct PakTable {
    PakTableStatus status = PakTableStatus::Ok;
    std::vector<PakTableEntry> entries;  // only entries whose data lies wholly inside the archive
    std::vector<std::string> dropped;    // names of the entries left out
    uint64_t dataStart = 0;
};

// Reads the header and table of an archive held in bytes[0..size). Never reads outside that range.
// BadMagic and BadVersion leave the table empty; the other faults keep every entry that is sound.
[[nodiscard]] PakTable ReadPakTable(const uint8_t* bytes, size_t size);
const char* DescribePakTableStatus(PakTableStatus status);

struct PakSourceFile {
    std::string name;  // stored as given; names longer than kPakMaxNameLength are refused
    std::vector<uint8_t> bytes;
    uint64_t fileTime = 0;
};

// Lays the files out as an archive in the given order; false (with a reason) for a name that cannot be
// stored or a file too large for the format.
[[nodiscard]] bool BuildPakArchive(const std::vector<PakSourceFile>& files, std::vector<uint8_t>& archive,
                                   std::string& error);
