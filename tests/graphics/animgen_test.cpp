// Runs the built animgen as a maintainer would by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace {

// A picture written by a bare file name lands in the working folder; one whose folder cannot be made
// fails with a line, never an uncaught error.
TEST(AnimGen, APictureIsWrittenByABareNameAndAFolderThatCannotBeMadeFails) {
    TempFolder folder;
    std::ofstream(folder.Path() / "dot.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><circle cx="4" cy="4" r="3"/></svg>)";
    std::ofstream(folder.Path() / "file") << "not a folder";
    const std::string tool = std::string("ASAN_OPTIONS=detect_leaks=0 ") + BUSTLEWORK_BUILD_DIR +
                             "/tools/animgen/animgen picture dot.svg ";
    const std::string cd = "cd " + Quoted(folder.Path()) + " && ";
    EXPECT_EQ(RunCommandLine(cd + tool + "dot.png 2>/dev/null").status, 0);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "dot.png"));
    EXPECT_EQ(RunCommandLine(cd + tool + "file/dot.png 2>/dev/null").status, 1);
}

}  // namespace
