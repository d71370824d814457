/*
 * Reads a whole file into memory under a size cap with POSIX calls, and passes writes on to
 * platform::ReplaceFile.
 */
#include "engine/files/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/file_replacer.h"

bool ReadSaveFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bytes.resize(limit + 1);
    size_t filled = 0;
    bool ok = true;
    while (filled < bytes.size()) {
        ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        // Zero means end of file and leaves ok true, so an empty file succeeds with empty bytes.
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
    }
    ::close(fd);
    bytes.resize(filled);
    return ok;
}

bool WriteSaveFile(const std::string& path, std::span<const uint8_t> bytes) {
    return platform::ReplaceFile(path, bytes);
}
