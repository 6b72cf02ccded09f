#pragma once

// What the two text formats of image files, Intel HEX and S-records, have in common: lines
// that end in LF or CR LF, records spelled as pairs of hexadecimal digits, the error that a
// malformed file is reported with, and the image that their data records fill. The image
// is at most 64 KiB, like the largest chip the board takes, so an address above 0xFFFF is
// an error of the file, not a byte to drop. Files are written with LF line ends, as text
// files have them on Linux, and read with LF or CR LF.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win_types.h"

inline constexpr DWORD RECORD_IMAGE_SIZE = 0x10000;

// Where a text image file is wrong and why.
struct ImageTextError {
    int nLine = 0;  // 1-based
    // The image address the error concerns; set only for errors of where a byte goes (an
    // address above 0xFFFF, two records disagreeing about a byte). A bad checksum carries
    // none: the address field may be the very digits that are wrong.
    std::optional<DWORD> dwAddress;
    std::string strReason;  // short, in English
};

// "PATH: line N, address 0x1234: reason", without the address part when there is none.
std::string FormatImageTextError(const std::string& strPath, const ImageTextError& error);

// The lines of a text one at a time with their 1-based numbers, each without its LF or
// CR LF. An LF at the very end of the text ends the last line and starts no further one.
class CTextLines {
  public:
    explicit CTextLines(std::string_view strText) : m_strRest(strText) {}

    // False once every line has been handed out.
    bool Next(std::string_view& strLine);
    int LineNumber() const { return m_nLine; }

  private:
    std::string_view m_strRest;
    int m_nLine = 0;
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

// The image that a file's data records fill. A cell that no record writes stays 0xFF, as
// on an erased chip, and the image ends at the highest address written.
class CRecordImage {
  public:
    // Puts data at dwAddress on. False with error set (the line given, the address and the
    // reason) when a byte would land above 0xFFFF or where an earlier record put a different
    // byte; the same byte twice is accepted.
    bool Place(DWORD dwAddress, std::span<const BYTE> data, int nLine, ImageTextError& error);
    // Image bytes 0 to the highest address written, none when nothing was written; once,
    // after the last Place.
    std::vector<BYTE> Take();

  private:
    std::vector<BYTE> m_bytes = std::vector<BYTE>(RECORD_IMAGE_SIZE, 0xFF);
    std::vector<bool> m_written = std::vector<bool>(RECORD_IMAGE_SIZE, false);
    DWORD m_dwSize = 0;
};

// Whether a text is a record file: every non-empty line decodes as a record (decode: line,
// record, reason -> bool) and an end record (isEnd) is among them. What the records say is
// not judged here; reading the file does that, and names the line.
template <class TRecord, class TDecode, class TIsEnd>
bool IsRecordText(std::string_view strText, TDecode decode, TIsEnd isEnd) {
    CTextLines lines(strText);
    TRecord record;
    std::string strReason;
    bool bEndSeen = false;
    for (std::string_view strLine; lines.Next(strLine);) {
        if (strLine.empty()) {
            continue;
        }
        if (!decode(strLine, record, strReason)) {
            return false;
        }
        bEndSeen = bEndSeen || isEnd(record);
    }
    return bEndSeen;
}

// Reads the records of a text in order, for a parser: every non-empty line is decoded
// (decode: line, record, reason -> bool) and handed to take (record, line, error -> bool,
// false when it has set error); a line after the end record (isEnd) is an error, and so is
// a text with records but no end record, reported at the line after the last one. strEnd
// names the end record in those texts. False with error set at the first error.
template <class TRecord, class TDecode, class TIsEnd, class TTake>
bool ReadRecords(std::string_view strText, std::string_view strEnd, TDecode decode, TIsEnd isEnd,
                 TTake take, ImageTextError& error) {
    CTextLines lines(strText);
    TRecord record;
    std::string strReason;
    int nLastRecordLine = 0;
    bool bEnded = false;
    for (std::string_view strLine; lines.Next(strLine);) {
        if (strLine.empty()) {
            continue;
        }
        nLastRecordLine = lines.LineNumber();
        if (bEnded) {
            error = {nLastRecordLine, std::nullopt, "data after the " + std::string(strEnd)};
            return false;
        }
        if (!decode(strLine, record, strReason)) {
            error = {nLastRecordLine, std::nullopt, strReason};
            return false;
        }
        if (!take(record, nLastRecordLine, error)) {
            return false;
        }
        bEnded = isEnd(record);
    }
    if (!bEnded && nLastRecordLine > 0) {
        error = {nLastRecordLine + 1, std::nullopt, "missing " + std::string(strEnd)};
        return false;
    }
    return true;
}
