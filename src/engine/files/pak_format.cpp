/*
 * Reads and builds archives laid out as a magic, a version, a table of entries, an end flag and
 * then the file contents back to back in table order. Entries do not store their position, so
 * ReadPakTable adds up the sizes and shifts them by the data start once the table's end is known.
 * PakEntryKey builds on CollapsePakName to bring different spellings of a name to one key. Two
 * further functions convert between Unix and file times.
 */
#include "engine/files/pak_format.h"

#include "engine/files/byte_io.h"

#include <cctype>
#include <limits>

namespace {

// Seconds from the start of 1601, where file times begin, to the start of 1970. File times count
// in steps of 100 ns.
constexpr int64_t kFileTimeUnixOffsetSeconds = 11644473600LL;
constexpr uint64_t kFileTimeUnitsPerSecond = 10000000ULL;

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Whether name[i] starts a ".." component that follows a separator.
bool IsStepBack(std::string_view name, size_t i) {
    // A ".." at the very start has nothing to step back over and does not count, nor does a name
    // such as "..b" after a separator.
    return i > 0 && IsSeparator(name[i - 1]) && name.substr(i, 2) == ".." &&
           (i + 2 == name.size() || IsSeparator(name[i + 2]));
}

}  // namespace

// Makes each run of separators one backslash and resolves ".." against the component before it.
// For "a/b/../c", out is "a\b\" when ".." is met, is cut to "a\", the next separator is swallowed,
// and the result is "a\c".
std::string CollapsePakName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    bool afterSeparator = false;  // the last character taken was a separator, or ".." just stepped back
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (IsSeparator(c)) {
            if (!afterSeparator) out += '\\';
            afterSeparator = true;
            continue;
        }
        if (IsStepBack(name, i)) {
            size_t end = out.size();
            if (end > 0 && out[end - 1] == '\\') --end;
            size_t cut = end == 0 ? std::string::npos : out.rfind('\\', end - 1);
            size_t begin = cut == std::string::npos ? 0 : cut + 1;
            std::string_view component = std::string_view(out).substr(begin, end - begin);
            // With nothing to remove, or only another "..", the dots are copied as text, so
            // "../../a" becomes "..\..\a" and PakEntryKey can see that it climbs out.
            if (!component.empty() && component != "..") {
                out.resize(begin);
                afterSeparator = true;
                ++i;
                continue;
            }
        }
        out += c;
        afterSeparator = false;
    }
    return out;
}

// An empty key means the name is unusable: it is empty, holds a NUL, starts with a separator or
// climbs above the root. The test needs the collapsed form, as "a/../../b" shows its leading ".."
// only as "..\b". Otherwise "img/icon.png" gives "IMG\ICON.PNG".
std::string PakEntryKey(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) return {};
    std::string key = CollapsePakName(name);
    if (key.empty() || key[0] == '\\' || key == ".." || key.starts_with("..\\")) return {};
    // The cast matters because toupper is undefined for negative char values.
    for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// Times before 1601 give 0, and nanoseconds are cut to whole steps: 0 s and 250 ns give
// 116444736000000002.
uint64_t UnixTimeToFileTime(int64_t seconds, uint32_t nanoseconds) {
    if (seconds < -kFileTimeUnixOffsetSeconds) return 0;
    return uint64_t(seconds + kFileTimeUnixOffsetSeconds) * kFileTimeUnitsPerSecond + nanoseconds / 100;
}

int64_t FileTimeToUnixSeconds(uint64_t fileTime) {
    return int64_t(fileTime / kFileTimeUnitsPerSecond) - kFileTimeUnixOffsetSeconds;
}

PakTable ReadPakTable(const uint8_t* bytes, size_t size) {
    PakTable table;
    ByteReader in(std::span<const uint8_t>(bytes, size));
    if (in.U32() != kPakMagic || !in.Ok()) {
        table.status = PakTableStatus::BadMagic;
        return table;
    }
    if (in.U32() != kPakVersion || !in.Ok()) {
        table.status = PakTableStatus::BadVersion;
        return table;
    }

    std::vector<PakTableEntry> listed;
    uint64_t running = 0;
    for (;;) {
        uint8_t flags = in.U8();
        if (!in.Ok()) break;
        if (flags & kPakEndOfTable) break;
        PakTableEntry entry;
        entry.name = in.Text(in.U8());
        entry.size = in.U32();
        entry.fileTime = in.U64();
        if (!in.Ok()) break;
        // Relative to the data start for now: sizes 10 and 20 give starts 0 and 10, which become
        // 50 and 60 when the data begins at 50. The 64-bit sum keeps large 32-bit sizes from
        // wrapping.
        entry.start = running;
        running += entry.size;
        listed.push_back(std::move(entry));
    }
    // A table cut short has no known data start: its entries count as lying at the end of the file.
    table.dataStart = in.Ok() ? in.Offset() : size;
    if (!in.Ok()) table.status = PakTableStatus::TruncatedTable;

    for (PakTableEntry& entry : listed) {
        entry.start += table.dataStart;
        // The first test keeps size - entry.start from wrapping. An empty file lying exactly at
        // the end is kept.
        if (entry.start <= size && entry.size <= size - entry.start) {
            table.entries.push_back(std::move(entry));
        } else {
            table.dropped.push_back(std::move(entry.name));
        }
    }
    // A truncated table keeps its own status even when entries were dropped as well.
    if (!table.dropped.empty() && table.status == PakTableStatus::Ok)
        table.status = PakTableStatus::DataPastEnd;
    return table;
}

const char* DescribePakTableStatus(PakTableStatus status) {
    switch (status) {
        case PakTableStatus::Ok:
            return "ok";
        case PakTableStatus::BadMagic:
            return "Invalid File or Invalid Password.";
        case PakTableStatus::BadVersion:
            return "Invalid Version or Invalid Password.";
        case PakTableStatus::TruncatedTable:
            return "table of contents is truncated";
        case PakTableStatus::DataPastEnd:
            return "file data runs past the end of the archive";
    }
    return "unknown";
}

// The archive is assigned only on success; on failure only the error text changes. Contents must
// follow in the order of the table, because readers derive each position from the sizes before it.
bool BuildPakArchive(const std::vector<PakSourceFile>& files, std::vector<uint8_t>& archive,
                     std::string& error) {
    ByteWriter out;
    out.U32(kPakMagic);
    out.U32(kPakVersion);
    for (const PakSourceFile& file : files) {
        if (file.name.empty() || file.name.size() > kPakMaxNameLength) {
            error = "name cannot be stored: \"" + file.name + "\"";
            return false;
        }
        if (file.bytes.size() > std::numeric_limits<uint32_t>::max()) {
            error = "file too large: \"" + file.name + "\"";
            return false;
        }
        out.U8(0);
        out.U8(uint8_t(file.name.size()));
        out.Text(file.name);
        out.U32(uint32_t(file.bytes.size()));
        out.U64(file.fileTime);
    }
    out.U8(kPakEndOfTable);
    for (const PakSourceFile& file : files) out.Bytes(file.bytes);
    archive = out.Take();
    return true;
}
