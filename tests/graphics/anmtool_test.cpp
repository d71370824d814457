// Runs the built anmtool.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "graphics/anm_file.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// which the size check in the test then catches.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(AnmTool, XmlToBinaryAndBackIsExact) {
    TempFolder folder;
    std::filesystem::path xml = folder.Path() / "walker.xml";
    // The unnamed stream is destroyed at the end of the statement, so the file is complete before
    // the tool reads it.
    std::ofstream(xml) << R"(<?xml version="1.0" encoding="utf-8"?>
<root><object id="walker">
  <frame id="a" x="0" y="0" w="32" h="48" x_original="-16" y_original="-48" num_of_atlas="0"/>
  <frame id="b" x="32" y="0" w="32" h="48" x_original="-16" y_original="-47" num_of_atlas="1"/>
  <state id="walk_r" flag="1"><source_frame source_id="a" time="120"/><source_frame source_id="b" time="80"/></state>
  <state id="idle"><source_frame source_id="a" time="0"/></state>
</object></root>)";
    // Each step reads what the one before wrote, so a failure stops the test here.
    ASSERT_EQ(RunTool("anmtool", "bin " + Quoted(xml) + " " + Quoted(folder.Path() / "walker.bin")).status,
              0);
    ASSERT_EQ(RunTool("anmtool", "xml " + Quoted(folder.Path() / "walker.bin") + " " +
                                     Quoted(folder.Path() / "again.xml"))
                  .status,
              0);
    ASSERT_EQ(RunTool("anmtool", "bin " + Quoted(folder.Path() / "again.xml") + " " +
                                     Quoted(folder.Path() / "again.bin"))
                  .status,
              0);
    std::string binary = ReadAll(folder.Path() / "walker.bin");
    // Two frames, two states and three source frames: two in walk_r and one in idle.
    EXPECT_EQ(binary.size(),
              kAnmHeaderSize + 2 * kAnmFrameRecordSize + 2 * kAnmStateRecordSize + 3 * kAnmSourceFrameSize);
    EXPECT_EQ(binary.substr(0, 4), "BANM");
    // The binary forms are compared and not the XML, whose layout may differ from the text above.
    EXPECT_EQ(ReadAll(folder.Path() / "again.bin"), binary);
    // The XML written from the binary form names its object after the file.
    EXPECT_NE(ReadAll(folder.Path() / "again.xml").find("<object id=\"walker\">"), std::string::npos);
}

TEST(AnmTool, RefusesWhatItCannotRead) {
    TempFolder folder;
    std::ofstream(folder.Path() / "junk.xml") << "not xml <";
    // The right opening letters followed by bytes that make no usable header.
    std::ofstream(folder.Path() / "junk.bin") << "BANM\xff\xff\xff\xff";
    EXPECT_EQ(RunTool("anmtool", "bin " + Quoted(folder.Path() / "junk.xml") + " /dev/null").status, 1);
    EXPECT_EQ(RunTool("anmtool", "xml " + Quoted(folder.Path() / "junk.bin") + " /dev/null").status, 1);
    EXPECT_EQ(RunTool("anmtool", "xml " + Quoted(folder.Path() / "missing.bin") + " /dev/null").status, 1);
    // An unknown command ends with 2, apart from the 1 given for input that cannot be read.
    EXPECT_EQ(RunTool("anmtool", "frobnicate a b").status, 2);
}

}  // namespace
