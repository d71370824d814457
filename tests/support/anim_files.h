// Frame animations on the disk for tests: every state of an animation the same frames side by side
// in one white atlas, written where the game reads them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/anm_file.h"
#include "platform/draw/image.h"

// "anm/NAME.bin" and "gfx/game/NAME0.png" under folder: each state frames of size x size, 100 ms each.
inline bool WriteTestAnim(const std::filesystem::path& folder, const std::string& name,
                          const std::vector<std::string>& states, int frames, int size) {
    AnmFile file;
    AnmStateRecord record{"", false, {}};
    for (int i = 0; i < frames; ++i) {
        std::string id = "f" + std::to_string(i);
        file.frames.push_back({id, 0, i * size, 0, size, size, 0, 0});
        record.frames.push_back({id, 100});
    }
    for (const std::string& state : states) {
        record.id = state;
        file.states.push_back(record);
    }
    std::vector<uint8_t> bytes = WriteAnmBinary(file);
    std::filesystem::create_directories(folder / "anm");
    std::filesystem::create_directories(folder / "gfx" / "game");
    std::ofstream(folder / "anm" / (name + ".bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    platform::Image atlas(frames * size, size);
    for (int i = 0; i < frames * size * size; ++i) atlas.GetPixels()[i] = 0xFFFFFFFFu;
    return atlas.SavePng((folder / "gfx" / "game" / (name + "0.png")).string());
}
