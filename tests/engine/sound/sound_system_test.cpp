/*
 * Checks how the sound system starts, stops and serves its managers, both without a device and
 * with a loopback one that needs no hardware. StartSoundSystem and StopSoundSystem work on
 * process-wide state, the device behind GetAudioDevice and the flag gSoundAvailable, so a
 * successful start left unmatched would leak into the next test. The managers are driven by
 * loading XML, playing, and then calling UpdateSoundSystem to move time on. The last test compares
 * files opened from an archive with the same bytes opened from disk.
 */
#include "engine/sound/sound_system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/files/pak_interface.h"
#include "engine/files/pak_test_files.h"
#include "engine/sound/music_manager.h"
#include "engine/sound/sound_manager.h"
#include "support/log_capture.h"
#include "support/sound_fixture.h"
#include "support/temp_folder.h"
#include "support/xml_text.h"

namespace {

// A start where the audio libraries find no device, as on a machine without a sound card: their own
// complaints stay off the terminal, and the game's notice is the one line written. A fresh process, so
// that OpenAL Soft reads its driver list for this start.
TEST(SoundSystemDeathTest, WithoutADeviceOneLineAboutSoundIsWritten) {
    // The threadsafe style runs this test again from its start in a new process, while a plain
    // fork would inherit whatever audio library state earlier tests left in memory.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    std::string noCards = (folder.Path() / "asound.conf").string();
    // An empty ALSA configuration defines no cards, so the open fails even on a machine that has
    // sound hardware.
    std::FILE* conf = std::fopen(noCards.c_str(), "w");
    ASSERT_NE(conf, nullptr);
    std::fclose(conf);
    auto start = [&] {
        // These changes happen in the child process only. Limiting OpenAL Soft to the alsa driver
        // matters because another backend could still open a device and make the start succeed.
        setenv("ALSOFT_DRIVERS", "alsa", 1);
        setenv("ALSA_CONFIG_PATH", noCards.c_str(), 1);
        unsetenv("ALSOFT_LOGLEVEL");
        unsetenv("BUSTLEWORK_LOG");
        unsetenv("BUSTLEWORK_HEADLESS");
        bool started = StartSoundSystem();
        // _Exit runs no destructors and need not flush stdio, so the notice is flushed first. A
        // start that succeeds exits with 2 and fails the expectation of 0.
        std::fflush(stderr);
        std::_Exit(started ? 2 : 0);
    };
    // Eq compares the child's whole stderr, so one extra line from an audio library fails the
    // test.
    EXPECT_EXIT(start(), testing::ExitedWithCode(0),
                testing::Eq("sound: cannot open a sound device; the game runs without sound\n"));
}

TEST(SoundSystem, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
    LogCapture log;
    SoundSystemOptions options;
    options.deviceName = "bustlework no such device";
    EXPECT_FALSE(StartSoundSystem(options));
    EXPECT_FALSE(StartSoundSystem(options));
    EXPECT_FALSE(gSoundAvailable);
    EXPECT_EQ(GetAudioDevice(), nullptr);

    XmlText xml;
    XmlNode root = xml.Root(R"(<root><sounds><sound name="s" group="game" path="s.wav"/></sounds>
                                     <music><stream name="m" path="m.ogg"/></music></root>)");
    SoundManager sounds;
    MusicManager music;
    // Neither s.wav nor m.ogg exists. The calls below must do nothing without a device, and the
    // log count at the end shows that they add no complaints of their own.
    sounds.Load(root);
    EXPECT_FALSE(music.Load(root));
    EXPECT_EQ(sounds.CreateChannel("s"), nullptr);
    sounds.PlaySound("s");
    sounds.SetVolume(10);
    sounds.PauseGroup("game");
    sounds.ResumeGroup("game");
    sounds.StopGroup("game");
    music.PlayMusic("m");
    music.SetVolume(10);
    UpdateSoundSystem(10);
    PauseSoundSystem(true);
    EXPECT_EQ(music.GetCurrentName(), "");
    // No start succeeded, so there is nothing to undo, and surplus stops must do no harm.
    StopSoundSystem();
    StopSoundSystem();
    EXPECT_EQ(log.Size(), 1u) << log.Text();  // the device, once; no file was even looked for
}

TEST(SoundSystem, StartsAndStopsAreCounted) {
    SoundSystemOptions options;
    options.loopback = true;
    ASSERT_TRUE(StartSoundSystem(options));
    EXPECT_TRUE(StartSoundSystem(options));
    // Two starts need two stops: the first leaves the device open, and the second closes it and
    // clears the flag.
    StopSoundSystem();
    EXPECT_TRUE(gSoundAvailable);
    EXPECT_NE(GetAudioDevice(), nullptr);
    StopSoundSystem();
    EXPECT_FALSE(gSoundAvailable);
    EXPECT_EQ(GetAudioDevice(), nullptr);
    StopSoundSystem();  // one too many changes nothing
    // The guard's destructor makes the one stop that matches this start.
    ASSERT_TRUE(StartSoundSystem(options));
    { SoundSystemGuard guard; }
    EXPECT_FALSE(gSoundAvailable);
}

TEST(SoundSystem, HandlesOfAnEarlierStartNeverReachALaterSound) {
    SoundSystemOptions options;
    options.loopback = true;
    // ASSERT macros need a function that returns void, so the two handles come out through
    // reference parameters.
    auto startAndPlay = [&](uint32_t& sample, uint32_t& channel) {
        ASSERT_TRUE(StartSoundSystem(options));
        platform::AudioData tone;
        tone.rate = 44100;
        tone.samples.assign(2000, 1000);
        sample = GetAudioDevice()->CreateSample(std::move(tone));
        channel = GetAudioDevice()->Play(sample, true, 1, 100);
        ASSERT_NE(channel, 0u);
    };
    uint32_t oldSample = 0, oldChannel = 0, sample = 0, channel = 0;
    startAndPlay(oldSample, oldChannel);
    StopSoundSystem();
    startAndPlay(sample, channel);
    // The device is fetched after the second start, since the stop before it ended the first one.
    platform::AudioDevice& device = *GetAudioDevice();
    // If numbering began again with each start, the old handles would equal the new ones, and
    // these two calls would end the sound that is now playing.
    device.StopChannel(oldChannel);
    device.UnloadSample(oldSample);
    EXPECT_TRUE(device.ChannelExists(channel));
    EXPECT_FALSE(device.ChannelExists(oldChannel));
    StopSoundSystem();
}

TEST(SoundSystem, HeadlessRunsOpenTheNullDevice) {
    const char* headless = std::getenv("BUSTLEWORK_HEADLESS");
    if (!headless || std::strcmp(headless, "1") != 0) GTEST_SKIP() << "only in headless runs";
    EXPECT_TRUE(StartSoundSystem());
    StopSoundSystem();
}

TEST(SoundSystem, ManagersGoingAfterTheOutputLeaveNothingBehind) {
    TempFolder folder;
    std::string path = (folder.Path() / "a.wav").string();
    WriteToneFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 1000, 1000, 1000);
    SoundSystemOptions options;
    options.loopback = true;
    options.opener = platform::OpenDiskAudioFile;
    ASSERT_TRUE(StartSoundSystem(options));
    XmlText xml;
    XmlNode root = xml.Root("<root><music><stream name='a' path='" + path + "'/><stream name='b' path='" +
                            path + "'/></music></root>");
    {
        // The block destroys the manager while the output still runs, just after a switch from one
        // stream to another, so both streams have been in use.
        MusicManager music;
        ASSERT_TRUE(music.Load(root));
        music.PlayMusic("a");
        UpdateSoundSystem(50);
        music.PlayMusic("b");
        UpdateSoundSystem(50);
    }
    for (int i = 0; i < 50; ++i) UpdateSoundSystem(100);  // a worker left behind would run on a freed manager
    EXPECT_EQ(GetAudioDevice()->LiveChannels(), 0);
    StopSoundSystem();
}

