#include "image/record_text.h"

#include <algorithm>
#include <utility>

#include "platform/text_format.h"

namespace {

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

}  // namespace

std::string FormatImageTextError(const std::string& strPath, const ImageTextError& error) {
    if (error.dwAddress.has_value()) {
        return FormatText("%s: line %d, address 0x%04lX: %s", strPath.c_str(), error.nLine,
                          static_cast<unsigned long>(*error.dwAddress), error.strReason.c_str());
    }
    return FormatText("%s: line %d: %s", strPath.c_str(), error.nLine, error.strReason.c_str());
}

bool CTextLines::Next(std::string_view& strLine) {
    if (m_strRest.empty()) {
        return false;
    }
    const std::size_t nEnd = m_strRest.find('\n');
    strLine = m_strRest.substr(0, nEnd);
    m_strRest = nEnd == std::string_view::npos ? std::string_view() : m_strRest.substr(nEnd + 1);
    if (!strLine.empty() && strLine.back() == '\r') {
        strLine.remove_suffix(1);
    }
    ++m_nLine;
    return true;
}

std::string BadCharacterText(char ch) {
    const auto by = static_cast<unsigned char>(ch);
    return by >= 0x20 && by < 0x7F ? FormatText("bad character '%c'", ch)
                                   : FormatText("bad character 0x%02X", by);
}

bool DecodeHexPairs(std::string_view strHex, std::vector<BYTE>& bytes, std::string& strReason) {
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
        bytes[i] =
            static_cast<BYTE>(HexDigitValue(strHex[2 * i]) * 16 + HexDigitValue(strHex[2 * i + 1]));
    }
    return true;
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

bool CRecordImage::Place(DWORD dwAddress, std::span<const BYTE> data, int nLine,
                         ImageTextError& error) {
    if (data.empty()) {
        return true;
    }
    // Compared without adding, so that an address near 0xFFFFFFFF cannot wrap round.
    if (dwAddress >= RECORD_IMAGE_SIZE || data.size() > RECORD_IMAGE_SIZE - dwAddress) {
        error = {nLine, std::max(dwAddress, RECORD_IMAGE_SIZE), "address above 0xFFFF"};
        return false;
    }
    for (std::size_t i = 0; i < data.size(); ++i) {
        const DWORD dwCell = dwAddress + static_cast<DWORD>(i);
        if (m_written[dwCell] && m_bytes[dwCell] != data[i]) {
            error = {nLine, dwCell,
                     FormatText("byte 0x%02X differs from 0x%02X of an earlier record", data[i],
                                m_bytes[dwCell])};
            return false;
        }
    }
    std::copy(data.begin(), data.end(), m_bytes.begin() + dwAddress);
    std::fill_n(m_written.begin() + dwAddress, data.size(), true);
    m_dwSize = std::max(m_dwSize, dwAddress + static_cast<DWORD>(data.size()));
    return true;
}

std::vector<BYTE> CRecordImage::Take() {
    m_bytes.resize(m_dwSize);
    return std::move(m_bytes);
}
