/*
 * Reads and writes the pak archive layout: magic, version, a table of entries closed by an end
 * flag, then the file contents back to back. The table stores sizes but no offsets, so the reader
 * derives each start by adding up the sizes before it, and the writer must emit contents in table
 * order. Damaged archives are reported through a status, with the entries that still fit kept.
 */
#include "engine/pak_format.h"

#include <limits>

namespace {

// Seconds from 1601, where FILETIME starts, to 1970; FILETIME counts units of 100 nanoseconds.
constexpr int64_t kFileTimeUnixOffsetSeconds = 11644473600LL;
constexpr uint64_t kFileTimeUnitsPerSecond = 10000000ULL;

// Reads little-endian values from a byte range; once a read would pass the end, every later read fails.
class ByteReader {
  public:
    ByteReader(const uint8_t* bytes, size_t size) : mBytes(bytes), mSize(size) {}

    bool Ok() const { return mOk; }
    size_t Position() const { return mPos; }

    uint8_t U8() {
        if (!Has(1)) return 0;
        return mBytes[mPos++];
    }
    uint32_t U32() {
        if (!Has(4)) return 0;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= uint32_t(mBytes[mPos + i]) << (8 * i);
        mPos += 4;
        return value;
    }
    uint64_t U64() {
        if (!Has(8)) return 0;
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value |= uint64_t(mBytes[mPos + i]) << (8 * i);
        mPos += 8;
        return value;
    }
    std::string Text(size_t length) {
        if (!Has(length)) return {};
        std::string text(reinterpret_cast<const char*>(mBytes + mPos), length);
        mPos += length;
        return text;
    }

  private:
    bool Has(size_t count) {
        // Compared with the bytes left rather than as mPos + count, which could wrap. mPos never
        // passes mSize, so the subtraction is sound.
        if (mOk && count <= mSize - mPos) return true;
        mOk = false;
        return false;
    }

    const uint8_t* mBytes;
    size_t mSize;
    size_t mPos = 0;
    bool mOk = true;
};

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

void PutU64(std::vector<uint8_t>& out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

uint64_t UnixTimeToFileTime(int64_t seconds, uint32_t nanoseconds) {
    // Times before 1601 have no unsigned FILETIME and become 0. Unix time 0 becomes
    // 116444736000000000.
    if (seconds < -kFileTimeUnixOffsetSeconds) return 0;
    return uint64_t(seconds + kFileTimeUnixOffsetSeconds) * kFileTimeUnitsPerSecond + nanoseconds / 100;
}

int64_t FileTimeToUnixSeconds(uint64_t fileTime) {
    return int64_t(fileTime / kFileTimeUnitsPerSecond) - kFileTimeUnixOffsetSeconds;
}

PakTable ReadPakTable(const uint8_t* bytes, size_t size) {
    PakTable table;
    ByteReader in(bytes, size);
    // A failed read returns 0, so Ok is checked as well to tell a short file from a real value.
    if (in.U32() != kPakMagic || !in.Ok()) {
        table.status = PakTableStatus::BadMagic;
        return table;
    }
    if (in.U32() != kPakVersion || !in.Ok()) {
        table.status = PakTableStatus::BadVersion;
        return table;
    }

    std::vector<PakTableEntry> listed;
    // 64 bits wide, since the sum of several 32-bit sizes can pass 32 bits.
    uint64_t running = 0;
    for (;;) {
        uint8_t flags = in.U8();
        if (!in.Ok()) break;
        if (flags & kPakEndOfTable) break;
        PakTableEntry entry;
        entry.name = in.Text(in.U8());
        entry.size = in.U32();
        entry.fileTime = in.U64();
        // An entry cut off halfway is discarded, but the complete ones before it stay listed.
        if (!in.Ok()) break;
        // Relative for now, because the data start is known only after the whole table has been
        // read.
        entry.start = running;
        running += entry.size;
        listed.push_back(std::move(entry));
    }
    // A table cut short has no known data start: its entries count as lying at the end of the file.
    table.dataStart = in.Ok() ? in.Position() : size;
    if (!in.Ok()) table.status = PakTableStatus::TruncatedTable;

    for (PakTableEntry& entry : listed) {
        entry.start += table.dataStart;
        // The first test keeps the subtraction from wrapping. With data starting at 60, files of
        // 100 and 50 bytes start at 60 and 160; in a 200-byte archive the second would end at 210
        // and is dropped.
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
            return "not a pak archive (bad magic)";
        case PakTableStatus::BadVersion:
            return "unknown pak version";
        case PakTableStatus::TruncatedTable:
            return "table of contents is truncated";
        case PakTableStatus::DataPastEnd:
            return "file data runs past the end of the archive";
    }
    return "unknown";
}

bool BuildPakArchive(const std::vector<PakSourceFile>& files, std::vector<uint8_t>& archive,
                     std::string& error) {
    // Starts from an empty archive, but a failure further down returns with the part written so
    // far still in it, so the output counts only when the result is true.
    archive.clear();
    PutU32(archive, kPakMagic);
    PutU32(archive, kPakVersion);
    for (const PakSourceFile& file : files) {
        if (file.name.empty() || file.name.size() > kPakMaxNameLength) {
            error = "name cannot be stored: \"" + file.name + "\"";
            return false;
        }
        // The table holds the size in 32 bits.
        if (file.bytes.size() > std::numeric_limits<uint32_t>::max()) {
            error = "file too large: \"" + file.name + "\"";
            return false;
        }
        archive.push_back(0);
        archive.push_back(uint8_t(file.name.size()));
        archive.insert(archive.end(), file.name.begin(), file.name.end());
        PutU32(archive, uint32_t(file.bytes.size()));
        PutU64(archive, file.fileTime);
    }
    archive.push_back(kPakEndOfTable);
    // Same order as the table, or the summed starts would point at the wrong contents.
    for (const PakSourceFile& file : files)
        archive.insert(archive.end(), file.bytes.begin(), file.bytes.end());
    return true;
}
