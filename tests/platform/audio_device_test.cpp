/*
 * Drives the audio device through a loopback fixture, rendering its output into memory and reading
 * sample values there, then checks the file decoder on its own. Device tests create a sample or
 * stream, play it for a channel handle and judge the result by rendered level, by whether the
 * handle is alive, or both. A tone holds one constant value, so a single frame tells the volume
 * and a zero frame reveals a gap. Time moves only by explicit calls: Render and Steps produce
 * sound, Update drives the workers.
 */
#include "platform/audio/audio_device.h"

#include <AL/al.h>

#include <vector>

#include "platform/audio/audio_decoder.h"
#include "support/audio_fixture.h"
#include "support/log_capture.h"

namespace {

constexpr int16_t kHalf = 16384;  // 0.5 of full scale

class AudioDeviceTest : public LoopbackDeviceTest {
  protected:
    // Fills both interleaved sides with kHalf, hence two values a frame; a channel at volume 100
    // therefore renders as exactly 0.5.
    uint32_t Tone(int frames) {
        platform::AudioData data;
        data.rate = 44100;
        data.samples.assign(size_t(2 * frames), kHalf);
        return Device().CreateSample(std::move(data));
    }
};

TEST_F(AudioDeviceTest, AStaleHandleNeverReachesTheNextChannelOnItsVoice) {
    uint32_t sample = Tone(1000);
    uint32_t first = Device().Play(sample, true, 1, 100);
    Device().StopChannel(first);
    uint32_t second = Device().Play(sample, true, 1, 100);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_FALSE(Device().ChannelExists(first));
    // The old handle is used after its channel ended. If it still led to the voice, the second
    // channel would stop or fall silent, and the last frame would not be 0.5.
    Device().StopChannel(first);
    Device().SetChannelVolume(first, 0);
    EXPECT_TRUE(Device().ChannelExists(second));
    EXPECT_FLOAT_EQ(Render(kStepFrames).Last(0), 0.5f);
}

TEST_F(AudioDeviceTest, AnEarlierOutputErrorDoesNotFailTheNextSample) {
    ALint state = 0;
    // OpenAL keeps its error flag until alGetError reads it, so a check made after creating the
    // sample would see this old error unless the flag was cleared first.
    alGetSourcei(0, AL_SOURCE_STATE, &state);  // no such source: the output notes an error
    uint32_t sample = Tone(1000);
    ASSERT_NE(sample, 0u);
    Device().Play(sample, true, 1, 100);
    EXPECT_FLOAT_EQ(Render(kStepFrames).Last(0), 0.5f);
}

TEST_F(AudioDeviceTest, ThirtyTwoEffectVoicesAtMostAndEndedOnesAreFreeAgain) {
    uint32_t sample = Tone(100);
    // Volume 1 makes each voice 0.5 * 0.01 = 0.005, so the sum stays far below full scale and the
    // peak counts the voices.
    for (int i = 0; i < platform::AudioDevice::kEffectVoices; ++i)
        ASSERT_NE(Device().Play(sample, false, 1, 1), 0u);
    EXPECT_EQ(Device().Play(sample, false, 1, 1), 0u);
    EXPECT_FLOAT_EQ(Render(50).Peak(0, 0, 50), 0.5f * 0.01f * platform::AudioDevice::kEffectVoices);
    // 50 frames are already out, so another 100 pass the end of the 100-frame sample. The voices
    // must then count as free with no Update in between.
    Render(100);
    EXPECT_EQ(Device().LiveChannels(), 0);
    EXPECT_NE(Device().Play(sample, false, 1, 1), 0u);
}

TEST_F(AudioDeviceTest, WorkersRunOnTheirPeriodFromTheUpdateStepAndWaitWhilePaused) {
    uint32_t channel = Device().Play(Tone(1000), true, 1, 100);
    std::vector<uint32_t> calls;
    Device().SetChannelWorker(
        channel, [&](uint32_t c) { calls.push_back(c); }, 50);
    // Four steps of 10 make 40, short of the period of 50; the fifth reaches it and gives the
    // first call.
    for (int i = 0; i < 4; ++i) Device().Update(10);
    EXPECT_TRUE(calls.empty());
    Device().Update(10);
    EXPECT_EQ(calls, std::vector<uint32_t>{channel});
    // One long step makes up each period it covers: 100 holds two periods of 50, so the count goes
    // from one to three.
    Device().Update(100);
    EXPECT_EQ(calls.size(), 3u);
    Device().SetPaused(true);
    Device().Update(200);
    EXPECT_EQ(calls.size(), 3u);
    Device().SetPaused(false);
    // This worker removes itself from inside its own call, with up to ten periods due in the step.
    // The device must cope with the callback being replaced while it runs.
    Device().SetChannelWorker(
        channel, [&](uint32_t c) { Device().SetChannelWorker(c, nullptr, 0); }, 10);
    Device().Update(100);
    Device().SetChannelWorker(channel, nullptr, 0);
    Device().Update(100);
    // Still three, because the counting worker was replaced and must not run again.
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(AudioDeviceTest, GlobalPauseSilencesEverythingUntilResumed) {
    uint32_t channel = Device().Play(Tone(1000), true, 1, 100);
    Device().SetPaused(true);
    EXPECT_EQ(Render(kStepFrames).Peak(0, 0, kStepFrames), 0.0f);
    // A pause is not an end: the handle stays valid and the same channel sounds again after
    // resuming.
    EXPECT_TRUE(Device().ChannelExists(channel));
    Device().SetPaused(false);
    EXPECT_FLOAT_EQ(Render(kStepFrames).Last(0), 0.5f);
}

TEST_F(AudioDeviceTest, LoopingStreamPlaysWithoutGapsAndAShotStreamEnds) {
    WriteToneFile(File("tone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 1000, kHalf, -kHalf);
    uint32_t stream = Device().LoadStream(File("tone.wav"));
    ASSERT_NE(stream, 0u);
    uint32_t looping = Device().Play(stream, true, -1, 100);
    Rendered out = Steps(60);
    // The file holds only 1000 frames, so sound in every rendered frame means the stream wraps
    // round without a silent one. The opposite signs of left and right show that the sides are not
    // swapped.
    EXPECT_EQ(out.SoundingFrames(0), out.Frames());
    EXPECT_FLOAT_EQ(out.Last(0), 0.5f);
    EXPECT_FLOAT_EQ(out.Last(1), -0.5f);
    Device().StopChannel(looping);

    uint32_t once = Device().Play(stream, false, -1, 100);
    out = Steps(10);
    // Exactly the length of the file: nothing is lost at the end and nothing is repeated.
    EXPECT_EQ(out.SoundingFrames(0), 1000);
    EXPECT_FALSE(Device().ChannelExists(once));
}

TEST_F(AudioDeviceTest, MissingStreamGivesNoHandleAndOneLogLine) {
    LogCapture log;
    EXPECT_EQ(Device().LoadStream(File("missing.ogg")), 0u);
    EXPECT_EQ(log.Size(), 1u);
    // The 0 from a failed load may be passed straight to Play, which answers with 0 as well.
    EXPECT_EQ(Device().Play(0, true, -1, 100), 0u);
}

TEST(AudioDecoder, DecodesEachFormatToStereoFrames) {
    TempFolder folder;
    const struct {
        const char* name;
        int format;
        int channels;
        float tolerance;
    } cases[] = {
        {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 0.0f},
        {"b.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 0.0f},
        {"c.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 0.0f},
        {"d.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 0.05f},
    };
    for (const auto& c : cases) {
        std::string path = (folder.Path() / c.name).string();
        // The right side gets -8192, which is -0.25 of full scale. The mono file has no right
        // side, so its left value is expected on both.
        WriteToneFile(path, c.format, c.channels, 4410, kHalf, -kHalf / 2);
        platform::AudioData data;
        ASSERT_TRUE(platform::DecodeAudioFile(platform::OpenDiskAudioFile, path, data)) << c.name;
        EXPECT_EQ(data.rate, 44100) << c.name;
        ASSERT_EQ(data.Frames(), 4410u) << c.name;
        // Frame 2000 lies near the middle, away from the edges where lossy Vorbis may stray most;
        // its left value is at index 4000, its right at 4001.
        float left = data.samples[2 * 2000] / 32768.0f;
        float right = data.samples[2 * 2000 + 1] / 32768.0f;
        EXPECT_NEAR(left, 0.5f, c.tolerance) << c.name;
        EXPECT_NEAR(right, c.channels == 1 ? 0.5f : -0.25f, c.tolerance) << c.name;
    }
}

TEST(AudioDecoder, BadFilesFailWithOneLogLine) {
    TempFolder folder;
    std::string good = (folder.Path() / "good.wav").string();
    WriteToneFile(good, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 4410, kHalf);
    std::vector<char> bytes(100);
    FILE* in = std::fopen(good.c_str(), "rb");
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), in), bytes.size());
    std::fclose(in);
    auto write = [&](const char* name, const std::vector<char>& content) {
        std::string path = (folder.Path() / name).string();
        FILE* out = std::fopen(path.c_str(), "wb");
        // The data pointer of an empty vector may be null, so nothing is passed to fwrite then.
        if (!content.empty()) std::fwrite(content.data(), 1, content.size(), out);
        std::fclose(out);
        return path;
    };
    // A WAV header of 44 bytes with no sound after it counts as a failure, not as an empty
    // success.
    std::vector<char> headerOnly(bytes.begin(), bytes.begin() + 44);
    const std::string files[] = {
        (folder.Path() / "missing.wav").string(),
        write("garbage.wav", std::vector<char>(500, 'x')),
        write("empty.ogg", {}),
        write("header_only.wav", headerOnly),
    };
    for (const std::string& path : files) {
        LogCapture log;
        platform::AudioData data;
        EXPECT_FALSE(platform::DecodeAudioFile(platform::OpenDiskAudioFile, path, data)) << path;
        EXPECT_EQ(log.Size(), 1u) << path;
        EXPECT_EQ(data.Frames(), 0u) << path;
    }
    platform::AudioData truncated;
    // The header still promises 4410 frames, yet a cut file decodes to what is there: 56 bytes at
    // 2 a mono frame give 28.
    EXPECT_TRUE(platform::DecodeAudioFile(platform::OpenDiskAudioFile, write("cut.wav", bytes), truncated));
    EXPECT_EQ(truncated.Frames(), 28u);  // what the 56 bytes after the header hold
}

}  // namespace
