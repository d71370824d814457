/*
 * Serves data files from memory-mapped pak archives, with the disk under a root folder as
 * fall-back. Mounting reads an archive's table and merges its entries into one ordered map under
 * normalised keys; opening looks a path up there, then resolves it on the disk one component at a
 * time. Either way the caller gets a PakFile, and the reading methods branch on whether it holds a
 * disk stream or a pointer into a mapping. The mappings must outlive the entries and open files
 * that point into them.
 */
#include "engine/files/pak_interface.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <system_error>
#include <utility>

#include "engine/files/pak_format.h"
#include "platform/log.h"

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using DiskFile = std::unique_ptr<FILE, FileCloser>;

}  // namespace

// One of two kinds. With disk set, the stream keeps its own position and the other fields go
// unused. Without it, data points into a mapping this struct does not own, and 0 <= pos <= size
// holds, which Read relies on.
struct PakFile {
    const uint8_t* data = nullptr;  // archive file: its bytes inside the mapping
    int64_t size = 0;
    int64_t pos = 0;
    DiskFile disk;  // disk file
};

namespace {

// A file descriptor, closed when it goes.
class ScopedFd {
  public:
    explicit ScopedFd(int fd) : mFd(fd) {}
    ~ScopedFd() {
        if (mFd >= 0) close(mFd);
    }
    // A copy would close the same descriptor twice.
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    int Get() const { return mFd; }

  private:
    int mFd;
};

// A read-only view of a whole archive, unmapped when it goes; an empty archive has no view.
class MappedArchive {
  public:
    MappedArchive(const uint8_t* base, size_t size) : mBase(base), mSize(size) {}
    ~MappedArchive() {
        if (mBase != nullptr) munmap(const_cast<uint8_t*>(mBase), mSize);
    }
    MappedArchive(const MappedArchive&) = delete;
    MappedArchive& operator=(const MappedArchive&) = delete;
    const uint8_t* Base() const { return mBase; }
    size_t Size() const { return mSize; }

  private:
    const uint8_t* mBase;
    size_t mSize;
};

// One mounted file; archive is borrowed from Impl::archives. The name keeps its given spelling for
// Find to report, while the map key is upper-cased.
struct PakEntry {
    const MappedArchive* archive = nullptr;
    std::string name;
    uint64_t start = 0;
    uint64_t size = 0;
    uint64_t fileTime = 0;
};

std::string Upper(std::string text) {
    // The cast matters: toupper is undefined for negative values, which bytes above 127 become
    // where char is signed.
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Compares the whole mode, so "RB" counts but "r+" does not: the mappings are read-only.
bool IsArchiveMode(const char* mode) {
    std::string lower;
    for (const char* c = mode; *c != 0; ++c) lower += char(std::tolower(static_cast<unsigned char>(*c)));
    return lower == "r" || lower == "rb" || lower == "rt";
}

bool IsWriteMode(const char* mode) {
    return std::strpbrk(mode, "wWaA+") != nullptr;
}

std::string CurrentDirectory() {
    char buffer[4096];
    if (getcwd(buffer, sizeof(buffer)) == nullptr) return ".";
    return buffer;
}

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// The entry of folder whose name matches name without regard to case; empty when there is none.
std::string FindNameIgnoringCase(const std::string& folder, const std::string& name) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) return {};
    std::string wanted = Upper(name);
    while (dirent* item = readdir(dir.get())) {
        if (Upper(item->d_name) == wanted) return item->d_name;
    }
    return {};
}

// Splits a slash path into components, resolving "." and ".."; false when ".." climbs above the start.
bool SplitContained(const std::string& path, std::vector<std::string>& parts) {
    size_t pos = 0;
    // "a//./b/../c" leaves "a" and "c"; "a/../../b" fails at the second "..", with nothing left to
    // drop. New components are appended, so parts must come in empty.
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        std::string part = path.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    return true;
}

DiskFile OpenDiskFile(const std::string& path, const char* mode) {
    std::string lower;
    // fopen expects lower-case mode letters; this lets "RB" work on the disk as it does for
    // archives.
    for (const char* c = mode; *c != 0; ++c) lower += char(std::tolower(static_cast<unsigned char>(*c)));
    return DiskFile(std::fopen(path.c_str(), lower.c_str()));
}

