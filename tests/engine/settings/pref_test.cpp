/*
 * Runs QCPref against real files in a temporary folder and checks what ends up on disk as well as
 * in memory. The fixture points the XDG variables at that folder, builds the paths, and Start
 * plays the part of a program start with hooks that record their calls. Each created player
 * carries a numbered marker record, so a test can tell when one player's data lands in another's
 * file. The settings and profile paths are shared state that BuildSettingsPath sets, so a test
 * that changes the data folder has to call it again before Start.
 */
#include "engine/settings/pref.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "engine/files/save_file.h"
#include "platform/files/file_replacer.h"
#include "platform/files/options_store.h"
#include "platform/utf.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

void PutU16Text(std::vector<uint8_t>& bytes, size_t offset, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[offset + 2 * i] = static_cast<uint8_t>(text[i]);
        bytes[offset + 2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
}

// Holds the size a file of this process may grow to, so that writes fail half-way.
class FileSizeLimit {
  public:
    // With SIGXFSZ at its default action a write past the limit would end the test process;
    // ignored, the write fails with an error that the code under test can handle. The signal stays
    // ignored after the object is gone.
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &mOld);
        rlimit limit = mOld;
        // The soft limit alone is lowered, as a process without privileges may raise it again up
        // to the hard limit, which the destructor relies on.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &mOld); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit mOld{};
};

// Each player's data carries a marker record whose best score tells whose data a file holds.
constexpr const char* kMarker = "marker";

class PrefTest : public ::testing::Test {
  protected:
    // Runs after the members are constructed, so the XDG variables already point into the
    // temporary folder when the paths are built from them.
    void SetUp() override {
        std::string path;
        ASSERT_TRUE(BuildSettingsPath(path));
    }

    // A fresh start of the game: options read from the store, settings and profile loaded.
    std::unique_ptr<QCPref> Start() {
        // Replaces the store of an earlier Start. That QCPref was handed a plain pointer to the
        // old one, so tests that start twice let the first QCPref go out of scope before the
        // second call.
        mOptions = std::make_unique<platform::OptionsStore>(OptionsPath());
        auto pref = std::make_unique<QCPref>();
        PrefHooks hooks;
        // Returns the id with a prefix, so an expected default such as "text:predef_name_1_1"
        // shows which text was asked for.
        hooks.getText = [](const std::string& id) { return platform::Utf8ToUtf16("text:" + id); };
        hooks.switchScreenMode = [this](bool windowed, bool, bool) {
            mSwitches.push_back(windowed);
            mWindowed = windowed;
        };
        hooks.isWindowed = [this] { return mWindowed; };
        hooks.setSystemCursor = [this](bool on) { mSystemCursor = on; };
        hooks.setMusicVolume = [this](int volume) { mMusicVolume = volume; };
        pref->SetHooks(hooks);
        pref->SetOptionsStore(mOptions.get());
        // Load comes last: it fetches the default high score names through the hooks, reads the
        // options from the store and passes the cursor, volume and screen mode on.
        pref->Load();
        return pref;
    }

    static std::string OptionsPath() { return platform::OptionsStore::DefaultPath("Quillmoor\\Bustlework"); }

    // The id is passed beside the record, whose own levelId stays empty here. Marking again
    // replaces the old marker, since a record with the same id is overwritten. A failed assertion
    // leaves this helper but not the calling test.
    static void Mark(QCPref& pref, int32_t marker) {
        LevelRecord record;
        record.bestScore = marker;
        ASSERT_TRUE(pref.StoreLevelRecord(kMarker, &record));
    }
    // 0 stands for no marker, so tests give players markers from 1 upwards and can recognise a
    // cleared profile.
    static int32_t MarkerOf(const ProfileImage& image) {
        for (const auto& record : image.levels) {
            if (record.levelId == kMarker) return record.bestScore;
        }
        return 0;
    }
    // The marker in a player's file; nullopt when the file is missing or broken.
    static std::optional<int32_t> FileMarker(const std::u16string& name) {
        std::vector<uint8_t> bytes;
        auto image = std::make_unique<ProfileImage>();
        if (!ReadSaveFile(GetProfilePath(name), kProfileSize, bytes) || !ReadProfileImage(bytes, *image)) {
            return std::nullopt;
        }
        return MarkerOf(*image);
    }
    static std::vector<std::u16string> Names(const QCPref& pref) {
        std::vector<std::u16string> names;
        for (int i = 0; i < pref.GetProfileCount(); ++i) names.push_back(pref.GetProfileName(i));
        return names;
    }
    static std::u16string CurrentName(const QCPref& pref) {
        return pref.GetProfileName(pref.GetCurrentProfile());
    }

    // Creates the players in order, each marked with its position + 1; the last one stays current.
    static void CreatePlayers(QCPref& pref, std::initializer_list<const char16_t*> names) {
        int32_t marker = 1;
        for (const char16_t* name : names) {
            ASSERT_TRUE(pref.CreateProfile(name));
            // CreateProfile has made the new player current, so the marker goes into that player's
            // data. Saving inside the loop puts it on disk before the next player takes over.
            Mark(pref, marker++);
            pref.Save();
        }
    }
    // Every player's file holds that player's own marker.
    static void ExpectFilesOwnedBy(std::initializer_list<std::pair<const char16_t*, int32_t>> owners) {
        for (const auto& [name, marker] : owners) {
            EXPECT_EQ(FileMarker(name), std::optional<int32_t>(marker)) << platform::Utf16ToUtf8(name);
        }
    }

