// The levels and difficulty modifiers of cfg\cfg.xml from any bytes.
#include <cstddef>
#include <cstdint>

#include "engine/level_info.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pugi::xml_document document;
    XmlNode root = fuzz::LoadInputRoot(data, size, "cfg\\cfg.xml", document);
    LevelTable levels;
    ReadLevelTable(root, levels);
    DifficultyTable difficulties = MakeDefaultDifficultyTable();
    ReadDifficultyTable(root, difficulties);
    return 0;
}
