// Runs the built prefdump.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/settings/pref_image.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace {

// Runs a shell command line with $PREFDUMP set to the built tool; standard error is dropped.
ToolResult RunShell(const std::string& commands) {
    // The semicolon after the assignment makes PREFDUMP a variable of the same shell, so the
    // commands that follow can expand it. The braces group the list, so the redirection covers
    // each command in it and the status is that of the last one run.
    std::string line = "PREFDUMP='";
    line += BUSTLEWORK_BUILD_DIR;
    line += "/prefdump'; { ";
    line += commands;
    line += "; } 2>/dev/null";
    return RunCommandLine(line);
}

class PrefdumpTest : public ::testing::Test {
  protected:
    // The path quoted for the shell, built by appending (GCC 12 takes "'" + std::string for an overlapping
    // copy at -O3).
    std::string Path(const std::string& name) const {
        std::string quoted = "'";
        quoted += (mFolder.Path() / name).string();
        quoted += "'";
        return quoted;
    }
    TempFolder mFolder;
};

TEST_F(PrefdumpTest, WritesAndListsSettings) {
    ASSERT_EQ(RunShell("$PREFDUMP settings " + Path("settings.ini") + " Anna Bert").status, 0);
    EXPECT_EQ(std::filesystem::file_size(mFolder.Path() / "settings.ini"), kSettingsSize);
    ToolResult dump = RunShell("$PREFDUMP dump " + Path("settings.ini"));
    EXPECT_EQ(dump.status, 0);
    // rfind with position 0 can match only at the start, so this is a prefix check and the rest of
    // the listing stays free.
    EXPECT_EQ(dump.output.rfind("slots 15, current 0, count 2\nname 0: Anna\nname 1: Bert\nhiscores 0:\n", 0),
              0u)
        << dump.output;
    // The newlines on both sides tie the match to one whole line; without them a longer number or
    // name could match too.
    EXPECT_NE(dump.output.find("\n  3000 predef_name_1_1\n"), std::string::npos) << dump.output;
    EXPECT_NE(dump.output.find("\nhiscores 3:\n  23000 predef_name_4_1\n"), std::string::npos) << dump.output;
}

TEST_F(PrefdumpTest, WritesAndListsAProfile) {
    // Each level argument is name:score:stars, so w01:1200:3 comes back below as score 1200, stars
    // 3.
    ASSERT_EQ(RunShell("$PREFDUMP profile " + Path("Anna.prf") + " Anna w01:1200:3 w02:50:1").status, 0);
    EXPECT_EQ(std::filesystem::file_size(mFolder.Path() / "Anna.prf"), kProfileSize);
    ToolResult dump = RunShell("$PREFDUMP dump " + Path("Anna.prf"));
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.output,
              "name: Anna\n"
              "difficult 0, tutorial 1\n"
              "achievements: 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
              "level w01: state 1, score 1200, stars 3, owned\n"
              "level w02: state 1, score 50, stars 1, owned\n");
}

TEST_F(PrefdumpTest, RefusesBadCallsAndFiles) {
    // One file is a byte too short and the other has the right size but only zero bytes, so size
    // and content are refused separately. Each temporary stream closes at the end of its
    // statement, so the bytes are on disk before the tool runs.
    std::ofstream(mFolder.Path() / "short.ini", std::ios::binary) << std::string(kSettingsSize - 1, '\0');
    std::ofstream(mFolder.Path() / "unsigned.ini", std::ios::binary) << std::string(kSettingsSize, '\0');
    std::string sixteen;
    // Builds p0 to p15, one name more than the 15 slots the dump reports.
    for (int i = 0; i < 16; ++i) sixteen += " p" + std::to_string(i);
    // Status 2 stands for a call of the wrong form, such as a missing argument or an unknown
    // command; status 1 for a well-formed call whose file or values are refused.
    const struct {
        std::string commands;
        int status;
    } cases[] = {
        {"$PREFDUMP", 2},
        {"$PREFDUMP dump", 2},
        {"$PREFDUMP list " + Path("x"), 2},
        {"$PREFDUMP profile " + Path("x.prf"), 2},
        {"$PREFDUMP dump " + Path("missing"), 1},
        {"$PREFDUMP dump " + Path("short.ini"), 1},
        {"$PREFDUMP dump " + Path("unsigned.ini"), 1},
        {"$PREFDUMP settings " + Path("many.ini") + sixteen, 1},
        {"$PREFDUMP profile " + Path("bad.prf") + " Anna w01", 1},
        {"$PREFDUMP settings " + Path("no/folder.ini") + " Anna", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(RunShell(c.commands).status, c.status) << c.commands;
    // A refused save must not leave a file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path() / "many.ini"));
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path() / "bad.prf"));
}

// Two programs saving one file at once both succeed and leave one of their images whole.
TEST_F(PrefdumpTest, ConcurrentSavesLeaveOneWholeFile) {
    std::string file = Path("settings.ini");
    std::string anna = Path("anna.ini");
    std::string bert = Path("bert.ini");
    ASSERT_EQ(RunShell("$PREFDUMP settings " + anna + " Anna && $PREFDUMP settings " + bert + " Bert").status,
              0);
    // Each round: both saves succeed, and the file is one of the two images.
    std::string round = "$PREFDUMP settings " + file + " Anna & a=$!; $PREFDUMP settings " + file +
                        " Bert & b=$!; wait $a || exit 1; wait $b || exit 1; cmp -s " + file + " " + anna +
                        " || cmp -s " + file + " " + bert + " || exit 3";
    // An exit inside the loop ends the whole shell, so the first bad round decides the status: 1
    // for a failed save, 3 for a file that matches neither image.
    ToolResult rounds = RunShell("for i in $(seq 30); do " + round + "; done");
    EXPECT_EQ(rounds.status, 0);
    // Only settings.ini, anna.ini and bert.ini may remain, so a leftover working file from a save
    // would fail here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mFolder.Path()), {}), 3);
}

}  // namespace