    static void WriteSettings(const SettingsImage& settings) {
        ASSERT_TRUE(WriteSaveFile(GetSettingsPath(), WriteSettingsImage(settings)));
    }
    static SettingsImage ReadSettings() {
        std::vector<uint8_t> bytes;
        SettingsImage settings;
        std::string error;
        EXPECT_TRUE(ReadSaveFile(GetSettingsPath(), kSettingsSize, bytes));
        EXPECT_TRUE(ReadSettingsImage(bytes, settings, error)) << error;
        return settings;
    }

    // Declared before the two variables because their initialisers use its path; members are
    // destroyed in reverse, so the environment is restored before the folder object goes.
    TempFolder mTemp;
    ScopedEnv mData{"XDG_DATA_HOME", (mTemp.Path() / "data").string()};
    ScopedEnv mConfig{"XDG_CONFIG_HOME", (mTemp.Path() / "config").string()};
    std::unique_ptr<platform::OptionsStore> mOptions;
    std::vector<bool> mSwitches;
    bool mWindowed = true;
    bool mSystemCursor = false;
    // -1 lies outside the volumes 0..100, so a hook that was not called cannot pass for one that
    // set 0.
    int mMusicVolume = -1;
    LogCapture mLog;
};

TEST_F(PrefTest, FirstStartWritesDefaultHighScoresUnderTheDataFolder) {
    auto pref = Start();
    fs::path settings = mTemp.Path() / "data" / "Corvantis" / "Pexlon" / "Gizmoworks" / "settings.ini";
    EXPECT_EQ(GetSettingsPath(), settings.string());
    // No Save has been called: the start itself has to write the defaults when it finds no
    // settings file.
    ASSERT_EQ(fs::file_size(settings), kSettingsSize);
    SettingsImage image = ReadSettings();
    EXPECT_EQ(image.count, 0);
    EXPECT_EQ(image.current, -1);
    // Text ids count from 1 while the arrays count from 0, so table 2, place 8 takes
    // predef_name_3_9.
    EXPECT_EQ(image.hiscores[0][0], (HiscoreEntry{u"text:predef_name_1_1", 3000}));
    EXPECT_EQ(image.hiscores[1][9], (HiscoreEntry{u"text:predef_name_2_10", 50}));
    EXPECT_EQ(image.hiscores[2][8], (HiscoreEntry{u"text:predef_name_3_9", 1995}));
    EXPECT_EQ(image.hiscores[3][0], (HiscoreEntry{u"text:predef_name_4_1", 23000}));
    EXPECT_EQ(pref->GetPlayerName(), u"unknown");
    EXPECT_FALSE(pref->IsProfileLoaded());
}

// A start and a save write the files they read back byte for byte, texts that fill their fields and
// bytes after a terminator included; the player name stays the one the profile file holds.
TEST_F(PrefTest, FilesReadAndSavedUnchangedStayByteForByte) {
    std::vector<uint8_t> settings(kSettingsSize);
    for (size_t i = 0; i < settings.size(); ++i) settings[i] = static_cast<uint8_t>(i % 251 + 1);
    // The first 28 bytes come from the encoder, as noise in the signature or the slot number would
    // have the file replaced by defaults. Current and count are then set by hand, which leaves
    // noise in the fourteen unused name slots, and that must survive as well.
    std::vector<uint8_t> header = WriteSettingsImage(SettingsImage{});
    std::copy(header.begin(), header.begin() + 28, settings.begin());
    std::fill(settings.begin() + 20, settings.begin() + 28, 0);  // current 0
    settings[24] = 1;                                            // count 1
    // Length 5 takes in the literal's NUL, so the name ends there and the fill behind it stays in
    // the field.
    PutU16Text(settings, 28, std::u16string(u"Anna", 5));
    std::vector<uint8_t> profile(kProfileSize);
    for (size_t i = 0; i < profile.size(); ++i)
        profile[i] = static_cast<uint8_t>(i % 13 == 0 ? 0 : i % 241 + 1);
    // The slot name picks the file, the name inside the file becomes the player name. With the two
    // different, a Save that copied one over the other would change the bytes.
    PutU16Text(profile, 0, std::u16string(u"Annie", 6));  // not the slot name
    ASSERT_TRUE(WriteSaveFile(GetSettingsPath(), settings));
    ASSERT_TRUE(WriteSaveFile(GetProfilePath(u"Anna"), profile));

    auto pref = Start();
    EXPECT_TRUE(pref->IsProfileLoaded());
    EXPECT_EQ(CurrentName(*pref), u"Anna");
    EXPECT_EQ(pref->GetPlayerName(), u"Annie");
    pref->Save();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadSaveFile(GetSettingsPath(), kSettingsSize, bytes));
    EXPECT_EQ(bytes, settings);
    ASSERT_TRUE(ReadSaveFile(GetProfilePath(u"Anna"), kProfileSize, bytes));
    EXPECT_EQ(bytes, profile);

    std::vector<ProfileImage> list;
    pref->ScanProfiles(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, u"Anna");  // the list shows the slot names
}

