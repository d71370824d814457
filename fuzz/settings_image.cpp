// settings.ini from any bytes: the reader refuses or reads, and what it reads writes back in the
// layout's size, byte for byte unless it remarked on the file, and reads again to the same image.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/settings/pref_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SettingsImage image;
    std::string error;
    ReadSettingsImage({data, size}, image, error);

    // Most inputs are short: they fill the start of a file of the right size.
    std::vector<uint8_t> file(kSettingsSize, 0);
    std::copy_n(data, std::min(size, file.size()), file.begin());
    if (size < kSettingsSignature.size())
        std::copy(kSettingsSignature.begin() + size, kSettingsSignature.end(), file.begin() + size);
    if (!ReadSettingsImage(file, image, error)) return 0;
    DumpSettingsImage(image);

    // A file read without a remark writes back byte for byte.
    std::vector<uint8_t> written = WriteSettingsImage(image);
    if (error.empty() && written != file) std::abort();
    SettingsImage again;
    if (written.size() != kSettingsSize || !ReadSettingsImage(written, again, error)) std::abort();
    if (WriteSettingsImage(again) != written) std::abort();
    return 0;
}
