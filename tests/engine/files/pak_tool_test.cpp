// Runs the built paktool.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "engine/files/pak_test_files.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace {

// Drives the paktool commands through RunTool and judges them by exit status, printed listing and
// the files left on disk. Each test gets a fresh fixture, and so its own temporary folder, in
// which Path places inputs and results. Archives with unusual names or a missing tail come from
// MakePakBytes, since they need entries that ordinary source files would not give.
ToolResult RunPaktool(const std::string& arguments) {
    return RunTool("paktool", arguments);
}

class PakToolTest : public ::testing::Test {
  protected:
    std::filesystem::path Path(const std::string& name) const { return mFolder.Path() / name; }
    TempFolder mFolder;
};

TEST_F(PakToolTest, PackListExtractRoundTrip) {
    WriteText(Path("in/cfg/Ui.xml"), "<ui/>");
    WriteText(Path("in/b.txt"), std::string(3000, 'b'));
    // The explicit length keeps the leading zero byte, at which a plain C string would end, and
    // leaves out the terminator.
    WriteText(Path("in/a/z/deep.bin"), std::string("\0\1\2", 3));
    ASSERT_EQ(RunPaktool("pack " + Quoted(Path("in")) + " " + Quoted(Path("out.pak"))).status, 0);

    ToolResult list = RunPaktool("list " + Quoted(Path("out.pak")));
    EXPECT_EQ(list.status, 0);
    // Each listed file takes one line, so three newlines mean three entries. This is an assertion
    // because the checks below rely on a complete listing.
    ASSERT_EQ(std::count(list.output.begin(), list.output.end(), '\n'), 3) << list.output;
    // A match of rfind at position 0 means the output starts with this text. The fields are name,
    // size and more after a second tab, and the name has backslashes although the file was made
    // with slashes.
    EXPECT_EQ(list.output.rfind("a\\z\\deep.bin\t3\t", 0), 0u) << list.output;
    EXPECT_NE(list.output.find("\nb.txt\t3000\t"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("\ncfg\\Ui.xml\t5\t"), std::string::npos) << list.output;

    ASSERT_EQ(RunPaktool("extract " + Quoted(Path("out.pak")) + " " + Quoted(Path("back"))).status, 0);
    for (const char* name : {"cfg/Ui.xml", "b.txt", "a/z/deep.bin"}) {
        EXPECT_EQ(ReadText(Path("back") / name), ReadText(Path("in") / name)) << name;
    }
}

TEST_F(PakToolTest, CorruptArchiveIsListedAsFarAsItIsValid) {
    std::vector<uint8_t> bytes = MakePakBytes({{"first.txt", "12345"}, {"second.txt", "67890"}});
    // Two bytes off the end damage the second entry only: the first is still listed, the second is
    // not printed at all, and the status reports the failure.
    bytes.resize(bytes.size() - 2);
    WriteBytes(Path("cut.pak"), bytes);
    ToolResult list = RunPaktool("list " + Quoted(Path("cut.pak")));
    EXPECT_NE(list.status, 0);
    EXPECT_EQ(list.output.rfind("first.txt\t5\t", 0), 0u) << list.output;
    EXPECT_EQ(list.output.find("second"), std::string::npos) << list.output;

    WriteText(Path("junk.pak"), "not an archive");
    EXPECT_NE(RunPaktool("list " + Quoted(Path("junk.pak"))).status, 0);
}

TEST_F(PakToolTest, ListFailsOnNamesTheGameLeavesOut) {
    // The archive writer accepts the name with the parent step, which is what lets this test build
    // the archive.
    WriteBytes(Path("odd.pak"), MakePakBytes({{"..\\up.txt", "x"}, {"ok.txt", "y"}}));
    ToolResult list = RunPaktool("list " + Quoted(Path("odd.pak")));
    EXPECT_NE(list.status, 0);
    // The odd name is still printed, and the entry after it too; only the exit status tells that
    // something is wrong.
    EXPECT_NE(list.output.find("..\\up.txt\t1\t"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("ok.txt\t1\t"), std::string::npos) << list.output;
}

TEST_F(PakToolTest, ExtractRefusesNamesThatEscapeTheFolder) {
    // The target would lie beside the temporary folder, in a parent shared with others, so the
    // folder's own name goes into the file name to keep it from matching an unrelated file.
    const std::string escape = "..\\" + mFolder.Path().filename().string() + "-escaped.txt";
    // The third name holds a zero byte: 7 characters, the zero and 4 more make the length of 12.
    // The last entry is ordinary and must still be extracted, although the run as a whole fails.
    WriteBytes(Path("evil.pak"), MakePakBytes({{escape, "x"},
                                               {"/tmp/abs.txt", "x"},
                                               {std::string("cut.txt\0tail", 12), "x"},
                                               {"ok\\fine.txt", "fine"}}));
    ToolResult run = RunPaktool("extract " + Quoted(Path("evil.pak")) + " " + Quoted(Path("out")));
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(ReadText(Path("out/ok/fine.txt")), "fine");
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path().parent_path() /
                                         (mFolder.Path().filename().string() + "-escaped.txt")));
    EXPECT_FALSE(std::filesystem::exists(Path("out/tmp/abs.txt")));
    EXPECT_FALSE(std::filesystem::exists(Path("out/cut.txt")));
}