TEST_F(PrefTest, BrokenSettingsFilesAreReplacedByTheDefaults) {
    const struct {
        const char* what;
        size_t size;
        int signatureByte;
        int32_t slots;
    } cases[] = {{"14267 bytes", kSettingsSize - 1, -1, 15},
                 {"signature", kSettingsSize, 3, 15},
                 {"14 slots", kSettingsSize, -1, 14}};
    for (const auto& c : cases) {
        // A file with one player and empty high scores, broken in one way per case. Count 0 and a
        // top score of 3000 after the start can then come from the defaults alone and not from a
        // partial read.
        SettingsImage settings;
        settings.count = 1;
        settings.current = 0;
        settings.names[0] = u"Anna";
        settings.slots = c.slots;
        std::vector<uint8_t> bytes = WriteSettingsImage(settings);
        if (c.signatureByte >= 0) bytes[c.signatureByte] ^= 0xFF;
        bytes.resize(c.size);
        ASSERT_TRUE(WriteSaveFile(GetSettingsPath(), bytes));
        auto pref = Start();
        EXPECT_EQ(pref->GetProfileCount(), 0) << c.what;
        EXPECT_EQ(pref->GetHiscoreScore(0, 0), 3000) << c.what;
        EXPECT_EQ(pref->GetHiscoreName(3, 9), u"text:predef_name_4_10") << c.what;
        EXPECT_EQ(fs::file_size(GetSettingsPath()), kSettingsSize) << c.what;
        EXPECT_EQ(ReadSettings().count, 0) << c.what;
    }
}

TEST_F(PrefTest, HighScoresInsertAtEqualScoresAndIgnoreLowOnes) {
    auto pref = Start();
    pref->ResetProfile(u"Zed");
    // Table 0 already holds 2105 at place 2. The new entry goes in front of its equal, which moves
    // to place 3, and the former ninth, with 995, becomes the tenth.
    pref->AddHiscore(0, 2105);
    EXPECT_EQ(pref->GetHiscoreName(0, 2), u"Zed");
    EXPECT_EQ(pref->GetHiscoreName(0, 3), u"text:predef_name_1_3");
    EXPECT_EQ(pref->GetHiscoreScore(0, 3), 2105);
    EXPECT_EQ(pref->GetHiscoreName(0, 9), u"text:predef_name_1_9");  // the old tenth dropped out
    EXPECT_EQ(pref->GetHiscoreScore(0, 9), 995);

    const SettingsImage before = pref->GetSettings();
    // The lowest score in table 1 is 50, so 49 finds no place. Tables 4 and -1 do not exist, and
    // even a huge score must leave the settings as they were.
    pref->AddHiscore(1, 49);
    pref->AddHiscore(4, 99999);
    pref->AddHiscore(-1, 99999);
    EXPECT_EQ(pref->GetSettings(), before);
    EXPECT_EQ(pref->GetHiscoreCount(1), 10);
}

TEST_F(PrefTest, HighScoreQueriesOutOfRangeAreEmpty) {
    auto pref = Start();
    // Table and index have to be checked separately: with ten entries a row, place 10 of table 0
    // would count as the first entry of table 1.
    const struct { int table, index; } cases[] = {{4, 0}, {0, 10}, {-1, 0}, {0, -1}, {1000000, 1000000}};
    for (const auto& c : cases) {
        EXPECT_EQ(pref->GetHiscoreName(c.table, c.index), u"") << c.table << "," << c.index;
        EXPECT_EQ(pref->GetHiscoreScore(c.table, c.index), 0) << c.table << "," << c.index;
    }
    EXPECT_EQ(pref->GetHiscoreCount(4), 0);
    EXPECT_EQ(pref->GetHiscoreName(3, 9), u"text:predef_name_4_10");
}

TEST_F(PrefTest, LevelRecordsReplaceTheirIdAndRefuseTheHundredAndFirst) {
    auto pref = Start();
    LevelRecord record;
    for (int i = 0; i < kLevelRecords; ++i) {
        record.bestScore = i;
        ASSERT_TRUE(pref->StoreLevelRecord("level" + std::to_string(i), &record)) << i;
    }
    // All 100 records are taken now. A known id can still be replaced and keeps its position,
    // while level100 would be the 101st and is refused, as are an empty id and a null record.
    record.bestScore = 777;
    record.bestStars = 3;
    EXPECT_TRUE(pref->StoreLevelRecord("level42", &record));
    EXPECT_FALSE(pref->StoreLevelRecord("level100", &record));
    EXPECT_FALSE(pref->StoreLevelRecord("", &record));
    EXPECT_FALSE(pref->StoreLevelRecord("level1", nullptr));

    LevelRecord got;
    ASSERT_TRUE(pref->GetLevelRecord("level42", &got));
    EXPECT_EQ(got.bestScore, 777);
    EXPECT_EQ(got.levelId, "level42");
    EXPECT_EQ(pref->GetProfile().levels[42].bestScore, 777);
    EXPECT_FALSE(pref->GetLevelRecord("level100", &got));
    EXPECT_EQ(pref->CountThreeStarLevels(), 1);
}

TEST_F(PrefTest, ProfilesSurviveARestart) {
    {
        auto pref = Start();
        CreatePlayers(*pref, {u"Anna", u"\u0411\u043e\u0440\u044f", u"Carl"});
        // Written straight into the live profile through the returned reference; it reaches the
        // disk with the next Save.
        pref->GetProfile().difficult = 2;
        pref->Save();
    }
    auto pref = Start();
    EXPECT_TRUE(pref->IsProfileLoaded());
    EXPECT_EQ(Names(*pref), (std::vector<std::u16string>{u"Anna", u"\u0411\u043e\u0440\u044f", u"Carl"}));
    EXPECT_EQ(pref->GetPlayerName(), u"Carl");
    EXPECT_EQ(MarkerOf(pref->GetProfile()), 3);
    EXPECT_EQ(pref->GetProfile().difficult, 2);
    ASSERT_TRUE(pref->LoadProfile(1));
    EXPECT_EQ(MarkerOf(pref->GetProfile()), 2);
}

