/*
 * Turns the settings and profile images into the fixed-size bytes of their files and back, and
 * prints them as text. The reader and the writer of an image walk the fields in the same order, so
 * a field added or moved in one must change in the other and in the size constant. A reader keeps
 * the raw file bytes in the image, and the writer starts from that copy and overwrites the fields
 * in place. Default high scores are not part of reading: a caller asks for them with a separate
 * call.
 */
#include "engine/settings/pref_image.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string_view>

#include "engine/files/byte_io.h"
#include "platform/utf.h"

namespace {
// One row per table, highest score first. The column is the rank, so the 3000 in row 0, column 0
// goes with the text predef_name_1_1.
constexpr int32_t kDefaultScores[kHiscoreTables][kHiscoreEntries] = {
    {3000, 2535, 2105, 1585, 1430, 1315, 1200, 1010, 995, 500},
    {2000, 1535, 1105, 585, 430, 315, 200, 100, 95, 50},
    {13000, 12535, 12105, 11585, 11430, 11315, 11200, 11010, 1995, 1500},
    {23000, 22535, 22105, 21585, 21430, 21315, 21200, 21010, 2995, 2500},
};
// Writes an image over the bytes of the file it was read from (zeros for a new image), so that what
// follows a text's terminator inside its field stays as the file had it.
class ImageWriter {
  public:
    // Old bytes are reused only when their count equals the target size. An empty or differently
    // sized buffer is replaced by zeros, so the result has exactly size bytes either way.
    ImageWriter(const std::vector<uint8_t>& fileBytes, size_t size)
        : mBytes(fileBytes.size() == size ? fileBytes : std::vector<uint8_t>(size, 0)) {}

    // Lowest byte first: 3000 is 0x0BB8 and goes out as B8 0B 00 00. The shifts work on the
    // unsigned bit pattern, so -1 becomes four FF bytes.
    void I32(int32_t value) {
        for (int i = 0; i < 4; ++i) Put(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    }
    void Bytes(std::span<const uint8_t> bytes) {
        for (uint8_t byte : bytes) Put(byte);
    }
    // A text fills at most the whole field, as the reader takes it; a shorter one ends with a NUL.
    void FixedString(std::string_view text, size_t size) {
        // The offset finally moves to the end of the field whatever the text length: "abc" in a
        // 128-byte field writes 4 bytes and steps over 124, which keep their old content.
        size_t field = mOffset;
        for (size_t i = 0; i < std::min(text.size(), size); ++i) Put(static_cast<uint8_t>(text[i]));
        if (text.size() < size) Put(0);
        mOffset = field + size;
    }
    // Like FixedString, but counted in 16-bit units, low byte first: a field of 128 units takes
    // 256 bytes, and the terminator is two zero bytes.
    void FixedU16String(std::u16string_view text, size_t units) {
        size_t field = mOffset;
        for (size_t i = 0; i < std::min(text.size(), units); ++i) {
            Put(static_cast<uint8_t>(text[i]));
            Put(static_cast<uint8_t>(text[i] >> 8));
        }
        if (text.size() < units) {
            Put(0);
            Put(0);
        }
        mOffset = field + 2 * units;
    }
    // Moves the buffer out, so the writer is used up after this call.
    std::vector<uint8_t> Take() { return std::move(mBytes); }

  private:
    // The offset advances even past the end, where the byte itself is dropped, so the buffer
    // cannot grow beyond the file size.
    void Put(uint8_t byte) {
        if (mOffset < mBytes.size()) mBytes[mOffset] = byte;
        ++mOffset;
    }

    std::vector<uint8_t> mBytes;
    size_t mOffset = 0;
};

// The pieces are views, often of temporary strings such as std::to_string results. Those live
// until the calling statement ends, so the text is copied here and no view may be kept.
void Append(std::string& text, std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) text.append(piece);
}

}  // namespace

