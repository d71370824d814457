/*
 * Checks the file layer that looks for a path in the mounted archives first and then under a disk
 * root. Each test builds archives in memory, writes them to a temporary folder, mounts them and
 * reads back through the same functions for archive and disk files. Names are brought to one
 * normalised form, both when an archive is mounted and when a file is asked for, which is what
 * makes lookups and replacements agree. Archives and disk root belong to one shared interface, so
 * they must be reset around each test.
 */
#include "engine/files/pak_interface.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/files/pak_format.h"
#include "engine/files/pak_test_files.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

class PakTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Mounted archives outlive a test, so leftovers are dropped before the root moves to this
        // test's own folder.
        GetPakInterface()->RemoveAllPakFiles();
        GetPakInterface()->SetDiskRoot(Root());
    }
    void TearDown() override {
        // Runs while mFolder and mLog still exist, since the fixture's members are destroyed only
        // after TearDown.
        GetPakInterface()->RemoveAllPakFiles();
        GetPakInterface()->SetDiskRoot("");
    }

    std::string Root() const { return mFolder.Path().string(); }

    // The archive is written under the disk root itself, so it is also reachable as an ordinary
    // file there.
    PakMountResult Mount(const std::string& name, const std::vector<uint8_t>& bytes) {
        WriteBytes(mFolder.Path() / name, bytes);
        return GetPakInterface()->AddPakFile((mFolder.Path() / name).string());
    }

    static std::string ReadAll(const std::string& path) {
        std::vector<uint8_t> bytes;
        // The marker keeps a file that cannot be read apart from one that is empty, which gives an
        // empty string.
        if (!ReadWholePakFile(path, bytes)) return "<missing>";
        return std::string(bytes.begin(), bytes.end());
    }

    TempFolder mFolder;
    LogCapture mLog;
};

// A ".." removes the folder before it, and stays only when none is left: in "a\..\..\x" the first
// one takes away "a" and the second is kept, giving "..\X". That leading ".." is how later steps
// can tell that a path leaves the root. A single "." is kept, and "..b" is an ordinary name.
TEST(PakPath, Normalises) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"cfg/ui.xml", "CFG\\UI.XML"},
        {"cfg\\\\ui.xml", "CFG\\UI.XML"},
        {"a\\b\\..\\c", "A\\C"},
        {"..\\x", "..\\X"},
        {"a/../b", "B"},
        {"a\\b\\..\\..\\c", "C"},
        {"a\\.\\b", "A\\.\\B"},
        {"a\\..b", "A\\..B"},
        {"a\\..\\..\\x", "..\\X"},
        {"img//x///y.png", "IMG\\X\\Y.PNG"},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalisePakPath(c.in), c.out) << c.in;
}

TEST_F(PakTest, AbsolutePathUnderTheRootLosesThePrefix) {
    EXPECT_EQ(NormalisePakPath(Root() + "/cfg/ui.xml"), "CFG\\UI.XML");
    EXPECT_EQ(NormalisePakPath(Root() + "\\cfg\\ui.xml"), "CFG\\UI.XML");
    // The prefix counts only when a separator follows it; a bare text comparison would take this
    // folder for a part of the root.
    EXPECT_EQ(NormalisePakPath(Root() + "x/ui.xml").substr(0, 1), "\\");  // a sibling folder keeps its path
}

