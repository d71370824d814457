/*
 * Keeps the game's sounds by name and plays them either as one-shots or through a SoundChannel
 * that can be stopped and restarted. Load decodes each file at once, but the device sample is made
 * only when a sound is first played, by SoundSample::Handle. Group names become numbers that the
 * device uses for volume, while pausing and stopping a group walk through its samples. The manager
 * owns the samples; channels only point to them.
 */
#include "engine/sound/sound_manager.h"

#include "engine/helpers.h"
#include "engine/sound/sound_system.h"
#include "platform/audio/audio_device.h"

namespace {

platform::AudioDevice* Device() {
    return gSoundAvailable ? GetAudioDevice() : nullptr;
}

std::string ReadText(XmlNode node, const char* name) {
    std::string text;
    ReadAttributeText(node, name, text, kIdSize);
    return text;
}

}  // namespace

// The decoded data is given up on the first call whatever the outcome, so there is one attempt: if
// it yields no device sample, later calls return 0 as well.
uint32_t SoundSample::Handle() {
    platform::AudioDevice* device = Device();
    if (handle == 0 && device && pending.Frames() > 0) handle = device->CreateSample(std::move(pending));
    pending = platform::AudioData();
    return handle;
}

void SoundChannel::Play() {
    platform::AudioDevice* device = Device();
    if (!device || !mSample) return;
    // A channel that is still alive starts over instead of a second one being opened, so one
    // SoundChannel is heard once at a time.
    if (device->ChannelExists(mChannel)) {
        device->RestartChannel(mChannel);
        return;
    }
    int32_t volume = GetSoundManager() ? GetSoundManager()->GetVolume() : 100;
    mChannel = device->Play(mSample->Handle(), mSample->loop, mSample->group, VolumeCurve(volume));
}

void SoundChannel::Stop() {
    if (platform::AudioDevice* device = Device()) device->StopChannel(mChannel);
    mChannel = 0;
}

bool SoundChannel::IsPlaying() const {
    platform::AudioDevice* device = Device();
    return device && device->ChannelExists(mChannel);
}

// Device samples go first, since their handles are stored in the objects that clear() destroys.
SoundManager::~SoundManager() {
    platform::AudioDevice* device = Device();
    for (auto& [name, sample] : mSamples) {
        if (device && sample->handle) device->UnloadSample(sample->handle);
    }
    mSamples.clear();
    mGroups.clear();
}

void SoundManager::Load(XmlNode root) {
    if (!gSoundAvailable) return;
    const platform::AudioFileOpener& opener = GetSoundFileOpener();
    ForEachXmlNode(root, "sounds/sound", [&](XmlNode node) {
        auto sample = std::make_unique<SoundSample>();
        std::string name = ReadText(node, "name");
        std::string group = ReadText(node, "group");
        sample->path = ReadText(node, "path");
        ReadAttributeBool(node, "loop", sample->loop);
        // A group gets a number when its name first appears: for sounds in groups a, b, a the
        // second a finds its entry again and the counter moves on only twice.
        auto [entry, added] = mGroups.try_emplace(group, mNextGroup);
        if (added) ++mNextGroup;
        sample->group = entry->second;
        platform::DecodeAudioFile(opener, sample->path, sample->pending);
        // A repeated name replaces the earlier sound. The old device sample is unloaded before the
        // assignment, which destroys the object holding its handle.
        auto& slot = mSamples[name];
        if (slot && slot->handle && Device()) Device()->UnloadSample(slot->handle);
        slot = std::move(sample);
        return true;
    });
}

SoundSample* SoundManager::Find(const std::string& name) {
    auto it = mSamples.find(name);
    return it == mSamples.end() ? nullptr : it->second.get();
}

// Gives 0 for an unknown group, which the pause, resume and stop calls take as nothing to do.
int32_t SoundManager::GroupId(const std::string& group) const {
    auto it = mGroups.find(group);
    return it == mGroups.end() ? 0 : it->second;
}

void SoundManager::PlaySound(const std::string& name) {
    platform::AudioDevice* device = Device();
    SoundSample* sample = name.empty() ? nullptr : Find(name);
    if (!device || !sample) return;
    // Plays once even if the sample is marked as looping, because the channel number is not kept.
    // A loop needs CreateChannel.
    device->Play(sample->Handle(), false, sample->group, VolumeCurve(mVolume));
}

// The channel gets a plain pointer to a sample owned here, so it must not be played after the
// manager is gone or the same name has been loaded again.
std::unique_ptr<SoundChannel> SoundManager::CreateChannel(const std::string& name) {
    SoundSample* sample = Device() ? Find(name) : nullptr;
    if (!sample) return nullptr;
    return std::make_unique<SoundChannel>(sample);
}

void SoundManager::SetVolume(int32_t volume) {
    platform::AudioDevice* device = Device();
    if (!device) return;
    // Kept for sounds started later; the loop below changes the groups already known to the
    // device.
    mVolume = volume;
    for (const auto& [name, id] : mGroups) device->SetGroupVolume(id, VolumeCurve(volume));
}

void SoundManager::PauseGroup(const std::string& group) {
    platform::AudioDevice* device = Device();
    int32_t id = GroupId(group);
    if (!device || id == 0) return;
    for (auto& [name, sample] : mSamples) {
        if (sample->group != id) continue;
        // Pauses nest: only the step from 0 to 1 reaches the device, so after two pauses the first
        // resume just lowers the count to 1 and the second one lets the sound go on.
        if (sample->pauseCount++ == 0 && sample->handle) device->PauseSample(sample->handle, true);
    }
}

void SoundManager::ResumeGroup(const std::string& group) {
    platform::AudioDevice* device = Device();
    int32_t id = GroupId(group);
    if (!device || id == 0) return;
    for (auto& [name, sample] : mSamples) {
        // A resume without a matching pause is skipped; a negative count would make the next pause
        // miss its test for 0.
        if (sample->group != id || sample->pauseCount == 0) continue;
        if (--sample->pauseCount == 0 && sample->handle) device->PauseSample(sample->handle, false);
    }
}

// Pause counts are left alone, so a group stopped while paused still needs its resumes.
void SoundManager::StopGroup(const std::string& group) {
    platform::AudioDevice* device = Device();
    int32_t id = GroupId(group);
    if (!device || id == 0) return;
    for (auto& [name, sample] : mSamples) {
        if (sample->group == id && sample->handle) device->StopSample(sample->handle);
    }
}
