#pragma once

// What the two text formats of image files, Intel HEX and S-records, have in common: lines
// of records spelled as pairs of hexadecimal digits, the error that a damaged file is
// reported with, the warnings a file that is read but not quite whole gets, and the walk
// over a file's records. Files are written with LF line ends, as text files have them on
// Linux, and read as the tools of every system write them: a UTF-8 byte-order mark, LF,
// CR LF or a lone CR, blanks and tabs at line ends, blank lines, and the ^Z with which CP/M
// padded a file to its last 128-byte block.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/held_bytes.h"
#include "platform/win_types.h"

// Where a text image file is wrong and why.
struct ImageTextError {
    int nLine = 0;  // 1-based
    // The address the error concerns; set only for errors of where a byte goes (an address
    // beyond 32 bits, two records disagreeing about a byte). A bad checksum carries none:
    // the address field may be the very digits that are wrong.
    std::optional<std::uint64_t> ullAddress;
    std::string strReason;  // short, in English
};

// "line N, address 0x1234: reason", without the address part when there is none.
std::string ImageTextErrorText(const ImageTextError& error);
// "PATH: line N, address 0x1234: reason".
std::string FormatImageTextError(const std::string& strPath, const ImageTextError& error);

// The lines of a text one at a time with their 1-based numbers, each without its line end
// and without blanks and tabs at its end. A UTF-8 byte-order mark at the start is skipped;
// LF, CR LF and a lone CR each end a line; the first ^Z (0x1A), CP/M's end of file, ends
// the text.
class CTextLines {
  public:
    explicit CTextLines(std::string_view strText);

    // False once every line has been handed out.
    bool Next(std::string_view& strLine);
    int LineNumber() const { return m_nLine; }
    // What has not been handed out: the lines still to come, and the ^Z and all after it;
    // and the number of the line it begins in.
    std::string_view Rest() const { return m_strText.substr(m_nAt); }
    int RestLineNumber() const { return m_bLineEnded ? m_nLine + 1 : m_nLine; }

  private:
    std::string_view m_strText;
    std::size_t m_nAt = 0;
    // Where the ^Z is, or the text's size.
    std::size_t m_nEnd = 0;
    int m_nLine = 0;
    // Whether the last line handed out ended with a line end, not with the ^Z.
    bool m_bLineEnded = true;
};

// Decodes pairs of hexadecimal digits of either case into bytes, replacing the contents of
// bytes. False with strReason set for a character that is no hexadecimal digit and for an
// odd number of digits.
bool DecodeHexPairs(std::string_view strHex, std::vector<BYTE>& bytes, std::string& strReason);

// The reason given for a character where a hexadecimal digit belongs: "bad character 'G'",
// or its code for a character that cannot be printed ("bad character 0x0D").
std::string BadCharacterText(char ch);

// The low byte of the sum of the bytes, from which both formats make their checksums.
BYTE ByteSumOf(std::span<const BYTE> bytes);

// Appends the byte as two upper-case hexadecimal digits.
void AppendHexByte(std::string& strText, BYTE by);

// Puts a data record's bytes at their address. False with error set at nLine when a byte
// would lie beyond address 0xFFFFFFFF or where an earlier record put a different one.
bool PutRecordData(CHeldBytes& bytes, std::uint64_t ullAddress, std::span<const BYTE> data,
                   int nLine, ImageTextError& error);

// One warning for what the walk over lines did not read, when it is more than blank lines:
// the lines after the end record strEnd, or (strEnd empty) the ^Z and what follows it.
void WarnIgnoredRest(const CTextLines& lines, std::string_view strEnd,
                     std::vector<std::string>& warnings);

// Reads the records of a text in order, for a parser: every non-empty line is decoded
// (decode: line, record, reason -> bool) and handed to take (record, line, error -> bool,
// false when it has set error). The text ends with the end record (isEnd), named strEnd in
// the warnings: what follows it is ignored, with a warning when it is more than blank
// lines. A text with records but no end record is read with a warning. False with error
// set at the first error.
template <class TRecord, class TDecode, class TIsEnd, class TTake>
bool ReadRecords(std::string_view strText, std::string_view strEnd, TDecode decode, TIsEnd isEnd,
                 TTake take, std::vector<std::string>& warnings, ImageTextError& error) {
    CTextLines lines(strText);
    TRecord record;
    std::string strReason;
    bool bRecords = false;
    for (std::string_view strLine; lines.Next(strLine);) {
        if (strLine.empty()) {
            continue;
        }
        bRecords = true;
        if (!decode(strLine, record, strReason)) {
            error = {lines.LineNumber(), std::nullopt, strReason};
            return false;
        }
        if (!take(record, lines.LineNumber(), error)) {
            return false;
        }
        if (isEnd(record)) {
            WarnIgnoredRest(lines, strEnd, warnings);
            return true;
        }
    }
    WarnIgnoredRest(lines, "", warnings);
    if (bRecords) {
        warnings.push_back("no " + std::string(strEnd) + ": read to the last line");
    }
    return true;
}
