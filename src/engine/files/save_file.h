// Reading and crash-safe writing of the player's save files: a new content goes to a temporary file in
// the same folder, is flushed to disk and renamed over the old file, so a crash never leaves a torn file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Reads at most `limit` bytes; a longer file fills `bytes` with limit + 1 bytes so callers see the
// wrong size. False when the file cannot be opened or read.
bool ReadSaveFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes);

class SaveFileWriter {
  public:
    explicit SaveFileWriter(std::string path);
    // Without Commit the temporary file is removed and the old file stays as it was.
    ~SaveFileWriter();
    SaveFileWriter(const SaveFileWriter&) = delete;
    SaveFileWriter& operator=(const SaveFileWriter&) = delete;

    bool Write(std::span<const uint8_t> bytes);
    // Flushes, closes and renames the temporary file over the target.
    bool Commit();

    static std::string TempPath(const std::string& path) { return path + ".tmp"; }

  private:
    std::string mPath;
    std::string mTempPath;
    int mFd = -1;
    bool mOk = false;
};

// The whole write in one call; a failure is logged and leaves the old file.
bool WriteSaveFile(const std::string& path, std::span<const uint8_t> bytes);
