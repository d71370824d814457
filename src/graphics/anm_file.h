// The two stored forms of a frame animation: the binary "BANM" file and its XML twin, read into and
// written from one record of the file's own contents (anmtool converts between them).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/files/xml.h"

struct AnmFrameRecord {
    std::string id;  // up to 16 bytes
    int32_t atlas = 0;
    int32_t x = 0, y = 0, w = 0, h = 0;
    int32_t x_original = 0, y_original = 0;
};

struct AnmSourceFrame {
    std::string id;       // up to 16 bytes
    float timeMs = 0.0f;  // whole milliseconds in the binary form
};

struct AnmStateRecord {
    std::string id;  // up to 64 bytes
    bool flag = false;
    std::vector<AnmSourceFrame> frames;
};

struct AnmFile {
    std::string name;  // the XML twin's object id; the binary form has none
    std::vector<AnmFrameRecord> frames;
    std::vector<AnmStateRecord> states;
};

constexpr size_t kAnmHeaderSize = 20;
constexpr size_t kAnmFrameRecordSize = 44;
constexpr size_t kAnmStateRecordSize = 76;
constexpr size_t kAnmSourceFrameSize = 36;
constexpr size_t kAnmFrameIdSize = 16;
constexpr size_t kAnmStateIdSize = 64;

// True when the bytes start with "BANM".
bool IsAnmBinary(std::span<const uint8_t> bytes);
// False, with the reason, for a file that is not BANM or whose counts or records do not fit in it.
bool ReadAnmBinary(std::span<const uint8_t> bytes, AnmFile& file, std::string& error);
// Ids longer than their field are cut to it.
std::vector<uint8_t> WriteAnmBinary(const AnmFile& file);

// From the document's "root"; false when it has no "object".
bool ReadAnmXml(XmlNode root, AnmFile& file);
// A UTF-8 document that ReadAnmXml reads back into the same record.
std::string WriteAnmXml(const AnmFile& file);
