#pragma once

// The formats an image file can have: raw (file byte k is image byte k), Intel HEX and
// S-records. Which one a file has: the one named on the command line; otherwise the one its
// extension stands for; only a file with another extension or none, and a standard stream,
// is judged by its contents.

#include <optional>
#include <string_view>

enum class ImageFormat { Raw, IntelHex, SRecord };

// The format named "raw", "ihex" or "srec"; false for any other text.
bool ParseImageFormat(std::string_view strName, ImageFormat& format);

// How texts name the format: "raw", "Intel HEX", "S-records".
const char* ImageFormatName(ImageFormat format);

// The format a known extension stands for, case ignored: .bin, .rom, .raw and .img raw;
// .hex, .ihx and .ihex Intel HEX; .s19, .s28, .s37, .srec and .mot S-records. None for any
// other extension, or none.
std::optional<ImageFormat> ImageFormatOfExtension(std::string_view strPath);

// The format a file written under this path gets: that of its extension, raw when it has
// no known one.
ImageFormat ImageFormatForPath(std::string_view strPath);

// The format of contents that no name or extension decides: Intel HEX or S-records when
// the first non-blank line (after a UTF-8 byte-order mark) starts like a record, ':' and a
// hexadecimal digit or 'S' and a digit, and is plain text; raw otherwise. A record file
// that is damaged further on is therefore read as records, and the reading names the
// damaged line, instead of programming the file's characters as an image.
ImageFormat DetectImageFormat(std::string_view strContents);
