// The sound list of cfg\cfg.xml from any bytes, then each sample played, paused and stopped by
// name and group on the loopback output.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/services.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_system.h"
#include "fuzz_support.h"
#include "platform/audio/audio_device.h"

namespace {
bool StartOutput() {
    SoundSystemOptions options;
    options.loopback = true;
    return StartSoundSystem(options);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The output is started on the first input and kept for the later ones; if that fails, the
    // rest still runs and only the rendering is left out.
    static const bool started = StartOutput();
    pugi::xml_document document;
    XmlNode root = fuzz::LoadInputRoot(data, size, "cfg\\cfg.xml", document);
    auto sounds = std::make_unique<ScopedService<SoundManager>>();
    SoundManager* manager = sounds->Get();
    manager->Load(root);
    std::vector<float> out(2 * 441);
    int played = 0;
    for (XmlNode sound : root.child("sounds").children("sound")) {
        // The count goes up before the test, so eight sounds are played and the ninth ends the
        // loop.
        if (++played > 8) break;
        std::string name = sound.attribute("name").value();
        std::string group = sound.attribute("group").value();
        manager->PlaySound(name);
        // The channel may be null, and it dies at the end of each turn, well before the manager
        // does.
        std::unique_ptr<SoundChannel> channel = manager->CreateChannel(name);
        if (channel) channel->Play();
        manager->PauseGroup(group);
        if (started && GetAudioDevice()) GetAudioDevice()->Render(out.data(), 441);
        manager->ResumeGroup(group);
        UpdateSoundSystem(10);
        if (channel) channel->Stop();
        manager->StopGroup(group);
    }
    manager->SetVolume(0);
    // The manager is held by pointer so that it can go here, and the last update then runs without
    // it.
    sounds.reset();
    UpdateSoundSystem(10);
    return 0;
}
