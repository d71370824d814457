/*
 * Plays effects and streamed music through a fixed set of OpenAL sources, one per voice, split
 * between the two kinds. Play claims a free voice of the sample's kind, attaches or queues its
 * sound and returns a handle that the channel calls resolve through Find. Streams depend on Update
 * to refill their buffer queues, while ended effects are noticed whenever Alive looks at them. The
 * global pause and each voice's own pause are separate flags that ShouldPlay combines. Voices,
 * samples and the decoding block are shared without a lock, so calls must not overlap.
 */
#include "platform/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <array>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/log.h"

namespace platform {

namespace {

constexpr int kVoices = AudioDevice::kEffectVoices + AudioDevice::kStreamVoices;
// A channel handle is the generation shifted left by 6, plus a slot counted from 1 so that no
// handle is 0. Voice index 4 in generation 3 gives 192 + 5 = 197; 197 & 63 is 5 and 197 >> 6 is 3
// again. Generations have 25 bits, which keeps handles below 2^31.
constexpr uint32_t kSlotBits = 6;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr uint32_t kMaxGeneration = (1u << (31 - kSlotBits)) - 1;
static_assert(kVoices < int(kSlotMask));

struct Sample {
    bool stream = false;
    ALuint buffer = 0;
    std::string path;
};

// For a stream voice, buffers holds the names it owns and freeBuffers those not queued on the
// source. Open decides which voices are streams; Play only picks among them.
struct Voice {
    ALuint source = 0;
    bool stream = false;
    bool active = false;
    uint32_t generation = 0;
    uint32_t sample = 0;
    int group = 0;
    bool loop = false;
    bool paused = false;
    std::unique_ptr<AudioDecoder> decoder;
    std::array<ALuint, AudioDevice::kStreamBuffers> buffers{};
    std::vector<ALuint> freeBuffers;
    bool atEnd = false;
    AudioChannelWorker worker;
    int workerPeriod = 0;
    int workerElapsed = 0;
};

float Gain(int volume) {
    return float(std::clamp(volume, 0, 100)) / 100.0f;
}

}  // namespace

struct AudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    bool loopback = false;
    bool paused = false;
    AudioFileOpener opener = OpenDiskAudioFile;
    std::map<uint32_t, Sample> samples;
    uint32_t nextSample = 1;
    std::array<Voice, kVoices> voices;
    // One block serves all stream voices, because alBufferData copies the data out before the next
    // decode overwrites it.
    std::vector<int16_t> streamBlock = std::vector<int16_t>(2 * kStreamBufferFrames);

    uint32_t Handle(int index) const { return (voices[index].generation << kSlotBits) | uint32_t(index + 1); }

    // Null for 0, a slot beyond the voices, a released voice or another generation. An effect that
    // has just ended can still be found, since only Alive asks OpenAL whether it stopped.
    Voice* Find(uint32_t channel) {
        uint32_t slot = channel & kSlotMask;
        if (slot == 0 || slot > uint32_t(kVoices)) return nullptr;
        Voice& voice = voices[slot - 1];
        if (!voice.active || voice.generation != (channel >> kSlotBits)) return nullptr;
        return &voice;
    }

    ALint State(const Voice& voice) const {
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        return state;
    }

    bool ShouldPlay(const Voice& voice) const { return !paused && !voice.paused; }

    // Stopping comes first, since OpenAL refuses to change the buffer of a playing source. Buffer
    // 0 then empties a stream's whole queue, which is why all its buffers count as free again.
    void Release(Voice& voice) {
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        voice.active = false;
        voice.decoder.reset();
        voice.worker = nullptr;
        if (voice.stream) voice.freeBuffers.assign(voice.buffers.begin(), voice.buffers.end());
    }

    // An effect that played to its end is freed here; a stream is freed by Update once drained.
    bool Alive(Voice& voice) {
        if (!voice.active) return false;
        // A paused source reports AL_PAUSED and one begun under the global pause AL_INITIAL, so
        // neither is taken for ended.
        if (!voice.stream && State(voice) == AL_STOPPED) {
            Release(voice);
            return false;
        }
        return true;
    }

