#include "platform/same_file.h"

#include <windows.h>

#include <string>

#include "platform/windows/windows_files.h"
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
    const CHandle file = OpenForAsking(WideText(strPath));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.IsOpen() || ::GetFileInformationByHandle(file.Get(), &information) == 0) {
        return false;
    }
    identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh,
                information.nFileIndexLow};
    return true;
}

// The full path with dot folders resolved, upper-cased as the file system compares names
// (Windows file names are case-insensitive).
std::wstring ComparablePath(const std::string& strPath) {
    std::wstring strFull = FullPathOf(WideText(strPath));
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
