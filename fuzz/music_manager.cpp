// The music list of cfg\cfg.xml from any bytes, then each stream played and faded for a few steps
// on the loopback output.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/services.h"
#include "engine/sound/music_manager.h"
#include "engine/sound/sound_system.h"
#include "fuzz_support.h"
#include "platform/audio/audio_device.h"

namespace {
// Starts sound output on loopback once per process, then gives every input its own scoped music
// manager. Streams are started by name without stopping the one before, and updates alternate with
// rendering.
bool StartOutput() {
    SoundSystemOptions options;
    options.loopback = true;
    return StartSoundSystem(options);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A failed start is kept too: later inputs don't retry, and loading and updating go on without
    // rendering.
    static const bool started = StartOutput();
    pugi::xml_document document;
    XmlNode root = fuzz::LoadInputRoot(data, size, "cfg\\cfg.xml", document);
    ScopedService<MusicManager> service;
    MusicManager& music = *service;
    music.Load(root);
    // Two floats for each of the 441 frames asked of Render.
    std::vector<float> out(2 * 441);
    int played = 0;
    for (XmlNode stream : root.child("music").children("stream")) {
        // At most four streams are played, twelve updates in all.
        if (++played > 4) break;
        music.PlayMusic(stream.attribute("name").value());
        for (int step = 0; step < 3; ++step) {
            UpdateSoundSystem(60);
            if (started && GetAudioDevice()) GetAudioDevice()->Render(out.data(), 441);
        }
    }
    music.SetVolume(50);
    UpdateSoundSystem(10);
    return 0;
}
