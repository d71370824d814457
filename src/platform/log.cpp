/*
 * Sends log lines to a capture function when one is set, else to standard error, with one mutex
 * guarding both the capture and the output.
 */
#include "platform/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {
std::mutex gLogMutex;
std::function<void(const std::string&)> gCapture;

void write(const std::string& line, bool detail) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    if (gCapture) {
        // Runs with the mutex held, so the capture must not log or call SetLogCapture itself. It
        // gets detail lines whatever the environment says.
        gCapture(line);
        return;
    }
    if (detail && !IsDetailLogOn()) return;
    std::fprintf(stderr, "%s\n", line.c_str());
}
}  // namespace

bool IsDetailLogOn() {
    const char* value = std::getenv("BUSTLEWORK_LOG");
    return value && *value && std::strcmp(value, "0") != 0;
}

void LogLine(const std::string& line) {
    write(line, false);
}

void LogDetail(const std::string& line) {
    write(line, true);
}

std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable; a tab becomes \x09.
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
