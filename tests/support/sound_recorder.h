// The game's sound table on the loopback output, for tests that check which sounds the game plays. Each
// name gets a sample of its own, silent but for one short pulse at a place of its own, and is played by
// the real sound manager, so the output tells which names were played and how many times.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_system.h"
#include "platform/audio/audio_device.h"
#include "support/temp_folder.h"
#include "support/xml_text.h"

// The names of the sound table that the game's objects and screens play.
inline std::vector<std::string> GameSoundNames() {
    return {"achievement",    "applause",    "cash",          "click",   "client_happy", "client_lost",
            "client_warning", "done_expert", "done_goal",     "fail",    "fixed",        "litter",
            "parking",        "sit",         "upgrade_ready", "victory", "wrong"};
}

class SoundRecorder {
  public:
    explicit SoundRecorder(std::vector<std::string> names = GameSoundNames()) : mNames(std::move(names)) {
        SoundSystemOptions options;
        options.loopback = true;
        options.opener = platform::OpenDiskAudioFile;
        mStarted = StartSoundSystem(options);
        EXPECT_TRUE(mStarted) << "no loopback sound output";
        std::string table = "<root><sounds>";
        for (size_t i = 0; i < mNames.size(); ++i) {
            std::string path = (mFolder.Path() / (std::to_string(i) + ".wav")).string();
            writePulse(path, int(i));
            table += "<sound name='" + mNames[i] + "' path='" + path + "'/>";
        }
        mSounds.emplace();
        (*mSounds)->Load(mXml.Root(table + "</sounds></root>"));
    }
    ~SoundRecorder() {
        mSounds.reset();
        if (mStarted) StopSoundSystem();
    }
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    // The names played since the last call, in the order of the name list, a name once per play. Plays
    // between two calls are heard together: at most the output's voices of them.
    std::vector<std::string> Take() {
        std::vector<std::string> played;
        platform::AudioDevice* device = GetAudioDevice();
        if (!device) return played;
        int frames = int(mNames.size()) * kSpacing;
        std::vector<float> out(size_t(2 * frames));
        EXPECT_TRUE(device->Render(out.data(), frames));
        for (size_t i = 0; i < mNames.size(); ++i) {
            float level = out[2 * (i * kSpacing + kPulse / 2)];
            long count = std::lround(level / (float(kLevel) / 32768.0f));
            for (long n = 0; n < count; ++n) played.push_back(mNames[i]);
        }
        UpdateSoundSystem(10);  // frees the voices that played to their end
        return played;
    }

  private:
    static constexpr int kSpacing = 8;  // frames between the pulses of two names
    static constexpr int kPulse = 4;    // frames of a pulse
    static constexpr int kLevel = 1000;

    // Name number index: silence, then its pulse.
    static void writePulse(const std::string& path, int index) {
        SF_INFO info{};
        info.samplerate = platform::AudioDevice::kRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        std::vector<int16_t> samples(size_t((index + 1) * kSpacing), 0);
        for (int i = 0; i < kPulse; ++i) samples[size_t(index * kSpacing + i)] = kLevel;
        sf_writef_short(file, samples.data(), sf_count_t(samples.size()));
        sf_close(file);
    }

    std::vector<std::string> mNames;
    TempFolder mFolder;
    XmlText mXml;
    bool mStarted = false;
    std::optional<ScopedService<SoundManager>> mSounds;
};

// One event of a sound table: what the test does, and the sounds it plays, as Take gives them.
struct SoundStep {
    const char* event;
    std::function<void()> act;
    std::vector<std::string> sounds;
};

// Runs the steps in order; what played before the first step does not count.
inline void ExpectSoundSteps(SoundRecorder& recorder, const std::vector<SoundStep>& steps) {
    recorder.Take();
    for (const SoundStep& step : steps) {
        step.act();
        EXPECT_EQ(recorder.Take(), step.sounds) << step.event;
    }
}
