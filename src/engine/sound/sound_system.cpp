/*
 * Keeps one audio device for the program and opens it on the first of possibly nested starts. A
 * start count pairs each start with a stop, while gSoundAvailable tells other threads whether the
 * device may be used. The flag rises only after the device is open and has its file opener, and
 * falls before the device closes. Update, pause and GetAudioDevice test it first.
 */
#include "engine/sound/sound_system.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "engine/files/pak_interface.h"
#include "platform/audio/audio_device.h"
#include "platform/log.h"

std::atomic<bool> gSoundAvailable{false};

namespace {

int gStartCount = 0;
std::unique_ptr<platform::AudioDevice> gDevice;
platform::AudioFileOpener gOpener;

class PakSource : public platform::AudioByteSource {
  public:
    explicit PakSource(PakFileHandle file) : mFile(std::move(file)) {}
    int64_t Read(void* buffer, int64_t bytes) override {
        // With an item size of 1, the item count that comes back is a byte count.
        return bytes <= 0 ? 0 : int64_t(ReadPakFile(buffer, 1, size_t(bytes), mFile.get()));
    }
    int64_t Seek(int64_t offset, int whence) override {
        if (SeekPakFile(mFile.get(), long(offset), whence) != 0) return -1;
        return TellPakFile(mFile.get());
    }
    int64_t Tell() override { return TellPakFile(mFile.get()); }

  private:
    PakFileHandle mFile;
};

std::unique_ptr<platform::AudioByteSource> OpenPakSource(const std::string& path) {
    PakFileHandle file(OpenPakFile(path.c_str(), "rb"));
    if (!file) return nullptr;
    return std::make_unique<PakSource>(std::move(file));
}

}  // namespace

bool StartSoundSystem(const SoundSystemOptions& options) {
    // A failed first start is counted too, so later starts return false without a new attempt
    // until the matching stops bring the count back to 0.
    if (gStartCount++ > 0) return gSoundAvailable.load(std::memory_order_acquire);
    gOpener = options.opener ? options.opener : platform::AudioFileOpener(OpenPakSource);
    // The device object outlives a stop, so no handle of an earlier start ever names a later sound.
    if (!gDevice) gDevice = std::make_unique<platform::AudioDevice>();
    std::string error;
    auto output =
        options.loopback ? platform::AudioDevice::Output::Loopback : platform::AudioDevice::Output::Default;
    if (!gDevice->Open(output, options.deviceName, error)) {
        platform::LogLine("sound: " + error + "; the game runs without sound");
        gSoundAvailable.store(false, std::memory_order_release);
        return false;
    }
    gDevice->SetFileOpener(gOpener);
    // The release store pairs with the acquire loads, so a thread that reads true also sees the
    // opened device and its opener.
    gSoundAvailable.store(true, std::memory_order_release);
    return true;
}

void StopSoundSystem() {
    // A stop without a start leaves the count at 0 instead of driving it negative.
    if (gStartCount <= 0 || --gStartCount > 0) return;
    gSoundAvailable.store(false, std::memory_order_release);
    if (gDevice) gDevice->Close();
}

void UpdateSoundSystem(int elapsedMs) {
    if (gSoundAvailable.load(std::memory_order_acquire) && gDevice) gDevice->Update(elapsedMs);
}

void PauseSoundSystem(bool paused) {
    if (gSoundAvailable.load(std::memory_order_acquire) && gDevice) gDevice->SetPaused(paused);
}

platform::AudioDevice* GetAudioDevice() {
    return gSoundAvailable.load(std::memory_order_acquire) ? gDevice.get() : nullptr;
}

const platform::AudioFileOpener& GetSoundFileOpener() {
    return gOpener;
}
