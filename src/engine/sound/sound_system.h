// Start and stop of the sound output, the per-step and focus hooks of the main loop, and the flag
// that every sound and music call tests first.
#pragma once

#include <atomic>

#include "platform/audio/audio_decoder.h"

namespace platform {
class AudioDevice;
}

// Whether the sound output started; without it every sound and music call does nothing.
extern std::atomic<bool> gSoundAvailable;

struct SoundSystemOptions {
    bool loopback = false;             // renders only when asked, for exact checks of the output
    const char* deviceName = nullptr;  // null: the default output
    platform::AudioFileOpener opener;  // null: the data files of the archives
};

// Counted: only the first call opens the output. False when it could not: the game runs silent.
bool StartSoundSystem(const SoundSystemOptions& options = {});
// Counted: the last call stops every sound and closes the output.
void StopSoundSystem();
// Each 10 ms update step, on the main thread: stream refills, ended voices, music fades.
void UpdateSoundSystem(int elapsedMs);
// Focus lost (true) and gained (false): all sound pauses or resumes.
void PauseSoundSystem(bool paused);

// Null while the sound output is not running.
platform::AudioDevice* GetAudioDevice();
// How sound files are opened: the archives' file functions unless the start options named another.
const platform::AudioFileOpener& GetSoundFileOpener();

// Stops the sound output when it goes; the application object holds one.
class SoundSystemGuard {
  public:
    SoundSystemGuard() = default;
    ~SoundSystemGuard() { StopSoundSystem(); }
    SoundSystemGuard(const SoundSystemGuard&) = delete;
    SoundSystemGuard& operator=(const SoundSystemGuard&) = delete;
};
