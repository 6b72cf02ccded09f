#pragma once

// printf-style formatting into a std::string. Every message of the program is built here,
// so no text can run past a fixed buffer, whatever the length of a path in it. And the one
// grammar of the numbers that options take.

#include <cstdint>
#include <string>
#include <string_view>

// The formats are checked by GNU rules on every system: the C library's printf family is
// the GNU one here, and MinGW-w64's too. GCC calls those rules gnu_printf (its plain
// "printf" would check Microsoft's rules under MinGW-w64); clang knows only "printf", which
// it checks by the GNU rules on Linux.
#if defined(__clang__)
#define MORVEX_PRINTF_RULES printf
#else
#define MORVEX_PRINTF_RULES gnu_printf
#endif
[[gnu::format(MORVEX_PRINTF_RULES, 1, 2)]] std::string FormatText(const char* pszFormat, ...);

// A number from 0 to ullMax: decimal digits or, with bHex, also 0x or 0X and hexadecimal
// digits; nothing else (no sign, no blanks). False for any other text.
bool ParseNumberText(std::string_view strText, bool bHex, std::uint64_t ullMax,
                     std::uint64_t& ullNumber);
