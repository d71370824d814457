// The diagnostic sinks: a test's capture when one is set, else standard error.
//
// LogLine is the program's own line about a file or a device that failed; it is always written.
// LogDetail is the game's running commentary (what the original build wrote to a log it then threw
// away); it is written only when the developer sets BUSTLEWORK_LOG to anything but "" or "0".
#pragma once

#include <functional>
#include <string>

namespace platform {

void LogLine(const std::string& line);
void LogDetail(const std::string& line);
// The text with its control bytes written as \xNN, for a line that quotes outside data.
std::string Printable(const std::string& text);

// True when BUSTLEWORK_LOG asks for the detail lines.
bool IsDetailLogOn();

// Tests capture log lines (both kinds) to check that bad data was reported; pass an empty function to
// stop.
void SetLogCapture(std::function<void(const std::string&)> capture);

}  // namespace platform
