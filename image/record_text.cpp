/*
 * Implements the parts both record formats share. CTextLines cuts a text into numbered lines,
 * trimmed at the end, up to the first ^Z. Its position and line count carry over from one Next
 * call to the next, so Rest and RestLineNumber describe where the walk stopped. DecodeHexPairs,
 * ByteSumOf and AppendHexByte turn record bytes to and from hexadecimal digits. PutRecordData
 * turns a refusal from CHeldBytes into a line-numbered ImageTextError, and WarnIgnoredRest reports
 * what a ReadRecords walk left unread.
 */
#include "image/record_text.h"

#include <algorithm>

#include "platform/text_format.h"

namespace {

constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr char CPM_END_OF_FILE = '\x1A';

// The value of a hexadecimal digit, -1 for any other character.
int HexDigitValue(char ch) {
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    return -1;
}

bool IsLineEnd(char ch) {
    return ch == '\n' || ch == '\r';
}

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

}  // namespace

std::string ImageTextErrorText(const ImageTextError& error) {
    if (error.ullAddress.has_value()) {
        return FormatText("line %d, address 0x%04llX: %s", error.nLine,
                          static_cast<unsigned long long>(*error.ullAddress),
                          error.strReason.c_str());
    }
    return FormatText("line %d: %s", error.nLine, error.strReason.c_str());
}

std::string FormatImageTextError(const std::string& strPath, const ImageTextError& error) {
    return strPath + ": " + ImageTextErrorText(error);
}

CTextLines::CTextLines(std::string_view strText) : m_strText(strText) {
    if (m_strText.starts_with(UTF8_BYTE_ORDER_MARK)) {
        m_nAt = UTF8_BYTE_ORDER_MARK.size();
    }
    // find gives npos when there is no ^Z; min turns that into the text's size, so m_nEnd never
    // lies beyond the text.
    m_nEnd = std::min(m_strText.find(CPM_END_OF_FILE), m_strText.size());
}

bool CTextLines::Next(std::string_view& strLine) {
    if (m_nAt >= m_nEnd) {
        return false;
    }
    const std::string_view strRest = m_strText.substr(m_nAt, m_nEnd - m_nAt);
    // A last line without a line end makes find_first_of give npos, which min clamps to the rest's
    // length, so the line runs to the ^Z or the text's end.
    const std::size_t nLength = std::min(strRest.find_first_of("\r\n"), strRest.size());
    strLine = strRest.substr(0, nLength);
    while (!strLine.empty() && IsBlank(strLine.back())) {
        strLine.remove_suffix(1);
    }
    m_nAt += nLength;
    // False when the line ran to m_nEnd, so RestLineNumber stays on this line, where the ^Z
    // stands.
    m_bLineEnded = nLength < strRest.size();
    if (m_bLineEnded) {
        // A CR followed by LF is one line end and is skipped as a pair; a lone CR or LF is skipped
        // alone. For "A\r\nB", "A" is handed out and m_nAt moves to 3.
        m_nAt += strRest.substr(nLength).starts_with("\r\n") ? 2 : 1;
    }
    ++m_nLine;
    return true;
}

bool DecodeHexPairs(std::string_view strHex, std::vector<BYTE>& bytes, std::string& strReason) {
    // Every character is checked before the length, so "0G1" is reported as the bad 'G' rather
    // than as an odd count.
    const auto itBad =
        std::find_if(strHex.begin(), strHex.end(), [](char ch) { return HexDigitValue(ch) < 0; });
    if (itBad != strHex.end()) {
        strReason = BadCharacterText(*itBad);
        return false;
    }
    if (strHex.size() % 2 != 0) {
        strReason = "odd number of hex digits";
        return false;
    }
    bytes.resize(strHex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // High digit times 16 plus low digit: "A5" gives 10 * 16 + 5 = 0xA5.
        bytes[i] =
            static_cast<BYTE>(HexDigitValue(strHex[2 * i]) * 16 + HexDigitValue(strHex[2 * i + 1]));
    }
    return true;
}

std::string BadCharacterText(char ch) {
    const auto by = static_cast<unsigned char>(ch);
    return by >= 0x20 && by < 0x7F ? FormatText("bad character '%c'", ch)
                                   : FormatText("bad character 0x%02X", by);
}

BYTE ByteSumOf(std::span<const BYTE> bytes) {
    BYTE bySum = 0;
    for (const BYTE by : bytes) {
        bySum = static_cast<BYTE>(bySum + by);
    }
    return bySum;
}

void AppendHexByte(std::string& strText, BYTE by) {
    constexpr char DIGITS[] = "0123456789ABCDEF";
    strText += DIGITS[by >> 4];
    strText += DIGITS[by & 0x0F];
}

bool PutRecordData(CHeldBytes& bytes, std::uint64_t ullAddress, std::span<const BYTE> data,
                   int nLine, ImageTextError& error) {
    DWORD dwClash = 0;
    switch (bytes.Put(ullAddress, data, dwClash)) {
        case CHeldBytes::PutOutcome::Put:
            return true;
        case CHeldBytes::PutOutcome::BeyondAddressSpace:
            // A record that starts within 32 bits but runs past 0xFFFFFFFF is reported at
            // 0x100000000, the first address beyond.
            error = {nLine, std::max<std::uint64_t>(ullAddress, 0x100000000ULL),
                     "address above 0xFFFFFFFF"};
            return false;
        case CHeldBytes::PutOutcome::Clash:
            break;
    }
    // The earlier byte: the clash is at an address both records give.
    BYTE byEarlier = 0;
    bytes.CopyOut(dwClash, std::span(&byEarlier, 1), 0);
    error = {nLine, dwClash,
             FormatText("byte 0x%02X differs from 0x%02X of an earlier record",
                        data[dwClash - ullAddress], byEarlier)};
    return false;
}

void WarnIgnoredRest(const CTextLines& lines, std::string_view strEnd,
                     std::vector<std::string>& warnings) {
    const std::string_view strRest = lines.Rest();
    int nLine = lines.RestLineNumber();
    std::size_t nAt = 0;
    for (; nAt < strRest.size() && (IsLineEnd(strRest[nAt]) || IsBlank(strRest[nAt])); ++nAt) {
        const bool bCrLf = strRest[nAt] == '\r' && strRest.substr(nAt + 1).starts_with('\n');
        nLine += IsLineEnd(strRest[nAt]) && !bCrLf ? 1 : 0;
    }
    // Nothing but blank lines remains; no warning.
    if (nAt == strRest.size()) {
        return;
    }
    const std::size_t nIgnored = strRest.size() - nAt;
    warnings.push_back(
        strEnd.empty()
            ? FormatText("line %d: ^Z (0x1A), CP/M's end of file: the %zu bytes from it on ignored",
                         nLine, nIgnored)
            : FormatText("line %d: the %zu bytes after the %.*s ignored", nLine, nIgnored,
                         static_cast<int>(strEnd.size()), strEnd.data()));
}
