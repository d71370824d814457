// paktool: packs a folder into a pak archive, lists and extracts archives, and stages the data folder
// (XML written as UTF-16LE with a byte-order mark, everything else copied).
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/files/pak_format.h"
#include "platform/files/file_replacer.h"
#include "platform/files/user_folders.h"
#include "platform/utf.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: paktool pack FOLDER ARCHIVE      pack every file under FOLDER\n"
    "       paktool list ARCHIVE             list name, size and time of each file\n"
    "       paktool extract ARCHIVE FOLDER   write every file of ARCHIVE under FOLDER\n"
    "       paktool stage SRC DEST           copy SRC but art/ to DEST, .xml files as UTF-16LE with a BOM\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

bool ReadFile(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Written crash-safe, so a failed run leaves no torn file.
bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    if (path.has_parent_path() && !platform::MakeFolders(path.parent_path().string())) return false;
    return platform::ReplaceFile(path.string(), bytes);
}

uint64_t FileTimeOf(const fs::path& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return 0;
    return UnixTimeToFileTime(info.st_mtim.tv_sec, uint32_t(info.st_mtim.tv_nsec));
}

// Files under folder as sorted relative paths with '/' separators; false (with a message) when a
// folder cannot be walked, so no archive is made from part of the files.
bool ListFiles(const fs::path& folder, std::vector<std::string>& names) {
    names.clear();
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            names.push_back(it->path().lexically_relative(folder).generic_string());
    }
    if (ec) {
        std::fprintf(stderr, "paktool: cannot read the folder %s: %s\n", folder.c_str(),
                     ec.message().c_str());
        return false;
    }
    std::sort(names.begin(), names.end());
    return true;
}

// False (with a message) when a name would not mount, or two names would mount as one file.
bool NamesAreDistinct(const std::vector<PakSourceFile>& files) {
    std::map<std::string, const std::string*> keys;
    for (const PakSourceFile& file : files) {
        std::string key = PakEntryKey(file.name);
        if (key.empty()) {
            std::fprintf(stderr, "paktool: \"%s\" cannot be stored\n", file.name.c_str());
            return false;
        }
        auto [it, added] = keys.emplace(key, &file.name);
        if (!added) {
            std::fprintf(stderr, "paktool: \"%s\" and \"%s\" would be one file in the archive\n",
                         it->second->c_str(), file.name.c_str());
            return false;
        }
    }
    return true;
}

int Pack(const fs::path& folder, const fs::path& archivePath) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        std::fprintf(stderr, "paktool: %s is not a folder\n", folder.c_str());
        return 1;
    }
    std::vector<std::string> names;
    if (!ListFiles(folder, names)) return 1;
    std::vector<PakSourceFile> files;
    for (const std::string& name : names) {
        PakSourceFile file;
        file.name = name;
        std::replace(file.name.begin(), file.name.end(), '/', '\\');
        if (!ReadFile(folder / name, file.bytes)) {
            std::fprintf(stderr, "paktool: cannot read %s\n", (folder / name).c_str());
            return 1;
        }
        file.fileTime = FileTimeOf(folder / name);
        files.push_back(std::move(file));
    }
    if (!NamesAreDistinct(files)) return 1;
    std::vector<uint8_t> archive;
    std::string error;
    if (!BuildPakArchive(files, archive, error)) {
        std::fprintf(stderr, "paktool: %s\n", error.c_str());
        return 1;
    }
    if (!WriteFile(archivePath, archive)) {
        std::fprintf(stderr, "paktool: cannot write %s\n", archivePath.c_str());
        return 1;
    }
    return 0;
}