TEST_F(PakTest, SeekAndReadStayInsideTheFile) {
    ASSERT_TRUE(Mount("data.pak", MakePakBytes({{"a.bin", std::string(100, 'x')}, {"b.bin", "after"}})));
    PakFileHandle file(OpenPakFile("a.bin", "rb"));
    ASSERT_TRUE(file);

    const struct {
        long offset;
        int origin;
        // Out-of-range targets are clamped to 0..100 and the seek still returns 0. The rows share
        // one handle, so their order matters for SEEK_CUR: LONG_MAX starts from the 7 set just
        // before it, where a plain addition would overflow, and the LONG_MIN after it starts from
        // 100.
        long position;
    } seeks[] = {{-10, SEEK_END, 90},     {-500, SEEK_CUR, 0},     {500, SEEK_SET, 100},
                 {3, SEEK_END, 100},      {7, SEEK_SET, 7},        {LONG_MAX, SEEK_CUR, 100},
                 {LONG_MIN, SEEK_CUR, 0}, {LONG_MIN, SEEK_END, 0}, {LONG_MAX, SEEK_END, 100},
                 {0, SEEK_END, 100},      {LONG_MIN, SEEK_SET, 0}};
    for (const auto& s : seeks) {
        EXPECT_EQ(SeekPakFile(file.get(), s.offset, s.origin), 0);
        EXPECT_EQ(TellPakFile(file.get()), s.position) << s.offset << " from " << s.origin;
    }

    char buffer[40] = {};
    ASSERT_EQ(SeekPakFile(file.get(), 95, SEEK_SET), 0);
    // Ten units of 4 bytes are asked for with 5 bytes left: all 5 are copied and the position
    // moves to 100, but only the one whole unit is counted.
    EXPECT_EQ(ReadPakFile(buffer, 4, 10, file.get()), 1u);
    EXPECT_EQ(std::string(buffer, 6), std::string(5, 'x') + '\0');  // the next file's bytes are not read
    EXPECT_EQ(TellPakFile(file.get()), 100);
    EXPECT_TRUE(PakFileEof(file.get()));
    EXPECT_EQ(ReadPakFile(buffer, 1, 10, file.get()), 0u);
    // SIZE_MAX / 2 times 4 does not fit in size_t, so the byte count cannot be had by a plain
    // multiplication.
    EXPECT_EQ(ReadPakFile(buffer, SIZE_MAX / 2, 4, file.get()), 0u);
}

TEST_F(PakTest, LaterArchiveReplacesAnEarlierEntry) {
    ASSERT_TRUE(Mount("data.pak", MakePakBytes({{"cfg\\cfg.xml", "data"}, {"cfg\\only.xml", "only"}})));
    ASSERT_TRUE(Mount("mod.pak", MakePakBytes({{"CFG\\CFG.XML", "mod"}})));
    EXPECT_EQ(ReadAll("cfg/cfg.xml"), "mod");
    // An archive mounted later replaces single entries, not the whole earlier archive: this one
    // still comes from data.pak.
    EXPECT_EQ(ReadAll(Root() + "/CFG/ONLY.XML"), "only");
    // The archive itself can be read through the file functions.
    EXPECT_EQ(ReadAll(Root() + "/mod.pak").substr(0, 4), "\xC0\x4A\xC0\xBA");
}

