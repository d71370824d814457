// A player's .prf file from any bytes: the reader refuses or reads, and what it reads writes back
// byte for byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/settings/pref_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto image = std::make_unique<ProfileImage>();
    ReadProfileImage({data, size}, *image);

    // Most inputs are short: they fill the start of a file of the right size.
    std::vector<uint8_t> file(kProfileSize, 0);
    std::copy_n(data, std::min(size, file.size()), file.begin());
    if (!ReadProfileImage(file, *image)) return 0;
    DumpProfileImage(*image);

    std::vector<uint8_t> written = WriteProfileImage(*image);
    if (written != file) std::abort();
    auto again = std::make_unique<ProfileImage>();
    if (written.size() != kProfileSize || !ReadProfileImage(written, *again)) std::abort();
    if (WriteProfileImage(*again) != written) std::abort();
    return 0;
}