std::string FormatFileTime(uint64_t fileTime) {
    time_t seconds = time_t(FileTimeToUnixSeconds(fileTime));
    struct tm parts;
    char text[32] = "?";
    if (gmtime_r(&seconds, &parts) != nullptr) std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// Reads the archive and its table; false (with a message) when the file cannot be read. Faults of
// the table are left to ReportFault.
bool ReadArchive(const fs::path& path, std::vector<uint8_t>& bytes, PakTable& table) {
    if (!ReadFile(path, bytes)) {
        std::fprintf(stderr, "paktool: cannot read %s\n", path.c_str());
        return false;
    }
    table = ReadPakTable(bytes.data(), bytes.size());
    return true;
}

// Prints what the game would not read of the archive; false when it reads all of it.
bool ReportFault(const fs::path& path, const PakTable& table) {
    size_t unnamed =
        size_t(std::count_if(table.entries.begin(), table.entries.end(),
                             [](const PakTableEntry& e) { return PakEntryKey(e.name).empty(); }));
    if (table.status == PakTableStatus::Ok && unnamed == 0) return false;
    std::fprintf(stderr, "paktool: %s: %s", path.c_str(), DescribePakTableStatus(table.status));
    if (!table.dropped.empty()) std::fprintf(stderr, "; %zu entries left out", table.dropped.size());
    if (unnamed > 0) std::fprintf(stderr, "; %zu names leave the archive or hold a NUL", unnamed);
    std::fputc('\n', stderr);
    return true;
}

int List(const fs::path& path) {
    std::vector<uint8_t> bytes;
    PakTable table;
    if (!ReadArchive(path, bytes, table)) return 1;
    for (const PakTableEntry& entry : table.entries) {
        std::printf("%s\t%u\t%s\n", entry.name.c_str(), entry.size, FormatFileTime(entry.fileTime).c_str());
    }
    return ReportFault(path, table) ? 1 : 0;
}

// The entry's path under folder, where the game would find it; empty when the name is absolute or
// climbs out with "..".
fs::path SafeTarget(const fs::path& folder, const std::string& name) {
    if (PakEntryKey(name).empty() || name.find(':') != std::string::npos) return {};
    std::string slashed = CollapsePakName(name);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return folder / slashed;
}

int Extract(const fs::path& path, const fs::path& folder) {
    std::vector<uint8_t> bytes;
    PakTable table;
    if (!ReadArchive(path, bytes, table)) return 1;
    bool failed = false;
    for (const PakTableEntry& entry : table.entries) {
        fs::path target = SafeTarget(folder, entry.name);
        if (target.empty()) {
            std::fprintf(stderr, "paktool: refused to extract \"%s\": it would land outside %s\n",
                         entry.name.c_str(), folder.c_str());
            failed = true;
            continue;
        }
        std::vector<uint8_t> data(bytes.begin() + std::ptrdiff_t(entry.start),
                                  bytes.begin() + std::ptrdiff_t(entry.start + entry.size));
        if (!WriteFile(target, data)) {
            std::fprintf(stderr, "paktool: cannot write %s\n", target.c_str());
            failed = true;
        }
    }
    if (ReportFault(path, table)) failed = true;
    return failed ? 1 : 0;
}

bool IsXml(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".xml";
}

std::vector<uint8_t> Utf8XmlToUtf16(const std::vector<uint8_t>& bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::u16string wide = platform::Utf8ToUtf16(text);
    std::vector<uint8_t> out = {0xFF, 0xFE};
    out.reserve(2 + wide.size() * 2);
    for (char16_t unit : wide) {
        out.push_back(uint8_t(unit & 0xFF));
        out.push_back(uint8_t(unit >> 8));
    }
    return out;
}

// Copies SRC, less its art/ folder, into DEST; files staged by an earlier run and since removed from SRC are
// deleted, which the list of staged names beside DEST ("DEST.staged") tells. Unchanged outputs are left
// alone.
int Stage(const fs::path& source, const fs::path& dest) {
    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
        std::fprintf(stderr, "paktool: %s is not a folder\n", source.c_str());
        return 1;
    }
    fs::create_directories(dest, ec);
    fs::path listPath = dest;
    listPath += ".staged";

    std::vector<std::string> names;
    if (!ListFiles(source, names)) return 1;
    // art/ holds the sources the generators draw from; what they make is staged by them.
    std::erase_if(names, [](const std::string& name) { return name.rfind("art/", 0) == 0; });
    std::set<std::string> current(names.begin(), names.end());
    std::ifstream oldList(listPath);
    for (std::string line; std::getline(oldList, line);) {
        if (!line.empty() && !current.count(line) && !SafeTarget(dest, line).empty())
            fs::remove(dest / line, ec);
    }

    std::string list;
    for (const std::string& name : names) {
        std::vector<uint8_t> bytes;
        if (!ReadFile(source / name, bytes)) {
            std::fprintf(stderr, "paktool: cannot read %s\n", (source / name).c_str());
            return 1;
        }
        if (IsXml(name)) bytes = Utf8XmlToUtf16(bytes);
        std::vector<uint8_t> existing;
        if (!(ReadFile(dest / name, existing) && existing == bytes) && !WriteFile(dest / name, bytes)) {
            std::fprintf(stderr, "paktool: cannot write %s\n", (dest / name).c_str());
            return 1;
        }
        list += name + "\n";
    }
    std::vector<uint8_t> listBytes(list.begin(), list.end());
    if (!WriteFile(listPath, listBytes)) {
        std::fprintf(stderr, "paktool: cannot write %s\n", listPath.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return Usage();
    std::string command = argv[1];
    if (command == "pack" && argc == 4) return Pack(argv[2], argv[3]);
    if (command == "list" && argc == 3) return List(argv[2]);
    if (command == "extract" && argc == 4) return Extract(argv[2], argv[3]);
    if (command == "stage" && argc == 4) return Stage(argv[2], argv[3]);
    return Usage();
}
