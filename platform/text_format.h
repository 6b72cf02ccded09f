#pragma once

// printf-style formatting into a std::string. Every message of the program is built here,
// so no text can run past a fixed buffer, whatever the length of a path in it.

#include <string>

// The formats are checked by GNU rules on every system: the C library's printf family is
// the GNU one here, and MinGW-w64's too (plain "printf" would check Microsoft's rules there).
[[gnu::format(gnu_printf, 1, 2)]] std::string FormatText(const char* pszFormat, ...);