// Takes over the stream; the result belongs to the caller until Close. A failed fopen arrives as
// null and stays null.
PakFile* WrapDiskFile(DiskFile disk) {
    if (!disk) return nullptr;
    auto file = std::make_unique<PakFile>();
    file->disk = std::move(disk);
    return file.release();
}

std::string SystemError(int code) {
    return std::generic_category().message(code);
}

}  // namespace

struct PakInterface::Impl {
    // The unique_ptr keeps each MappedArchive at a fixed address while the vector grows, as
    // PakEntry::archive needs.
    std::vector<std::unique_ptr<MappedArchive>> archives;
    // Find depends on the key order: it jumps to a prefix and stops at the first key without it.
    std::map<std::string, PakEntry> entries;
    std::string diskRoot;

    // Worked out at each call, so an empty or relative diskRoot follows the current directory:
    // "data" in "/game" gives "/game/data".
    std::string Root() const {
        if (diskRoot.empty()) return CurrentDirectory();
        if (diskRoot[0] == '/') return diskRoot;
        return CurrentDirectory() + "/" + diskRoot;
    }

    // The components of a data path below the root; false (logged) when the path leaves the root.
    bool SplitUnderRoot(const std::string& path, std::vector<std::string>& parts) const {
        std::string slashed = path;
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        std::string root = Root();
        parts.clear();
        if (!slashed.empty() && slashed[0] == '/') {
            std::vector<std::string> rootParts;
            // Both paths are compared by component after ".." is resolved, not as text, so
            // "/game/data2/x" is not taken to be inside "/game/data".
            bool inside = SplitContained(slashed, parts) && SplitContained(root, rootParts) &&
                          parts.size() > rootParts.size() &&
                          std::equal(rootParts.begin(), rootParts.end(), parts.begin());
            if (!inside) {
                platform::LogLine("pak: refused \"" + slashed + "\": outside the data folder " + root);
                return false;
            }
            // Leaves what lies below the root: "/game/data/cfg/a.xml" becomes "cfg" and "a.xml".
            parts.erase(parts.begin(), parts.begin() + std::ptrdiff_t(rootParts.size()));
            return true;
        }
        if (!SplitContained(slashed, parts)) {
            platform::LogLine("pak: refused \"" + path + "\": it climbs above the data folder");
            return false;
        }
        return true;
    }

    // The disk path a data path names under the root, each component matched without regard to
    // case; empty when the path leaves the root or names nothing. With newLast, a last component
    // that matches nothing is kept as given, for a file about to be made.
    std::string ResolveDiskPath(const std::string& path, bool newLast = false) const {
        std::vector<std::string> parts;
        if (!SplitUnderRoot(path, parts)) return {};
        std::string current = Root();
        while (current.size() > 1 && current.back() == '/') current.pop_back();
        // Goes down one folder at a time, since each level may differ in case on the disk. With no
        // parts the root itself comes back, which FindOnDisk uses for a pattern without a folder.
        for (size_t i = 0; i < parts.size(); ++i) {
            std::string exact = current + "/" + parts[i];
            // An exact match wins over names that differ only in case, and saves reading the
            // folder.
            if (Exists(exact)) {
                current = exact;
                continue;
            }
            std::string found = FindNameIgnoringCase(current, parts[i]);
            // Only the last component may be missing; an absent folder above it gives an empty
            // path, so opening for writing makes no folders.
            if (found.empty() && newLast && i + 1 == parts.size()) return exact;
            if (found.empty()) return {};
            current += "/" + found;
        }
        return current;
    }

