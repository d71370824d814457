#include "platform/log.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {
std::mutex gLogMutex;
std::function<void(const std::string&)> gCapture;
}  // namespace

void LogLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    if (gCapture) {
        gCapture(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void SetLogCapture(std::function<void(const std::string&)> capture) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gCapture = std::move(capture);
}

}  // namespace platform
