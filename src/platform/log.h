// The one diagnostic sink: a line to standard error, and to a test's capture when one is set.
#pragma once

#include <functional>
#include <string>

namespace platform {

void LogLine(const std::string& line);

// Tests capture log lines to check that bad data was reported; pass an empty function to stop.
void SetLogCapture(std::function<void(const std::string&)> capture);

}  // namespace platform
