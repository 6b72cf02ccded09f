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
        default:
            return 0xFFFF;
    }
}

bool HasPgmOnA14(WORD wType) {
    return wType < TYPE_27C256;
}

const char* ChipTypeName(WORD wType) {
    return wType < CHIP_TYPE_COUNT ? CHIP_TYPE_NAMES[wType] : "unknown";
}

bool ParseChipType(std::string_view strName, WORD& wType) {
    for (WORD wCandidate = 0; wCandidate < CHIP_TYPE_COUNT; ++wCandidate) {
        const std::string_view strKnown = CHIP_TYPE_NAMES[wCandidate];
        if (strName.size() == strKnown.size() &&
            std::equal(strName.begin(), strName.end(), strKnown.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == b;
            })) {
            wType = wCandidate;
            return true;
        }
    }
    return false;
}

std::string ChipTypeList(std::string_view strLastSeparator) {
    std::string strList = CHIP_TYPE_NAMES[0];
    for (WORD wType = 1; wType < CHIP_TYPE_COUNT; ++wType) {
        strList += wType + 1 == CHIP_TYPE_COUNT ? strLastSeparator : std::string_view(", ");
        strList += CHIP_TYPE_NAMES[wType];
    }
    return strList;
}
