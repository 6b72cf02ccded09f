/*
 * Opens paths only to ask about them, makes paths absolute, and tells files on a disk by the type
 * of their handle. FullPathOf grows its buffer once, to the length the system asks for.
 */
#include "platform/windows/windows_files.h"

CHandle OpenForAsking(const std::wstring& strPath, DWORD dwFlags) {
    return CHandle(::CreateFileW(strPath.c_str(), 0, SHARE_ALL, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | dwFlags, nullptr));
}

std::wstring FullPathOf(const std::wstring& strPath) {
    std::wstring strFull(MAX_PATH, L'\0');
    DWORD dwLength = ::GetFullPathNameW(strPath.c_str(), static_cast<DWORD>(strFull.size()),
                                        strFull.data(), nullptr);
    if (dwLength >= strFull.size()) {
        // Too long for the buffer: the length asked for counts the terminating null.
        strFull.resize(dwLength);
        dwLength = ::GetFullPathNameW(strPath.c_str(), dwLength, strFull.data(), nullptr);
    }
    // If the second call still fails, or finds the path grown again in between, the path is given
    // back as it was.
    if (dwLength == 0 || dwLength >= strFull.size()) {
        return strPath;
    }
    strFull.resize(dwLength);
    return strFull;
}

bool IsDiskFile(HANDLE hFile) {
    return ::GetFileType(hFile) == FILE_TYPE_DISK;
}