    void ApplyState(Voice& voice) {
        ALint state = State(voice);
        if (ShouldPlay(voice)) {
            if (state == AL_PAUSED || state == AL_INITIAL) alSourcePlay(voice.source);
        } else if (state == AL_PLAYING) {
            alSourcePause(voice.source);
        }
    }

    // Decodes into the voice's free buffers and queues them; a looping stream wraps to its start.
    void FillStream(Voice& voice) {
        ALint processed = 0;
        alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
        // Played buffers must leave the queue before they can be filled again.
        while (processed-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(voice.source, 1, &buffer);
            voice.freeBuffers.push_back(buffer);
        }
        while (!voice.atEnd && !voice.freeBuffers.empty()) {
            int64_t frames = 0;
            bool rewound = false;
            // Fills one buffer across the loop point, so a loop has no gap: a looping 3000-frame
            // stream gives 3000 frames, rewinds and adds its first 1096. rewound records that the
            // read before the rewind gave nothing; a second empty read in a row means there is no
            // sound to loop, and the stream ends instead of spinning here forever.
            while (frames < kStreamBufferFrames) {
                int64_t got =
                    voice.decoder->Read(streamBlock.data() + 2 * frames, kStreamBufferFrames - frames);
                frames += got;
                if (frames == kStreamBufferFrames) break;
                if (!voice.loop || (got == 0 && rewound) || !voice.decoder->Rewind()) {
                    voice.atEnd = true;
                    break;
                }
                rewound = got == 0;
            }
            if (frames == 0) break;
            ALuint buffer = voice.freeBuffers.back();
            voice.freeBuffers.pop_back();
            // A frame is two 16-bit values, so a full buffer is 4096 * 4 = 16384 bytes. The file's
            // own rate is passed along and OpenAL resamples to the output.
            alBufferData(buffer, AL_FORMAT_STEREO16, streamBlock.data(), ALsizei(frames * 4),
                         voice.decoder->Rate());
            alSourceQueueBuffers(voice.source, 1, &buffer);
        }
    }

    // Four buffers of 4096 frames last about 0.37 s at 44100 Hz; with updates further apart the
    // source runs out and stops. A stop alone is therefore not the end of a stream: the voice is
    // released only when atEnd is set too.
    void UpdateStream(Voice& voice) {
        FillStream(voice);
        if (State(voice) != AL_STOPPED) return;
        ALint queued = 0;
        alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
        ALint processed = 0;
        alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
        if (voice.atEnd && queued == processed) {
            Release(voice);
        } else if (ShouldPlay(voice)) {
            alSourcePlay(voice.source);  // ran dry between two updates
        }
    }

    // The decoder moves into the voice only once it has opened, so a failed start leaves the voice
    // free and its buffers untouched.
    bool StartStream(Voice& voice, const std::string& path) {
        auto decoder = std::make_unique<AudioDecoder>();
        std::string error;
        if (!decoder->Open(opener ? opener(path) : nullptr, error)) return false;
        voice.decoder = std::move(decoder);
        voice.atEnd = false;
        FillStream(voice);
        return true;
    }

    void RewindStream(Voice& voice) {
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        voice.freeBuffers.assign(voice.buffers.begin(), voice.buffers.end());
        voice.atEnd = !voice.decoder->Rewind();
        FillStream(voice);
    }

    // Never takes a voice from a live channel; -1 when all of that kind are busy. Asking Alive
    // also frees effects that ended since the last Update, so their voices can be reused at once.
    int FreeVoice(bool stream) {
        for (int i = 0; i < kVoices; ++i) {
            Voice& voice = voices[i];
            if (voice.stream == stream && !Alive(voice)) return i;
        }
        return -1;
    }
};

