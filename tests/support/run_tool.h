// Runs one of the built tools beside the tests and collects its standard output and exit code.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

struct ToolResult {
    int status = -1;  // the exit code; -1 when the tool did not exit normally
    std::string output;
};

// Runs a shell command line and collects what it writes to standard output.
inline ToolResult RunCommandLine(const std::string& line) {
    ToolResult result;
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[256];
    while (size_t got = fread(buffer, 1, sizeof(buffer), pipe)) result.output.append(buffer, got);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Standard error is dropped.
inline ToolResult RunTool(const std::string& tool, const std::string& arguments) {
    std::string command = BUSTLEWORK_BUILD_DIR;
    command += "/" + tool + " " + arguments + " 2>/dev/null";
    return RunCommandLine(command);
}

// A path as one shell word.
inline std::string Quoted(const std::filesystem::path& path) {
    std::string quoted = "'";
    quoted += path.string();
    quoted += '\'';
    return quoted;
}
