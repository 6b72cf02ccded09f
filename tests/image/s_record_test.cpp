/*
 * Tests FormatSRecord and ParseSRecord: the exact text written with its header, count and end
 * records, the round trip of written images, the bytes held for 16-, 24- and 32-bit addresses, and
 * the message for each malformed file. Parsing fills a CHeldBytes on success. On failure it fills
 * an ImageTextError, which FormatImageTextError words with the line, the address where one
 * applies, and the reason.
 */
#include "image/s_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/image/record_outcome.h"
#include "tests/support/byte_pattern.h"

namespace {

using Runs = std::vector<CHeldBytes::Run>;
using Warnings = std::vector<std::string>;

TEST(SRecordTest, WritesHeaderSixteenByteRecordsCountAndEnd) {
    std::vector<BYTE> image(17);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<BYTE>(i);
    }
    // The seventeenth byte makes a one-byte S1 record at 0x0010. Its checksum is the ones'
    // complement of the low byte of 04+00+10+FF = 0x113, that is of 0x13, which gives 0xEC.
    image[16] = 0xFF;
    EXPECT_EQ(FormatSRecord(image),
              "S00900006D6F7276657855\n"
              "S1130000000102030405060708090A0B0C0D0E0F74\n"
              "S1040010FFEC\n"
              "S5030002FA\n"
              "S9030000FC\n");
    // An empty image keeps the header and end records and writes a count of zero: S5 03 0000, with
    // checksum 0xFC.
    EXPECT_EQ(FormatSRecord({}), "S00900006D6F7276657855\nS5030000FC\nS9030000FC\n");
}

TEST(SRecordTest, ReadsBackWhatItWrites) {
    // These are the same sizes as the Intel HEX round trip. The warnings stay empty because the
    // written text carries both a count record and an end record.
    for (const std::size_t nBytes : {0, 1, 16, 8192, 65536}) {
        SCOPED_TRACE(nBytes);
        const std::vector<BYTE> image = BytePattern(nBytes, 3);
        ImageTextError error;
        Warnings warnings;
        const std::optional<CHeldBytes> bytes = ParseSRecord(FormatSRecord(image), error, warnings);
        ASSERT_TRUE(bytes) << FormatImageTextError("f", error);
        EXPECT_EQ(ImageOf(*bytes), image);
        EXPECT_EQ(bytes->ByteCount(), nBytes);
        EXPECT_TRUE(warnings.empty());
    }
}

TEST(SRecordTest, HoldsTheBytesOfEveryAddressWidth) {
    // Runs come out in address order, and a byte repeated with the same value is held once. S6
    // carries a 24-bit count, here 3, matching the one S2 record and two S3 records before it.
    const RecordTextCase cases[] = {
        {"gap, records out of order, S9 end",
         "S00900006D6F7276657855\nS10400105596\nS104000055A6\nS5030002FA\nS9030000FC\n",
         {{0x00, {0x55}}, {0x10, {0x55}}}},
        {"S2 and S3, the same byte twice, counts, S8 end",
         "S205001000CC1E\nS30600000010EEFB\n\nS30600000010EEFB\nS5030003F9\nS604000003F8\n"
         "S804000000FB",
         {{0x0010, {0xEE}}, {0x1000, {0xCC}}}},
        {"S7 end with a start address",
         "S104000055a6\nS5030001FB\nS70500000000FA\n",
         {{0x00, {0x55}}}},
        {"S3 at the last addresses of 32 bits",
         "S307FFFFFFFE0102FA\nS5030001FB\nS9030000FC\n",
         {{0xFFFFFFFE, {1, 2}}}},
        {"an empty text", "", {}},
        {"header and end only", "S0030000FC\nS9030000FC\n", {}},
    };
    for (const RecordTextCase& c : cases) {
        ExpectRead(ParseSRecord, c);
    }
}

// The count case holds one data record but claims two. The overflow case puts three bytes from
// 0xFFFFFFFE, one byte past 32 bits, with its lines split by lone CRs.
TEST(SRecordTest, MalformedFilesNameLineAddressAndReason) {
    const struct {
        std::string strText;
        const char* pszError;
    } cases[] = {
        {"S104000055A7\n", "f: line 1: bad checksum 0xA7, expected 0xA6"},
        {"S104000055A6\nS5030002FA\nS9030000FC\n",
         "f: line 2: record count 2 does not match the data records before it (1)"},
        {"S104000055A6\r\nS10400005XA6\r\n", "f: line 2: bad character 'X'"},
        {"SX04000055A6\n", "f: line 1: bad character 'X'"},
        {"S104000055A\n", "f: line 1: odd number of hex digits"},
        {"S105000055A6\n", "f: line 1: byte count 0x05 does not match the record's length"},
        {"S4030000FC\n", "f: line 1: unknown record type S4"},
        {"S904000055A6\n", "f: line 1: wrong byte count for record type S9"},
        {"S504000155A5\n", "f: line 1: wrong byte count for record type S5"},
        {":0100000055AA\n", "f: line 1: line does not start with 'S'"},
        {"S1020000\n", "f: line 1: record too short"},
        {"S", "f: line 1: record too short"},
        {"S307FFFFFFFE0102FA\rS308FFFFFFFE010203F6\rS9030000FC\n",
         "f: line 2, address 0x100000000: address above 0xFFFFFFFF"},
        {"S104000055A6\nS10400006695\nS9030000FC\n",
         "f: line 2, address 0x0000: byte 0x66 differs from 0x55 of an earlier record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strText);
        ImageTextError error;
        Warnings warnings;
        // A text that parses instead shows as an image size in the failure message rather than as
        // an error.
        EXPECT_EQ(Outcome(ParseSRecord(c.strText, error, warnings), error), c.pszError);
    }
}

}  // namespace
