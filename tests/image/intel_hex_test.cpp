#include "image/intel_hex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/image/record_outcome.h"
#include "tests/support/byte_pattern.h"

namespace {

TEST(IntelHexTest, WritesSixteenByteRecordsAndTheEndRecord) {
    std::vector<BYTE> image(17);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<BYTE>(i);
    }
    image[16] = 0xFF;
    EXPECT_EQ(FormatIntelHex(image),
              ":10000000000102030405060708090A0B0C0D0E0F78\n"
              ":01001000FFF0\n"
              ":00000001FF\n");
    EXPECT_EQ(FormatIntelHex({}), ":00000001FF\n");
}

TEST(IntelHexTest, ReadsBackWhatItWrites) {
    for (const std::size_t nBytes : {0, 1, 16, 8192, 65536}) {
        SCOPED_TRACE(nBytes);
        const std::vector<BYTE> image = BytePattern(nBytes, 3);
        const std::string strText = FormatIntelHex(image);
        EXPECT_TRUE(IsIntelHexText(strText));
        ImageTextError error;
        EXPECT_EQ(ParseIntelHex(strText, error), image) << FormatImageTextError("f", error);
    }
}

TEST(IntelHexTest, ReadsGapsAsErasedCellsAndHonoursAddressRecords) {
    const struct {
        const char* pszCase;
        std::string strText;
        std::vector<BYTE> image;
    } cases[] = {
        {"gap, records out of order, CR LF",
         ":01001000559A\r\n:0100000055AA\r\n:00000001FF\r\n",
         {0x55, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
          0xFF, 0x55}},
        {"the same byte twice, blank lines, lower-case digits, start addresses skipped",
         "\n:0100000055aa\n\n:0100000055AA\n:040000030000FFF00A\n:0400000500001234B1\n"
         ":00000001FF",
         {0x55}},
        {"segment 0x0100 starts at 0x1000", ":020000020100FB\n:01001000CC23\n:00000001FF\n",
         [] {
             std::vector<BYTE> image(0x1011, 0xFF);
             image[0x1010] = 0xCC;
             return image;
         }()},
        {"linear address 0 after segment 0x0100",
         ":020000020100FB\n:020000040000FA\n:01000C00EE05\n:00000001FF\n",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEE}},
        {"an empty text", "", {}},
        {"blank lines only", "\r\n\n", {}},
        {"no data records", ":020000040000FA\n:00000001FF\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        ImageTextError error;
        EXPECT_EQ(ParseIntelHex(c.strText, error), c.image) << FormatImageTextError("f", error);
    }
}

TEST(IntelHexTest, MalformedFilesNameLineAddressAndReason) {
    const struct {
        std::string strText;
        const char* pszError;
    } cases[] = {
        {":0100000055AB\n", "f: line 1: bad checksum 0xAB, expected 0xAA"},
        {":00000001FF\n\n:0100000055AA\n", "f: line 3: data after the end-of-file record"},
        {":0100000055AA\n\n", "f: line 2: missing end-of-file record"},
        {":0100000055AA\r\n:01000000G5AA\r\n", "f: line 2: bad character 'G'"},
        {":0100000055AA \n", "f: line 1: bad character ' '"},
        {":0100000055AA\r\r\n", "f: line 1: bad character 0x0D"},
        {":0100000055A\n", "f: line 1: odd number of hex digits"},
        {":0200000055A9\n", "f: line 1: byte count 0x02 does not match the record's length"},
        {":00000006FA\n", "f: line 1: unknown record type 06"},
        {":0100000100FE\n", "f: line 1: wrong byte count for record type 01"},
        {"0100000055AA\n", "f: line 1: line does not start with ':'"},
        {":000000\n", "f: line 1: record too short"},
        {":", "f: line 1: record too short"},
        {":020000040001F9\n:0100000055AA\n:00000001FF\n",
         "f: line 2, address 0x10000: address above 0xFFFF"},
        {":02FFFF00AABB9B\n:00000001FF\n", "f: line 1, address 0x10000: address above 0xFFFF"},
        {":0100000055AA\n:010000006699\n:00000001FF\n",
         "f: line 2, address 0x0000: byte 0x66 differs from 0x55 of an earlier record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strText);
        ImageTextError error;
        EXPECT_EQ(Outcome(ParseIntelHex(c.strText, error), error), c.pszError);
    }
}

}  // namespace