TEST_F(PakTest, EntriesOpenByTheirNormalisedName) {
    // Four of these eight entries are refused at mounting: the two whose normalised name still
    // starts with "..", the one with a NUL inside (the explicit length 8 keeps it in the string)
    // and the absolute one. The others are found under any spelling that normalises alike, and the
    // "." in "lvl/./l1.xml" has to be given in the lookup too.
    ASSERT_TRUE(Mount("data.pak", MakePakBytes({{"cfg/ui.xml", "slash"},
                                                {"img\\\\x.png", "doubled"},
                                                {"a\\b\\..\\c.txt", "stepped back"},
                                                {"lvl/./l1.xml", "dot"},
                                                {"..\\up.txt", "escapes"},
                                                {"a\\..\\..\\up2.txt", "escapes"},
                                                {std::string("nul\0.txt", 8), "nul"},
                                                {"\\abs.txt", "absolute"}})));
    const struct {
        const char* path;
        const char* text;
    } cases[] = {
        {"cfg\\ui.xml", "slash"},    {"CFG/UI.XML", "slash"},      {"img\\x.png", "doubled"},
        {"img/x.png", "doubled"},    {"a\\c.txt", "stepped back"}, {"lvl\\.\\l1.xml", "dot"},
        {"..\\up.txt", "<missing>"}, {"up2.txt", "<missing>"},     {"nul", "<missing>"},
        {"abs.txt", "<missing>"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadAll(c.path), c.text) << c.path;
    EXPECT_TRUE(FindPakFiles("..\\*").empty());
    EXPECT_EQ(mLog.Count("not mounted"), 4) << mLog.Text();
}

TEST_F(PakTest, LaterArchiveReplacesAnEntryWrittenAnotherWay) {
    ASSERT_TRUE(Mount("data.pak", MakePakBytes({{"cfg\\cfg.xml", "data"}})));
    ASSERT_TRUE(Mount("mod.pak", MakePakBytes({{"cfg//Cfg.xml", "mod"}})));
    EXPECT_EQ(ReadAll("cfg\\cfg.xml"), "mod");
    // One result shows that the entry was replaced, and not added beside the old one under a
    // second spelling.
    EXPECT_EQ(FindPakFiles("cfg\\*").size(), 1u);
}

TEST_F(PakTest, TwoNamesOfOneFileInAnArchiveAreLoggedAndTheLaterKept) {
    ASSERT_TRUE(Mount("data.pak", MakePakBytes({{"cfg\\a.xml", "first"}, {"CFG/A.XML", "second"}})));
    EXPECT_EQ(ReadAll("cfg\\a.xml"), "second");
    // The log gives the name as the archive spells it, not its normalised form, so the entry can
    // be found in the archive's source.
    EXPECT_EQ(mLog.Count("CFG/A.XML"), 1) << mLog.Text();
}

TEST_F(PakTest, BadHeaderAddsNothing) {
    const struct {
        size_t offset;
        const char* error;
    } cases[] = {{0, "Invalid File or Invalid Password."}, {4, "Invalid Version or Invalid Password."}};
    // The same name on the disk shows whether a refused archive left entries behind: its "archive"
    // text would win over "disk".
    WriteText(mFolder.Path() / "cfg" / "cfg.xml", "disk");
    for (const auto& c : cases) {
        GetPakInterface()->RemoveAllPakFiles();
        std::vector<uint8_t> bytes = MakePakBytes({{"cfg\\cfg.xml", "archive"}, {"x.txt", "x"}});
        // One flipped bit is enough: at offset 0 it spoils the first four header bytes, at offset
        // 4 the next four, and each has its own reason.
        bytes[c.offset] ^= 1;
        PakMountResult result = Mount("bad.pak", bytes);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.reason, c.error);
        EXPECT_EQ(ReadAll("cfg\\cfg.xml"), "disk");
        EXPECT_EQ(ReadAll("x.txt"), "<missing>");
    }
    EXPECT_EQ(Mount("empty.pak", {}).reason, "Invalid File or Invalid Password.");
    PakMountResult missing = GetPakInterface()->AddPakFile(Root() + "/none.pak");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.reason.find("cannot open"), std::string::npos) << missing.reason;
    EXPECT_NE(GetPakInterface()->AddPakFile(Root()).reason, "");  // a folder
    PakMountResult good = Mount("good.pak", MakePakBytes({{"x.txt", "x"}}));
    EXPECT_TRUE(good);
    EXPECT_EQ(good.reason, "");
    EXPECT_EQ(mLog.Size(), 0u) << mLog.Text();  // the caller logs the reason
}

TEST_F(PakTest, EntriesPastTheEndAreDroppedAndTheRestKept) {
    std::vector<uint8_t> bytes =
        MakePakBytes({{"a.txt", "0123456789"}, {"b.txt", "abcdefghij"}, {"c.txt", "KLM"}});
    // The contents are 10 + 10 + 3 = 23 bytes at the end of the archive. Without the last 8, 15
    // remain: all of a, 5 bytes of b and none of c. A partly present entry is dropped whole, and
    // both losses share one log line.
    bytes.resize(bytes.size() - 8);  // b is cut short, c is wholly gone
    ASSERT_TRUE(Mount("data.pak", bytes));
    EXPECT_EQ(ReadAll("a.txt"), "0123456789");
    EXPECT_EQ(ReadAll("b.txt"), "<missing>");
    EXPECT_EQ(ReadAll("c.txt"), "<missing>");
    ASSERT_EQ(mLog.Size(), 1u);
    EXPECT_EQ(mLog.Count("2 entries"), 1) << mLog.Text();
}

