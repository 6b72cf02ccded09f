#pragma once

// The fixed-width integer names the hardware and image code is written in. The board's
// registers are bytes, the socket's addresses 16 bits and the image offsets 32 bits wide;
// the names keep those widths visible at every use.
//
// They are the names windows.h declares, and on Windows the very same types (DWORD is an
// unsigned long there, 32 bits wide as well), so that a unit may include both in either
// order. TRUE and FALSE are windows.h's macros where it came first.

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
#ifdef _WIN32
using DWORD = unsigned long;
#else
using DWORD = std::uint32_t;
#endif
using BOOL = int;

static_assert(sizeof(DWORD) == 4);

#ifndef TRUE
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
#endif
