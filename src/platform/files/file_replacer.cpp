/*
 * Keeps a temporary file that the constructor makes, Write appends to and Commit puts in place of
 * the target. mOk links the steps: it is true only while the temporary file is usable, and after a
 * failure Write and Commit both return false. Discard closes and removes what is left; it runs
 * when Commit fails before or at the rename, and in the destructor.
 */
#include "platform/files/file_replacer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/log.h"

namespace platform {

namespace {

void LogFailure(const char* what, const std::string& path) {
    LogLine(std::string("Save file: ") + what + " failed for \"" + path + "\": " + std::strerror(errno));
}

// "options.ini" gives "." and "/options.ini" gives "/".
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A new file gets the permissions of the one it replaces, else rw-r--r--.
mode_t ModeFor(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    return 0644;
}

// Makes the rename itself survive a crash; a file system that cannot flush a folder is taken as it is.
bool FlushFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        LogFailure("opening the folder", folder);
        return false;
    }
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    if (!ok) LogFailure("flushing the folder", folder);
    ::close(fd);
    return ok;
}

}  // namespace

FileReplacer::FileReplacer(std::string path) : mPath(std::move(path)) {
    if (mPath.empty()) {
        LogLine("Save file: no path to write to");
        return;
    }
    // mkostemp writes the chosen name over the X's, so it needs a writable buffer. Starting from
    // the target's own path keeps both files in one folder, as rename cannot cross file systems.
    std::string name = mPath + ".XXXXXX";
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    mFd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (mFd < 0) {
        LogFailure("creating a temporary file", name);
        return;
    }
    mTempPath = pattern.data();
    mOk = ::fchmod(mFd, ModeFor(mPath)) == 0;
    if (!mOk) LogFailure("setting the permissions", mTempPath);
}

FileReplacer::~FileReplacer() {
    Discard();
}

void FileReplacer::Discard() {
    if (mFd >= 0) ::close(mFd);
    if (!mTempPath.empty()) ::unlink(mTempPath.c_str());
    mFd = -1;
    mTempPath.clear();
    mOk = false;
}

bool FileReplacer::Write(std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (mOk && done < bytes.size()) {
        ssize_t put = ::write(mFd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            // write need not set errno when it returns 0, so the log is given one.
            if (put == 0) errno = EIO;
            LogFailure("writing", mTempPath);
            mOk = false;
            break;
        }
        done += static_cast<size_t>(put);
    }
    return mOk;
}

bool FileReplacer::Commit() {
    if (!mOk) {
        Discard();
        return false;
    }
    // Flushed before the rename; otherwise a crash could leave the target's name on content that
    // never reached the disk.
    if (::fsync(mFd) != 0) {
        LogFailure("flushing", mTempPath);
        Discard();
        return false;
    }
    int fd = mFd;
    // Cleared first, so that Discard does not close the descriptor a second time when close fails.
    mFd = -1;
    if (::close(fd) != 0) {
        LogFailure("closing", mTempPath);
        Discard();
        return false;
    }
    if (::rename(mTempPath.c_str(), mPath.c_str()) != 0) {
        LogFailure("renaming", mTempPath);
        Discard();
        return false;
    }
    // The temporary name is gone now, so the destructor must not remove it. If FlushFolder fails,
    // Commit returns false with the new content already in place.
    mTempPath.clear();
    mOk = false;
    return FlushFolder(FolderOf(mPath));
}

bool ReplaceFile(const std::string& path, std::span<const uint8_t> bytes) {
    FileReplacer replacer(path);
    return replacer.Write(bytes) && replacer.Commit();
}

}  // namespace platform
