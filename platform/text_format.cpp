/*
 * Formats printf-style text into a std::string and parses an unsigned number that must not exceed
 * a bound.
 */
#include "platform/text_format.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>

std::string FormatText(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    // The first vsnprintf consumes args, so the second pass needs its own copy.
    va_list argsCopy;
    va_copy(argsCopy, args);
    const int nLength = std::vsnprintf(nullptr, 0, pszFormat, args);
    va_end(args);
    std::string strText;
    if (nLength > 0) {
        strText.resize(static_cast<std::size_t>(nLength));
        // size() + 1 lets vsnprintf put its terminating null in the string's own null slot; an
        // empty result or a format error leaves the string empty.
        std::vsnprintf(strText.data(), strText.size() + 1, pszFormat, argsCopy);
    }
    va_end(argsCopy);
    return strText;
}

bool ParseNumberText(std::string_view strText, bool bHex, std::uint64_t ullMax,
                     std::uint64_t& ullNumber) {
    int nBase = 10;
    // With bHex, "0x1F" becomes "1F" in base 16, giving 31; "0x" alone keeps base 10 and fails at
    // the x.
    if (bHex && strText.size() > 2 && strText[0] == '0' &&
        (strText[1] == 'x' || strText[1] == 'X')) {
        nBase = 16;
        strText.remove_prefix(2);
    }
    // from_chars takes no sign, no blank and no second 0x; every character must be a digit.
    std::uint64_t ullValue = 0;
    const char* const pEnd = strText.data() + strText.size();
    const auto [pStop, error] = std::from_chars(strText.data(), pEnd, ullValue, nBase);
    if (error != std::errc() || pStop != pEnd || ullValue > ullMax) {
        return false;
    }
    ullNumber = ullValue;
    return true;
}
