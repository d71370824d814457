// Crash-safe replacing of a file: the new content goes to a temporary file of its own in the same
// folder, is flushed, renamed over the old file and the folder flushed, so a crash leaves the old file
// or the new one, and two writers of one file never mix their contents.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

class FileReplacer {
  public:
    // Creates the temporary file beside `path`; a failure is logged and makes Write and Commit false.
    explicit FileReplacer(std::string path);
    // Without Commit the temporary file is removed and the old file stays as it was.
    ~FileReplacer();
    FileReplacer(const FileReplacer&) = delete;
    FileReplacer& operator=(const FileReplacer&) = delete;

    [[nodiscard]] bool Write(std::span<const uint8_t> bytes);
    // Flushes and closes the temporary file, renames it over the target and flushes the folder.
    [[nodiscard]] bool Commit();

  private:
    void Discard();

    std::string mPath;
    std::string mTempPath;
    int mFd = -1;
    bool mOk = false;
};

// The whole replacement in one call; a failure is logged and leaves the old file.
[[nodiscard]] bool ReplaceFile(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace platform
