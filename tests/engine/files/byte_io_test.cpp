/*
 * Checks how binary records are read and written: little-endian numbers and fixed-size text fields
 * of 8-bit or 16-bit units. A read that does not fit gives zero or empty text and leaves the
 * reader failed for good, so a caller can read a whole record and check Ok() once at the end.
 */
#include "engine/files/byte_io.h"

#include <gtest/gtest.h>

namespace {

TEST(ByteReader, ReadsLittleEndianAndStopsAtTheEnd) {
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0xFF, 0xFF, 0x07};
    ByteReader in(bytes);
    EXPECT_EQ(in.U32(), 0x04030201u);
    EXPECT_EQ(in.I32(), -2);
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(in.U16(), 0u);  // one byte left
    EXPECT_FALSE(in.Ok());
    EXPECT_EQ(in.U8(), 0u);  // stays failed
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ByteReader, FixedFieldsStopAtTheNulAndConsumeTheWholeField) {
    const uint8_t bytes[] = {'a', 'b', 0, 'x', 'Z', 0x00, 0x1F, 0x04, 0, 0, 'q', 0, 0xAA};
    ByteReader in(bytes);
    EXPECT_EQ(in.FixedString(4), "ab");
    EXPECT_EQ(in.FixedU16String(3), u"Z\u041F");
    EXPECT_EQ(in.Offset(), 10u);
    EXPECT_EQ(in.FixedU16String(2), u"");  // needs 4 bytes, 3 left
    EXPECT_FALSE(in.Ok());
}

TEST(ByteReader, HugeFieldSizesFailWithoutOverflow) {
    const uint8_t bytes[] = {1, 2, 3, 4};
    // Sizes count units, not bytes: SIZE_MAX / 2 + 1 units of 16 bits make 0 bytes once the
    // product wraps, so a check on the product alone would let that size pass.
    const size_t sizes[] = {5, SIZE_MAX, SIZE_MAX / 2 + 1};
    for (size_t size : sizes) {
        ByteReader a(bytes), b(bytes), c(bytes);
        EXPECT_EQ(a.FixedString(size), "") << size;
        EXPECT_EQ(b.FixedU16String(size), u"") << size;
        c.Skip(size);
        EXPECT_FALSE(a.Ok() || b.Ok() || c.Ok()) << size;
    }
}

TEST(ByteWriter, FixedFieldsAreCutToKeepTheirNul) {
    ByteWriter out;
    out.FixedString("abcdef", 4);
    out.FixedU16String(u"\u0416xyz", 3);
    out.I32(-2);
    const std::vector<uint8_t> expected = {'a', 'b', 'c', 0,    0x16, 0x04, 'x',
                                           0,   0,   0,   0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(out.Data(), expected);
}

}  // namespace
