/*
 * Converts a frame animation between its binary and XML forms, with AnmFile as the common record
 * in the middle. Both readers empty the record before filling it, and both writers only read it,
 * so a conversion is one read followed by one write. The binary reader and writer must agree byte
 * for byte on field order and padding, because that layout is spelled out separately in each. The
 * object name travels through the XML form alone.
 */
#include "graphics/anm_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "engine/files/byte_io.h"

namespace {

// Four separate characters with no closing NUL, so it has to be compared and written by length,
// not as a C string.
constexpr char kMagic[4] = {'B', 'A', 'N', 'M'};

// A fixed text field written whole: a text as long as the field keeps every byte, without a NUL.
void writeField(ByteWriter& out, const std::string& text, size_t size) {
    // The smaller of the two lengths keeps the padding count from going below zero. In a 16-byte
    // field, a 4-byte id gets 12 zeros, and a 20-byte id is cut to 16 and gets none.
    size_t length = std::min(text.size(), size);
    for (size_t i = 0; i < length; ++i) out.U8(uint8_t(text[i]));
    out.Zeros(size - length);
}

// Each source character is looked at once, so the ampersands that the replacements bring in are
// not escaped again. An apostrophe may pass unchanged because WriteAnmXml puts its attribute
// values in double quotes.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

bool IsAnmBinary(std::span<const uint8_t> bytes) {
    // The size test comes first so that the comparison does not read past the end of a shorter
    // span.
    return bytes.size() >= 4 && std::memcmp(bytes.data(), kMagic, 4) == 0;
}

bool ReadAnmBinary(std::span<const uint8_t> bytes, AnmFile& file, std::string& error) {
    // A failure further down can leave the record partly filled, so go by the return value and not
    // by the contents.
    file = AnmFile();
    if (!IsAnmBinary(bytes)) {
        error = "not a BANM file";
        return false;
    }
    ByteReader in(bytes);
    in.Skip(4);
    // The state count is stored before the frame count, although the frame records come before the
    // state records.
    int32_t stateCount = in.I32();
    int32_t frameCount = in.I32();
    in.Skip(8);
    if (!in.Ok()) {
        error = "the header is cut short";
        return false;
    }
    // Every count is checked against what is left before anything is reserved for it.
    if (stateCount < 0 || frameCount < 0 || size_t(frameCount) > in.Remaining() / kAnmFrameRecordSize ||
        size_t(stateCount) >
            (in.Remaining() - size_t(frameCount) * kAnmFrameRecordSize) / kAnmStateRecordSize) {
        // Dividing the remaining bytes avoids an overflowing product, and testing frames first
        // keeps the subtraction from wrapping. With 120 bytes left and one frame, 120 / 44 allows
        // 2, then (120 - 44) / 76 leaves room for exactly one state.
        error = "its counts do not fit in the file";
        return false;
    }
    file.frames.resize(size_t(frameCount));
    for (AnmFrameRecord& frame : file.frames) {
        frame.id = in.FixedString(kAnmFrameIdSize);
        frame.atlas = in.I32();
        frame.x = in.I32();
        frame.y = in.I32();
        frame.w = in.I32();
        frame.h = in.I32();
        frame.x_original = in.I32();
        frame.y_original = in.I32();
    }
    file.states.resize(size_t(stateCount));
    for (AnmStateRecord& state : file.states) {
        state.id = in.FixedString(kAnmStateIdSize);
        int32_t sourceCount = in.I32();
        state.flag = in.U8() != 0;
        in.Skip(7);
        // The earlier check covered only the fixed 76 bytes of each state; its source frames
        // follow directly and take 36 bytes each, so every state's list is checked again here.
        if (!in.Ok() || sourceCount < 0 || size_t(sourceCount) > in.Remaining() / kAnmSourceFrameSize) {
            error = "a state's frames run past the end of the file";
            return false;
        }
        state.frames.resize(size_t(sourceCount));
        for (AnmSourceFrame& source : state.frames) {
            in.Skip(16);
            source.id = in.FixedString(kAnmFrameIdSize);
            source.timeMs = float(in.I32());
        }
    }
    if (!in.Ok()) {
        error = "its records run past the end of the file";
        return false;
    }
    return true;
}

std::vector<uint8_t> WriteAnmBinary(const AnmFile& file) {
    ByteWriter out;
    for (char c : kMagic) out.U8(uint8_t(c));
    // Same order as ReadAnmBinary expects: states, then frames.
    out.I32(int32_t(file.states.size()));
    out.I32(int32_t(file.frames.size()));
    out.Zeros(8);
    for (const AnmFrameRecord& frame : file.frames) {
        writeField(out, frame.id, kAnmFrameIdSize);
        for (int32_t value :
             {frame.atlas, frame.x, frame.y, frame.w, frame.h, frame.x_original, frame.y_original})
            out.I32(value);
    }
    for (const AnmStateRecord& state : file.states) {
        writeField(out, state.id, kAnmStateIdSize);
        out.I32(int32_t(state.frames.size()));
        out.U8(state.flag ? 1 : 0);
        out.Zeros(7);
        for (const AnmSourceFrame& source : state.frames) {
            // The reader skips these 16 bytes, so whatever a file held there does not survive
            // being read and written again.
            out.Zeros(16);
            writeField(out, source.id, kAnmFrameIdSize);
            // The field is a whole number, so fractions from the XML form are rounded to the
            // nearest millisecond: 33.4 becomes 33 and 33.5 becomes 34.
            out.I32(int32_t(std::lround(source.timeMs)));
        }
    }
    return out.Take();
}

bool ReadAnmXml(XmlNode root, AnmFile& file) {
    file = AnmFile();
    XmlNode object = root.child("object");
    if (!object) return false;
    ReadAttributeString(object, "id", file.name);
    for (XmlNode node : object.children("frame")) {
        AnmFrameRecord& frame = file.frames.emplace_back();
        ReadAttributeString(node, "id", frame.id);
        ReadAttributeInt(node, "x", frame.x);
        ReadAttributeInt(node, "y", frame.y);
        ReadAttributeInt(node, "w", frame.w);
        ReadAttributeInt(node, "h", frame.h);
        ReadAttributeInt(node, "x_original", frame.x_original);
        ReadAttributeInt(node, "y_original", frame.y_original);
        ReadAttributeInt(node, "num_of_atlas", frame.atlas);
    }
    for (XmlNode node : object.children("state")) {
        AnmStateRecord& state = file.states.emplace_back();
        ReadAttributeString(node, "id", state.id);
        ReadAttributeBool(node, "flag", state.flag);
        for (XmlNode sourceNode : node.children("source_frame")) {
            AnmSourceFrame& source = state.frames.emplace_back();
            ReadAttributeString(sourceNode, "source_id", source.id);
            ReadAttributeFloat(sourceNode, "time", source.timeMs);
        }
    }
    return true;
}

std::string WriteAnmXml(const AnmFile& file) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <object id=\"" << escape(file.name)
        << "\">\n";
    for (const AnmFrameRecord& f : file.frames) {
        out << "    <frame id=\"" << escape(f.id) << "\" x=\"" << f.x << "\" y=\"" << f.y << "\" w=\"" << f.w
            << "\" h=\"" << f.h << "\" x_original=\"" << f.x_original << "\" y_original=\"" << f.y_original
            << "\" num_of_atlas=\"" << f.atlas << "\"/>\n";
    }
    for (const AnmStateRecord& state : file.states) {
        // The flag attribute is left out when false, which is the value a new AnmStateRecord
        // starts with.
        out << "    <state id=\"" << escape(state.id) << "\"" << (state.flag ? " flag=\"1\"" : "") << ">\n";
        for (const AnmSourceFrame& source : state.frames)
            out << "      <source_frame source_id=\"" << escape(source.id) << "\" time=\"" << source.timeMs
                << "\"/>\n";
        out << "    </state>\n";
    }
    out << "  </object>\n</root>\n";
    return out.str();
}
