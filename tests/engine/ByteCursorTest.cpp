/*
 * Checks the byte cursors and the record codecs built on them. What a writer puts is compared with
 * literal bytes or an expected size, then taken back by a reader over the same buffer, in the
 * order it was put.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "format/ByteCursor.h"
#include "format/RecordCodecs.h"

using namespace modBinary;

TEST(ByteCursor, StoresLittleEndianTwosComplement) {
    ByteWriter writer;
    writer.PutInt16(-2);
    writer.PutInt32(0x12345678);
    // Spelled as a subtraction because 2147483648 does not fit an int, so that negating it would
    // not give an int.
    writer.PutInt32(-2147483647 - 1);
    const std::vector<unsigned char> expected = {0xFE, 0xFF, 0x78, 0x56, 0x34,
                                                 0x12, 0x00, 0x00, 0x00, 0x80};
    ASSERT_EQ(writer.Bytes(), expected);

    ByteReader reader(writer.Bytes());
    EXPECT_EQ(reader.TakeInt16(), -2);
    EXPECT_EQ(reader.TakeInt32(), 0x12345678);
    EXPECT_EQ(reader.TakeInt32(), -2147483647 - 1);
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(ByteCursor, RefusesToReadPastTheEnd) {
    const std::vector<unsigned char> three = {1, 2, 3};
    ByteReader reader(three);
    // A refused read consumes nothing: three bytes are too few here, yet the next read still
    // starts at the first byte and gives 1 + 2 * 256 = 0x0201. That leaves one byte, too few for
    // another.
    EXPECT_THROW(reader.TakeInt32(), std::out_of_range);
    EXPECT_EQ(reader.TakeInt16(), 0x0201);
    EXPECT_THROW(reader.TakeInt16(), std::out_of_range);
}

TEST(RecordCodecs, RecordsArePackedAndReadBack) {
    FileEntry first{7, 55, {}};
    first.EntryName.fill('a');
    FileEntry second{-1, 0, {}};
    second.EntryName.fill('b');
    ByteWriter writer;
    WriteHeader(writer, {2, 1234});
    WriteDirectory(writer, std::vector{first, second});
    ASSERT_EQ(writer.Bytes().size(), HeaderSize + 2 * EntrySize);

    ByteReader reader(writer.Bytes());
    const FileHeader header = ReadHeader(reader);
    EXPECT_EQ(header.EntryCount, 2);
    EXPECT_EQ(header.TotalLength, 1234);
    const auto entries = ReadDirectory(reader, 2);
    EXPECT_EQ(entries[0].DataSize, 7);
    EXPECT_EQ(entries[0].DataPosition, 55);
    EXPECT_EQ(entries[0].EntryName, first.EntryName);
    EXPECT_EQ(entries[1].DataSize, -1);
    EXPECT_EQ(entries[1].EntryName, second.EntryName);
}
