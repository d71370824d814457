#include "engine/files/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/log.h"

namespace {
void LogFailure(const char* what, const std::string& path) {
    platform::LogLine(std::string("Save file: ") + what + " failed for \"" + path +
                      "\": " + std::strerror(errno));
}
}  // namespace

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
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
    }
    ::close(fd);
    bytes.resize(filled);
    return ok;
}

SaveFileWriter::SaveFileWriter(std::string path) : mPath(std::move(path)), mTempPath(TempPath(mPath)) {
    mFd = ::open(mTempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    mOk = mFd >= 0;
    if (!mOk) LogFailure("creating the temporary file", mTempPath);
}

SaveFileWriter::~SaveFileWriter() {
    if (mFd >= 0) {
        ::close(mFd);
        ::unlink(mTempPath.c_str());
    }
}

bool SaveFileWriter::Write(std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (mOk && done < bytes.size()) {
        ssize_t put = ::write(mFd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            LogFailure("writing", mTempPath);
            mOk = false;
            break;
        }
        done += static_cast<size_t>(put);
    }
    return mOk;
}

bool SaveFileWriter::Commit() {
    if (!mOk) return false;
    mOk = false;
    if (::fsync(mFd) != 0) {
        LogFailure("flushing", mTempPath);
        return false;
    }
    int fd = mFd;
    mFd = -1;
    if (::close(fd) != 0) {
        LogFailure("closing", mTempPath);
        ::unlink(mTempPath.c_str());
        return false;
    }
    if (::rename(mTempPath.c_str(), mPath.c_str()) != 0) {
        LogFailure("renaming", mTempPath);
        ::unlink(mTempPath.c_str());
        return false;
    }
    return true;
}

bool WriteSaveFile(const std::string& path, std::span<const uint8_t> bytes) {
    if (path.empty()) {
        platform::LogLine("Save file: no path to write to");
        return false;
    }
    SaveFileWriter writer(path);
    return writer.Write(bytes) && writer.Commit();
}
