// The log lines written while a capture lives, kept for the test; the capture before it comes back
// when it ends, so a capture inside a fixture's capture is safe.
#pragma once

#include <string>
#include <vector>

#include "platform/log.h"

class LogCapture {
  public:
    LogCapture() : mOuter(sActive) {
        sActive = this;
        Install(this);
    }
    ~LogCapture() {
        sActive = mOuter;
        Install(mOuter);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return mLines; }
    size_t Size() const { return mLines.size(); }
    void Clear() { mLines.clear(); }
    // Lines that hold part.
    int Count(const std::string& part) const {
        int count = 0;
        for (const std::string& line : mLines) count += line.find(part) != std::string::npos;
        return count;
    }
    bool Contains(const std::string& part) const { return Count(part) > 0; }
    // Puts the innermost living capture back after the log was taken off every capture.
    static void Reinstall() { Install(sActive); }
    // Every line, each ended by a newline: for failure messages.
    std::string Text() const {
        std::string text;
        for (const std::string& line : mLines) text += line + "\n";
        return text;
    }

  private:
    static void Install(LogCapture* capture) {
        if (!capture) {
            platform::SetLogCapture({});
            return;
        }
        platform::SetLogCapture([capture](const std::string& line) { capture->mLines.push_back(line); });
    }

    static inline LogCapture* sActive = nullptr;
    LogCapture* mOuter;
    std::vector<std::string> mLines;
};