TEST_F(PakToolTest, ExtractWritesEachFileWhereTheGameFindsIt) {
    // After C++ escaping, the second name has two backslashes in a row and the third steps back
    // out of x, so lvl\x\..\l1.xml ends up as lvl/l1.xml.
    WriteBytes(Path("odd.pak"), MakePakBytes({{"cfg/Ui.xml", "slash"},
                                              {"img\\\\a.png", "doubled"},
                                              {"lvl\\x\\..\\l1.xml", "stepped back"}}));
    ASSERT_EQ(RunPaktool("extract " + Quoted(Path("odd.pak")) + " " + Quoted(Path("out"))).status, 0);
    EXPECT_EQ(ReadText(Path("out/cfg/Ui.xml")), "slash");
    EXPECT_EQ(ReadText(Path("out/img/a.png")), "doubled");
    EXPECT_EQ(ReadText(Path("out/lvl/l1.xml")), "stepped back");
}

TEST_F(PakToolTest, PackRefusesNamesTheGameCannotTellApart) {
    // The two paths differ only in letter case, so the test needs a file system that keeps them as
    // separate files.
    WriteText(Path("in/cfg/a.xml"), "lower");
    WriteText(Path("in/CFG/A.XML"), "upper");
    EXPECT_NE(RunPaktool("pack " + Quoted(Path("in")) + " " + Quoted(Path("out.pak"))).status, 0);
    // A refused pack must leave no archive behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(Path("out.pak")));
}

TEST_F(PakToolTest, StageWritesXmlAsUtf16AndDropsRemovedFiles) {
    // The source starts with the UTF-8 byte order mark and holds one two-byte character, C3 A9.
    WriteText(Path("data/cfg/a.xml"), "\xEF\xBB\xBF<a t=\"\xC3\xA9\"/>");
    WriteText(Path("data/scr/b.lua"), "x = 1\n");
    WriteText(Path("data/art/boss.svg"), "<svg/>");  // a source of the generators: not shipped
    ASSERT_EQ(RunPaktool("stage " + Quoted(Path("data")) + " " + Quoted(Path("stage"))).status, 0);
    EXPECT_FALSE(std::filesystem::exists(Path("stage/art")));
    // The expected bytes are a two-byte mark and ten characters of two bytes each, low byte first,
    // which gives 22. The character C3 A9 becomes E9 00, and the UTF-8 mark is not carried over as
    // a character.
    const std::string wide("\xFF\xFE<\0a\0 \0t\0=\0\"\0\xE9\0\"\0/\0>\0", 22);
    EXPECT_EQ(ReadText(Path("stage/cfg/a.xml")), wide);
    EXPECT_EQ(ReadText(Path("stage/scr/b.lua")), "x = 1\n");

    // This file has no counterpart in data. Staging again must remove b.lua, which has lost its
    // source, yet keep this one, so clearing the whole stage folder first would break the test.
    WriteText(Path("stage/gen/made.png"), "generated");
    std::filesystem::remove(Path("data/scr/b.lua"));
    ASSERT_EQ(RunPaktool("stage " + Quoted(Path("data")) + " " + Quoted(Path("stage"))).status, 0);
    EXPECT_FALSE(std::filesystem::exists(Path("stage/scr/b.lua")));
    EXPECT_TRUE(std::filesystem::exists(Path("stage/gen/made.png")));
}

TEST_F(PakToolTest, BadArgumentsPrintUsageAndFail) {
    // Covers no command, too few operands, an unknown command, and paths that do not exist.
    const char* cases[] = {
        "", "pack", "unpack a b", "list", "pack /nonexistent-folder x.pak", "list /nonexistent.pak"};
    for (const char* arguments : cases) EXPECT_NE(RunPaktool(arguments).status, 0) << arguments;
}

}  // namespace
