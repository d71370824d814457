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

std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c != 0x7F) {
            out += char(c);
            continue;
        }
        char code[8];
        std::snprintf(code, sizeof(code), "\\x%02X", c);
        out += code;
    }
    return out;
}

void SetLogCapture(std::function<void(const std::string&)> capture) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gCapture = std::move(capture);
}

}  // namespace platform
