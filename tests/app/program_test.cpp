#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/user_folders.h"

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

// Between fork and exec the child may only make async-signal-safe calls: it drops the test's signal
// handlers and blocked signals, so that only the game's own handler can make it catch SIGTERM, and
// sends standard error to the log file.
[[noreturn]] void ExecGame(const char* program, int logFile) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(SIGTERM, &byDefault, nullptr);
    sigaction(SIGINT, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (dup2(logFile, STDERR_FILENO) < 0) _exit(126);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
}

// Kills and reaps the game on every way out of the test that has not reaped it, so no game outlives
// a failed run.
class ChildGuard {
  public:
    explicit ChildGuard(pid_t pid) : mPid(pid) {}
    ~ChildGuard() {
        if (mPid <= 0) return;
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;
    void Reaped() { mPid = -1; }

  private:
    pid_t mPid;
};

TEST(Program, TerminationSignalEndsTheGameWithExitCodeZero) {
    TempFolder folder;
    ScopedEnv headless("BUSTLEWORK_HEADLESS", "1");
    ScopedUserFolders userFolders;
    std::filesystem::path log = folder.Path() / "stderr.txt";
    std::string program = BUSTLEWORK_BUILD_DIR "/bustlework";
    int logFile = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(logFile, 0);
    // Closed by the exec: its end tells that the child runs the game and no longer the test's code.
    int execed[2];
    ASSERT_EQ(pipe2(execed, O_CLOEXEC), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) ExecGame(program.c_str(), logFile);
    ChildGuard child(pid);
    close(logFile);
    close(execed[1]);
    char byte = 0;
    while (read(execed[0], &byte, 1) < 0 && errno == EINTR) {
    }
    close(execed[0]);
    int status = 0;
    bool exited = false;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!CatchesTerm(pid) && std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            child.Reaped();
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
    if (!WaitForExit(pid, status, std::chrono::seconds(20)))
        FAIL() << "still running after SIGTERM: " << ReadFile(log);
    child.Reaped();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << ReadFile(log);
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(log);
}

// Without a display and not headless the program says so in one line and ends with exit code 1, in
// place of running unseen on a driver that has no window: with no display named, and with a named X or
// Wayland display that does not answer (SDL then falls back on its offscreen driver).
TEST(Program, WithoutADisplayItSaysSoAndEndsWithExitCodeOne) {
    const struct {
        const char* display;  // DISPLAY; null: unset
        const char* wayland;  // WAYLAND_DISPLAY; null: unset
    } cases[] = {{nullptr, nullptr}, {":9731", nullptr}, {nullptr, "bustlework-no-compositor"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("DISPLAY=") + (c.display ? c.display : "unset") +
                     " WAYLAND_DISPLAY=" + (c.wayland ? c.wayland : "unset"));
        TempFolder folder;
        ScopedEnv headless("BUSTLEWORK_HEADLESS", nullptr);
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        // An empty runtime folder: the Wayland client finds no compositor there, and says nothing.
        ScopedEnv runtime("XDG_RUNTIME_DIR", folder.Path().c_str());
        ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
        ScopedEnv detail("BUSTLEWORK_LOG", nullptr);
        // Under the leak checker: D-Bus keeps a buffer for good once SDL's video start has touched it.
        std::filesystem::path suppressions = folder.Path() / "lsan.supp";
        std::ofstream(suppressions) << "leak:libdbus-1.so\n";
        ScopedEnv leaks("LSAN_OPTIONS", "print_suppressions=0:suppressions=" + suppressions.string());
        ScopedUserFolders userFolders;
        std::filesystem::path log = folder.Path() / "stderr.txt";
        std::string program = BUSTLEWORK_BUILD_DIR "/bustlework";
        int logFile = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(logFile, 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) ExecGame(program.c_str(), logFile);
        ChildGuard child(pid);
        close(logFile);
        int status = 0;
        if (!WaitForExit(pid, status, std::chrono::seconds(20))) FAIL() << "still running: " << ReadFile(log);
        child.Reaped();
        ASSERT_TRUE(WIFEXITED(status)) << ReadFile(log);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(ReadFile(log), "no display: set DISPLAY, or BUSTLEWORK_HEADLESS=1 to run without one\n");
    }
}

}  // namespace
