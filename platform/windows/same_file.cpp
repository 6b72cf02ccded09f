#include "platform/same_file.h"

#include <windows.h>

#include <string>

#include "platform/windows/windows_text.h"

// The C library reports inode 0 for every file on Windows, so the identity of a file is
// asked of the system itself: the serial number of its volume and its index there, which
// links and other names share.

namespace {

struct FileIdentity {
    DWORD dwVolume = 0;
    DWORD dwIndexHigh = 0;
    DWORD dwIndexLow = 0;

    bool operator==(const FileIdentity&) const = default;
};

// False when the name leads to no file that can be asked (none there, or no access).
bool IdentityOf(const std::string& strPath, FileIdentity& identity) {
    // No access asked for, every kind of sharing allowed: asking must neither fail on a file
    // another program holds open nor disturb it. The backup flag opens folders as well.
    const HANDLE hFile = ::CreateFileW(WideText(strPath).c_str(), 0,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool bKnown = ::GetFileInformationByHandle(hFile, &information) != 0;
    ::CloseHandle(hFile);
    identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh,
                information.nFileIndexLow};
    return bKnown;
}

// The full path with dot folders resolved, upper-cased as the file system compares names
// (Windows file names are case-insensitive).
std::wstring ComparablePath(const std::string& strPath) {
    const std::wstring strWide = WideText(strPath);
    std::wstring strFull(MAX_PATH, L'\0');
    DWORD dwLength = ::GetFullPathNameW(strWide.c_str(), static_cast<DWORD>(strFull.size()),
                                        strFull.data(), nullptr);
    if (dwLength >= strFull.size()) {
        strFull.resize(dwLength);
        dwLength = ::GetFullPathNameW(strWide.c_str(), dwLength, strFull.data(), nullptr);
    }
    strFull.resize(dwLength == 0 ? 0 : dwLength);
    if (strFull.empty()) {
        return strWide;
    }
    ::CharUpperBuffW(strFull.data(), static_cast<DWORD>(strFull.size()));
    return strFull;
}

}  // namespace

bool IsSameFile(const std::string& strFirst, const std::string& strSecond) {
    FileIdentity first;
    FileIdentity second;
    const bool bFirstExists = IdentityOf(strFirst, first);
    const bool bSecondExists = IdentityOf(strSecond, second);
    if (bFirstExists && bSecondExists) {
        return first == second;
    }
    if (bFirstExists != bSecondExists) {
        return false;
    }
    return ComparablePath(strFirst) == ComparablePath(strSecond);
}
