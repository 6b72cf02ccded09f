#pragma once

// printf-style formatting into a std::string. Every message of the program is built here,
// so no text can run past a fixed buffer, whatever the length of a path in it.

#include <string>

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
