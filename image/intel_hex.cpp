#include "image/intel_hex.h"

#include <algorithm>
#include <cstdint>

#include "platform/text_format.h"

namespace {

enum : BYTE {
    TYPE_DATA = 0x00,
    TYPE_END_OF_FILE = 0x01,
    TYPE_SEGMENT_ADDRESS = 0x02,
    TYPE_START_SEGMENT = 0x03,
    TYPE_LINEAR_ADDRESS = 0x04,
    TYPE_START_LINEAR = 0x05,
};

// Count, two address bytes, type and checksum around the data.
constexpr std::size_t RECORD_FRAME_BYTES = 5;
constexpr std::size_t DATA_BYTES_PER_RECORD = 16;

// One record's bytes as they stand on its line: count, address, type, data, checksum.
struct HexRecord {
    std::vector<BYTE> bytes;

    BYTE Type() const { return bytes[3]; }
    WORD Address() const { return static_cast<WORD>(bytes[1] << 8 | bytes[2]); }
    std::span<const BYTE> Data() const { return std::span(bytes).subspan(4, bytes[0]); }
    // The 16-bit value that an address record carries in its data.
    DWORD Value() const { return static_cast<DWORD>(bytes[4] << 8 | bytes[5]); }
};

// The data byte count each record type must have; -1 for data records, which take any.
int DataBytesOfType(BYTE byType) {
    switch (byType) {
        case TYPE_END_OF_FILE:
            return 0;
        case TYPE_SEGMENT_ADDRESS:
        case TYPE_LINEAR_ADDRESS:
            return 2;
        case TYPE_START_SEGMENT:
        case TYPE_START_LINEAR:
            return 4;
        default:
            return -1;
    }
}

// Decodes and checks one line on its own. False with strReason set when it is no valid
// record.
bool DecodeRecord(std::string_view strLine, HexRecord& record, std::string& strReason) {
    if (strLine.front() != ':') {
        strReason = "line does not start with ':'";
        return false;
    }
    if (!DecodeHexPairs(strLine.substr(1), record.bytes, strReason)) {
        return false;
    }
    const std::vector<BYTE>& bytes = record.bytes;
    if (bytes.size() < RECORD_FRAME_BYTES) {
        strReason = "record too short";
        return false;
    }
    if (bytes[0] != bytes.size() - RECORD_FRAME_BYTES) {
        strReason = FormatText("byte count 0x%02X does not match the record's length", bytes[0]);
        return false;
    }
    const BYTE byExpected = static_cast<BYTE>(-ByteSumOf(std::span(bytes).first(bytes.size() - 1)));
    if (bytes.back() != byExpected) {
        strReason = FormatText("bad checksum 0x%02X, expected 0x%02X", bytes.back(), byExpected);
        return false;
    }
    if (record.Type() > TYPE_START_LINEAR) {
        strReason = FormatText("unknown record type %02X", record.Type());
        return false;
    }
    const int nDataBytes = DataBytesOfType(record.Type());
    if (nDataBytes >= 0 && bytes[0] != nDataBytes) {
        strReason = FormatText("wrong byte count for record type %02X", record.Type());
        return false;
    }
    return true;
}

void AppendRecord(std::string& strText, BYTE byType, WORD wAddress, std::span<const BYTE> data) {
    const BYTE header[] = {static_cast<BYTE>(data.size()), static_cast<BYTE>(wAddress >> 8),
                           static_cast<BYTE>(wAddress), byType};
    strText += ':';
    for (const BYTE by : header) {
        AppendHexByte(strText, by);
    }
    for (const BYTE by : data) {
        AppendHexByte(strText, by);
    }
    AppendHexByte(strText, static_cast<BYTE>(-(ByteSumOf(header) + ByteSumOf(data))));
    strText += '\n';
}

}  // namespace

std::optional<CHeldBytes> ParseIntelHex(std::string_view strText, ImageTextError& error,
                                        std::vector<std::string>& warnings) {
    CHeldBytes bytes;
    // Added to each data record's address. A record running past the end of its 64 KiB
    // segment goes on upwards, as linear addresses have it, rather than wrapping round to
    // the segment's start.
    std::uint64_t ullBase = 0;
    const auto take = [&](const HexRecord& record, int nLine, ImageTextError& takeError) {
        switch (record.Type()) {
            case TYPE_DATA:
                return PutRecordData(bytes, ullBase + record.Address(), record.Data(), nLine,
                                     takeError);
            case TYPE_SEGMENT_ADDRESS:
                ullBase = std::uint64_t{record.Value()} << 4;
                break;
            case TYPE_LINEAR_ADDRESS:
                ullBase = std::uint64_t{record.Value()} << 16;
                break;
            default:
                break;
        }
        return true;
    };
    if (!ReadRecords<HexRecord>(
            strText, "end-of-file record", DecodeRecord,
            [](const HexRecord& record) { return record.Type() == TYPE_END_OF_FILE; }, take,
            warnings, error)) {
        return std::nullopt;
    }
    return bytes;
}

std::string FormatIntelHex(std::span<const BYTE> image) {
    std::string strText;
    for (std::size_t nOffset = 0; nOffset < image.size(); nOffset += DATA_BYTES_PER_RECORD) {
        AppendRecord(
            strText, TYPE_DATA, static_cast<WORD>(nOffset),
            image.subspan(nOffset, std::min(DATA_BYTES_PER_RECORD, image.size() - nOffset)));
    }
    AppendRecord(strText, TYPE_END_OF_FILE, 0, {});
    return strText;
}
