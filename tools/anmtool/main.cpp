// anmtool: converts a frame animation between its XML twin and its binary "BANM" form.
//   anmtool bin IN.xml OUT.bin
//   anmtool xml IN.bin OUT.xml
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "graphics/anm_file.h"

namespace {

// Returns 2, which sets a wrong call apart from a failed conversion, which returns 1.
int Usage() {
    std::fprintf(stderr, "usage: anmtool bin IN.xml OUT.bin\n       anmtool xml IN.bin OUT.xml\n");
    return 2;
}

// Replaces the old contents of bytes. An empty file counts as read, and it is left to the parser
// to reject it.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFile(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    // Flushing before the test brings a late write error to light; a file that did not open fails
    // here too.
    return bool(out.flush());
}

int ToBinary(const std::string& in, const std::string& out) {
    std::vector<uint8_t> bytes;
    pugi::xml_document document;
    // The parse runs just when the read succeeded, so both failures share one message.
    if (!ReadFile(in, bytes) || !document.load_buffer(bytes.data(), bytes.size())) {
        std::fprintf(stderr, "anmtool: %s is not an XML file\n", in.c_str());
        return 1;
    }
    AnmFile file;
    if (!ReadAnmXml(document.child("root"), file)) {
        std::fprintf(stderr, "anmtool: %s has no root/object\n", in.c_str());
        return 1;
    }
    std::vector<uint8_t> binary = WriteAnmBinary(file);
    if (!WriteFile(out, binary.data(), binary.size())) {
        std::fprintf(stderr, "anmtool: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

int ToXml(const std::string& in, const std::string& out, const std::string& name) {
    std::vector<uint8_t> bytes;
    AnmFile file;
    // Preset because a failed read skips ReadAnmBinary, which otherwise has the chance to fill in
    // the reason.
    std::string error = "the file cannot be read";
    if (!ReadFile(in, bytes) || !ReadAnmBinary(bytes, file, error)) {
        std::fprintf(stderr, "anmtool: %s: %s\n", in.c_str(), error.c_str());
        return 1;
    }
    // Set after reading, so the name made from the input path is the one written to the XML.
    file.name = name;
    std::string xml = WriteAnmXml(file);
    if (!WriteFile(out, xml.data(), xml.size())) {
        std::fprintf(stderr, "anmtool: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

// The animation name of a path: its file name without the extension.
std::string NameOf(const std::string& path) {
    // The folder is cut off first, so a dot in a folder name cannot be taken for the extension:
    // "v1.2/lamp.bin" gives "lamp", and "a.b.bin" gives "a.b".
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Usage();
    std::string command = argv[1];
    if (command == "bin") return ToBinary(argv[2], argv[3]);
    if (command == "xml") return ToXml(argv[2], argv[3], NameOf(argv[2]));
    return Usage();
}
