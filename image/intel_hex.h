#pragma once

// Intel HEX image files as assemblers and EPROM tools write them: lines of records
// ":LLAAAATT<data>CC" (data byte count, 16-bit address, type, data, and a checksum that
// makes the sum of all the record's bytes 0 modulo 256). Reading honours data (00), end of
// file (01), extended segment address (02) and extended linear address (04) records, and
// skips the start addresses (03, 05), which an EPROM has no use for. Addresses are the
// file's own, up to 32 bits: where they meet the chip is the placement's business.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/record_text.h"
#include "platform/win_types.h"

// The bytes the data records hold at their addresses; none for a text without data
// records, an empty text included. nullopt with error set for a malformed record, a bad
// checksum, an address beyond 32 bits, or two records disagreeing about a byte. What
// follows the end-of-file record is ignored, and a text without one is read to its end;
// warnings then says so, one line each ("line 9: ...", without the file's name).
std::optional<CHeldBytes> ParseIntelHex(std::string_view strText, ImageTextError& error,
                                        std::vector<std::string>& warnings);

// The image as data records of 16 bytes from address 0 and the end-of-file record, every
// byte written (0xFF included), in upper-case digits, each line ending in LF. The image has
// at most 65,536 bytes.
std::string FormatIntelHex(std::span<const BYTE> image);
