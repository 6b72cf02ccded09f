/*
 * Checks ImageByteSum, a sum of the bytes that wraps at 16 bits, and ImageCrc32 against fixed
 * values. Bytes turns text into its bytes. Pattern writes i * 7 at offset i; since 7 is odd, 64
 * KiB of it holds every byte value 256 times.
 */
#include "image/image_checksum.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

std::vector<BYTE> Bytes(std::string_view strText) {
    return {strText.begin(), strText.end()};
}

std::vector<BYTE> Pattern(std::size_t nBytes) {
    std::vector<BYTE> bytes(nBytes);
    for (std::size_t i = 0; i < nBytes; ++i) {
        bytes[i] = static_cast<BYTE>(i * 7);
    }
    return bytes;
}

TEST(ImageChecksumTest, KnownValues) {
    // The CRC-32 values as zlib's crc32() gives them.
    const struct {
        const char* pszCase;
        std::vector<BYTE> bytes;
        WORD wSum;
        DWORD dwCrc;
    } cases[] = {
        {"no bytes", {}, 0x0000, 0x00000000},
        {"one zero byte", {0x00}, 0x0000, 0xD202EF8D},
        {"check string", Bytes("123456789"), 0x01DD, 0xCBF43926},
        {"sentence", Bytes("The quick brown fox jumps over the lazy dog"), 0x0FD9, 0x414FA339},
        // The sum wraps at 16 bits many times over.
        {"65,535 erased bytes", std::vector<BYTE>(0xFFFF, 0xFF), 0xFF01, 0x1F8AFB34},
        {"64 KiB erased", std::vector<BYTE>(0x10000, 0xFF), 0x0000, 0xDEAB7E4E},
        {"64 KiB of every byte value", Pattern(0x10000), 0x8000, 0x7E711A13},
    };
    // The sums traced: '1' to '9' are 49 to 57, which total 477 = 0x1DD. 0xFFFF bytes of 0xFF make
    // 16711425, which is 0xFF01 modulo 0x10000. The pattern makes 256 * 32640 = 8355840, which is
    // 0x8000 modulo 0x10000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        EXPECT_EQ(ImageByteSum(c.bytes), c.wSum);
        EXPECT_EQ(ImageCrc32(c.bytes), c.dwCrc);
    }
}

}  // namespace
