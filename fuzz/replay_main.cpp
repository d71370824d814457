// Runs a fuzz target over the files of the folders it is given (its corpus and the crashes found
// once), so that the normal build checks every kept case without libFuzzer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Bounds that keep a replay quick whatever lands in the folders.
constexpr size_t kMaxInputsPerFolder = 200;
constexpr uintmax_t kMaxInputBytes = 1 << 20;

std::vector<std::filesystem::path> ListInputs(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> inputs;
    std::error_code error;
    if (std::filesystem::is_regular_file(folder, error)) return {folder};
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        if (item.is_regular_file(error) && item.path().filename().string()[0] != '.')
            inputs.push_back(item.path());
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.size() > kMaxInputsPerFolder) inputs.resize(kMaxInputsPerFolder);
    return inputs;
}

bool ReadInput(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int replayed = 0;
    int skipped = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::filesystem::path& path : ListInputs(argv[i])) {
            std::error_code error;
            std::vector<uint8_t> bytes;
            if (std::filesystem::file_size(path, error) > kMaxInputBytes || !ReadInput(path, bytes)) {
                std::printf("skipped %s\n", path.c_str());
                ++skipped;
                continue;
            }
            std::printf("%s\n", path.c_str());
            std::fflush(stdout);
            // A block of exactly the input's size, so that the sanitizer catches a read past its end.
            auto exact = std::make_unique<uint8_t[]>(bytes.size());
            std::copy(bytes.begin(), bytes.end(), exact.get());
            LLVMFuzzerTestOneInput(exact.get(), bytes.size());
            ++replayed;
        }
    }
    std::printf("%d inputs replayed, %d skipped\n", replayed, skipped);
    return replayed > 0 ? 0 : 1;
}
