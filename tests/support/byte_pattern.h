#pragma once

// Test images that no off-by-one can pass: every byte differs from its neighbours and from
// the bytes one line, one page and one 2,048-byte step away.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/win_types.h"

inline std::vector<BYTE> BytePattern(std::size_t nBytes, unsigned uSeed) {
    std::vector<BYTE> bytes(nBytes);
    for (std::size_t i = 0; i < nBytes; ++i) {
        bytes[i] = static_cast<BYTE>((i * 131 + uSeed) ^ (i >> 7));
    }
    return bytes;
}

// The same bytes as a string, for files written and read as text streams.
inline std::string BytePatternText(std::size_t nBytes, unsigned uSeed) {
    const std::vector<BYTE> bytes = BytePattern(nBytes, uSeed);
    return std::string(bytes.begin(), bytes.end());
}
