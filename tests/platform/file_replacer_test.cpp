/*
 * Checks that saving a file swaps in the whole new image or leaves the old one untouched. The
 * tests write through ReplaceFile, or through a FileReplacer left unfinished, then read the target
 * back from disk. Each works in its own temporary folder, so counting the entries there shows
 * whether a temporary file was left behind.
 */
#include "platform/files/file_replacer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

// A file that cannot be opened gives an empty vector, so the comparisons after it fail instead of
// reading stale bytes.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Two writers of one file, as two game instances or the game and prefdump: every round ends with one
// writer's image whole in the file, and no write fails because of the other.
TEST(FileReplacer, ConcurrentWritersLeaveOneWholeImage) {
    TempFolder temp;
    const std::string path = (temp.Path() / "settings.ini").string();
    constexpr size_t kSize = 14268;
    constexpr int kWriters = 4;
    constexpr int kRounds = 100;
    std::atomic<int> failures{0};
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back([&, w] {
                // Each writer fills its image with one letter, 'a' to 'd', so bytes from two
                // writers in one file can be told apart.
                std::vector<uint8_t> image(kSize, static_cast<uint8_t>('a' + w));
                // Relaxed order is enough, since the joins come before the final load.
                if (!ReplaceFile(path, image)) failures.fetch_add(1, std::memory_order_relaxed);
            });
        }
        for (auto& writer : writers) writer.join();
        std::vector<uint8_t> bytes = ReadBytes(path);
        // The size check stops the test first, so bytes[0] below exists.
        ASSERT_EQ(bytes.size(), kSize) << "round " << round;
        ASSERT_EQ(std::count(bytes.begin(), bytes.end(), bytes[0]), static_cast<long>(kSize))
            << "round " << round << ": a mix of images";
    }
    EXPECT_EQ(failures.load(), 0);
    // No temporary file stays beside the saved one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 1);
}

TEST(FileReplacer, ReplacesWholeAndKeepsThePermissions) {
    TempFolder temp;
    const std::filesystem::path path = temp.Path() / "options.ini";
    const std::vector<uint8_t> first = {'o', 'l', 'd'};
    ASSERT_TRUE(ReplaceFile(path.string(), first));
    EXPECT_EQ(ReadBytes(path), first);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    // Narrower permissions than a new file gets: if the replacement did not copy them from the old
    // file, 0644 would come back.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    const std::vector<uint8_t> second(5000, 'n');
    ASSERT_TRUE(ReplaceFile(path.string(), second));
    EXPECT_EQ(ReadBytes(path), second);
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(FileReplacer, AFailureLeavesTheOldFileAndNoTemporaryFile) {
    TempFolder temp;
    const std::filesystem::path path = temp.Path() / "settings.ini";
    const std::vector<uint8_t> old = {1, 2, 3};
    ASSERT_TRUE(ReplaceFile(path.string(), old));
    {
        // Written but never finished: leaving the scope must remove the temporary file and keep
        // the target's three bytes.
        FileReplacer unfinished(path.string());
        ASSERT_TRUE(unfinished.Write(std::vector<uint8_t>(100, 9)));
    }
    // A folder in the place of the target makes the rename fail.
    std::filesystem::create_directory(temp.Path() / "folder");
    LogCapture log;
    EXPECT_FALSE(ReplaceFile((temp.Path() / "folder").string(), old));
    // The parent folder does not exist, so no temporary file can be made beside the target. With
    // the folder target above and the empty path below, that makes three failures and one log line
    // for each.
    EXPECT_FALSE(ReplaceFile((temp.Path() / "missing" / "x").string(), old));
    EXPECT_FALSE(ReplaceFile("", old));
    EXPECT_EQ(log.Count("Save file:"), 3) << log.Text();
    EXPECT_EQ(ReadBytes(path), old);
    // The two entries are settings.ini and the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 2);
}

}  // namespace
}  // namespace platform