// Replaces every entry of the tables. Without getText the names become empty, but the scores are
// still set.
void SetDefaultHiscores(SettingsImage& image,
                        const std::function<std::u16string(const std::string& id)>& getText) {
    for (int t = 0; t < kHiscoreTables; ++t) {
        for (int r = 0; r < kHiscoreEntries; ++r) {
            // Table and rank count from 1 in the id. The longest one, predef_name_4_10, needs 16
            // characters and a NUL, which fits.
            char id[32];
            std::snprintf(id, sizeof(id), "predef_name_%i_%i", t + 1, r + 1);
            HiscoreEntry& entry = image.hiscores[t][r];
            entry.name = getText ? getText(id) : std::u16string();
            entry.score = kDefaultScores[t][r];
        }
    }
}

// The length test must come first, because std::equal reads as many bytes as the signature has
// without checking where the span ends.
bool CheckSettingsSignature(std::span<const uint8_t> bytes) {
    return bytes.size() >= kSettingsSignature.size() &&
           std::equal(kSettingsSignature.begin(), kSettingsSignature.end(), bytes.begin());
}

// Parses into a local image and moves it to the caller only after the checks, so a refused file
// leaves image as it was. A corrected current index also sets error, so success is told by the
// return value, not by an empty error.
bool ReadSettingsImage(std::span<const uint8_t> bytes, SettingsImage& image, std::string& error) {
    error.clear();
    if (bytes.size() != kSettingsSize) {
        error = "size " + std::to_string(bytes.size()) + " instead of " + std::to_string(kSettingsSize);
        return false;
    }
    if (!CheckSettingsSignature(bytes)) {
        error = "wrong signature";
        return false;
    }
    ByteReader in(bytes);
    SettingsImage read;
    in.Bytes(read.signature);
    read.slots = in.I32();
    read.current = in.I32();
    read.count = in.I32();
    for (auto& name : read.names) name = in.FixedU16String(kNameUnits);
    for (auto& table : read.hiscores) {
        for (auto& entry : table) {
            entry.name = in.FixedU16String(kNameUnits);
            entry.score = in.I32();
        }
    }
    if (!in.Ok()) {
        error = "truncated";
        return false;
    }
    if (read.slots != kNameSlots) {
        error = "slot count " + std::to_string(read.slots);
        return false;
    }
    if (read.count < 0 || read.count > kNameSlots) {
        error = "profile count " + std::to_string(read.count);
        return false;
    }
    // With count 3 the valid values are -1 to 2, with count 0 only -1. The names and scores do not
    // depend on this index, so reading goes on.
    if (read.current < -1 || read.current >= read.count) {
        error = "current profile " + std::to_string(read.current) + " of " + std::to_string(read.count);
        read.current = -1;
    }
    read.fileBytes.assign(bytes.begin(), bytes.end());
    image = std::move(read);
    return true;
}

// Values go out unchecked: a slot count other than 15 or a profile count outside 0..15 gives a
// file that ReadSettingsImage refuses. The fields add up to 16 + 3 * 4 + 15 * 256 + 40 * 260 =
// 14268 bytes.
std::vector<uint8_t> WriteSettingsImage(const SettingsImage& image) {
    ImageWriter out(image.fileBytes, kSettingsSize);
    out.Bytes(image.signature);
    out.I32(image.slots);
    out.I32(image.current);
    out.I32(image.count);
    for (const auto& name : image.names) out.FixedU16String(name, kNameUnits);
    for (const auto& table : image.hiscores) {
        for (const auto& entry : table) {
            out.FixedU16String(entry.name, kNameUnits);
            out.I32(entry.score);
        }
    }
    return out.Take();
}