TEST(SoundSystem, ArchiveSoundFilesSeekAsDiskFilesDo) {
    TempFolder folder;
    const std::string bytes(100, 's');
    WriteText(folder.Path() / "disk.bin", bytes);
    WriteBytes(folder.Path() / "data.pak", MakePakBytes({{"snd\\a.bin", bytes}}));
    // The pak interface is shared by the whole process, so archives are cleared before and after
    // the test.
    GetPakInterface()->RemoveAllPakFiles();
    ASSERT_TRUE(GetPakInterface()->AddPakFile((folder.Path() / "data.pak").string()));
    SoundSystemOptions options;
    options.loopback = true;
    ASSERT_TRUE(StartSoundSystem(options));
    // The archive stores the name with a backslash and it is asked for with a slash; both must
    // lead to the same entry.
    auto archive = GetSoundFileOpener()("snd/a.bin");
    auto disk = platform::OpenDiskAudioFile((folder.Path() / "disk.bin").string());
    ASSERT_TRUE(archive && disk);
    // The seeks build on one another. With 100 bytes the positions are 100, 90, 30, 25 and 0, the
    // fourth being 30 minus 5.
    const struct {
        int64_t offset;
        int whence;
    } seeks[] = {{0, SEEK_END}, {-10, SEEK_END}, {30, SEEK_SET}, {-5, SEEK_CUR}, {-100, SEEK_END}};
    for (const auto& s : seeks) {
        EXPECT_EQ(archive->Seek(s.offset, s.whence), disk->Seek(s.offset, s.whence))
            << s.offset << " from " << s.whence;
        EXPECT_EQ(archive->Tell(), disk->Tell());
    }
    // The open file is let go before the archive it came from is removed.
    archive.reset();
    StopSoundSystem();
    GetPakInterface()->RemoveAllPakFiles();
}

}  // namespace
