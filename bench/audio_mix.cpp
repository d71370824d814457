// The cost of one 10 ms update step of the sound output: 32 effect voices and one Ogg Vorbis stream
// mixed on the loopback device, with the stream refilled by the update.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace {

// At 44100 frames a second, 441 frames last exactly the 10 ms passed to Update, so mixing and time
// advance together.
constexpr int kStepFrames = 441;

// Writes four seconds of stereo to the temporary directory and returns the path; the caller
// deletes the file.
std::string WriteMusic() {
    std::string path = (std::filesystem::temp_directory_path() / "bustlework-bench-music.ogg").string();
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<float> samples(2 * 44100 * 4);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(float(i) * 0.01f + float(i % 7));
    // The count is in frames, not samples: 352800 interleaved samples make 176400 stereo frames.
    sf_writef_float(file, samples.data(), sf_count_t(samples.size() / 2));
    sf_close(file);
    return path;
}

// With an argument of 0 only the music stream plays, which gives the base cost to subtract from
// the run with 32 voices.
void BM_MixStep(benchmark::State& state) {
    const int voices = int(state.range(0));
    platform::AudioDevice device;
    std::string error;
    if (!device.Open(platform::AudioDevice::Output::Loopback, nullptr, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform::AudioData tone;
    tone.rate = 44100;
    for (int i = 0; i < 22050; ++i) {
        // Half a second of tone, with each value pushed twice, once for the left and once for the
        // right channel.
        int16_t v = int16_t(3000 * std::sin(i * 0.05));
        tone.samples.push_back(v);
        tone.samples.push_back(v);
    }
    uint32_t sample = device.CreateSample(std::move(tone));
    for (int i = 0; i < voices; ++i) device.Play(sample, true, 1, 50);
    std::string music = WriteMusic();
    device.Play(device.LoadStream(music), true, -1, 80);
    std::vector<float> out(2 * kStepFrames);
    for (auto _ : state) {
        device.Update(10);
        device.Render(out.data(), kStepFrames);
        benchmark::DoNotOptimize(out.data());
    }
    // The live channels are read before Close, and the music file is removed only after it, when
    // the device has finished with the stream.
    state.counters["live"] = device.LiveChannels();
    device.Close();
    std::filesystem::remove(music);
}
BENCHMARK(BM_MixStep)->Arg(0)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
