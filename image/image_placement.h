#pragma once

// Where a file's bytes go before they meet the chip, applied once between the reading of a
// file and the image, whatever its format: an offset added to every address (a 6502 ROM
// linked at 0xE000 goes to 0 with -0xE000), then, for a 16- or 32-bit bus whose bytes lie
// in two or four chips side by side, one of those chips' bytes: every Nth byte from byte K,
// byte K + N * i going to address i.

#include <cstdint>
#include <string>

#include "image/held_bytes.h"

struct ImagePlacement {
    std::int64_t llOffset = 0;
    // 1 for no split, otherwise 2 or 4, and the lane from 0 to uSplitWays - 1.
    unsigned uSplitWays = 1;
    unsigned uSplitLane = 0;

    bool IsIdentity() const { return llOffset == 0 && uSplitWays == 1; }
    bool operator==(const ImagePlacement&) const = default;
};

// The bytes moved by the placement into placed. False, with placed empty, when the offset
// would move a byte below address 0 or above 0xFFFFFFFF.
bool PlaceHeldBytes(const CHeldBytes& bytes, const ImagePlacement& placement, CHeldBytes& placed);

// An offset as the option takes it: "0x1000", "-0xe000", "0".
std::string OffsetText(std::int64_t llOffset);

// An offset as the option gives it: signed, hexadecimal with 0x or decimal ("-0xE000",
// "4096", "+0x10"), at most 0xFFFFFFFF either way. False for any other text.
bool ParseOffset(const std::string& strText, std::int64_t& llOffset);
