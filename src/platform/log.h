// The one diagnostic sink: a line to standard error, and to a test's capture when one is set.
#pragma once

#include <functional>
#include <string>

namespace platform {

void LogLine(const std::string& line);
// The text with its control bytes written as \xNN, for a line that quotes outside data.
std::string Printable(const std::string& text);

// Tests capture log lines to check that bad data was reported; pass an empty function to stop.
void SetLogCapture(std::function<void(const std::string&)> capture);

}  // namespace platform
