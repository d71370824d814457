/*
 * Plays named music streams in a loop and cross-fades from one to the next. PlayMusic starts the
 * new stream silent on a channel of its own and turns the old voice to fading out; from then on
 * the channel workers call FadeIn and FadeOut step by step with their channel number. A stream's
 * sample is loaded when it is first needed, and EndVoice unloads it once its last channel has
 * faded out. mVoices links the channels to their streams.
 */
#include "engine/sound/music_manager.h"

#include <algorithm>

#include "engine/helpers.h"
#include "engine/sound/sound_system.h"
#include "platform/audio/audio_device.h"

namespace {

platform::AudioDevice* Device() {
    return gSoundAvailable ? GetAudioDevice() : nullptr;
}

}  // namespace

MusicManager::~MusicManager() {
    platform::AudioDevice* device = Device();
    if (!device) return;
    // The fade workers point here: every channel stops before a stream goes.
    for (const MusicVoice& voice : mVoices) {
        device->SetChannelWorker(voice.channel, nullptr, 0);
        device->StopChannel(voice.channel);
    }
    for (auto& [name, stream] : mStreams) {
        if (stream.sample) device->UnloadSample(stream.sample);
    }
}

bool MusicManager::Load(XmlNode root) {
    if (!gSoundAvailable) return false;
    bool complete = true;
    // Entries read before a bad one stay usable. Only the path is stored here; PlayMusic opens the
    // stream.
    ForEachXmlNode(root, "music/stream", [&](XmlNode node) {
        std::string name, path;
        if (!ReadAttributeText(node, "name", name, kIdSize) ||
            !ReadAttributeText(node, "path", path, kIdSize) || mStreams.count(name) > 0) {
            complete = false;
            return false;
        }
        mStreams[name].path = path;
        return true;
    });
    return complete;
}

// Volume 80 at fade 0.5 gives 40. The clamp catches a last step that lands just above 1 or below
// 0.
int32_t MusicManager::FadeVolume(float fade) const {
    return std::clamp(int32_t(float(mVolume) * fade), 0, 100);
}

// The pointer leads into mVoices, so adding or erasing a voice makes it invalid.
MusicManager::MusicVoice* MusicManager::FindVoice(uint32_t channel) {
    auto it = std::find_if(mVoices.begin(), mVoices.end(),
                           [&](const MusicVoice& v) { return v.channel == channel; });
    return it == mVoices.end() ? nullptr : &*it;
}

void MusicManager::PlayMusic(const std::string& name) {
    platform::AudioDevice* device = Device();
    if (!device || name == mCurrent) return;
    auto next = mStreams.find(name);
    if (next == mStreams.end()) return;
    // Voices whose channel has already ended are dropped first, so the choice of the quietest
    // below sees live channels only.
    std::erase_if(mVoices, [&](const MusicVoice& v) { return !device->ChannelExists(v.channel); });
    MusicStream& stream = next->second;
    // The sample is still loaded if an older channel of this stream is fading out; it is then
    // shared.
    if (!stream.sample) stream.sample = device->LoadStream(stream.path);
    uint32_t channel = device->Play(stream.sample, true, kMusicGroup, 0);
    if (!channel && stream.sample) {
        // Every music voice is taken by quick changes: the quietest fading channel gives way.
        auto quietest =
            std::min_element(mVoices.begin(), mVoices.end(), [](const MusicVoice& a, const MusicVoice& b) {
                // Fading voices sort before the others, then by lower fade: with two fading at 0.6
                // and 0.2 and one steady at 1.0, the one at 0.2 is chosen.
                return a.fadingOut != b.fadingOut ? a.fadingOut : a.fade < b.fade;
            });
        if (quietest != mVoices.end() && quietest->fadingOut) {
            EndVoice(quietest->channel);
            // The ended voice may have been the last one of this same stream, and EndVoice then
            // unloaded its sample.
            if (!stream.sample) stream.sample = device->LoadStream(stream.path);
            channel = device->Play(stream.sample, true, kMusicGroup, 0);
        }
    }
    if (channel) {
        mVoices.push_back({name, channel, 0.0f, false});
        device->SetChannelWorker(
            channel, [this](uint32_t c) { FadeIn(c); }, kFadeInPeriodMs);
    }
    // mCurrent still holds the previous name here, which keeps the new voice out of the loop, so
    // it may change only afterwards. A voice caught during its fade-in goes down from the level it
    // had reached: from 0.4 that takes about 8 steps.
    for (MusicVoice& voice : mVoices) {
        if (voice.stream != mCurrent || voice.fadingOut) continue;
        voice.fadingOut = true;
        device->SetChannelWorker(
            voice.channel, [this](uint32_t c) { FadeOut(c); }, kFadeOutPeriodMs);
    }
    mCurrent = name;
}

void MusicManager::FadeIn(uint32_t channel) {
    platform::AudioDevice* device = Device();
    MusicVoice* voice = FindVoice(channel);
    if (!device || !voice) return;
    voice->fade += kFadeStep;
    device->SetChannelVolume(channel, VolumeCurve(FadeVolume(voice->fade)));
    // At full level the worker is removed, but the voice stays listed so that a later PlayMusic
    // can fade it out.
    if (voice->fade >= 1.0f) device->SetChannelWorker(channel, nullptr, 0);
}

void MusicManager::FadeOut(uint32_t channel) {
    platform::AudioDevice* device = Device();
    MusicVoice* voice = FindVoice(channel);
    if (!device || !voice) return;
    voice->fade -= kFadeStep;
    device->SetChannelVolume(channel, VolumeCurve(FadeVolume(voice->fade)));
    if (voice->fade <= 0.0f) EndVoice(channel);
}

void MusicManager::EndVoice(uint32_t channel) {
    platform::AudioDevice* device = Device();
    MusicVoice* voice = FindVoice(channel);
    if (!device || !voice) return;
    device->SetChannelWorker(channel, nullptr, 0);
    device->StopChannel(channel);
    // Copied because the erase below destroys the voice that holds the name.
    std::string streamName = voice->stream;
    std::erase_if(mVoices, [&](const MusicVoice& v) { return v.channel == channel; });
    // Playing A, then B, then A again soon gives A two voices, and the sample must outlast the
    // first one to end. Setting it to 0 makes the next PlayMusic load it again.
    bool stillPlaying = std::any_of(mVoices.begin(), mVoices.end(),
                                    [&](const MusicVoice& v) { return v.stream == streamName; });
    MusicStream& stream = mStreams[streamName];
    if (!stillPlaying && stream.sample) {
        device->UnloadSample(stream.sample);
        stream.sample = 0;
    }
}

// Without a device the stored volume stays as it was.
void MusicManager::SetVolume(int32_t volume) {
    platform::AudioDevice* device = Device();
    if (!device) return;
    mVolume = volume;
    device->SetGroupVolume(kMusicGroup, VolumeCurve(volume));
}
