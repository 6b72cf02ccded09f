/*
 * Converts texts between the program's UTF-8 and the system's UTF-16, both times by calling the
 * system once to count and once to convert. It turns a Windows error number into its system text,
 * or into the nearest errno value, so that portable code can report it.
 */
#include "platform/windows/windows_text.h"

#include <cerrno>

#include "platform/text_format.h"

std::wstring WideText(const std::string& strUtf8) {
    if (strUtf8.empty()) {
        return {};
    }
    const int nBytes = static_cast<int>(strUtf8.size());
    // With an explicit byte count, the count covers no terminating null, and the wstring's size is
    // the text's exact length.
    const int nChars = ::MultiByteToWideChar(CP_UTF8, 0, strUtf8.data(), nBytes, nullptr, 0);
    std::wstring strWide(static_cast<std::size_t>(nChars), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, strUtf8.data(), nBytes, strWide.data(), nChars);
    return strWide;
}

std::string Utf8Text(const wchar_t* pszWide) {
    // A length of -1 makes the count include the terminating null, so a count of 1 is an empty
    // text and 0 is a failure.
    const int nBytes = ::WideCharToMultiByte(CP_UTF8, 0, pszWide, -1, nullptr, 0, nullptr, nullptr);
    if (nBytes <= 1) {
        return {};
    }
    std::string strUtf8(static_cast<std::size_t>(nBytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, pszWide, -1, strUtf8.data(), nBytes, nullptr, nullptr);
    // The terminating null written by the second call is dropped, because std::string keeps its
    // own.
    strUtf8.pop_back();
    return strUtf8;
}

std::string WindowsErrorText(DWORD dwError) {
    wchar_t* pszMessage = nullptr;
    // The system allocates the message buffer itself, which is why it is freed with LocalFree and
    // not delete.
    const DWORD dwLength = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, dwError, 0, reinterpret_cast<wchar_t*>(&pszMessage), 0, nullptr);
    std::string strText = dwLength == 0 ? std::string() : Utf8Text(pszMessage);
    ::LocalFree(pszMessage);
    // The system's texts end with a full stop and a line break.
    while (!strText.empty() && (strText.back() == '\n' || strText.back() == '\r')) {
        strText.pop_back();
    }
    // An unknown number gives no text (dwLength is 0), and so does a text made only of line
    // breaks.
    if (strText.empty()) {
        strText = "Unknown error.";
    }
    // %lu matches DWORD, which is an unsigned long on Windows.
    return FormatText("%s (Windows error %lu)", strText.c_str(), dwError);
}

int ErrnoOf(DWORD dwError) {
    switch (dwError) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
            return EINVAL;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        // A write to a pipe whose reader has gone fails with one of these two codes.
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
            return EPIPE;
        default:
            return EIO;
    }
}
