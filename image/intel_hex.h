#pragma once

// Intel HEX image files as assemblers and EPROM tools write them: lines of records
// ":LLAAAATT<data>CC" (data byte count, 16-bit address, type, data, and a checksum that
// makes the sum of all the record's bytes 0 modulo 256). Reading honours data (00), end of
// file (01), extended segment address (02) and extended linear address (04) records, and
// skips the start addresses (03, 05), which an EPROM has no use for.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/record_text.h"
#include "platform/win_types.h"

// True when every non-empty line is a well-formed record with a correct checksum and an
// end-of-file record is among them: what tells an Intel HEX file from a raw image.
bool IsIntelHexText(std::string_view strText);

// The image the text describes (0xFF in the gaps, highest address + 1 bytes); no bytes for
// a text without data records, an empty text included. nullopt with error set for a
// malformed record, a bad checksum, an address above 0xFFFF, two records disagreeing about
// a byte, a line after the end-of-file record, or a missing end-of-file record (reported
// at the line after the last record).
std::optional<std::vector<BYTE>> ParseIntelHex(std::string_view strText, ImageTextError& error);

// The image as data records of 16 bytes from address 0 and the end-of-file record, every
// byte written (0xFF included), in upper-case digits, each line ending in LF. The image has
// at most 65,536 bytes.
std::string FormatIntelHex(std::span<const BYTE> image);
