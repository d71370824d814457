// Sound files written by the tests and the loopback output that renders them without a clock.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sound/sound_system.h"
#include "platform/audio_device.h"
#include "support/temp_folder.h"

constexpr int kStepFrames = 441;  // one 10 ms update step at 44.1 kHz

// A constant level on each side (a mono file uses left); format as for sf_open, e.g. SF_FORMAT_WAV |
// SF_FORMAT_PCM_16.
inline void WriteToneFile(const std::filesystem::path& path, int format, int channels, int frames,
                          int16_t left, int16_t right = 0) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(left);
        if (channels > 1) samples.push_back(right);
    }
    sf_writef_short(file, samples.data(), frames);
    sf_close(file);
}

// Levels of rendered stereo float output.
struct Rendered {
    std::vector<float> samples;

    int Frames() const { return int(samples.size() / 2); }
    float Peak(int side, int from, int to) const {
        float peak = 0.0f;
        for (int i = std::max(from, 0); i < std::min(to, Frames()); ++i)
            peak = std::max(peak, std::fabs(samples[2 * i + side]));
        return peak;
    }
    float Last(int side) const { return samples.empty() ? 0.0f : samples[samples.size() - 2 + size_t(side)]; }
    int SoundingFrames(int side) const {
        int count = 0;
        for (int i = 0; i < Frames(); ++i) count += std::fabs(samples[2 * i + side]) > 1e-6f ? 1 : 0;
        return count;
    }
    void Append(const Rendered& more) {
        samples.insert(samples.end(), more.samples.begin(), more.samples.end());
    }
};

class LoopbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SoundSystemOptions options;
        options.loopback = true;
        options.opener = platform::OpenDiskAudioFile;
        ASSERT_TRUE(StartSoundSystem(options));
        ASSERT_NE(GetAudioDevice(), nullptr);
    }
    void TearDown() override { StopSoundSystem(); }

    std::string File(const std::string& name) const { return (mFolder.Path() / name).string(); }

    // Renders without running the update step.
    Rendered Render(int frames) {
        Rendered out;
        out.samples.resize(size_t(2 * frames));
        EXPECT_TRUE(GetAudioDevice()->Render(out.samples.data(), frames));
        return out;
    }
    // The level a side has settled on: a volume change glides over one render.
    float Settled(int side) {
        Render(kStepFrames);
        return Render(kStepFrames).Last(side);
    }
    // The main loop's rhythm: an update step, then 10 ms of output, for each step.
    Rendered Steps(int count) {
        Rendered out;
        for (int i = 0; i < count; ++i) {
            UpdateSoundSystem(10);
            out.Append(Render(kStepFrames));
        }
        return out;
    }

    TempFolder mFolder;
};
