/*
 * Answers questions about the four chip types by their WORD value, with no shared state: last
 * address, whether pin 27 is the strobe, name, the type a typed name stands for, and the list of
 * names. Parsing and listing both walk CHIP_TYPE_NAMES in type order.
 */
#include "hardware/chip_types.h"

#include <algorithm>
#include <cctype>

DWORD DeviceLastAddress(WORD wType) {
    switch (wType) {
        case TYPE_27C64:
            return 0x1FFF;
        case TYPE_27C128:
            return 0x3FFF;
        case TYPE_27C256:
            return 0x7FFF;
        // 27C512 and any value that is no type both end here.
        default:
            return 0xFFFF;
    }
}

bool HasPgmOnA14(WORD wType) {
    // Rests on the types' order: only 27C64 and 27C128 lie below 27C256.
    return wType < TYPE_27C256;
}

const char* ChipTypeName(WORD wType) {
    return wType < CHIP_TYPE_COUNT ? CHIP_TYPE_NAMES[wType] : "unknown";
}

bool ParseChipType(std::string_view strName, WORD& wType) {
    const auto SameName = [](std::string_view strGiven, std::string_view strKnown) {
        return strGiven.size() == strKnown.size() &&
               std::equal(strGiven.begin(), strGiven.end(), strKnown.begin(), [](char a, char b) {
                   // Only the given text is uppercased, since the known names are already upper
                   // case: "27c64" matches.
                   return std::toupper(static_cast<unsigned char>(a)) == b;
               });
    };
    for (WORD wCandidate = 0; wCandidate < CHIP_TYPE_COUNT; ++wCandidate) {
        const std::string_view strKnown = CHIP_TYPE_NAMES[wCandidate];
        // The NMOS part of the same size and pinout: "2764" for "27C64".
        const std::string strNmos =
            std::string(strKnown.substr(0, 2)) + std::string(strKnown.substr(3));
        // The NMOS name drops the 'C' and is compared exactly: "27C512" gives "27512".
        if (SameName(strName, strKnown) || strName == strNmos) {
            wType = wCandidate;
            return true;
        }
    }
    return false;
}

std::string ChipTypeList(std::string_view strLastSeparator) {
    std::string strList = CHIP_TYPE_NAMES[0];
    for (WORD wType = 1; wType < CHIP_TYPE_COUNT; ++wType) {
        // Only the last name, at wType 3, is preceded by strLastSeparator.
        strList += wType + 1 == CHIP_TYPE_COUNT ? strLastSeparator : std::string_view(", ");
        strList += CHIP_TYPE_NAMES[wType];
    }
    return strList;
}