TEST_F(PrefTest, DeletingAnotherProfileKeepsTheCurrentFile) {
    auto pref = Start();
    CreatePlayers(*pref, {u"Anna", u"Bert", u"Carl"});
    ASSERT_TRUE(pref->LoadProfile(1));
    // Removing slot 0 moves Bert from slot 1 to 0, and current has to move along. Left at 1 it
    // would name Carl, and the next Save would write Bert's marker 2 into Carl's file.
    ASSERT_TRUE(pref->DeleteProfile(0));
    EXPECT_EQ(CurrentName(*pref), u"Bert");
    EXPECT_EQ(MarkerOf(pref->GetProfile()), 2);
    pref->Save();
    std::vector<ProfileImage> list;
    pref->ScanProfiles(list);
    pref->Save();
    EXPECT_FALSE(fs::exists(GetProfilePath(u"Anna")));
    ExpectFilesOwnedBy({{u"Bert", 2}, {u"Carl", 3}});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, u"Bert");
    // Carl is not the current player, so marker 3 shows that the scan reads the other profiles
    // from their own files.
    EXPECT_EQ(MarkerOf(list[1]), 3);
    EXPECT_EQ(ReadSettings().current, 0);
}

TEST_F(PrefTest, ProfileScreenDeleteFlowsKeepEveryFileWithItsPlayer) {
    // The screen's flow: with the last profile in use it first loads the one before, then deletes.
    const struct {
        const char* what;
        int current;
        int selected;
        const char16_t* currentAfter;
    } cases[] = {
        {"another while the last plays", 3, 0, u"Carl"},
        {"the last one in use", 3, 3, u"Carl"},
        {"a middle one in use", 1, 1, u"Anna"},
        {"one after the current", 1, 2, u"Bert"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        // Overrides the fixture's data folder for this case, so players of the previous case are
        // not found. The paths have to be built again to follow the variable.
        ScopedEnv data("XDG_DATA_HOME", folder.Path().string());
        std::string path;
        ASSERT_TRUE(BuildSettingsPath(path));
        auto pref = Start();
        CreatePlayers(*pref, {u"Anna", u"Bert", u"Carl", u"Dora"});
        ASSERT_TRUE(pref->LoadProfile(c.current));
        const std::u16string deleted = pref->GetProfileName(c.selected);
        int count = pref->GetProfileCount();
        if (c.current == count - 1 && c.current > 0) {
            ASSERT_TRUE(pref->LoadProfile(c.current - 1));
        }
        ASSERT_TRUE(pref->DeleteProfile(c.selected));
        std::vector<ProfileImage> list;
        pref->ScanProfiles(list);
        pref->Save();

        EXPECT_EQ(CurrentName(*pref), c.currentAfter) << c.what;
        EXPECT_EQ(pref->GetPlayerName(), c.currentAfter) << c.what;
        EXPECT_FALSE(fs::exists(GetProfilePath(deleted))) << c.what;
        EXPECT_EQ(pref->GetProfileCount(), 3) << c.what;
        int32_t marker = 1;
        for (const char16_t* name : {u"Anna", u"Bert", u"Carl", u"Dora"}) {
            if (name != deleted) {
                EXPECT_EQ(FileMarker(name), std::optional<int32_t>(marker)) << c.what;
            }
            // Counted for the deleted player too, because the others keep the marker they got when
            // they were created.
            ++marker;
        }
    }
}

TEST_F(PrefTest, DeletingTheCurrentFirstProfileClearsIt) {
    auto pref = Start();
    CreatePlayers(*pref, {u"Anna", u"Bert"});
    ASSERT_TRUE(pref->LoadProfile(0));
    ASSERT_TRUE(pref->DeleteProfile(0));
    // With the first profile deleted while in use, no player is current and the live data is
    // blank, though Bert is still listed. Save must then leave Bert's file alone instead of
    // writing the blank data there.
    EXPECT_EQ(pref->GetCurrentProfile(), -1);
    EXPECT_EQ(MarkerOf(pref->GetProfile()), 0);
    EXPECT_EQ(pref->GetPlayerName(), u"");
    EXPECT_FALSE(pref->DeleteProfile(1));
    EXPECT_FALSE(pref->DeleteProfile(-1));
    pref->Save();
    ExpectFilesOwnedBy({{u"Bert", 2}});
}

TEST_F(PrefTest, ScanFollowsFilesAndKeepsTheCurrentPlayer) {
    auto pref = Start();
    CreatePlayers(*pref, {u"Anna", u"Bert", u"Carl", u"Dora"});
    ASSERT_TRUE(pref->LoadProfile(2));
    // Anna is not in play, so her missing file removes her slot. Carl moves from slot 2 to 1 by
    // that and has to stay current.
    fs::remove(GetProfilePath(u"Anna"));
    fs::remove(GetProfilePath(u"Carl"));  // in use: written back
    auto emil = std::make_unique<ProfileImage>();
    emil->levels[0].levelId = kMarker;
    emil->levels[0].bestScore = 5;
    ASSERT_TRUE(WriteSaveFile(GetProfilePath(u"Emil"), WriteProfileImage(*emil)));
    // The space makes this name unfit for a player, so the file is logged and gets no slot. The
    // next one does not end in .prf and is passed over too.
    ASSERT_TRUE(WriteSaveFile(GetProfileFolder() + "/bad name.prf", WriteProfileImage(*emil)));
    ASSERT_TRUE(WriteSaveFile(GetProfileFolder() + "/Anna.prf.tmp", WriteProfileImage(*emil)));

    std::vector<ProfileImage> list;
    pref->ScanProfiles(list);
    EXPECT_EQ(Names(*pref), (std::vector<std::u16string>{u"Bert", u"Carl", u"Dora", u"Emil"}));
    EXPECT_EQ(CurrentName(*pref), u"Carl");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3].name, u"Emil");
    EXPECT_EQ(MarkerOf(list[3]), 5);
    EXPECT_TRUE(mLog.Contains("bad name.prf")) << mLog.Text();
    EXPECT_EQ(FileMarker(u"Carl"), std::optional<int32_t>(3));
    // Changed and saved after the scan to prove that the live data still belongs to Carl's new
    // slot: 33 must appear in his file and nowhere else.
    Mark(*pref, 33);
    pref->Save();
    ExpectFilesOwnedBy({{u"Bert", 2}, {u"Carl", 33}, {u"Dora", 4}, {u"Emil", 5}});
    EXPECT_FALSE(fs::exists(GetProfilePath(u"Anna")));
}

