// The sound output on OpenAL Soft: effect voices and streamed music voices with volume, loop, pause
// and restart, channel groups, the global pause, and timed channel workers run from the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/audio_decoder.h"

namespace platform {

// Called with its channel about every period while attached; it may detach itself or stop the channel.
using AudioChannelWorker = std::function<void(uint32_t channel)>;

class AudioDevice {
  public:
    static constexpr int kRate = 44100;
    static constexpr int kEffectVoices = 32;
    static constexpr int kStreamVoices = 4;
    static constexpr int kStreamBuffers = 4;
    static constexpr int kStreamBufferFrames = 4096;

    enum class Output {
        Default,   // the system's output (OpenAL Soft's null device when headless)
        Loopback,  // renders only when asked, with no clock, into 32-bit float stereo
    };

    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // deviceName null: the default device. False, with the reason in error, when none opens.
    bool Open(Output output, const char* deviceName, std::string& error);
    void Close();
    bool IsOpen() const;
    // How streams find their files; by default they are read from the disk.
    void SetFileOpener(AudioFileOpener opener);

    // Samples. An effect is kept whole; a stream is decoded while it plays, each channel on its own.
    // Handles are never reused; 0 means none.
    uint32_t CreateSample(AudioData data);
    uint32_t LoadStream(const std::string& path);   // 0, with a log line, when the file does not decode
    void UnloadSample(uint32_t sample);             // its channels stop first
    void StopSample(uint32_t sample);               // every channel of the sample ends
    void PauseSample(uint32_t sample, bool pause);  // every channel of the sample pauses or resumes

    // Channels. Volumes are 0..100, linear in amplitude; pan is centred. A handle carries a
    // generation, so a stale one never reaches a later channel on the same voice.
    uint32_t Play(uint32_t sample, bool loop, int group, int volume);  // 0 when no voice is free
    bool ChannelExists(uint32_t channel);   // false once stopped or played to its end
    void RestartChannel(uint32_t channel);  // from the start
    void StopChannel(uint32_t channel);
    void SetChannelVolume(uint32_t channel, int volume);
    void SetGroupVolume(int group, int volume);  // every channel of the group now playing
    // A null worker detaches. Workers wait while the output is paused.
    void SetChannelWorker(uint32_t channel, AudioChannelWorker worker, int periodMs);

    void SetPaused(bool paused);
    bool IsPaused() const;
    void StopAll();
    int LiveChannels();

    // Each update step on the main thread: refills streams, frees ended voices, runs due workers.
    void Update(int elapsedMs);
    // Loopback only: renders frames of interleaved stereo float. False on another output.
    bool Render(float* stereo, int frames);

  private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace platform
