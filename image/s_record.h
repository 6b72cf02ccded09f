#pragma once

// Motorola S-record image files: lines "S<type><count><address><data><checksum>", where
// the count covers address, data and checksum bytes and the checksum is the ones'
// complement of the low byte of their sum. Types: S0 header (skipped), S1/S2/S3 data at
// 16-, 24- and 32-bit addresses, S5/S6 the number of data records so far (checked), and
// S9/S8/S7 the end, with 16-, 24- and 32-bit start addresses that an EPROM has no use for.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/record_text.h"
#include "platform/win_types.h"

// True when every non-empty line is a well-formed S0 to S9 record with a correct checksum
// and an end record (S7, S8 or S9) is among them: what tells an S-record file from a raw
// image.
bool IsSRecordText(std::string_view strText);

// The image the text describes (0xFF in the gaps, highest address + 1 bytes); no bytes for
// a text without data records, an empty text included. nullopt with error set for a
// malformed record, a bad checksum, a count record that disagrees with the data records
// before it, an address above 0xFFFF, two records disagreeing about a byte, a line after
// the end record, or a missing end record (reported at the line after the last record).
std::optional<std::vector<BYTE>> ParseSRecord(std::string_view strText, ImageTextError& error);

// The image as an S0 header "morvex", S1 records of 16 data bytes from address 0, an S5
// count of them and the end record S9030000FC; every byte written (0xFF included), in
// upper-case digits, each line ending in LF. The image has at most 65,536 bytes.
std::string FormatSRecord(std::span<const BYTE> image);