namespace {

// Standard error goes to /dev/null while it lives, unless the developer asked for every log line. The
// device opens at start-up on the main thread, before any other thread of the game writes.
class QuietStandardError {
  public:
    explicit QuietStandardError(bool on) {
        if (!on || IsDetailLogOn()) return;
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        std::fflush(stderr);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        // The real standard error is kept under a spare descriptor for the destructor to put back;
        // if that fails, nothing is redirected.
        mSaved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (mSaved >= 0) dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietStandardError() {
        if (mSaved < 0) return;
        std::fflush(stderr);
        dup2(mSaved, STDERR_FILENO);
        close(mSaved);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int mSaved = -1;
};

}  // namespace

AudioDevice::AudioDevice() : mImpl(std::make_unique<Impl>()) {}

AudioDevice::~AudioDevice() {
    Close();
}

bool AudioDevice::Open(Output output, const char* deviceName, std::string& error) {
    Close();
    // OpenAL Soft reads its driver list once, at its first call.
    const char* headless = std::getenv("BUSTLEWORK_HEADLESS");
    // The last argument 0 lets a driver list already set in the environment win.
    if (headless && std::strcmp(headless, "1") == 0) setenv("ALSOFT_DRIVERS", "null", 0);
    Impl& d = *mImpl;
    // The audio libraries write their own lines about a missing device; the game says it in one.
    QuietStandardError quiet(output == Output::Default);
    // Name and value pairs, ended by the 0 pushed below. The buffers are all stereo, so the
    // request is for no mono sources and one stereo source per voice, 32 + 4 = 36.
    std::vector<ALCint> attributes = {ALC_FREQUENCY, kRate, ALC_MONO_SOURCES, 0, ALC_STEREO_SOURCES, kVoices};
    if (output == Output::Loopback) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            error = "no loopback device";
            return false;
        }
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        d.renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        // Both extension functions are looked up at run time; if either is missing, device stays
        // null and Open fails below.
        d.device = openLoopback && d.renderSamples ? openLoopback(nullptr) : nullptr;
        attributes.insert(attributes.end(),
                          {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                           ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
        d.loopback = true;
    } else {
        d.device = alcOpenDevice(deviceName);
        d.loopback = false;
    }
    if (!d.device) {
        error = deviceName ? std::string("cannot open the sound device \"") + deviceName + "\""
                           : "cannot open a sound device";
        return false;
    }
    attributes.push_back(0);
    d.context = alcCreateContext(d.device, attributes.data());
    if (!d.context || !alcMakeContextCurrent(d.context)) {
        error = "cannot create a sound context";
        Close();
        return false;
    }
    // Sounds have no place in space: no distance fading, sources fixed on the listener, and direct
    // channels where the extension exists.
    alDistanceModel(AL_NONE);
    bool direct = alIsExtensionPresent("AL_SOFT_direct_channels");
    for (Voice& voice : d.voices) {
        uint32_t generation = voice.generation;  // handles from an earlier opening stay stale
        voice = Voice();
        voice.generation = generation;
        alGenSources(1, &voice.source);
        alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(voice.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        if (direct) alSourcei(voice.source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
    for (int i = kEffectVoices; i < kVoices; ++i) {
        Voice& voice = d.voices[i];
        voice.stream = true;
        alGenBuffers(kStreamBuffers, voice.buffers.data());
        voice.freeBuffers.assign(voice.buffers.begin(), voice.buffers.end());
    }
    // One check covers the calls above, because OpenAL holds an error until it is read.
    if (alGetError() != AL_NO_ERROR) {
        error = "cannot create the sound voices";
        Close();
        return false;
    }
    return true;
}

// The order matters: voices are released first, since OpenAL does not delete a buffer still
// attached to a source, and the context goes before its device. Sample handles become invalid, and
// nextSample is not reset, so a later Open does not hand them out again.
void AudioDevice::Close() {
    Impl& d = *mImpl;
    if (d.context) {
        StopAll();
        for (auto& [handle, sample] : d.samples) {
            if (sample.buffer) alDeleteBuffers(1, &sample.buffer);
        }
        for (Voice& voice : d.voices) {
            alDeleteSources(1, &voice.source);
            if (voice.stream) alDeleteBuffers(kStreamBuffers, voice.buffers.data());
            uint32_t generation = voice.generation;
            voice = Voice();
            voice.generation = generation;
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(d.context);
    }
    if (d.device) alcCloseDevice(d.device);
    d.samples.clear();
    d.context = nullptr;
    d.device = nullptr;
    d.renderSamples = nullptr;
    d.paused = false;
}

bool AudioDevice::IsOpen() const {
    return mImpl->context != nullptr;
}

// Applies to later LoadStream and Play calls; streams already playing keep the source they have.
// With an empty opener, streams fail to open.
void AudioDevice::SetFileOpener(AudioFileOpener opener) {
    mImpl->opener = std::move(opener);
}

uint32_t AudioDevice::CreateSample(AudioData data) {
    Impl& d = *mImpl;
    if (!d.context || data.Frames() == 0 || data.rate <= 0) return 0;
    Sample sample;
    alGetError();  // an earlier call's error must not fail this sample
    alGenBuffers(1, &sample.buffer);
    alBufferData(sample.buffer, AL_FORMAT_STEREO16, data.samples.data(), ALsizei(data.Frames() * 4),
                 data.rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &sample.buffer);
        LogLine("sound sample could not be created");
        return 0;
    }
    uint32_t handle = d.nextSample++;
    d.samples[handle] = sample;
    return handle;
}

uint32_t AudioDevice::LoadStream(const std::string& path) {
    Impl& d = *mImpl;
    if (!d.context) return 0;
    // Opened only to test the file and then dropped. Just the path is kept and each Play opens it
    // again, so Play can still return 0 if the file has gone by then.
    AudioDecoder probe;
    std::string error;
    if (!probe.Open(d.opener ? d.opener(path) : nullptr, error)) {
        LogLine("music file \"" + path + "\": " + error);
        return 0;
    }
    uint32_t handle = d.nextSample++;
    d.samples[handle] = Sample{true, 0, path};
    return handle;
}

void AudioDevice::UnloadSample(uint32_t sample) {
    Impl& d = *mImpl;
    auto it = d.samples.find(sample);
    if (it == d.samples.end()) return;
    StopSample(sample);
    if (it->second.buffer) alDeleteBuffers(1, &it->second.buffer);
    d.samples.erase(it);
}

void AudioDevice::StopSample(uint32_t sample) {
    for (Voice& voice : mImpl->voices) {
        if (voice.active && voice.sample == sample) mImpl->Release(voice);
    }
}

void AudioDevice::PauseSample(uint32_t sample, bool pause) {
    for (Voice& voice : mImpl->voices) {
        if (!mImpl->Alive(voice) || voice.sample != sample) continue;
        // Changes only this voice's flag; under the global pause a resumed voice stays silent
        // until that is lifted.
        voice.paused = pause;
        mImpl->ApplyState(voice);
    }
}

uint32_t AudioDevice::Play(uint32_t sample, bool loop, int group, int volume) {
    Impl& d = *mImpl;
    auto it = d.samples.find(sample);
    if (!d.context || it == d.samples.end()) return 0;
    int index = d.FreeVoice(it->second.stream);
    if (index < 0) return 0;
    Voice& voice = d.voices[index];
    voice.sample = sample;
    voice.group = group;
    voice.loop = loop;
    voice.paused = false;
    voice.worker = nullptr;
    // Puts a stopped source back to AL_INITIAL. ApplyState starts only initial or paused sources,
    // and under the global pause Alive would take a stopped effect for an ended one.
    alSourceRewind(voice.source);
    alSourcef(voice.source, AL_GAIN, Gain(volume));
    if (voice.stream) {
        // FillStream does the looping; with AL_LOOPING set, the source would repeat its queued
        // buffers and report none as processed.
        alSourcei(voice.source, AL_LOOPING, AL_FALSE);
        if (!d.StartStream(voice, it->second.path)) return 0;
    } else {
        alSourcei(voice.source, AL_BUFFER, ALint(it->second.buffer));
        alSourcei(voice.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    // A new generation makes handles of the voice's earlier channels stale; after 33554431 it
    // starts again at 1, so it is never 0 here.
    voice.generation = voice.generation >= kMaxGeneration ? 1 : voice.generation + 1;
    voice.active = true;
    d.ApplyState(voice);
    return d.Handle(index);
}

bool AudioDevice::ChannelExists(uint32_t channel) {
    Voice* voice = mImpl->Find(channel);
    return voice && mImpl->Alive(*voice);
}

void AudioDevice::RestartChannel(uint32_t channel) {
    Voice* voice = mImpl->Find(channel);
    if (!voice || !mImpl->Alive(*voice)) return;
    if (voice->stream) {
        mImpl->RewindStream(*voice);
    } else {
        alSourceRewind(voice->source);
    }
    mImpl->ApplyState(*voice);
}

void AudioDevice::StopChannel(uint32_t channel) {
    if (Voice* voice = mImpl->Find(channel)) mImpl->Release(*voice);
}

void AudioDevice::SetChannelVolume(uint32_t channel, int volume) {
    if (Voice* voice = mImpl->Find(channel)) alSourcef(voice->source, AL_GAIN, Gain(volume));
}

// Writes the same gain as SetChannelVolume, so the later call wins and the two do not multiply.
// Channels started afterwards take the volume given to Play.
void AudioDevice::SetGroupVolume(int group, int volume) {
    for (Voice& voice : mImpl->voices) {
        if (voice.active && voice.group == group) alSourcef(voice.source, AL_GAIN, Gain(volume));
    }
}

void AudioDevice::SetChannelWorker(uint32_t channel, AudioChannelWorker worker, int periodMs) {
    Voice* voice = mImpl->Find(channel);
    if (!voice) return;
    // A worker is stored only with a positive period; with 0, the catch-up loop in Update would
    // not end by itself.
    voice->worker = periodMs > 0 ? std::move(worker) : nullptr;
    voice->workerPeriod = periodMs;
    voice->workerElapsed = 0;
}

void AudioDevice::SetPaused(bool paused) {
    Impl& d = *mImpl;
    d.paused = paused;
    for (Voice& voice : d.voices) {
        if (d.Alive(voice)) d.ApplyState(voice);
    }
}

bool AudioDevice::IsPaused() const {
    return mImpl->paused;
}

void AudioDevice::StopAll() {
    for (Voice& voice : mImpl->voices) {
        if (voice.active) mImpl->Release(voice);
    }
}

int AudioDevice::LiveChannels() {
    int count = 0;
    for (Voice& voice : mImpl->voices) count += mImpl->Alive(voice) ? 1 : 0;
    return count;
}

void AudioDevice::Update(int elapsedMs) {
    Impl& d = *mImpl;
    if (!d.context) return;
    for (Voice& voice : d.voices) {
        if (voice.active && voice.stream) d.UpdateStream(voice);
        d.Alive(voice);
    }
    // The global pause stops the workers' clocks, while a voice paused by PauseSample keeps its
    // worker running.
    if (d.paused || elapsedMs <= 0) return;
    for (int i = 0; i < kVoices; ++i) {
        Voice& voice = d.voices[i];
        if (!voice.active || !voice.worker) continue;
        voice.workerElapsed += elapsedMs;
        const uint32_t channel = d.Handle(i);
        // Catches up on missed periods: 250 ms elapsed with a period of 100 runs the worker twice
        // and carries 50 over.
        while (voice.worker && voice.workerElapsed >= voice.workerPeriod) {
            voice.workerElapsed -= voice.workerPeriod;
            AudioChannelWorker worker = voice.worker;  // the call may replace or drop the stored one
            worker(channel);
            // The worker may have stopped its channel, and a Play inside it may have taken over
            // the same voice. The handle made before the call detects both, where voice.active
            // alone would miss the second.
            if (!d.Find(channel)) break;
        }
    }
}

// stereo must hold 2 * frames floats.
bool AudioDevice::Render(float* stereo, int frames) {
    Impl& d = *mImpl;
    if (!d.loopback || !d.device || !d.renderSamples || frames < 0) return false;
    d.renderSamples(d.device, stereo, frames);
    return true;
}

}  // namespace platform
