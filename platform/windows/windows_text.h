#pragma once

// What the Windows sources of the platform share: the program's UTF-8 texts and paths as
// the system's UTF-16, and the system's errors as a text and as the errno value that the
// portable code reports with strerror.

#include <windows.h>

#include <string>

std::wstring WideText(const std::string& strUtf8);
std::string Utf8Text(const wchar_t* pszWide);

// The system's own text for an error, with its number: "Access is denied. (Windows error
// 5)".
std::string WindowsErrorText(DWORD dwError);

// The errno value that says what a Windows error means, for a caller that reports
// errno values; EIO for one with no closer match.
int ErrnoOf(DWORD dwError);