TEST_F(PrefTest, AFailedLoadKeepsTheLivePlayerWhole) {
    auto pref = Start();
    CreatePlayers(*pref, {u"Anna", u"Bert"});
    // 1000 bytes are far short of a profile. The load has to fail before the live player is
    // touched, so Bert stays current, and the later Save must not replace Anna's damaged file,
    // which keeps its size.
    std::vector<uint8_t> torn(1000, 0x41);
    ASSERT_TRUE(WriteSaveFile(GetProfilePath(u"Anna"), torn));
    EXPECT_FALSE(pref->LoadProfile(0));
    EXPECT_EQ(pref->GetFailedProfileName(), u"Anna");
    EXPECT_EQ(CurrentName(*pref), u"Bert");
    EXPECT_EQ(MarkerOf(pref->GetProfile()), 2);
    pref->Save();
    ExpectFilesOwnedBy({{u"Bert", 2}});
    EXPECT_EQ(fs::file_size(GetProfilePath(u"Anna")), 1000u);
    // An index outside the list fails without a name to report, so the "Anna" left from the
    // earlier failure has to be cleared.
    EXPECT_FALSE(pref->LoadProfile(-1));
    EXPECT_FALSE(pref->LoadProfile(2));
    EXPECT_EQ(pref->GetFailedProfileName(), u"");
}

TEST_F(PrefTest, AProfileChosenAfterAFailedStartIsSaved) {
    {
        auto pref = Start();
        CreatePlayers(*pref, {u"Anna", u"Bert"});
        // No Save follows, yet the next start tries Anna, so the choice of player has to be stored
        // without one.
        ASSERT_TRUE(pref->LoadProfile(0));
    }
    fs::resize_file(GetProfilePath(u"Anna"), kProfileSize - 1);
    auto pref = Start();
    EXPECT_FALSE(pref->IsProfileLoaded());
    EXPECT_EQ(pref->GetFailedProfileName(), u"Anna");
    EXPECT_EQ(pref->GetPlayerName(), u"unknown");
    // After the failed start no profile is loaded. A successful load has to make saving work
    // again, or the 22 below would be lost.
    ASSERT_TRUE(pref->LoadProfile(1));
    EXPECT_TRUE(pref->IsProfileLoaded());
    Mark(*pref, 22);
    pref->Save();
    ExpectFilesOwnedBy({{u"Bert", 22}});
}

TEST_F(PrefTest, CreatingRefusesAFullListAndNamesThatAreNoFileNames) {
    auto pref = Start();
    // Spaces, dots and slashes are refused because the name becomes part of a path. U+0401 is a
    // letter, yet outside the accepted set, unlike the Cyrillic letters other tests use.
    const char16_t* refused[] = {u"a b", u"../x", u"a.b", u"x/y", u"\u0401"};
    for (const char16_t* name : refused)
        EXPECT_FALSE(pref->CreateProfile(name)) << platform::Utf16ToUtf8(name);
    for (int i = 0; i < kNameSlots; ++i) {
        ASSERT_TRUE(pref->CreateProfile(u"p" + platform::Utf8ToUtf16(std::to_string(i)))) << i;
    }
    EXPECT_FALSE(pref->CreateProfile(u"extra"));
    EXPECT_FALSE(pref->CreateProfile(u"p3"));
    EXPECT_EQ(pref->GetProfileCount(), kNameSlots);
    // In the settings file the first high score follows directly after the fifteenth name, so a
    // sixteenth name written past the slots would show up here.
    EXPECT_EQ(pref->GetHiscoreName(0, 0), u"text:predef_name_1_1");
    EXPECT_EQ(CurrentName(*pref), u"p14");
    EXPECT_FALSE(fs::exists(GetProfilePath(u"extra")));
}

TEST_F(PrefTest, RefusedNamesAreLoggedWithTheirControlCharactersEscaped) {
    auto pref = Start();
    const struct {
        std::u16string name;
        const char* shown;
    } cases[] = {
        {u"a\nb", "\"a\\x0Ab\""},
        {std::u16string(u"x\0y", 3), "\"x\\x00y\""},
        {u"\x1b[31mred", "\"\\x1B[31mred\""},
        {u"del\x7f", "\"del\\x7F\""},
    };
    for (const auto& c : cases) {
        mLog.Clear();
        EXPECT_FALSE(pref->CreateProfile(c.name)) << c.shown;
        ASSERT_EQ(mLog.Size(), 1u) << mLog.Text();
        EXPECT_TRUE(mLog.Contains(c.shown)) << mLog.Text();
        const std::string& line = mLog.Lines()[0];
        // Where char is signed, bytes of UTF-8 text above 0x7F are negative; `ch >= 0` keeps them
        // from counting as control characters. DEL is not covered by this test, just by the
        // expected text above.
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char ch) { return ch >= 0 && ch < 0x20; }))
            << c.shown;
    }
}