TEST_F(PakTest, HostileSizeNeverReadsPastTheMapping) {
    std::vector<uint8_t> bytes = MakePakBytes({{"a.txt", "abc"}, {"b.txt", "def"}});
    // The size field follows 8 header bytes, 2 bytes before the name and the 5 letters of "a.txt".
    // Contents lie one after another, so a huge size for a.txt also pushes the start of b.txt past
    // the end, and both are lost.
    bytes[8 + 2 + 5] = 0xFF;  // a.txt's size becomes 0xFFFFFF03
    bytes[8 + 2 + 5 + 1] = 0xFF;
    bytes[8 + 2 + 5 + 2] = 0xFF;
    bytes[8 + 2 + 5 + 3] = 0xFF;
    ASSERT_TRUE(Mount("data.pak", bytes));
    EXPECT_EQ(ReadAll("a.txt"), "<missing>");
    EXPECT_EQ(ReadAll("b.txt"), "<missing>");
}

TEST_F(PakTest, TruncatedTableEndsTheTable) {
    std::vector<uint8_t> full = MakePakBytes({{"empty.txt", ""}, {"long-name.txt", "data"}});
    // The bound adds up the header's 8 bytes and, for each entry, 2 bytes before the name, the
    // name and 12 after it: 8 + 23 + 27 = 58. Cuts from 8 to 57 thus leave the second entry at
    // least one byte short, and mounting still succeeds each time.
    for (size_t cut = 8; cut < 8 + 2 + 9 + 12 + 2 + 13 + 12; ++cut) {
        GetPakInterface()->RemoveAllPakFiles();
        std::vector<uint8_t> bytes(full.begin(), full.begin() + cut);
        ASSERT_TRUE(Mount("data.pak", bytes)) << cut;
        EXPECT_EQ(ReadAll("long-name.txt"), "<missing>") << cut;
    }
    EXPECT_NE(mLog.Size(), 0u);
}

TEST_F(PakTest, WriteModeGoesToTheDisk) {
    ASSERT_TRUE(Mount("data.pak", MakePakBytes({{"cfg\\out.txt", "archive"}})));
    std::filesystem::create_directories(mFolder.Path() / "cfg");
    std::string path = Root() + "/cfg/out.txt";
    ASSERT_FALSE(std::filesystem::exists(path));
    ClosePakFile(OpenPakFile(path.c_str(), "wb"));
    EXPECT_TRUE(std::filesystem::exists(path));
    // Reading still prefers the archive, so a file written under an archived name is not what the
    // next read returns.
    EXPECT_EQ(ReadAll(path), "archive");
}

TEST_F(PakTest, WriteModeTurnsBackslashesIntoFolders) {
    // Folders and files already on the disk are matched without regard to case and keep their own
    // spelling; a name not found there is created as given.
    std::filesystem::create_directories(mFolder.Path() / "Cfg" / "Sub");
    WriteText(mFolder.Path() / "Cfg" / "Old.txt", "old");
    const struct {
        const char* path;
        const char* file;  // what is on the disk afterwards, under the data folder
    } cases[] = {
        {"cfg\\sub\\a.txt", "Cfg/Sub/a.txt"},
        {"CFG/SUB//b.txt", "Cfg/Sub/b.txt"},
        {"new.txt", "new.txt"},
        {"cfg\\old.txt", "Cfg/Old.txt"},
    };
    for (const auto& c : cases) {
        PakFileHandle file(OpenPakFile(c.path, "wb"));
        EXPECT_TRUE(file) << c.path;
        EXPECT_EQ(ReadText(mFolder.Path() / c.file), "") << c.path;
    }
    // Only Sub and Old.txt may be there: a third item would mean that "old.txt" was created beside
    // Old.txt instead of overwriting it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mFolder.Path() / "Cfg"),
                            std::filesystem::directory_iterator()),
              2);
    // A write may neither climb above the root nor create a folder that is absent.
    for (const char* refused : {"..\\out.txt", "none\\x.txt"}) {
        EXPECT_EQ(PakFileHandle(OpenPakFile(refused, "wb")), nullptr) << refused;
    }
}

