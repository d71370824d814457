/*
 * Checks the options file and the folder lookups it rests on, working in temporary folders. Values
 * written to a store are compared with the exact bytes on disk, then read back by a second store
 * on the same path. Inode numbers tell whether the file was replaced or left alone. The folder
 * tests set HOME and the XDG variables for a scope and compare the resulting paths.
 */
#include "platform/files/options_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/files/user_folders.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

// Binary mode keeps line ends as they are, so the comparison is exact. A file that cannot be
// opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(OptionsStore, ValuesSurviveARestartAndAreWrittenAtOnce) {
    TempFolder temp;
    // The folder "deep" does not exist yet; the store has to create it.
    std::string path = (temp.Path() / "deep" / "options.ini").string();
    {
        OptionsStore store(path);
        store.WriteInteger("MusicVolume", -42);
        store.WriteBoolean("Fullscreen", true);
        store.WriteInteger("Gone", 5);
        store.Erase("Gone");
        // On disk before the store goes away, with no temporary file left beside it.
        EXPECT_EQ(ReadFile(path), "Fullscreen=1\nMusicVolume=-42\n");
        // One directory entry means that options.ini stands alone.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path() / "deep"), {}), 1);
    }
    // The first store is gone by now, so these values can only come from the file.
    OptionsStore again(path);
    int volume = 0;
    bool fullscreen = false;
    EXPECT_TRUE(again.ReadInteger("MusicVolume", volume));
    EXPECT_EQ(volume, -42);
    EXPECT_TRUE(again.ReadBoolean("Fullscreen", fullscreen));
    EXPECT_TRUE(fullscreen);
    EXPECT_FALSE(again.ReadInteger("Gone", volume));
    EXPECT_FALSE(again.ReadInteger("Missing", volume));
}

// The inode number, or 0 if stat fails. Writing the options puts a new file in place of the old
// one, so an unchanged number means that nothing was written.
ino_t FileId(const std::filesystem::path& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(OptionsStore, ABatchWritesTheFileOnceAtItsEnd) {
    TempFolder temp;
    std::filesystem::path path = temp.Path() / "options.ini";
    OptionsStore store(path.string());
    store.WriteInteger("Old", 1);
    {
        OptionsStore::Batch batch(store);
        store.WriteInteger("MusicVolume", 35);
        store.WriteBoolean("Windowed", true);
        store.Erase("Old");
        {
            // The inner batch ends first and must not write, because the outer one is still open.
            OptionsStore::Batch inner(store);
            store.WriteInteger("SoundVolume", 20);
        }
        EXPECT_EQ(ReadFile(path), "Old=1\n");  // nothing written before the outer batch ends
    }
    EXPECT_EQ(ReadFile(path), "MusicVolume=35\nSoundVolume=20\nWindowed=1\n");

    // Values written again unchanged leave the file alone.
    ino_t before = FileId(path);
    {
        // A batch whose writes all match the stored values has nothing to save when it ends.
        OptionsStore::Batch batch(store);
        store.WriteInteger("MusicVolume", 35);
        store.WriteBoolean("Windowed", true);
    }
    store.WriteInteger("SoundVolume", 20);
    store.Erase("Missing");
    EXPECT_EQ(FileId(path), before);
    // A real change must give a new inode, or the equality above would prove nothing.
    store.WriteInteger("SoundVolume", 21);
    EXPECT_NE(FileId(path), before);
}

TEST(OptionsStore, MalformedLinesAreSkippedAndReported) {
    TempFolder temp;
    std::filesystem::path path = temp.Path() / "options.ini";
    std::ofstream(path, std::ios::binary)
        << "no equals sign\r\n=7\nSound=12\r\nName=abc\nBig=99999999999\n\nOn=1";
    // Set up before the store, so that reports made while it loads the file are caught.
    LogCapture log;
    OptionsStore store(path.string());

    int value = 0;
    bool on = false;
    EXPECT_TRUE(store.ReadInteger("Sound", value));
    EXPECT_EQ(value, 12);
    EXPECT_FALSE(store.ReadInteger("Name", value));
    EXPECT_FALSE(store.ReadInteger("Big", value));
    EXPECT_EQ(value, 12);  // a failed read leaves the value alone
    EXPECT_TRUE(store.ReadBoolean("On", on));
    EXPECT_TRUE(on);
    // Only the two malformed lines are reported, each with its line number; the failed integer
    // reads log nothing.
    ASSERT_EQ(log.Size(), 2u);
    EXPECT_NE(log.Lines()[0].find(":1:"), std::string::npos);
    EXPECT_NE(log.Lines()[1].find(":2:"), std::string::npos);
}

TEST(UserFolders, FollowTheXdgVariables) {
    TempFolder temp;
    ScopedEnv home("HOME", (temp.Path() / "home").c_str());
    {
        ScopedEnv data("XDG_DATA_HOME", (temp.Path() / "data").c_str());
        ScopedEnv config("XDG_CONFIG_HOME", (temp.Path() / "config").c_str());
        EXPECT_EQ(GetUserDataFolder(), (temp.Path() / "data").string());
        EXPECT_EQ(GetUserConfigFolder(), (temp.Path() / "config").string());
        // The backslash separates folders: each part becomes a folder of its own.
        EXPECT_EQ(OptionsStore::DefaultPath("Quillmoor\\Bustlework"),
                  (temp.Path() / "config" / "Quillmoor" / "Bustlework" / "options.ini").string());
    }
    // Unset or relative values fall back to the folders under home.
    ScopedEnv relative("XDG_DATA_HOME", "relative/data");
    // A null value removes the variable for the scope.
    ScopedEnv unset("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(GetUserDataFolder(), (temp.Path() / "home" / ".local" / "share").string());
    EXPECT_EQ(GetUserConfigFolder(), (temp.Path() / "home" / ".config").string());
}

TEST(UserFolders, MakeFoldersCreatesParentsAndRefusesAFile) {
    TempFolder temp;
    std::filesystem::path nested = temp.Path() / "a" / "b" / "c";
    EXPECT_TRUE(MakeFolders(nested.string()));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    // A folder that already exists counts as success.
    EXPECT_TRUE(MakeFolders(nested.string()));
    std::ofstream(temp.Path() / "file") << "x";
    EXPECT_FALSE(MakeFolders((temp.Path() / "file").string()));
    EXPECT_FALSE(MakeFolders(""));
}

TEST(UserFolders, ExecutableFolderHoldsThisProgram) {
    std::filesystem::path folder = GetExecutableFolder();
    // Holds only while the test binary is called test_platform.
    EXPECT_TRUE(std::filesystem::exists(folder / "test_platform"));
}

}  // namespace
}  // namespace platform