// This format has no signature, so the exact size is what identifies it. It is tested before a
// field is set, so a file of another length leaves image untouched.
bool ReadProfileImage(std::span<const uint8_t> bytes, ProfileImage& image) {
    if (bytes.size() != kProfileSize) return false;
    ByteReader in(bytes);
    image.name = in.FixedU16String(kNameUnits);
    for (auto& record : image.levels) {
        record.levelId = in.FixedString(kLevelIdSize);
        record.state = in.I32();
        record.bestScore = in.I32();
        record.bestStars = in.I32();
        for (auto& flag : record.upgrades) flag = in.I32();
    }
    for (auto& id : image.upgradeIds) id = in.FixedString(kUpgradeIdSize);
    image.difficult = in.I32();
    image.tutorial = in.I32();
    in.Bytes(image.achievements);
    in.Bytes(image.padding);
    image.fileBytes.assign(bytes.begin(), bytes.end());
    return in.Ok();
}

// A level record takes 128 + 3 * 4 + 256 * 4 = 1164 bytes. The whole file is 256 + 100 * 1164 +
// 256 * 128 + 2 * 4 + 30 + 2 = 149464 bytes.
std::vector<uint8_t> WriteProfileImage(const ProfileImage& image) {
    ImageWriter out(image.fileBytes, kProfileSize);
    out.FixedU16String(image.name, kNameUnits);
    for (const auto& record : image.levels) {
        out.FixedString(record.levelId, kLevelIdSize);
        out.I32(record.state);
        out.I32(record.bestScore);
        out.I32(record.bestStars);
        for (int32_t flag : record.upgrades) out.I32(flag);
    }
    for (const auto& id : image.upgradeIds) out.FixedString(id, kUpgradeIdSize);
    out.I32(image.difficult);
    out.I32(image.tutorial);
    out.Bytes(image.achievements);
    out.Bytes(image.padding);
    return out.Take();
}

// The listings append piece by piece: GCC 12 takes chains of "literal" + std::string for overlapping
// copies in optimised builds (-Wrestrict).
std::string DumpSettingsImage(const SettingsImage& image) {
    std::string text;
    Append(text, {"slots ", std::to_string(image.slots), ", current ", std::to_string(image.current),
                  ", count ", std::to_string(image.count), "\n"});
    // The number printed is the slot index, and slots at or beyond count are listed too if they
    // hold a name.
    for (int i = 0; i < kNameSlots; ++i) {
        if (image.names[i].empty()) continue;
        Append(text, {"name ", std::to_string(i), ": ", platform::Utf16ToUtf8(image.names[i]), "\n"});
    }
    for (int t = 0; t < kHiscoreTables; ++t) {
        Append(text, {"hiscores ", std::to_string(t), ":\n"});
        for (const auto& entry : image.hiscores[t]) {
            Append(text, {"  ", std::to_string(entry.score), " ", platform::Utf16ToUtf8(entry.name), "\n"});
        }
    }
    return text;
}

std::string DumpProfileImage(const ProfileImage& image) {
    std::string text;
    Append(text, {"name: ", platform::Utf16ToUtf8(image.name), "\n"});
    Append(text, {"difficult ", std::to_string(image.difficult), ", tutorial ",
                  std::to_string(image.tutorial), "\n"});
    text += "achievements:";
    for (uint8_t flag : image.achievements) text += flag ? " 1" : " 0";
    text += "\n";
    for (int i = 0; i < kUpgradeSlots; ++i) {
        if (image.upgradeIds[i].empty()) continue;
        Append(text, {"upgrade ", std::to_string(i), ": ", image.upgradeIds[i], "\n"});
    }
    for (const auto& record : image.levels) {
        if (record.levelId.empty()) continue;
        Append(text,
               {"level ", record.levelId, ": state ", std::to_string(record.state), ", score ",
                std::to_string(record.bestScore), ", stars ", std::to_string(record.bestStars), ", owned"});
        // Prints the slot numbers of the non-zero flags; they match the numbers in the "upgrade"
        // lines above.
        for (int i = 0; i < kUpgradeSlots; ++i) {
            if (record.upgrades[i] != 0) Append(text, {" ", std::to_string(i)});
        }
        text += "\n";
    }
    return text;
}
