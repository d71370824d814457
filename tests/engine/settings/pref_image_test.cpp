/*
 * Pins the byte layout of the settings and profile files: raw buffers are built at literal
 * offsets, decoded, compared field by field and encoded again. The offsets are written out as
 * numbers, so a field that moves shows up as a failure here. SettingsBytes supplies headers, good
 * or bad, and Filled supplies noise that has to survive the round trip, bytes behind a terminator
 * included.
 */
#include "engine/settings/pref_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Little endian on any host; the cast to unsigned comes before the shift, so -7 is stored as F9 FF
// FF FF.
void PutI32(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// Adds no terminator: in a zeroed buffer the following bytes end the text, elsewhere the caller
// passes the NUL as part of `text`.
void PutU16Text(std::vector<uint8_t>& bytes, size_t offset, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[offset + 2 * i] = static_cast<uint8_t>(text[i]);
        bytes[offset + 2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
}

void PutText(std::vector<uint8_t>& bytes, size_t offset, std::string_view text) {
    std::memcpy(bytes.data() + offset, text.data(), text.size());
}

// The header takes 28 bytes: signature, then slots at 16, current at 20 and count at 24. The
// arguments go in unchecked, so refused headers can be built too.
std::vector<uint8_t> SettingsBytes(int32_t count, int32_t current) {
    std::vector<uint8_t> bytes(kSettingsSize, 0);
    std::copy(kSettingsSignature.begin(), kSettingsSignature.end(), bytes.begin());
    PutI32(bytes, 16, 15);
    PutI32(bytes, 20, current);
    PutI32(bytes, 24, count);
    return bytes;
}

TEST(SettingsImage, ReadsAndWritesTheFileLayout) {
    std::vector<uint8_t> bytes = SettingsBytes(3, 2);
    PutU16Text(bytes, 28, u"Anna");
    PutU16Text(bytes, 28 + 256, u"\u0411\u043e\u0440\u044f");
    PutU16Text(bytes, 28 + 2 * 256, u"Carl_9");
    PutU16Text(bytes, 3868, u"best");
    PutI32(bytes, 3868 + 256, 3000);
    // Table 3, place 9 is entry 39 counted from 0: 3868 + 39 * 260 = 14008. Its score, behind 256
    // bytes of name, takes the last four of the 14268 bytes.
    size_t lastEntry = 3868 + (3 * 10 + 9) * 260;
    PutU16Text(bytes, lastEntry, u"last");
    PutI32(bytes, lastEntry + 256, -7);

    SettingsImage image;
    std::string error;
    ASSERT_TRUE(ReadSettingsImage(bytes, image, error)) << error;
    EXPECT_EQ(image.count, 3);
    EXPECT_EQ(image.current, 2);
    EXPECT_EQ(image.names[1], u"\u0411\u043e\u0440\u044f");
    EXPECT_EQ(image.names[2], u"Carl_9");
    EXPECT_EQ(image.hiscores[0][0], (HiscoreEntry{u"best", 3000}));
    EXPECT_EQ(image.hiscores[3][9], (HiscoreEntry{u"last", -7}));
    EXPECT_EQ(WriteSettingsImage(image), bytes);
}

TEST(SettingsImage, RefusesBrokenHeaders) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool accepted;
        int32_t current;
    };
    std::vector<Case> cases;
    cases.push_back({"valid", SettingsBytes(2, 1), true, 1});
    std::vector<uint8_t> shortFile = SettingsBytes(0, -1);
    shortFile.pop_back();
    cases.push_back({"14267 bytes", shortFile, false, 0});
    std::vector<uint8_t> longFile = SettingsBytes(0, -1);
    longFile.push_back(0);
    cases.push_back({"14269 bytes", longFile, false, 0});
    std::vector<uint8_t> signature = SettingsBytes(0, -1);
    signature[15] ^= 1;
    cases.push_back({"signature", signature, false, 0});
    std::vector<uint8_t> slots = SettingsBytes(0, -1);
    PutI32(slots, 16, 14);
    cases.push_back({"14 slots", slots, false, 0});
    cases.push_back({"count 16", SettingsBytes(16, 0), false, 0});
    cases.push_back({"count -1", SettingsBytes(-1, -1), false, 0});
    // A current outside the list does not cost the player the file: with count 2 the valid slots
    // are 0 and 1, so 2 and -2 are both read as -1.
    cases.push_back({"current at count", SettingsBytes(2, 2), true, -1});
    cases.push_back({"current -2", SettingsBytes(2, -2), true, -1});
    for (const auto& c : cases) {
        SettingsImage image;
        std::string error;
        EXPECT_EQ(ReadSettingsImage(c.bytes, image, error), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(image.current, c.current) << c.what;
        }
    }
}

// Every byte of the file set from the fill; `terminators` puts a NUL at every seventh byte, so texts
// end inside their fields with other bytes after the NUL, else every text fills its field whole.
std::vector<uint8_t> Filled(size_t size, bool terminators) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        // Values run from 1 to 251, so without terminators a 256-byte name decodes to its full 128
        // units. As 256 % 251 is 5, neighbouring names begin with different bytes.
        bytes[i] = terminators && i % 7 == 0 ? 0 : static_cast<uint8_t>(i % 251 + 1);
    }
    return bytes;
}