TEST_F(PakTest, DiskFallBackIgnoresCase) {
    WriteText(mFolder.Path() / "Cfg" / "Sub" / "Ui.Xml", "found");
    // Where two names differ only in case, the one spelled exactly as asked wins over the other.
    WriteText(mFolder.Path() / "exact.txt", "lower");
    WriteText(mFolder.Path() / "EXACT.txt", "upper");
    EXPECT_EQ(ReadAll("cfg\\SUB\\ui.xml"), "found");
    EXPECT_EQ(ReadAll("CFG/sub//UI.XML"), "found");
    EXPECT_EQ(ReadAll("EXACT.txt"), "upper");
    EXPECT_EQ(ReadAll("exact.txt"), "lower");
    EXPECT_EQ(ReadAll("cfg"), "<missing>");  // a folder is not a file
    EXPECT_EQ(ReadAll("cfg\\none.xml"), "<missing>");
    EXPECT_EQ(ResolveDiskPath("cfg\\sub\\ui.xml"), Root() + "/Cfg/Sub/Ui.Xml");
}

TEST_F(PakTest, DiskReadsCannotLeaveTheDataFolder) {
    TempFolder outside;
    WriteText(outside.Path() / "secret.txt", "secret");
    WriteText(mFolder.Path() / "cfg" / "inside.txt", "inside");
    std::string climb = "..\\" + outside.Path().filename().string() + "\\secret.txt";
    const char* refused[] = {"cfg\\..\\..\\x.txt", "../x.txt"};
    for (const char* path : refused) EXPECT_EQ(ReadAll(path), "<missing>") << path;
    EXPECT_EQ(ReadAll(climb), "<missing>");
    // This file does exist, so the answer comes from the refusal and not from a failed search.
    EXPECT_EQ(ReadAll((outside.Path() / "secret.txt").string()), "<missing>");
    EXPECT_EQ(ReadAll(Root() + "/cfg/../../" + outside.Path().filename().string() + "/secret.txt"),
              "<missing>");
    // One line for each refused read: two from the list, the climb, the absolute path and the one
    // through the root. A ".." that stays inside the root, as below, is allowed.
    EXPECT_EQ(mLog.Size(), 5u) << mLog.Text();
    EXPECT_EQ(ReadAll("cfg\\..\\cfg\\inside.txt"), "inside");
    EXPECT_EQ(ReadAll(Root() + "/cfg/inside.txt"), "inside");
}

TEST_F(PakTest, GetChar16SkipsCarriageReturns) {
    // Seven whole units and one odd byte. Dropping the three carriage returns, two of them in a
    // row, leaves a, newline, b and c; after that each call gives 0xFFFF. Archive and disk files
    // must behave alike.
    const std::string text("a\0\r\0\n\0b\0\r\0\r\0c\0z", 15);  // the last odd byte is no unit
    WriteText(mFolder.Path() / "disk.txt", text);
    ASSERT_TRUE(Mount("data.pak", MakePakBytes({{"pak.txt", text}})));
    for (const char* path : {"pak.txt", "disk.txt"}) {
        PakFileHandle file(OpenPakFile(path, "rt"));
        ASSERT_TRUE(file) << path;
        std::vector<int> units;
        for (int i = 0; i < 6; ++i) units.push_back(GetPakChar16(file.get()));
        EXPECT_EQ(units, (std::vector<int>{'a', '\n', 'b', 'c', 0xFFFF, 0xFFFF})) << path;
    }
}

