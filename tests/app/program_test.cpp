#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/temp_folder.h"

namespace {

// True once the process has its own handler for SIGTERM (bit 15 of SigCgt in its status).
bool CatchesTerm(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (SIGTERM - 1)) & 1ull;
    }
    return false;
}

// Waits a bounded time for the child; false when it is still running.
bool WaitForExit(pid_t pid, int& status, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Program, TerminationSignalEndsTheGameWithExitCodeZero) {
    TempFolder folder;
    std::filesystem::path log = folder.Path() / "stderr.txt";
    std::string program = BUSTLEWORK_BUILD_DIR "/bustlework";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("BUSTLEWORK_HEADLESS", "1", 1);
        setenv("XDG_CONFIG_HOME", (folder.Path() / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder.Path() / "data").c_str(), 1);
        if (!freopen(log.c_str(), "w", stderr)) _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    bool exited = false;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!CatchesTerm(pid) && std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(exited) << "ended before the signal: " << ReadFile(log);
    ASSERT_TRUE(CatchesTerm(pid)) << ReadFile(log);
    // Let it run a few frames before the signal, so it comes in the main loop or while loading.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, SIGTERM);
    if (!WaitForExit(pid, status, std::chrono::seconds(20))) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "still running after SIGTERM: " << ReadFile(log);
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << ReadFile(log);
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(log);
}

}  // namespace
