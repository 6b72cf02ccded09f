#pragma once

// Motorola S-record image files: lines "S<type><count><address><data><checksum>", where
// the count covers address, data and checksum bytes and the checksum is the ones'
// complement of the low byte of their sum. Types: S0 header (skipped), S1/S2/S3 data at
// 16-, 24- and 32-bit addresses, S5/S6 the number of data records so far (checked), and
// S9/S8/S7 the end, with 16-, 24- and 32-bit start addresses that an EPROM has no use for.
// Addresses are the file's own: where they meet the chip is the placement's business.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/record_text.h"
#include "platform/win_types.h"

// The bytes the data records hold at their addresses; none for a text without data
// records, an empty text included. nullopt with error set for a malformed record, a bad
// checksum, a count record that disagrees with the data records before it, or two records
// disagreeing about a byte. What follows the end record is ignored, and a text without an
// end record or without a count record is read; warnings then says so, one line each.
std::optional<CHeldBytes> ParseSRecord(std::string_view strText, ImageTextError& error,
                                       std::vector<std::string>& warnings);

// The image as an S0 header "morvex", S1 records of 16 data bytes from address 0, an S5
// count of them and the end record S9030000FC; every byte written (0xFF included), in
// upper-case digits, each line ending in LF. The image has at most 65,536 bytes.
std::string FormatSRecord(std::span<const BYTE> image);
