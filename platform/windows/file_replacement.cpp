#include "platform/file_replacement.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/text_format.h"
#include "platform/windows/windows_text.h"

namespace {

enum class PathKind { Missing, File, Folder, Device };

// What a path names. A console, NUL or a pipe is a device: it is written in place.
PathKind KindOf(const std::string& strPath) {
    const HANDLE hFile = ::CreateFileW(WideText(strPath).c_str(), 0,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        const DWORD dwError = ::GetLastError();
        // A file that may not even be asked is still a file: its replacement fails with
        // the system's reason.
        return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND
                   ? PathKind::Missing
                   : PathKind::File;
    }
    PathKind kind = PathKind::Device;
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileType(hFile) == FILE_TYPE_DISK) {
        kind = ::GetFileInformationByHandle(hFile, &information) != 0 &&
                       (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                   ? PathKind::Folder
                   : PathKind::File;
    }
    ::CloseHandle(hFile);
    return kind;
}

// A file of its own beside strTarget, under a name no other file has: the handle, or
// INVALID_HANDLE_VALUE with nError set. CREATE_NEW never opens what is already there.
HANDLE CreateFileBeside(const std::string& strTarget, std::string& strNewFile, int& nError) {
    ULONGLONG ullSalt =
        ::GetTickCount64() ^ (static_cast<ULONGLONG>(::GetCurrentProcessId()) << 20);
    for (int nTry = 0; nTry < 100; ++nTry, ullSalt = ullSalt * 6364136223846793005ULL + 1) {
        strNewFile = FormatText("%s.%06llx", strTarget.c_str(), (ullSalt >> 20) & 0xFFFFFF);
        const HANDLE hFile = ::CreateFileW(WideText(strNewFile).c_str(), GENERIC_WRITE, 0, nullptr,
                                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile != INVALID_HANDLE_VALUE) {
            return hFile;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    nError = ErrnoOf(::GetLastError());
    strNewFile.clear();
    return INVALID_HANDLE_VALUE;
}

void DeleteNewFile(const std::string& strNewFile) {
    ::DeleteFileW(WideText(strNewFile).c_str());
}

// Where strPath leads, and what is there: false with nError set for a folder.
bool ResolveTarget(const std::string& strPath, CFileReplacement::Links links,
                   std::string& strTarget, PathKind& kind, int& nError) {
    strTarget = strPath;
    if (links == CFileReplacement::Links::Follow && !FollowLinks(strPath, strTarget, nError)) {
        return false;
    }
    kind = KindOf(strTarget);
    if (kind == PathKind::Folder) {
        nError = EISDIR;
        return false;
    }
    return true;
}

}  // namespace

// A symbolic link is followed by the system when the path is opened; the path it reaches
// is the one the system reports for the open file. A name that leads nowhere yet leads to
// itself.
bool FollowLinks(const std::string& strPath, std::string& strTarget, int& /*nError*/) {
    strTarget = strPath;
    const std::wstring strWide = WideText(strPath);
    const DWORD dwAttributes = ::GetFileAttributesW(strWide.c_str());
    if (dwAttributes == INVALID_FILE_ATTRIBUTES ||
        (dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return true;
    }
    const HANDLE hFile =
        ::CreateFileW(strWide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        return true;
    }
    wchar_t szFinal[32768];
    const DWORD dwLength = ::GetFinalPathNameByHandleW(hFile, szFinal, std::size(szFinal),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    ::CloseHandle(hFile);
    if (dwLength > 0 && dwLength < std::size(szFinal)) {
        // "\\?\C:\folder\file" names C:\folder\file, "\\?\UNC\server\share" \\server\share.
        std::wstring strFinal(szFinal, dwLength);
        if (strFinal.starts_with(L"\\\\?\\UNC\\")) {
            strFinal.replace(0, 8, L"\\\\");
        } else if (strFinal.starts_with(L"\\\\?\\")) {
            strFinal.erase(0, 4);
        }
        strTarget = Utf8Text(strFinal.c_str());
    }
    return true;
}

CFileReplacement::~CFileReplacement() {
    Discard();
}

bool CFileReplacement::CanOpen(const std::string& strPath, Links links, int& nError) {
    std::string strTarget;
    PathKind kind = PathKind::Missing;
    if (!ResolveTarget(strPath, links, strTarget, kind, nError)) {
        return false;
    }
    if (kind == PathKind::Device) {
        return true;
    }
    std::string strProbe;
    const HANDLE hProbe = CreateFileBeside(strTarget, strProbe, nError);
    if (hProbe == INVALID_HANDLE_VALUE) {
        return false;
    }
    ::CloseHandle(hProbe);
    DeleteNewFile(strProbe);
    return true;
}

bool CFileReplacement::Open(const std::string& strPath, Links links, int& nError) {
    PathKind kind = PathKind::Missing;
    if (!ResolveTarget(strPath, links, m_strTarget, kind, nError)) {
        return false;
    }
    if (kind == PathKind::Device) {
        m_pStream = ::_wfopen(WideText(m_strTarget).c_str(), L"wb");
        if (m_pStream == nullptr) {
            nError = errno;
            return false;
        }
        return true;
    }
    const HANDLE hFile = CreateFileBeside(m_strTarget, m_strNewFile, nError);
    if (hFile == INVALID_HANDLE_VALUE) {
        return false;
    }
    const int nFd = ::_open_osfhandle(reinterpret_cast<intptr_t>(hFile), _O_WRONLY | _O_BINARY);
    if (nFd < 0) {
        nError = errno;
        ::CloseHandle(hFile);
        Discard();
        return false;
    }
    m_pStream = ::_fdopen(nFd, "wb");
    if (m_pStream == nullptr) {
        nError = errno;
        ::_close(nFd);
        Discard();
        return false;
    }
    return true;
}

bool CFileReplacement::Commit(int& nError) {
    nError = 0;
    if (std::fflush(m_pStream) != 0) {
        nError = errno;
    } else if (std::ferror(m_pStream)) {
        // A write that failed earlier, whose own error the writer did not keep.
        nError = EIO;
    }
    // A device has nothing to sync; only a file's own failure counts.
    if (nError == 0 && !m_strNewFile.empty() && ::_commit(::_fileno(m_pStream)) != 0) {
        nError = errno;
    }
    if (std::fclose(m_pStream) != 0 && nError == 0) {
        nError = errno;
    }
    m_pStream = nullptr;
    if (nError == 0 && !m_strNewFile.empty()) {
        // Write-through: the call returns once the new name is on the disk.
        if (::MoveFileExW(WideText(m_strNewFile).c_str(), WideText(m_strTarget).c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
            nError = ErrnoOf(::GetLastError());
        } else {
            m_strNewFile.clear();
        }
    }
    Discard();
    return nError == 0;
}

void CFileReplacement::Discard() {
    if (m_pStream != nullptr) {
        std::fclose(m_pStream);
        m_pStream = nullptr;
    }
    if (!m_strNewFile.empty()) {
        DeleteNewFile(m_strNewFile);
        m_strNewFile.clear();
    }
}
