// Sound effects: the samples named in cfg\cfg.xml with their groups, the master volume, fire-and-
// forget playing by name, and the channels that level objects own for looping or restartable sounds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/files/xml.h"
#include "engine/services.h"
#include "platform/audio/audio_decoder.h"

// One sample of cfg\cfg.xml. Decoded on the loading thread; handed to the output when first played.
struct SoundSample {
    uint32_t handle = 0;  // the output's sample, 0 until first played or when the file failed
    std::string path;
    int32_t group = 0;
    bool loop = false;
    int32_t pauseCount = 0;
    platform::AudioData pending;  // decoded, not yet handed over

    uint32_t Handle();  // main thread
};

class SoundChannel {
  public:
    explicit SoundChannel(SoundSample* sample) : mSample(sample) {}
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    // Starts the sample with its loop flag, or restarts the channel while it still plays.
    void Play();
    void Stop();
    bool IsPlaying() const;

  private:
    SoundSample* mSample;
    uint32_t mChannel = 0;
};

class SoundManager {
  public:
    SoundManager() = default;
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The "sounds/sound" list of cfg\cfg.xml; runs on the loading thread, before any sound plays.
    void Load(XmlNode root);
    // Plays once, even a looping sample; the channel is not kept.
    void PlaySound(const std::string& name);
    // Null when the name is unknown or there is no sound.
    std::unique_ptr<SoundChannel> CreateChannel(const std::string& name);
    void SetVolume(int32_t volume);  // 0..100
    int32_t GetVolume() const { return mVolume; }
    // Counted: each pause needs its resume before the group plays again.
    void PauseGroup(const std::string& group);
    void ResumeGroup(const std::string& group);
    void StopGroup(const std::string& group);

  private:
    SoundSample* Find(const std::string& name);
    int32_t GroupId(const std::string& group) const;  // 0 when unknown

    std::map<std::string, std::unique_ptr<SoundSample>> mSamples;
    std::map<std::string, int32_t> mGroups;
    int32_t mNextGroup = 1;
    int32_t mVolume = 100;
};

// The engine sets the instance it owns, and clears it before deleting it.
inline SoundManager* GetSoundManager() {
    return ServiceSlot<SoundManager>::Get();
}

// Plays a sound of the table; nothing without a sound manager.
inline void PlayGameSound(const std::string& name) {
    if (SoundManager* sounds = GetSoundManager()) sounds->PlaySound(name);
}
