#pragma once

// The four 28-pin EPROM types the socket takes, and what the program must know of each:
// its name, its last address, and whether socket pin 27 is its program strobe.

#include <array>
#include <string>
#include <string_view>

#include "platform/win_types.h"

enum : WORD {
    TYPE_27C64 = 0,
    TYPE_27C128 = 1,
    TYPE_27C256 = 2,
    TYPE_27C512 = 3,
};

inline constexpr WORD CHIP_TYPE_COUNT = 4;
// The type every start selects; it is never saved.
inline constexpr WORD DEFAULT_CHIP_TYPE = TYPE_27C512;

// The names as the user sees and types them, indexed by type.
inline constexpr std::array<const char*, CHIP_TYPE_COUNT> CHIP_TYPE_NAMES = {"27C64", "27C128",
                                                                             "27C256", "27C512"};

// The device's last address: 0x1FFF, 0x3FFF, 0x7FFF or 0xFFFF.
DWORD DeviceLastAddress(WORD wType);

// On the 27C64 and 27C128 socket pin 27, A14 on the larger chips, is the chip's active-low
// PGM input.
bool HasPgmOnA14(WORD wType);

// "27C64" .. "27C512", or "unknown" for a value that is no type.
const char* ChipTypeName(WORD wType);
// The type a chip name stands for, in any case: "27C64", "27c64", or the name of the NMOS
// part of the same size and pinout, "2764". False for any other text.
bool ParseChipType(std::string_view strName, WORD& wType);
// Every name in type order, separated by ", " and the last two by strLastSeparator:
// "27C64, 27C128, 27C256 or 27C512" for " or ".
std::string ChipTypeList(std::string_view strLastSeparator);