TEST(SettingsImage, EveryAcceptedFileIsWrittenBackByteForByte) {
    for (bool terminators : {false, true}) {
        std::vector<uint8_t> bytes = Filled(kSettingsSize, terminators);
        // The header goes over the fill, which would be refused otherwise. Current must be a slot
        // below count here, because one past it is read as -1 and would not come back unchanged.
        std::copy(kSettingsSignature.begin(), kSettingsSignature.end(), bytes.begin());
        PutI32(bytes, 16, 15);
        PutI32(bytes, 20, 0);
        PutI32(bytes, 24, 15);
        SettingsImage image;
        std::string error;
        ASSERT_TRUE(ReadSettingsImage(bytes, image, error)) << error;
        if (!terminators) {
            EXPECT_EQ(image.names[0].size(), 128u);
            EXPECT_EQ(image.hiscores[3][9].name.size(), 128u);
        }
        EXPECT_EQ(WriteSettingsImage(image), bytes) << "terminators " << terminators;
    }
}

TEST(SettingsImage, ChangedNamesKeepTheBytesAfterTheirTerminator) {
    std::vector<uint8_t> bytes = SettingsBytes(2, 0);
    PutU16Text(bytes, 28, std::u16string(128, u'a'));  // no terminator inside the field
    PutU16Text(bytes, 28 + 256, u"next");
    SettingsImage image;
    std::string error;
    ASSERT_TRUE(ReadSettingsImage(bytes, image, error));
    EXPECT_EQ(image.names[0].size(), 128u);
    EXPECT_EQ(image.names[1], u"next");
    image.names[0] = u"Bo";
    std::vector<uint8_t> written = WriteSettingsImage(image);
    ASSERT_EQ(written.size(), kSettingsSize);
    // Two units and a NUL are replaced and the 125 units behind them stay 'a', so the image has to
    // carry the old field contents besides the decoded name.
    PutU16Text(bytes, 28, std::u16string(u"Bo\0", 3));
    EXPECT_EQ(written, bytes);
    ASSERT_TRUE(ReadSettingsImage(written, image, error));
    EXPECT_EQ(image.names[0], u"Bo");
}

TEST(ProfileImage, ReadsAndWritesTheFileLayout) {
    std::vector<uint8_t> bytes(kProfileSize, 0);
    PutU16Text(bytes, 0, u"Anna");
    // Record 1 follows the name and one record of 1164 bytes: 140 bytes of id and numbers, then
    // 256 upgrades of 4 bytes. A hundred records end at 116656, where the upgrade ids start.
    size_t second = 256 + 1164;
    PutText(bytes, second, "w01_l02");
    PutI32(bytes, second + 128, 2);
    PutI32(bytes, second + 132, 1234);
    PutI32(bytes, second + 136, 3);
    PutI32(bytes, second + 140 + 4 * 255, 1);
    PutText(bytes, 116656 + 5 * 128, "fast_shoes");
    PutI32(bytes, 149424, 3);
    PutI32(bytes, 149428, 0);
    bytes[149432 + 29] = 1;

    auto image = std::make_unique<ProfileImage>();
    ASSERT_TRUE(ReadProfileImage(bytes, *image));
    EXPECT_EQ(image->name, u"Anna");
    const LevelRecord& record = image->levels[1];
    EXPECT_EQ(record.levelId, "w01_l02");
    EXPECT_EQ(record.state, 2);
    EXPECT_EQ(record.bestScore, 1234);
    EXPECT_EQ(record.bestStars, 3);
    EXPECT_EQ(record.upgrades[255], 1);
    EXPECT_EQ(image->upgradeIds[5], "fast_shoes");
    EXPECT_EQ(image->difficult, 3);
    EXPECT_EQ(image->tutorial, 0);
    EXPECT_EQ(image->achievements[29], 1);
    EXPECT_EQ(WriteProfileImage(*image), bytes);

    bytes.pop_back();
    EXPECT_FALSE(ReadProfileImage(bytes, *image));
}

TEST(ProfileImage, EveryFileIsWrittenBackByteForByte) {
    for (bool terminators : {false, true}) {
        std::vector<uint8_t> bytes = Filled(kProfileSize, terminators);
        auto image = std::make_unique<ProfileImage>();
        ASSERT_TRUE(ReadProfileImage(bytes, *image));
        if (!terminators) {
            EXPECT_EQ(image->name.size(), 128u);
            EXPECT_EQ(image->levels[99].levelId.size(), 128u);
            EXPECT_EQ(image->upgradeIds[255].size(), 128u);
        }
        EXPECT_EQ(WriteProfileImage(*image), bytes) << "terminators " << terminators;
    }
}

TEST(ProfileImage, ClearedImageHoldsOnlyTheTutorialChoice) {
    auto image = std::make_unique<ProfileImage>();
    std::vector<uint8_t> bytes = WriteProfileImage(*image);
    ASSERT_EQ(bytes.size(), kProfileSize);
    std::vector<uint8_t> expected(kProfileSize, 0);
    // A default image is zero apart from the tutorial field, which starts at 1.
    PutI32(expected, 149428, 1);
    EXPECT_EQ(bytes, expected);
}

}  // namespace
