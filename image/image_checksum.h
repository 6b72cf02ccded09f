#pragma once

// The two checksums people compare an EPROM image against: the 16-bit byte sum that
// EPROM programmers show, and the CRC-32 that zlib and the crc32 command compute over a
// file. Both run over whole images of up to 64 KiB at a time.

#include <span>

#include "platform/win_types.h"

// The low 16 bits of the sum of all bytes.
WORD ImageByteSum(std::span<const BYTE> bytes);

// CRC-32 with the reflected polynomial 0xEDB88320, 0xFFFFFFFF as start value and final
// xor: "123456789" gives 0xCBF43926, no bytes give 0.
DWORD ImageCrc32(std::span<const BYTE> bytes);
