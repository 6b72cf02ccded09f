#include "image/image_checksum.h"

#include <array>

namespace {

// The CRC of every byte value, so that each image byte costs one lookup and one shift.
constexpr std::array<DWORD, 256> MakeCrc32Table() {
    std::array<DWORD, 256> table{};
    for (DWORD dwByte = 0; dwByte < 256; ++dwByte) {
        DWORD dwCrc = dwByte;
        for (int nBit = 0; nBit < 8; ++nBit) {
            dwCrc = (dwCrc & 1) != 0 ? (dwCrc >> 1) ^ 0xEDB88320u : dwCrc >> 1;
        }
        table[dwByte] = dwCrc;
    }
    return table;
}

constexpr std::array<DWORD, 256> CRC32_TABLE = MakeCrc32Table();

}  // namespace

WORD ImageByteSum(std::span<const BYTE> bytes) {
    WORD wSum = 0;
    for (const BYTE by : bytes) {
        wSum = static_cast<WORD>(wSum + by);
    }
    return wSum;
}

DWORD ImageCrc32(std::span<const BYTE> bytes) {
    DWORD dwCrc = 0xFFFFFFFFu;
    for (const BYTE by : bytes) {
        dwCrc = CRC32_TABLE[(dwCrc ^ by) & 0xFF] ^ (dwCrc >> 8);
    }
    return dwCrc ^ 0xFFFFFFFFu;
}