// A failed open gives null, so callers may pass the handle on unchecked: each function answers
// with its own failure value.
TEST_F(PakTest, NullFileIsSafe) {
    char buffer[4];
    ClosePakFile(nullptr);
    EXPECT_EQ(SeekPakFile(nullptr, 0, SEEK_SET), -1);
    EXPECT_EQ(TellPakFile(nullptr), -1);
    EXPECT_EQ(ReadPakFile(buffer, 1, 4, nullptr), 0u);
    EXPECT_EQ(GetPakChar16(nullptr), 0xFFFF);
    EXPECT_TRUE(PakFileEof(nullptr));
    EXPECT_EQ(OpenPakFile(nullptr, "rb"), nullptr);
    EXPECT_EQ(OpenPakFile("x", nullptr), nullptr);
}

TEST_F(PakTest, FindMatchesPrefixAndSuffix) {
    ASSERT_TRUE(
        Mount("data.pak", MakePakBytes({{"cfg\\a.xml", "1"}, {"cfg\\b.txt", "22"}, {"img\\c.xml", "3"}})));
    auto names = [](const std::vector<PakFindResult>& results) {
        std::string joined;
        for (const PakFindResult& r : results) joined += r.name + ";";
        return joined;
    };
    // Results carry the name without its folder, in the archive's spelling, though matching
    // ignores case.
    EXPECT_EQ(names(FindPakFiles("cfg/*.xml")), "a.xml;");
    EXPECT_EQ(names(FindPakFiles("cfg\\*.*")), "a.xml;b.txt;");
    EXPECT_EQ(names(FindPakFiles("cfg\\b.txt")), "b.txt;");
    EXPECT_EQ(names(FindPakFiles("cfg\\b")), "b.txt;");  // without a '*' the pattern is a prefix
    EXPECT_EQ(names(FindPakFiles("CFG")), "a.xml;b.txt;");
    EXPECT_EQ(names(FindPakFiles("img\\*.XML")), "c.xml;");
    EXPECT_EQ(FindPakFiles("cfg\\b.txt")[0].size, 2u);
}

TEST_F(PakTest, FindLooksOnTheDiskWhenNoArchiveFileMatches) {
    ASSERT_TRUE(Mount("data.pak", MakePakBytes({{"cfg\\a.xml", "1"}})));
    WriteText(mFolder.Path() / "Cfg" / "disk.xml", "disk");
    WriteText(mFolder.Path() / "Snd" / "One.ogg", "12345");
    WriteText(mFolder.Path() / "Snd" / "two.wav", "2");
    WriteText(mFolder.Path() / "Snd" / "README", "3");
    // A folder whose name fits "*.ogg" must not be listed as a file.
    std::filesystem::create_directories(mFolder.Path() / "Snd" / "sub.ogg");
    auto names = [](const std::vector<PakFindResult>& results) {
        std::string joined;
        for (const PakFindResult& r : results) joined += r.name + ";";
        return joined;
    };
    // One match in the archives is enough to leave out the disk, so disk.xml is not listed. On the
    // disk the whole name must match: "snd\one" finds nothing, where an archive would take it as a
    // prefix. "*.*" also takes README, which has no dot, and "?" stands for one letter.
    const struct {
        const char* pattern;
        const char* names;
    } cases[] = {
        {"cfg\\*.xml", "a.xml;"},  // a match in the archives hides the disk
        {"snd\\*.ogg", "One.ogg;"},
        {"SND/*.*", "One.ogg;README;two.wav;"},
        {"snd\\t?o.WAV", "two.wav;"},
        {"snd\\one.ogg", "One.ogg;"},
        {"snd\\one", ""},
        {"none\\*", ""},
        {"..\\*", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(names(FindPakFiles(c.pattern)), c.names) << c.pattern;
    std::vector<PakFindResult> found = FindPakFiles(Root() + "/snd/one.ogg");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].size, 5u);
    // The file was written moments ago, so a wrong unit or starting point in the time conversion
    // would show up here as a value far too small.
    EXPECT_GT(FileTimeToUnixSeconds(found[0].fileTime), 1700000000);
}

}  // namespace
