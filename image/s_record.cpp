/*
 * Reads and writes S-records using record_text's helpers. DecodeRecord checks one line's syntax,
 * count and checksum into an SRecord, whose accessors split the bytes by the address width its
 * type digit implies. ParseSRecord's take lambda puts data records into CHeldBytes and checks each
 * S5 or S6 count against the data records taken so far, while ReadRecords drives the walk and
 * stops at S7, S8 or S9. FormatSRecord writes only 16-bit records: S0, S1, S5 and S9.
 */
#include "image/s_record.h"

#include <algorithm>

#include "platform/text_format.h"

namespace {

constexpr std::size_t DATA_BYTES_PER_RECORD = 16;
constexpr std::string_view HEADER_TEXT = "morvex";

// One record: its type digit and its bytes as they stand on the line after it (count,
// address, data, checksum).
struct SRecord {
    char chType = '0';
    std::vector<BYTE> bytes;

    bool IsData() const { return chType >= '1' && chType <= '3'; }
    bool IsCount() const { return chType == '5' || chType == '6'; }
    // DecodeRecord lets through only digits, so this means S7, S8 or S9. S0 is neither data, count
    // nor end, and take passes over it.
    bool IsEnd() const { return chType >= '7'; }
    // The address field: 2 bytes for S0, S1, S5 and S9, 3 for S2, S6 and S8, 4 for S3 and
    // S7.
    std::size_t AddressBytes() const {
        switch (chType) {
            case '2':
            case '6':
            case '8':
                return 3;
            case '3':
            case '7':
                return 4;
            default:
                return 2;
        }
    }
    DWORD Address() const {
        DWORD dwAddress = 0;
        // The address follows the count byte at bytes[1], high byte first: S1 bytes 12 34 give
        // 0x1234.
        for (std::size_t i = 1; i <= AddressBytes(); ++i) {
            dwAddress = dwAddress << 8 | bytes[i];
        }
        return dwAddress;
    }
    std::span<const BYTE> Data() const {
        // Data lies between the address and the checksum: size minus count byte, address and
        // checksum byte.
        return std::span(bytes).subspan(1 + AddressBytes(), bytes.size() - 2 - AddressBytes());
    }
};

// Decodes and checks one line on its own. False with strReason set when it is no valid
// record.
bool DecodeRecord(std::string_view strLine, SRecord& record, std::string& strReason) {
    // ReadRecords hands over no empty line, so front() always has a character to read.
    if (strLine.front() != 'S') {
        strReason = "line does not start with 'S'";
        return false;
    }
    if (strLine.size() < 2) {
        strReason = "record too short";
        return false;
    }
    record.chType = strLine[1];
    // S4 is rejected by name before the digit check, which would otherwise let it through.
    if (record.chType == '4') {
        strReason = "unknown record type S4";
        return false;
    }
    if (record.chType < '0' || record.chType > '9') {
        strReason = BadCharacterText(record.chType);
        return false;
    }
    if (!DecodeHexPairs(strLine.substr(2), record.bytes, strReason)) {
        return false;
    }
    const std::vector<BYTE>& bytes = record.bytes;
    // Count, address and checksum must all be present, so the length Data computes never goes
    // below zero.
    if (bytes.size() < 2 + record.AddressBytes()) {
        strReason = "record too short";
        return false;
    }
    // The count covers every byte after itself: two address bytes, three data bytes and the
    // checksum make a count of 6 in 7 bytes.
    if (bytes[0] != bytes.size() - 1) {
        strReason = FormatText("byte count 0x%02X does not match the record's length", bytes[0]);
        return false;
    }
    // Ones' complement, where Intel HEX takes the negation: a sum of 0x12 wants checksum 0xED.
    const BYTE byExpected = static_cast<BYTE>(~ByteSumOf(std::span(bytes).first(bytes.size() - 1)));
    if (bytes.back() != byExpected) {
        strReason = FormatText("bad checksum 0x%02X, expected 0x%02X", bytes.back(), byExpected);
        return false;
    }
    // Count and end records carry nothing but their address field, which holds the count or the
    // start address.
    if ((record.IsCount() || record.IsEnd()) && !record.Data().empty()) {
        strReason = FormatText("wrong byte count for record type S%c", record.chType);
        return false;
    }
    return true;
}

void AppendRecord(std::string& strText, char chType, WORD wAddress, std::span<const BYTE> data) {
    // Count byte: two address bytes, the data and the checksum, so 16 data bytes give 0x13.
    const BYTE header[] = {static_cast<BYTE>(2 + data.size() + 1), static_cast<BYTE>(wAddress >> 8),
                           static_cast<BYTE>(wAddress)};
    strText += 'S';
    strText += chType;
    for (const BYTE by : header) {
        AppendHexByte(strText, by);
    }
    for (const BYTE by : data) {
        AppendHexByte(strText, by);
    }
    AppendHexByte(strText, static_cast<BYTE>(~(ByteSumOf(header) + ByteSumOf(data))));
    strText += '\n';
}

}  // namespace

std::optional<CHeldBytes> ParseSRecord(std::string_view strText, ImageTextError& error,
                                       std::vector<std::string>& warnings) {
    CHeldBytes bytes;
    DWORD dwDataRecords = 0;
    bool bCounted = false;
    const auto take = [&](const SRecord& record, int nLine, ImageTextError& takeError) {
        if (record.IsData()) {
            ++dwDataRecords;
            return PutRecordData(bytes, record.Address(), record.Data(), nLine, takeError);
        }
        if (!record.IsCount()) {
            return true;
        }
        bCounted = true;
        // S5 carries the count in its 16-bit address field and S6 in its 24-bit one. The count is
        // compared with every data record taken before it, not only those since an earlier count.
        if (record.Address() != dwDataRecords) {
            takeError = {nLine, std::nullopt,
                         FormatText("record count %lu does not match the data records before it "
                                    "(%lu)",
                                    static_cast<unsigned long>(record.Address()),
                                    static_cast<unsigned long>(dwDataRecords))};
            return false;
        }
        return true;
    };
    if (!ReadRecords<SRecord>(
            strText, "end record", DecodeRecord,
            [](const SRecord& record) { return record.IsEnd(); }, take, warnings, error)) {
        return std::nullopt;
    }
    // Only a text with data records is warned about a missing count.
    if (dwDataRecords > 0 && !bCounted) {
        warnings.push_back("no count record (S5 or S6)");
    }
    return bytes;
}

std::string FormatSRecord(std::span<const BYTE> image) {
    std::string strText;
    AppendRecord(strText, '0', 0,
                 std::span(reinterpret_cast<const BYTE*>(HEADER_TEXT.data()), HEADER_TEXT.size()));
    // At most 65,536 bytes make at most 4,096 records, which fit the 16-bit S5 field.
    WORD wDataRecords = 0;
    for (std::size_t nOffset = 0; nOffset < image.size(); nOffset += DATA_BYTES_PER_RECORD) {
        AppendRecord(
            strText, '1', static_cast<WORD>(nOffset),
            image.subspan(nOffset, std::min(DATA_BYTES_PER_RECORD, image.size() - nOffset)));
        ++wDataRecords;
    }
    AppendRecord(strText, '5', wDataRecords, {});
    // Start address 0 and no data, which makes the fixed record S9030000FC.
    AppendRecord(strText, '9', 0, {});
    return strText;
}
