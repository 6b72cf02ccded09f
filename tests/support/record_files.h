#pragma once

// Record files as linkers write them for code that sits anywhere in a CPU's map: Intel HEX
// with extended linear address records where the upper 16 bits change, S-records with the
// address width of the record type; 16 data bytes per record, with or without the end
// record, so that tests can make the files that real toolchains write.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_format.h"
#include "platform/win_types.h"

inline std::string RecordHex(const std::vector<BYTE>& bytes) {
    std::string strHex;
    for (const BYTE by : bytes) {
        strHex += FormatText("%02X", by);
    }
    return strHex;
}

inline std::string IntelHexAt(std::uint32_t dwFirst, const std::vector<BYTE>& image,
                              bool bEndRecord = true) {
    const auto Record = [](BYTE byType, unsigned uAddress, const std::vector<BYTE>& data) {
        std::vector<BYTE> bytes = {static_cast<BYTE>(data.size()), static_cast<BYTE>(uAddress >> 8),
                                   static_cast<BYTE>(uAddress), byType};
        bytes.insert(bytes.end(), data.begin(), data.end());
        BYTE bySum = 0;
        for (const BYTE by : bytes) {
            bySum = static_cast<BYTE>(bySum + by);
        }
        bytes.push_back(static_cast<BYTE>(-bySum));
        return ":" + RecordHex(bytes) + "\n";
    };
    std::string strText;
    std::uint32_t dwUpper = 0;
    for (std::size_t n = 0; n < image.size(); n += 16) {
        const std::uint32_t dwAddress = dwFirst + static_cast<std::uint32_t>(n);
        if (dwAddress >> 16 != dwUpper) {
            dwUpper = dwAddress >> 16;
            strText +=
                Record(0x04, 0, {static_cast<BYTE>(dwUpper >> 8), static_cast<BYTE>(dwUpper)});
        }
        strText += Record(
            0x00, dwAddress & 0xFFFF,
            std::vector<BYTE>(image.begin() + static_cast<long>(n),
                              image.begin() + static_cast<long>(std::min(n + 16, image.size()))));
    }
    return bEndRecord ? strText + Record(0x01, 0, {}) : strText;
}

// chType '1', '2' or '3': 16-, 24- or 32-bit addresses. A count record (S5) and the end
// record of the type's width when asked for.
inline std::string SRecordsAt(std::uint32_t dwFirst, const std::vector<BYTE>& image, char chType,
                              bool bCountRecord = true, bool bEndRecord = true) {
    const auto Record = [](char chKind, std::size_t nAddressBytes, std::uint32_t dwAddress,
                           const std::vector<BYTE>& data) {
        std::vector<BYTE> bytes = {static_cast<BYTE>(nAddressBytes + data.size() + 1)};
        for (std::size_t i = nAddressBytes; i-- > 0;) {
            bytes.push_back(static_cast<BYTE>(dwAddress >> (8 * i)));
        }
        bytes.insert(bytes.end(), data.begin(), data.end());
        BYTE bySum = 0;
        for (const BYTE by : bytes) {
            bySum = static_cast<BYTE>(bySum + by);
        }
        bytes.push_back(static_cast<BYTE>(~bySum));
        return std::string("S") + chKind + RecordHex(bytes) + "\n";
    };
    const std::size_t nAddressBytes = static_cast<std::size_t>(chType - '0') + 1;
    std::string strText;
    std::uint32_t dwRecords = 0;
    for (std::size_t n = 0; n < image.size(); n += 16, ++dwRecords) {
        strText += Record(
            chType, nAddressBytes, dwFirst + static_cast<std::uint32_t>(n),
            std::vector<BYTE>(image.begin() + static_cast<long>(n),
                              image.begin() + static_cast<long>(std::min(n + 16, image.size()))));
    }
    if (bCountRecord) {
        strText += Record('5', 2, dwRecords, {});
    }
    if (bEndRecord) {
        strText += Record(static_cast<char>('0' + 10 - (chType - '0')), nAddressBytes, 0, {});
    }
    return strText;
}