TEST_F(PrefTest, AProfileCreatedWithoutANameIsPlayedAsUnknown) {
    {
        auto pref = Start();
        // The slot and the file keep the empty name, and "unknown" is merely what the player is
        // called. Code that took an empty name for an empty slot would lose this player at the
        // restart or the scan.
        ASSERT_TRUE(pref->CreateProfile(u""));
        EXPECT_EQ(pref->GetPlayerName(), u"unknown");
        EXPECT_EQ(Names(*pref), (std::vector<std::u16string>{u""}));
        EXPECT_EQ(pref->GetCurrentProfile(), 0);
        EXPECT_FALSE(pref->CreateProfile(u""));  // taken
        Mark(*pref, 7);
        pref->Save();
    }
    ExpectFilesOwnedBy({{u"", 7}});
    auto pref = Start();
    EXPECT_TRUE(pref->IsProfileLoaded());
    EXPECT_EQ(pref->GetPlayerName(), u"unknown");
    std::vector<ProfileImage> list;
    pref->ScanProfiles(list);
    EXPECT_EQ(Names(*pref), (std::vector<std::u16string>{u""}));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(MarkerOf(list[0]), 7);
}

TEST_F(PrefTest, HostileSettingsNeverReachOutsideTheProfileFolder) {
    auto outside = std::make_unique<ProfileImage>();
    outside->levels[0].levelId = kMarker;
    outside->levels[0].bestScore = 9;
    // One level above the profile folder, where "../evil" would lead. The file is a valid profile
    // with marker 9, so if the start followed the name, the marker would turn up in the live data.
    fs::path escaped = fs::path(GetProfileFolder()).parent_path() / "evil.prf";
    ASSERT_TRUE(WriteSaveFile(escaped.string(), WriteProfileImage(*outside)));
    SettingsImage settings;
    settings.count = 2;
    settings.current = 0;
    settings.names[0] = u"../evil";
    settings.names[1] = u"Bert";
    WriteSettings(settings);

    auto pref = Start();
    EXPECT_FALSE(pref->IsProfileLoaded());
    EXPECT_EQ(MarkerOf(pref->GetProfile()), 0);
    EXPECT_TRUE(mLog.Contains("../evil")) << mLog.Text();
    // The bad slot drops out at the next scan and the remaining player takes over.
    auto bert = std::make_unique<ProfileImage>();
    bert->levels[0].levelId = kMarker;
    bert->levels[0].bestScore = 2;
    ASSERT_TRUE(WriteSaveFile(GetProfilePath(u"Bert"), WriteProfileImage(*bert)));
    std::vector<ProfileImage> list;
    pref->ScanProfiles(list);
    EXPECT_EQ(Names(*pref), (std::vector<std::u16string>{u"Bert"}));
    EXPECT_EQ(CurrentName(*pref), u"Bert");
    EXPECT_EQ(MarkerOf(pref->GetProfile()), 2);
    pref->DeleteProfile(0);
    // GetProfilePath joins the name as given, which lets the test read the outside file through
    // it. Refusing such names is therefore up to the code that uses the path.
    EXPECT_EQ(FileMarker(u"../evil"), std::optional<int32_t>(9));
}

