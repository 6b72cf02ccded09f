#pragma once

// The formats an image file can have: raw (file byte k is image byte k), Intel HEX and
// S-records. A format is named on the command line, asked for by the extension of a file
// to be written, or recognised from the contents of a file that is read.

#include <string_view>

enum class ImageFormat { Raw, IntelHex, SRecord };

// The format named "raw", "ihex" or "srec"; false for any other text.
bool ParseImageFormat(std::string_view strName, ImageFormat& format);

// The format that a file written under this path gets from its extension, case ignored:
// .hex, .ihx and .ihex Intel HEX; .s19, .s28, .s37, .srec and .mot S-records; any other
// extension, or none, raw.
ImageFormat ImageFormatForPath(std::string_view strPath);

// The format of a file's contents: Intel HEX or S-records when every non-empty line is a
// valid record of that format and an end record is among them, otherwise raw. A text file
// with a single damaged record therefore counts as raw; reading it with its format named
// tells where and what the damage is.
ImageFormat DetectImageFormat(std::string_view strContents);

// The format a file is read in when the user names none: the one DetectImageFormat finds;
// and a text (printable characters, tabs and line ends only) that DetectImageFormat takes
// for raw but whose first line starts like a record, ':' or 'S' and a digit, in that
// record format, so that reading it names the damaged line instead of programming the
// text's characters as an image.
ImageFormat ReadingFormatOf(std::string_view strContents);
