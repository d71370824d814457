// Sound files written by the tests, and the loopback output of the platform audio device, which renders
// only when asked, so a test hears exact samples without a clock.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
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

// Frames of a loopback output, without running the update step.
inline Rendered RenderLoopback(platform::AudioDevice& device, int frames) {
    Rendered out;
    out.samples.resize(size_t(2 * frames));
    EXPECT_TRUE(device.Render(out.samples.data(), frames));
    return out;
}

// A platform audio device of its own on the loopback output; streams are read from the disk.
class LoopbackDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mDevice.Open(platform::AudioDevice::Output::Loopback, nullptr, error)) << error;
    }
    void TearDown() override { mDevice.Close(); }

    platform::AudioDevice& Device() { return mDevice; }
    std::string File(const std::string& name) const { return (mFolder.Path() / name).string(); }
    Rendered Render(int frames) { return RenderLoopback(mDevice, frames); }
    // The main loop's rhythm: an update step, then 10 ms of output, for each step.
    Rendered Steps(int count) {
        Rendered out;
        for (int i = 0; i < count; ++i) {
            mDevice.Update(10);
            out.Append(Render(kStepFrames));
        }
        return out;
    }

    TempFolder mFolder;
    platform::AudioDevice mDevice;
};
