// Data files: one map of every file in the mounted pak archives, with the disk as fall-back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct PakFile;

class PakInterface {
public:
    PakInterface();
    ~PakInterface();
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    // Maps the archive read-only and merges its table into the map; a later archive's entry wins.
    bool AddPakFile(const std::string& path);
    const std::string& GetLastError() const { return mLastError; }

    PakFile* Open(const char* path, const char* mode);
    void Close(PakFile* file);
    int Seek(PakFile* file, long offset, int origin);
    long Tell(PakFile* file);
    size_t Read(void* buffer, size_t elementSize, size_t count, PakFile* file);
    int GetChar16(PakFile* file);
    bool Eof(PakFile* file);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
    std::string mLastError;
};

// The process-wide instance, created on first use.
PakInterface* GetPakInterface();

// Upper-cases, turns separators into single backslashes and resolves "..": "a/b/../c" -> "A\C".
std::string NormalisePakPath(const std::string& path);

PakFile* OpenPakFile(const char* path, const char* mode);
void ClosePakFile(PakFile* file);
int SeekPakFile(PakFile* file, long offset, int origin);
long TellPakFile(PakFile* file);
size_t ReadPakFile(void* buffer, size_t elementSize, size_t count, PakFile* file);
int GetPakChar16(PakFile* file);  // next UTF-16 unit skipping carriage returns; 0xFFFF at the end
bool PakFileEof(PakFile* file);

// Reads a whole data file into bytes; false when it is in no archive and not on the disk.
bool ReadWholePakFile(const std::string& path, std::vector<uint8_t>& bytes);