TEST_F(PrefTest, AnInterruptedWriteLeavesTheOldFile) {
    { auto pref = Start(); }
    std::vector<uint8_t> before;
    ASSERT_TRUE(ReadSaveFile(GetSettingsPath(), kSettingsSize, before));
    {
        // The writer collects its bytes apart from the target, which changes at Commit. Dropped
        // before that, it must leave the old settings whole and no temporary file behind: the
        // folder then holds a single entry.
        platform::FileReplacer writer(GetSettingsPath());
        std::vector<uint8_t> half(kSettingsSize / 2, 0xEE);
        ASSERT_TRUE(writer.Write(half));
        // destroyed without Commit, as after a failure half-way
    }
    std::vector<uint8_t> after;
    ASSERT_TRUE(ReadSaveFile(GetSettingsPath(), kSettingsSize, after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(std::distance(fs::directory_iterator(GetProfileFolder()), {}), 1);

    // A temporary file left by a crash does not disturb the next start.
    std::ofstream(GetSettingsPath() + ".Xa12bc") << "torn";
    auto pref = Start();
    pref->ResetProfile(u"Zed");
    pref->AddHiscore(0, 5000);
    pref->Save();
    EXPECT_EQ(ReadSettings().hiscores[0][0], (HiscoreEntry{u"Zed", 5000}));
}

TEST_F(PrefTest, FailedWritesAreLoggedAndLoseNoPlayer) {
    auto pref = Start();
    CreatePlayers(*pref, {u"Anna"});
    std::vector<uint8_t> before;
    ASSERT_TRUE(ReadSaveFile(GetSettingsPath(), kSettingsSize, before));
    {
        // Files cannot grow past 1000 bytes: every save of settings or profile fails half-way.
        FileSizeLimit limit(1000);
        EXPECT_FALSE(pref->CreateProfile(u"Bert"));
        EXPECT_TRUE(mLog.Contains("Save file:")) << mLog.Text();
        // CreateProfile has to undo its work when the new file cannot be stored: Bert gets no
        // slot, and Anna stays current with her own data.
        EXPECT_EQ(Names(*pref), (std::vector<std::u16string>{u"Anna"}));
        EXPECT_EQ(pref->GetPlayerName(), u"Anna");
        EXPECT_EQ(MarkerOf(pref->GetProfile()), 1);
        pref->AddHiscore(0, 5000);
        pref->Save();
    }
    std::vector<uint8_t> after;
    ASSERT_TRUE(ReadSaveFile(GetSettingsPath(), kSettingsSize, after));
    EXPECT_EQ(after, before);
    ExpectFilesOwnedBy({{u"Anna", 1}});
    EXPECT_FALSE(fs::exists(GetProfilePath(u"Bert")));
}

TEST_F(PrefTest, ASaveBeforeTheLoadKeepsTheStoredFiles) {
    {
        auto pref = Start();
        CreatePlayers(*pref, {u"Anna"});
    }
    std::vector<uint8_t> before;
    ASSERT_TRUE(ReadSaveFile(GetSettingsPath(), kSettingsSize, before));
    {
        // Without Load it holds no data from disk, so a Save that wrote anything would replace the
        // stored players and scores with blanks.
        QCPref early;  // as when the application fails to start before it loads the settings
        early.Save();
    }
    std::vector<uint8_t> after;
    ASSERT_TRUE(ReadSaveFile(GetSettingsPath(), kSettingsSize, after));
    EXPECT_EQ(after, before);
    ExpectFilesOwnedBy({{u"Anna", 1}});
}

TEST_F(PrefTest, ASaveWritesTheOptionsFileOnlyWhenAnOptionChanged) {
    auto pref = Start();
    CreatePlayers(*pref, {u"Anna"});
    struct stat info;
    ASSERT_EQ(stat(OptionsPath().c_str(), &info), 0);
    // A file replaced by a new one gets another inode, so an unchanged number shows that neither
    // Save nor LoadProfile put a new options file in place.
    const ino_t written = info.st_ino;
    pref->Save();
    ASSERT_TRUE(pref->LoadProfile(0));
    ASSERT_EQ(stat(OptionsPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_ino, written);

    pref->MusicVolume = 10;
    pref->SysCursor = !pref->SysCursor;
    pref->Save();
    // A second store on the same path reads what is on disk and not what the first one holds in
    // memory.
    platform::OptionsStore stored(OptionsPath());
    int volume = -1;
    bool cursor = pref->SysCursor;
    ASSERT_TRUE(stored.ReadInteger("MusicVolume", volume));
    ASSERT_TRUE(stored.ReadBoolean("SysCursor", cursor));
    EXPECT_EQ(volume, 10);
    EXPECT_EQ(cursor, pref->SysCursor);
}

// A file where a folder of the path should be: the game plays on the defaults and stores nothing.
TEST_F(PrefTest, ASettingsFolderThatCannotBeMadeGivesTheDefaultsAndStoresNothing) {
    const struct {
        const char* blocked;  // made a file, under the temporary folder
        bool profileFolder;   // whether the profile folder path was built before the failure
    } cases[] = {
        {"data", false}, {"data/Corvantis/Pexlon", false}, {"data/Corvantis/Pexlon/Gizmoworks", true}};
    for (const auto& c : cases) {
        TempFolder folder;
        fs::path data = folder.Path() / "data";
        fs::path blocked = folder.Path() / c.blocked;
        fs::create_directories(blocked.parent_path());
        std::ofstream(blocked) << "not a folder";
        ScopedEnv dataHome("XDG_DATA_HOME", data.string());
        mLog.Clear();
        // Starts with a value so that the test sees it cleared on failure. In the third case the
        // profile folder's path is known but the folder cannot be made, so its path stays set
        // while the settings path is empty.
        std::string path = "old";
        EXPECT_FALSE(BuildSettingsPath(path)) << c.blocked;
        EXPECT_EQ(path, "") << c.blocked;
        EXPECT_EQ(GetSettingsPath(), "") << c.blocked;
        EXPECT_EQ(GetProfileFolder().empty(), !c.profileFolder) << c.blocked;
        EXPECT_TRUE(mLog.Contains("Cannot create the folder")) << mLog.Text();

        auto pref = Start();
        EXPECT_EQ(pref->GetProfileCount(), 0) << c.blocked;
        EXPECT_EQ(pref->GetHiscoreScore(0, 0), 3000) << c.blocked;
        EXPECT_EQ(pref->GetPlayerName(), u"unknown") << c.blocked;
        pref->AddHiscore(0, 5000);
        EXPECT_EQ(pref->GetHiscoreName(0, 0), u"unknown") << c.blocked;
        // The new player plays this run from memory.
        EXPECT_TRUE(pref->CreateProfile(u"Anna")) << c.blocked;
        EXPECT_EQ(pref->GetPlayerName(), u"Anna") << c.blocked;
        pref->Save();
        // Nothing stored: the blocking file is the only one.
        size_t entries = 0;
        // Walks the whole tree, so a file stored in some other folder under the data path would be
        // counted as well.
        for (auto it = fs::recursive_directory_iterator(folder.Path());
             it != fs::recursive_directory_iterator(); ++it)
            entries += it->is_regular_file() ? 1 : 0;
        EXPECT_EQ(entries, 1u) << c.blocked;
    }
}

// The profile folder gone or replaced while the game runs: the list keeps its players and the one in
// play keeps its data.
TEST_F(PrefTest, AProfileFolderThatCannotBeListedKeepsThePlayers) {
    for (bool replacedByAFile : {false, true}) {
        TempFolder folder;
        ScopedEnv data("XDG_DATA_HOME", folder.Path().string());
        std::string path;
        ASSERT_TRUE(BuildSettingsPath(path));
        auto pref = Start();
        CreatePlayers(*pref, {u"Anna", u"Bert"});
        // The folder goes after the players are stored. A scan that took an unreadable folder for
        // an empty one would drop Anna and Bert from the list.
        fs::remove_all(GetProfileFolder());
        if (replacedByAFile) std::ofstream(GetProfileFolder()) << "x";
        mLog.Clear();
        std::vector<ProfileImage> list;
        pref->ScanProfiles(list);
        EXPECT_TRUE(mLog.Contains("Profiles: cannot read the folder")) << mLog.Text();
        EXPECT_EQ(Names(*pref), (std::vector<std::u16string>{u"Anna", u"Bert"}));
        EXPECT_EQ(CurrentName(*pref), u"Bert");
        EXPECT_EQ(MarkerOf(pref->GetProfile()), 2);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].name, u"Anna");
        // Anna's slot is still listed, but her file cannot be read, so her entry is a blank
        // profile that carries just the name.
        EXPECT_EQ(MarkerOf(list[0]), 0);
        // Saving does not make the folder again, so this fails in both cases, with the folder
        // missing or a file in its place.
        pref->Save();  // fails, logged
        EXPECT_TRUE(mLog.Contains("Save file:")) << mLog.Text();
    }
}

TEST_F(PrefTest, OptionsFollowTheirStoredValues) {
    { auto first = Start(); }
    mSwitches.clear();
    mWindowed = true;  // the window opens windowed until the options are applied
    {
        // Edits the file between two runs through a store of its own, which is gone before Start
        // opens the file again.
        platform::OptionsStore options(OptionsPath());
        options.Erase("SysCursor");
        options.WriteInteger("SoundEnable", 0);
        options.WriteInteger("MusicVolume", 35);
        options.WriteBoolean("Windowed", false);
    }
    auto pref = Start();
    EXPECT_TRUE(pref->SysCursor);  // missing reads as true
    EXPECT_TRUE(mSystemCursor);
    EXPECT_EQ(pref->SoundEnable, 0);  // the player's sound switch holds from one run to the next
    EXPECT_EQ(pref->MusicVolume, 35);
    // With sound switched off the hook receives 0 while the MusicVolume field keeps 35. Changing
    // SoundEnable has no effect on the output until ApplyMusicVolume is called.
    EXPECT_EQ(mMusicVolume, 0);
    pref->SoundEnable = 1;
    pref->ApplyMusicVolume();
    EXPECT_EQ(mMusicVolume, 35);
    EXPECT_EQ(pref->SoundVolume, 60);
    EXPECT_FALSE(pref->Windowed);
    EXPECT_EQ(mSwitches, (std::vector<bool>{true, false}));  // full screen goes through windowed first

    pref->SysCursor = false;
    pref->SoundEnable = 0;
    pref->SaveOptions();
    platform::OptionsStore stored(OptionsPath());
    // Preset to the opposite of the stored value, so the false below has to come from the file.
    bool flag = true;
    int value = -1;
    ASSERT_TRUE(stored.ReadBoolean("SysCursor", flag));
    EXPECT_FALSE(flag);
    ASSERT_TRUE(stored.ReadBoolean("Windowed", flag));
    EXPECT_FALSE(flag);
    ASSERT_TRUE(stored.ReadInteger("SoundEnable", value));
    EXPECT_EQ(value, 0);
    pref->ApplyMusicVolume();
    EXPECT_EQ(mMusicVolume, 0);
}

// An options file edited by hand or written by something else: a volume outside 0..100 or a sound
// switch other than 0 or 1 is taken at the nearest value the game knows, and drives the output so;
// each volume taken in that way is named in a log line.
TEST_F(PrefTest, OptionsOutOfRangeAreClampedWhenRead) {
    // The log count covers volumes alone: the first case corrects all three options and expects
    // two lines. A nonzero switch reads as 1, -3 included. The third case uses both ends of int,
    // the lower one written as a subtraction because 2147483648 does not fit into an int.
    const struct {
        int music, sound, enable;
        int musicRead, soundRead, enableRead;
        int logged;
    } cases[] = {
        {250, -40, 7, 100, 0, 1, 2},
        {-1, 101, -3, 0, 100, 1, 2},
        {2147483647, -2147483647 - 1, 0, 100, 0, 0, 2},
        {55, 45, 1, 55, 45, 1, 0},
        {100, 0, 1, 100, 0, 1, 0},
    };
    { auto first = Start(); }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.music) + " " + std::to_string(c.sound) + " " +
                     std::to_string(c.enable));
        {
            platform::OptionsStore options(OptionsPath());
            options.WriteInteger("MusicVolume", c.music);
            options.WriteInteger("SoundVolume", c.sound);
            options.WriteInteger("SoundEnable", c.enable);
        }
        mLog.Clear();
        auto pref = Start();
        EXPECT_EQ(mLog.Count("outside 0..100"), c.logged) << mLog.Text();
        EXPECT_EQ(pref->MusicVolume, c.musicRead);
        EXPECT_EQ(pref->SoundVolume, c.soundRead);
        EXPECT_EQ(pref->SoundEnable, c.enableRead);
        // The switch is 0 or 1 after reading, so the product is the volume with sound on and 0
        // with it off: 100 * 1 in the first case, 100 * 0 in the third.
        EXPECT_EQ(mMusicVolume, c.musicRead * c.enableRead);
    }
}

}  // namespace
