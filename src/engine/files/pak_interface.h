// Data files: one map of every file in the mounted pak archives, with the disk as fall-back.
// Threads: archives are mounted on the main thread before loading starts; after that the map is only
// read, so the loading threads open and read files without a lock (each open file belongs to one thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct PakFile;
struct PakFindResult;

// Whether an archive was mounted and, when it was not, why.
struct [[nodiscard]] PakMountResult {
    bool mounted = false;
    std::string reason;  // empty when mounted
    explicit operator bool() const { return mounted; }
};

class PakInterface {
  public:
    PakInterface();
    ~PakInterface();
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    // Maps the archive read-only and merges its table into the map; a later archive's entry wins. An
    // archive that cannot be read, or whose header is wrong, adds nothing; behind a good header, bad
    // entries are logged and left out and the others kept.
    PakMountResult AddPakFile(const std::string& path);

    // Disk reads resolve relative paths under this folder and refuse paths outside it; empty (the
    // default) means the current directory.
    void SetDiskRoot(const std::string& root);
    std::string GetDiskRoot() const;
    // Drops every mounted archive; for tests.
    void RemoveAllPakFiles();
    // The disk file a data path names, matched under the disk root without regard to case; empty when
    // there is none or the path leaves the root (logged).
    [[nodiscard]] std::string ResolveDiskPath(const std::string& path) const;

    [[nodiscard]] PakFile* Open(const char* path, const char* mode);
    void Close(PakFile* file);
    [[nodiscard]] int Seek(PakFile* file, long offset, int origin);
    long Tell(PakFile* file);
    [[nodiscard]] size_t Read(void* buffer, size_t elementSize, size_t count, PakFile* file);
    int GetChar16(PakFile* file);
    bool Eof(PakFile* file);
    [[nodiscard]] std::vector<PakFindResult> Find(const std::string& pattern) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

// The process-wide instance, created on first use.
PakInterface* GetPakInterface();

// Upper-cases, turns separators into single backslashes and resolves "..": "a/b/../c" -> "A\C".
// An absolute path inside the disk root loses that prefix first.
std::string NormalisePakPath(const std::string& path);

// The instance's ResolveDiskPath: for readers that need a real file (videos).
[[nodiscard]] std::string ResolveDiskPath(const std::string& path);

// Modes "r", "rb" and "rt" look in the archives first; other modes, and paths in no archive, go to
// the disk under the data folder (backslashes as folders, names matched without regard to case).
[[nodiscard]] PakFile* OpenPakFile(const char* path, const char* mode);
void ClosePakFile(PakFile* file);
// Origins as fseek (SEEK_END: size + offset); an archive file's position is clamped to 0..size.
// 0, or -1 for a null file or an unknown origin.
[[nodiscard]] int SeekPakFile(PakFile* file, long offset, int origin);
long TellPakFile(PakFile* file);
[[nodiscard]] size_t ReadPakFile(void* buffer, size_t elementSize, size_t count, PakFile* file);
int GetPakChar16(PakFile* file);  // next UTF-16 unit skipping carriage returns; 0xFFFF at the end
bool PakFileEof(PakFile* file);

// Closes on scope exit: PakFileHandle file(OpenPakFile(path, "rb"));
struct PakFileCloser {
    void operator()(PakFile* file) const { ClosePakFile(file); }
};
using PakFileHandle = std::unique_ptr<PakFile, PakFileCloser>;

struct PakFindResult {
    std::string name;  // after the last backslash
    uint32_t size = 0;
    uint64_t fileTime = 0;
};
// Archive files whose paths begin with the pattern's text up to its first '*' and end with the text
// after it ("CFG\\*.XML"; a pattern without '*' is a prefix). When none does, the files of the folder
// the pattern names on the disk whose names match its last component ('*' and '?' wildcards).
[[nodiscard]] std::vector<PakFindResult> FindPakFiles(const std::string& pattern);

// Reads a whole data file into bytes; false when it is in no archive and not on the disk.
[[nodiscard]] bool ReadWholePakFile(const std::string& path, std::vector<uint8_t>& bytes);
