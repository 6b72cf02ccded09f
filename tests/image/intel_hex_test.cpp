/*
 * Tests FormatIntelHex and ParseIntelHex against exact texts, against each other and against
 * hand-written files. A written image must read back to the same bytes with no warnings. A parsed
 * text yields a CHeldBytes whose runs put each data byte at the address its record gives, moved by
 * the latest segment or linear address record. A file that cannot be read leaves an
 * ImageTextError, which FormatImageTextError turns into a message with the line, the address where
 * one applies, and the reason.
 */
#include "image/intel_hex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/image/record_outcome.h"
#include "tests/support/byte_pattern.h"

namespace {

using Runs = std::vector<CHeldBytes::Run>;
using Warnings = std::vector<std::string>;

TEST(IntelHexTest, WritesSixteenByteRecordsAndTheEndRecord) {
    std::vector<BYTE> image(17);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<BYTE>(i);
    }
    // Index 16 spills past the first sixteen-byte record into a one-byte record at 0x0010. Its
    // checksum is the two's complement of 01+00+10+00+FF = 0x110: the low byte is 0x10, so the
    // checksum is 0xF0.
    image[16] = 0xFF;
    EXPECT_EQ(FormatIntelHex(image),
              ":10000000000102030405060708090A0B0C0D0E0F78\n"
              ":01001000FFF0\n"
              ":00000001FF\n");
    // An empty image still gets the end-of-file record, and nothing else.
    EXPECT_EQ(FormatIntelHex({}), ":00000001FF\n");
}

TEST(IntelHexTest, ReadsBackWhatItWrites) {
    // The sizes cover no data record, a partial record, exactly one record, and 65536 bytes, the
    // whole range that a record's 16-bit address field reaches.
    for (const std::size_t nBytes : {0, 1, 16, 8192, 65536}) {
        SCOPED_TRACE(nBytes);
        const std::vector<BYTE> image = BytePattern(nBytes, 3);
        ImageTextError error;
        Warnings warnings;
        const std::optional<CHeldBytes> bytes =
            ParseIntelHex(FormatIntelHex(image), error, warnings);
        ASSERT_TRUE(bytes) << FormatImageTextError("f", error);
        EXPECT_EQ(ImageOf(*bytes), image);
        EXPECT_EQ(bytes->ByteCount(), nBytes) << "every byte written is held, 0xFF included";
        EXPECT_TRUE(warnings.empty());
    }
}

// The bytes at the addresses the records give, the gaps not held; the address records move
// them anywhere in 32 bits, where a placement can take them to the chip.
TEST(IntelHexTest, HoldsTheBytesAtTheAddressesTheRecordsGive) {
    // A segment record moves by four bits and a linear record by sixteen. Segment 0x0100 gives
    // 0x1000, so a record at 0x0010 lands at 0x1010. Linear 0x000C with offset 0x8000 gives
    // 0xC8000. A later linear record replaces an earlier segment base.
    const RecordTextCase cases[] = {
        {"gap, records out of order",
         ":01001000559A\n:0100000055AA\n:00000001FF\n",
         {{0x00, {0x55}}, {0x10, {0x55}}}},
        {"the same byte twice, start addresses skipped",
         ":0100000055AA\n:0100000055AA\n:040000030000FFF00A\n:0400000500001234B1\n:00000001FF",
         {{0x00, {0x55}}}},
        {"segment 0x0100 starts at 0x1000",
         ":020000020100FB\n:01001000CC23\n:00000001FF\n",
         {{0x1010, {0xCC}}}},
        {"linear address 0 after segment 0x0100",
         ":020000020100FB\n:020000040000FA\n:01000C00EE05\n:00000001FF\n",
         {{0x0C, {0xEE}}}},
        {"a PC option ROM: segment 0xC800",
         ":02000002C80034\n:0100000055AA\n:00000001FF\n",
         {{0xC8000, {0x55}}}},
        {"linear 0x000C, then 0x8000 in it",
         ":02000004000CEE\n:0280000055AA7F\n:00000001FF\n",
         {{0xC8000, {0x55, 0xAA}}}},
        {"a record across 64 KiB goes on upwards",
         ":02FFFF000102FD\n:00000001FF\n",
         {{0xFFFF, {0x01, 0x02}}}},
        {"the last addresses of 32 bits",
         ":02000004FFFFFC\n:10FFF000AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA61\n:00000001FF\n",
         {{0xFFFFFFF0, std::vector<BYTE>(16, 0xAA)}}},
        {"an empty text", "", {}},
        {"no data records", ":020000040000FA\n:00000001FF\n", {}},
    };
    for (const RecordTextCase& c : cases) {
        ExpectRead(ParseIntelHex, c);
    }
}

TEST(IntelHexTest, MalformedFilesNameLineAddressAndReason) {
    const struct {
        std::string strText;
        const char* pszError;
    } cases[] = {
        {":0100000055AB\n", "f: line 1: bad checksum 0xAB, expected 0xAA"},
        {":0100000055AA\r\n:01000000G5AA\r\n", "f: line 2: bad character 'G'"},
        {"\xEF\xBB\xBF:0100000055AA\r\r:0100000055AA\r\n :00000001FF\n",
         "f: line 4: line does not start with ':'"},
        {":0100000055A\n", "f: line 1: odd number of hex digits"},
        {":0200000055A9\n", "f: line 1: byte count 0x02 does not match the record's length"},
        {":00000006FA\n", "f: line 1: unknown record type 06"},
        {":0100000100FE\n", "f: line 1: wrong byte count for record type 01"},
        {"0100000055AA\n", "f: line 1: line does not start with ':'"},
        {":000000\n", "f: line 1: record too short"},
        {":", "f: line 1: record too short"},
        {":02000004FFFFFC\n:20FFF000AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
         "AAAAAAB1\n:00000001FF\n",
         "f: line 2, address 0x100000000: address above 0xFFFFFFFF"},
        {":0100000055AA\n:010000006699\n:00000001FF\n",
         "f: line 2, address 0x0000: byte 0x66 differs from 0x55 of an earlier record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strText);
        ImageTextError error;
        Warnings warnings;
        // Outcome gives the image size when parsing succeeds, so a text that parses by mistake
        // fails with a readable message.
        EXPECT_EQ(Outcome(ParseIntelHex(c.strText, error, warnings), error), c.pszError);
    }
}

}  // namespace