    // Files (not folders) of the folder a pattern names whose names match its last component, with
    // '*' and '?' as wildcards and without regard to case; sorted by name.
    std::vector<PakFindResult> FindOnDisk(const std::string& pattern) const {
        size_t slash = pattern.find_last_of("\\/");
        std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
        if (mask.empty()) return {};
        // fnmatch would insist on a dot, while the archive search lets ".*" match names without
        // one; this keeps the two alike.
        if (mask == "*.*") mask = "*";
        std::string folder = ResolveDiskPath(slash == std::string::npos ? "" : pattern.substr(0, slash));
        if (folder.empty()) return {};
        std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
        if (!dir) return {};
        std::vector<PakFindResult> results;
        while (dirent* item = readdir(dir.get())) {
            if (fnmatch(mask.c_str(), item->d_name, FNM_NOESCAPE | FNM_CASEFOLD) != 0) continue;
            struct stat info;
            // d_name is a bare name, so the folder goes in front. Folders drop out here, "." and
            // ".." among them.
            if (stat((folder + "/" + item->d_name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
            // A size too large for 32 bits is reported as UINT32_MAX instead of wrapping round.
            results.push_back({item->d_name, uint32_t(std::min<uint64_t>(uint64_t(info.st_size), UINT32_MAX)),
                               UnixTimeToFileTime(info.st_mtim.tv_sec, uint32_t(info.st_mtim.tv_nsec))});
        }
        // readdir promises no order.
        std::sort(results.begin(), results.end(),
                  [](const PakFindResult& a, const PakFindResult& b) { return a.name < b.name; });
        return results;
    }
};

PakInterface::PakInterface() : mImpl(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr has to delete it.
PakInterface::~PakInterface() = default;

// Call this before mounting: absolute paths lose the root when keys are made, so a later change
// could leave an archive's own key unlike the one looked up.
void PakInterface::SetDiskRoot(const std::string& root) {
    mImpl->diskRoot = root;
}
std::string PakInterface::GetDiskRoot() const {
    return mImpl->Root();
}

std::string PakInterface::ResolveDiskPath(const std::string& path) const {
    std::string diskPath = mImpl->ResolveDiskPath(path);
    // The Impl version can also return a folder; only a regular file passes here. stat fails on an
    // empty path, so a refusal stays empty.
    return IsRegularFile(diskPath) ? diskPath : std::string();
}

// Destroying the archives unmaps them, so files opened from them must be closed first.
void PakInterface::RemoveAllPakFiles() {
    mImpl->entries.clear();
    mImpl->archives.clear();
}

PakMountResult PakInterface::AddPakFile(const std::string& path) {
    ScopedFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    if (fd.Get() < 0 || fstat(fd.Get(), &info) != 0) return {false, "cannot open it: " + SystemError(errno)};
    if (!S_ISREG(info.st_mode)) return {false, "it is not a file"};
    size_t size = size_t(info.st_size);
    const uint8_t* base = nullptr;
    // mmap rejects a length of 0, so an empty file goes on with a null base and size 0.
    if (size > 0) {
        void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.Get(), 0);
        if (view == MAP_FAILED) return {false, "cannot map it: " + SystemError(errno)};
        base = static_cast<const uint8_t*>(view);
    }
    // Owns the view from here on, so the early return below unmaps it. The mapping stays valid
    // after fd closes.
    auto archive = std::make_unique<MappedArchive>(base, size);

    PakTable table = ReadPakTable(archive->Base(), archive->Size());
    // Only these two faults reject the archive. DataPastEnd shows up through table.dropped below,
    // and the sound entries are still mounted.
    if (table.status == PakTableStatus::BadMagic || table.status == PakTableStatus::BadVersion)
        return {false, DescribePakTableStatus(table.status)};
    if (table.status == PakTableStatus::TruncatedTable) {
        platform::LogLine("pak: " + path + ": the table of contents is cut short");
    }
    if (!table.dropped.empty()) {
        platform::LogLine("pak: " + path + ": " + std::to_string(table.dropped.size()) +
                          " entries lie past the end of the archive and were left out (first: \"" +
                          platform::Printable(table.dropped.front()) + "\")");
    }

    // Taken before the move, which leaves archive null.
    const MappedArchive* mounted = archive.get();
    mImpl->archives.push_back(std::move(archive));
    for (PakTableEntry& item : table.entries) {
        std::string key = PakEntryKey(item.name);
        if (key.empty()) {
            platform::LogLine("pak: " + path + ": \"" + platform::Printable(item.name) +
                              "\" is not mounted: the name leaves the archive or holds a NUL");
            continue;
        }
        // Finds the slot for the key or adds an empty one. A clash within this archive is logged;
        // an entry from an earlier archive is replaced silently, which is how later archives
        // override files.
        auto [slot, added] = mImpl->entries.try_emplace(std::move(key));
        if (!added && slot->second.archive == mounted) {
            platform::LogLine("pak: " + path + ": \"" + platform::Printable(item.name) +
                              "\" names the same file as an earlier entry and replaces it");
        }
        // This comes last because it moves item.name, which the log line still reads.
        slot->second = PakEntry{mounted, std::move(item.name), item.start, item.size, item.fileTime};
    }
    // The archive itself, so that its header reads through the file functions; its own table wins.
    PakEntry& own = mImpl->entries[NormalisePakPath(path)];
    // A new key gets a slot with a null archive. Unless this archive's table has already filled
    // the slot, the entry covers the whole archive from offset 0.
    if (own.archive != mounted) own = PakEntry{mounted, path, 0, mounted->Size(), 0};
    return {true, {}};
}

PakFile* PakInterface::Open(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) return nullptr;
    if (IsArchiveMode(mode)) {
        auto found = mImpl->entries.find(NormalisePakPath(path));
        if (found != mImpl->entries.end()) {
            const PakEntry& entry = found->second;
            auto file = std::make_unique<PakFile>();
            // Nothing is copied: data points into the mapping, and each PakFile has its own
            // position.
            file->data = entry.archive->Base() + entry.start;
            file->size = int64_t(entry.size);
            return file.release();
        }
    }
    // For writing, a missing last component is kept so that "w" can make the file, and a name
    // present in another case is reused. For reading, the file must already exist.
    std::string diskPath = IsWriteMode(mode) ? mImpl->ResolveDiskPath(path, true) : ResolveDiskPath(path);
    if (diskPath.empty()) return nullptr;
    return WrapDiskFile(OpenDiskFile(diskPath, mode));
}

// A null file is accepted and does nothing.
void PakInterface::Close(PakFile* file) {
    std::unique_ptr<PakFile> owned(file);  // a disk file's stream closes with it
}

int PakInterface::Seek(PakFile* file, long offset, int origin) {
    if (file == nullptr) return -1;
    if (file->disk) return std::fseek(file->disk.get(), offset, origin);
    // Any offset beyond this lands past an end anyway; bounding it first keeps the sums defined.
    constexpr int64_t kFar = int64_t{1} << 62;
    int64_t distance = std::clamp<int64_t>(offset, -kFar, kFar);
    int64_t pos = 0;
    switch (origin) {
        case SEEK_SET:
            pos = distance;
            break;
        case SEEK_CUR:
            pos = file->pos + distance;
            break;
        case SEEK_END:
            pos = file->size + distance;
            break;
        default:
            return -1;
    }
    // In a 100-byte file, SEEK_END with -10 gives 90, and SEEK_SET with 500 stops at 100 and still
    // returns 0.
    file->pos = std::clamp<int64_t>(pos, 0, file->size);
    return 0;
}

long PakInterface::Tell(PakFile* file) {
    if (file == nullptr) return -1;
    if (file->disk) return std::ftell(file->disk.get());
    return long(file->pos);
}

size_t PakInterface::Read(void* buffer, size_t elementSize, size_t count, PakFile* file) {
    if (file == nullptr || buffer == nullptr || elementSize == 0 || count == 0) return 0;
    if (file->disk) return std::fread(buffer, elementSize, count, file->disk.get());
    size_t left = size_t(file->size - file->pos);
    // The first test keeps the product from overflowing. With 10 bytes left, elements of 4 and a
    // count of 5, 5 > 10 / 4 + 1 = 3, so all 10 bytes are copied and 2 is returned; the position
    // also moves past the partial third element.
    size_t wanted = count > left / elementSize + 1 ? left : std::min(elementSize * count, left);
    std::memcpy(buffer, file->data + file->pos, wanted);
    file->pos += int64_t(wanted);
    return wanted / elementSize;
}

// The low byte comes first and unit 13 is passed over: bytes 0D 00 41 00 give 0x41.
int PakInterface::GetChar16(PakFile* file) {
    if (file == nullptr) return 0xFFFF;
    for (;;) {
        int unit = 0;
        if (file->disk) {
            unsigned char pair[2];
            if (std::fread(pair, 1, 2, file->disk.get()) != 2) return 0xFFFF;
            unit = pair[0] | (pair[1] << 8);
        } else {
            if (file->size - file->pos < 2) {
                // A lone last byte is consumed, so Eof turns true and a reading loop can end.
                file->pos = file->size;
                return 0xFFFF;
            }
            unit = file->data[file->pos] | (file->data[file->pos + 1] << 8);
            file->pos += 2;
        }
        if (unit != 13) return unit;
    }
}

// The two kinds differ: an archive file is at its end as soon as pos reaches size, a disk stream
// only after a read has run into the end.
bool PakInterface::Eof(PakFile* file) {
    if (file == nullptr) return true;
    if (file->disk) return std::feof(file->disk.get()) != 0;
    return file->pos >= file->size;
}

std::vector<PakFindResult> PakInterface::Find(const std::string& pattern) const {
    std::string normal = NormalisePakPath(pattern);
    // Only the first '*' is a wildcard here; a later one, or a '?', is compared as itself. Without
    // a '*', substr takes the whole text as the prefix.
    size_t star = normal.find('*');
    std::string prefix = normal.substr(0, star);
    std::string suffix = star == std::string::npos ? std::string() : normal.substr(star + 1);
    bool anySuffix = suffix.empty() || suffix == ".*";
    std::vector<PakFindResult> results;
    // Keys sharing a prefix lie together in the map. Subfolders match too: "CFG\*.XML" also finds
    // "CFG\SUB\A.XML".
    for (auto it = mImpl->entries.lower_bound(prefix); it != mImpl->entries.end(); ++it) {
        const std::string& key = it->first;
        if (key.compare(0, prefix.size(), prefix) != 0) break;
        // The length test keeps prefix and suffix from overlapping: "AB*BC" must not match "ABC".
        if (!anySuffix && (key.size() < prefix.size() + suffix.size() ||
                           key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0)) {
            continue;
        }
        const PakEntry& entry = it->second;
        size_t slash = entry.name.find_last_of("\\/");
        results.push_back({slash == std::string::npos ? entry.name : entry.name.substr(slash + 1),
                           uint32_t(std::min<uint64_t>(entry.size, UINT32_MAX)), entry.fileTime});
    }
    if (results.empty()) return mImpl->FindOnDisk(pattern);
    return results;
}

PakInterface* GetPakInterface() {
    // C++ initialises a local static once, even when several threads make the first call together.
    static PakInterface instance;
    return &instance;
}

std::string NormalisePakPath(const std::string& path) {
    std::string rest = path;
    if (!rest.empty() && IsSeparator(rest[0])) {
        // The root is that of the process-wide instance, whichever PakInterface asks.
        std::string root = GetPakInterface()->GetDiskRoot();
        while (!root.empty() && IsSeparator(root.back())) root.pop_back();
        // A separator must follow the root, so "/game/data2/a" stays whole under the root
        // "/game/data". The size test also keeps rest[i] in range below.
        bool prefixed = rest.size() > root.size() && IsSeparator(rest[root.size()]);
        for (size_t i = 0; prefixed && i < root.size(); ++i) {
            // Either separator matches the other and case is ignored: "\GAME\data/cfg/a.xml" loses
            // "/game/data" and ends as "CFG\A.XML".
            bool same = IsSeparator(root[i]) ? IsSeparator(rest[i])
                                             : std::toupper(static_cast<unsigned char>(root[i])) ==
                                                   std::toupper(static_cast<unsigned char>(rest[i]));
            prefixed = same;
        }
        if (prefixed) rest.erase(0, root.size() + 1);
    }

    return Upper(CollapsePakName(rest));
}

PakFile* OpenPakFile(const char* path, const char* mode) {
    return GetPakInterface()->Open(path, mode);
}
void ClosePakFile(PakFile* file) {
    GetPakInterface()->Close(file);
}
int SeekPakFile(PakFile* file, long offset, int origin) {
    return GetPakInterface()->Seek(file, offset, origin);
}
long TellPakFile(PakFile* file) {
    return GetPakInterface()->Tell(file);
}
size_t ReadPakFile(void* buffer, size_t elementSize, size_t count, PakFile* file) {
    return GetPakInterface()->Read(buffer, elementSize, count, file);
}
int GetPakChar16(PakFile* file) {
    return GetPakInterface()->GetChar16(file);
}
bool PakFileEof(PakFile* file) {
    return GetPakInterface()->Eof(file);
}
std::string ResolveDiskPath(const std::string& path) {
    return GetPakInterface()->ResolveDiskPath(path);
}
std::vector<PakFindResult> FindPakFiles(const std::string& pattern) {
    return GetPakInterface()->Find(pattern);
}

// An empty file gives true with empty bytes, so only the return value tells it from a missing one.
bool ReadWholePakFile(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    PakFileHandle file(OpenPakFile(path.c_str(), "rb"));
    if (!file) return false;
    uint8_t chunk[16384];
    size_t got;
    // With an element size of 1, got counts bytes, so a short last chunk is kept in full.
    while ((got = ReadPakFile(chunk, 1, sizeof(chunk), file.get())) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    return true;
}
