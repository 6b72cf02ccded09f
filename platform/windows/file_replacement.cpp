#include "platform/file_replacement.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/windows/windows_files.h"
#include "platform/windows/windows_text.h"

namespace {

// The random end of a temporary name: a dot and six characters.
constexpr std::size_t RANDOM_PART = 7;
constexpr int TEMPORARY_NAME_TRIES = 100;
// The longest name a folder of NTFS, FAT32 or exFAT takes, in UTF-16 units.
constexpr std::size_t NAME_MAX_UNITS = 255;
// The attributes a new file may have as well: a file with any other (read-only, hidden,
// system, compressed, encrypted, sparse, a link) is not what a new file would be.
constexpr DWORD PLAIN_ATTRIBUTES =
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// The folder part and the last name of a path, split at its last \ or /: "a\b" gives "a\"
// and "b", "b" gives "" and "b". Nothing is resolved.
void SplitPath(const std::wstring& strPath, std::wstring& strFolder, std::wstring& strName) {
    const std::size_t nSeparator = strPath.find_last_of(L"\\/:");
    strFolder = nSeparator == std::wstring::npos ? L"" : strPath.substr(0, nSeparator + 1);
    strName = nSeparator == std::wstring::npos ? strPath : strPath.substr(nSeparator + 1);
}

// "\\?\C:\folder\file" names C:\folder\file, "\\?\UNC\server\share\file"
// \\server\share\file.
std::wstring WithoutLongPrefix(std::wstring strPath) {
    if (strPath.starts_with(L"\\\\?\\UNC\\")) {
        strPath.replace(0, 8, L"\\\\");
    } else if (strPath.starts_with(L"\\\\?\\")) {
        strPath.erase(0, 4);
    }
    return strPath;
}

// The path under which the system knows an open file: the one it reached, links followed.
// Empty when it cannot tell.
std::wstring SystemPathOf(HANDLE hFile) {
    std::wstring strPath(MAX_PATH, L'\0');
    DWORD dwLength =
        ::GetFinalPathNameByHandleW(hFile, strPath.data(), static_cast<DWORD>(strPath.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (dwLength >= strPath.size()) {
        strPath.resize(dwLength);
        dwLength = ::GetFinalPathNameByHandleW(hFile, strPath.data(), dwLength,
                                               FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    if (dwLength == 0 || dwLength >= strPath.size()) {
        return {};
    }
    strPath.resize(dwLength);
    return WithoutLongPrefix(strPath);
}

bool IsMissing(DWORD dwError) {
    return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND;
}

// Six characters nobody can guess, for a temporary name.
std::wstring RandomPart() {
    static constexpr wchar_t LETTERS[] =
        L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static ULONGLONG s_ullState =
        ::GetTickCount64() ^ (static_cast<ULONGLONG>(::GetCurrentProcessId()) << 32);
    LARGE_INTEGER counter{};
    ::QueryPerformanceCounter(&counter);
    s_ullState = (s_ullState ^ static_cast<ULONGLONG>(counter.QuadPart)) * 6364136223846793005ULL +
                 1442695040888963407ULL;
    std::wstring strPart = L".";
    for (ULONGLONG ullBits = s_ullState >> 16; strPart.size() < RANDOM_PART; ullBits /= 62) {
        strPart += LETTERS[ullBits % 62];
    }
    return strPart;
}

// Creates a new file in strFolder under the target's name (cut short where names must be
// shorter) and a random part; CREATE_NEW never opens what is already there. The handle
// (read, write and delete) with strTemporary naming the file, or none with the system's
// error and strTemporary empty: a name tried in vain may be another program's file, which
// nobody here may delete.
CHandle CreateTemporary(const std::wstring& strFolder, const std::wstring& strName,
                        std::wstring& strTemporary, DWORD& dwError) {
    strTemporary.clear();
    const std::wstring strStem = strName.substr(0, NAME_MAX_UNITS - RANDOM_PART);
    for (int nTry = 0; nTry < TEMPORARY_NAME_TRIES; ++nTry) {
        std::wstring strTry = strFolder + strStem + RandomPart();
        CHandle file(::CreateFileW(strTry.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                   FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                   nullptr));
        dwError = ::GetLastError();
        if (file.IsOpen()) {
            strTemporary = std::move(strTry);
            return file;
        }
        if (dwError != ERROR_FILE_EXISTS) {
            return CHandle();
        }
    }
    return CHandle();
}

// A file's security descriptor: its owner, its group and its ACL, as the system gives them
// for a handle opened with READ_CONTROL.
class CSecurity {
  public:
    explicit CSecurity(HANDLE hFile)
        : m_bKnown(::GetSecurityInfo(hFile, SE_FILE_OBJECT,
                                     OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                         DACL_SECURITY_INFORMATION,
                                     &m_pOwner, &m_pGroup, &m_pDacl, nullptr,
                                     &m_pDescriptor) == ERROR_SUCCESS) {}
    CSecurity(const CSecurity&) = delete;
    CSecurity& operator=(const CSecurity&) = delete;
    ~CSecurity() { ::LocalFree(m_pDescriptor); }

    // The same owner, group and ACL (its entries in their order, and whether it takes
    // entries from the folder); a descriptor that cannot be asked equals none.
    bool operator==(const CSecurity& other) const {
        return m_bKnown && other.m_bKnown && IsSameSid(m_pOwner, other.m_pOwner) &&
               IsSameSid(m_pGroup, other.m_pGroup) && IsSameAcl(m_pDacl, other.m_pDacl) &&
               IsProtected() == other.IsProtected();
    }

  private:
    static bool IsSameSid(PSID pFirst, PSID pSecond) {
        return pFirst == nullptr ? pSecond == nullptr
                                 : pSecond != nullptr && ::EqualSid(pFirst, pSecond) != 0;
    }
    static bool IsSameAcl(const ACL* pFirst, const ACL* pSecond) {
        if (pFirst == nullptr || pSecond == nullptr) {
            return pFirst == pSecond;
        }
        return pFirst->AclSize == pSecond->AclSize &&
               std::memcmp(pFirst, pSecond, pFirst->AclSize) == 0;
    }
    bool IsProtected() const {
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD dwRevision = 0;
        return ::GetSecurityDescriptorControl(m_pDescriptor, &control, &dwRevision) != 0 &&
               (control & SE_DACL_PROTECTED) != 0;
    }

    PSID m_pOwner = nullptr;
    PSID m_pGroup = nullptr;
    PACL m_pDacl = nullptr;
    PSECURITY_DESCRIPTOR m_pDescriptor = nullptr;
    bool m_bKnown;
};

// Whether the new file hNew, made beside the target, renamed into the target's place would
// be the same file in all but its contents: plain attributes, one link, and the security
// descriptor that a new file in the folder gets, as hNew shows it.
bool RenameKeepsIdentity(HANDLE hNew, const std::wstring& strTarget) {
    const CHandle file(::CreateFileW(strTarget.c_str(), READ_CONTROL, SHARE_ALL, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    return file.IsOpen() && ::GetFileInformationByHandle(file.Get(), &information) != 0 &&
           (information.dwFileAttributes & ~PLAIN_ATTRIBUTES) == 0 &&
           information.nNumberOfLinks == 1 && CSecurity(hNew) == CSecurity(file.Get());
}

// Marks a file this process created to go once its last handle closes: through the handle,
// so that no name that meanwhile leads elsewhere is deleted. The handle needs DELETE access.
void DeleteWhenClosed(HANDLE hFile) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    ::SetFileInformationByHandle(hFile, FileDispositionInfo, &disposition, sizeof disposition);
}

// A C stream on a handle of the system: the handle then belongs to the stream.
std::FILE* StreamOf(CHandle& file, int nFlags, const char* pszMode) {
    const int nFd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file.Get()), nFlags | _O_BINARY);
    if (nFd < 0) {
        return nullptr;
    }
    file.Release();
    std::FILE* pStream = ::_fdopen(nFd, pszMode);
    if (pStream == nullptr) {
        ::_close(nFd);
    }
    return pStream;
}

struct PlaceData {
    // The full path of the file, as the system reached it when it was found (links
    // followed), or as written for a file that does not exist yet.
    std::wstring strPath;
};

struct WorkData {
    std::wstring strTarget;
    // InPlace: the existing file, opened for writing.
    CHandle target;
    // Rename and InPlace: the new file, and how a message names it.
    std::wstring strTemporary;
};

// The full path a name leads to, as the system follows its links: the path of the file
// when one is there; for a link that leads to no file yet, the path of the file the system
// creates through it (and removes again). False with the error for a folder.
bool FindByOpening(const std::wstring& strPath, std::wstring& strFound, int& nError) {
    CHandle file = OpenForAsking(strPath);
    DWORD dwError = ::GetLastError();
    const DWORD dwAttributes = ::GetFileAttributesW(strPath.c_str());
    const bool bLinkHere = dwAttributes != INVALID_FILE_ATTRIBUTES &&
                           (dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    bool bCreated = false;
    if (!file.IsOpen() && IsMissing(dwError) && bLinkHere) {
        // Where a link to a name without a file leads only the system knows; it tells by
        // creating the file through the link.
        file.Reset(::CreateFileW(strPath.c_str(), GENERIC_WRITE | DELETE, SHARE_ALL, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        dwError = ::GetLastError();
        bCreated = file.IsOpen() && dwError != ERROR_ALREADY_EXISTS;
    }
    if (!file.IsOpen()) {
        if (!IsMissing(dwError)) {
            nError = ErrnoOf(dwError);
            return false;
        }
        strFound = FullPathOf(strPath);
        return true;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileInformationByHandle(file.Get(), &information) != 0 &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        nError = EISDIR;
        return false;
    }
    strFound = IsDiskFile(file.Get()) ? SystemPathOf(file.Get()) : strPath;
    if (strFound.empty()) {
        strFound = FullPathOf(strPath);
    }
    if (bCreated) {
        DeleteWhenClosed(file.Get());
    }
    return true;
}

// Where the complete copy of an in-place write goes when the file's folder takes no new
// file: the user's temp folder. When it has none, dwError keeps the error it held.
CHandle CreateCopyInTempFolder(const std::wstring& strName, std::wstring& strTemporary,
                               DWORD& dwError) {
    std::array<wchar_t, MAX_PATH + 1> temp{};
    const DWORD dwLength = ::GetTempPathW(static_cast<DWORD>(temp.size()), temp.data());
    if (dwLength == 0 || dwLength >= temp.size()) {
        return CHandle();
    }
    return CreateTemporary(std::wstring(temp.data(), dwLength), strName, strTemporary, dwError);
}

}  // namespace

struct CFileLocation::Place : PlaceData {};
struct CFileReplacement::Work : WorkData {};

void CFileReplacement::WorkDeleter::operator()(Work* pWork) const {
    delete pWork;
}

void CFileLocation::PlaceDeleter::operator()(Place* pPlace) const {
    delete pPlace;
}

CFileLocation::Place* CFileLocation::FindPlace(const std::string& strPath, int& nError) {
    auto pPlace = std::make_unique<Place>();
    if (!FindByOpening(WideText(strPath), pPlace->strPath, nError)) {
        return nullptr;
    }
    return pPlace.release();
}

std::FILE* CFileLocation::OpenForReading(int& nError) const {
    if (m_pPlace == nullptr) {
        nError = ENOENT;
        return nullptr;
    }
    CHandle file(::CreateFileW(m_pPlace->strPath.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    std::FILE* pStream = file.IsOpen() ? StreamOf(file, _O_RDONLY, "rb") : nullptr;
    if (pStream == nullptr) {
        nError = file.IsOpen() ? errno : ErrnoOf(::GetLastError());
    }
    return pStream;
}

bool CFileReplacement::CanOpen(const std::string& strPath, int& nError) {
    CFileLocation location;
    if (!location.Find(strPath, nError)) {
        return false;
    }
    const std::wstring& strTarget = location.m_pPlace->strPath;
    std::wstring strFolder;
    std::wstring strName;
    SplitPath(strTarget, strFolder, strName);
    const CHandle existing = OpenForAsking(strTarget, FILE_FLAG_OPEN_REPARSE_POINT);
    if (!existing.IsOpen() && !IsMissing(::GetLastError())) {
        nError = ErrnoOf(::GetLastError());
        return false;
    }
    if (!existing.IsOpen() || IsDiskFile(existing.Get())) {
        // The new file a save makes beside the file, made once and gone when closed: for a
        // file that is there, it tells whether the save renames or writes in place.
        std::wstring strProbe;
        DWORD dwError = 0;
        const CHandle probe = CreateTemporary(strFolder, strName, strProbe, dwError);
        const bool bRenameKeepsIdentity =
            probe.IsOpen() && existing.IsOpen() && RenameKeepsIdentity(probe.Get(), strTarget);
        if (probe.IsOpen()) {
            DeleteWhenClosed(probe.Get());
        }
        if (!existing.IsOpen() || bRenameKeepsIdentity) {
            if (!probe.IsOpen()) {
                nError = ErrnoOf(dwError);
                return false;
            }
            return true;
        }
    }
    // Written directly or in place: opened for writing as the write will open it, so that
    // the system's checks decide now.
    const CHandle file(::CreateFileW(strTarget.c_str(), GENERIC_WRITE, SHARE_ALL, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        nError = ErrnoOf(::GetLastError());
        return false;
    }
    return true;
}

bool CFileReplacement::Open(const CFileLocation& location, int& nError) {
    Discard();
    m_strCompleteCopy.clear();
    if (!location.IsFound()) {
        nError = ENOENT;
        return false;
    }
    m_pWork.reset(new Work());
    Work& work = *m_pWork;
    work.strTarget = location.m_pPlace->strPath;
    std::wstring strFolder;
    std::wstring strName;
    SplitPath(work.strTarget, strFolder, strName);

    // What stands at the name now; a link planted there since it was found is replaced,
    // not followed.
    const CHandle existing = OpenForAsking(work.strTarget, FILE_FLAG_OPEN_REPARSE_POINT);
    const DWORD dwExistingError = ::GetLastError();
    BY_HANDLE_FILE_INFORMATION information{};
    const bool bIsLink = existing.IsOpen() &&
                         ::GetFileInformationByHandle(existing.Get(), &information) != 0 &&
                         (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    CHandle stream;
    DWORD dwError = ERROR_SUCCESS;
    if (!existing.IsOpen() && !IsMissing(dwExistingError)) {
        dwError = dwExistingError;
    } else if (existing.IsOpen() &&
               (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        nError = EISDIR;
        Discard();
        return false;
    } else if (existing.IsOpen() && !IsDiskFile(existing.Get())) {
        // A device, a console, NUL or a pipe: written directly.
        m_mode = WriteMode::Direct;
        stream.Reset(::CreateFileW(work.strTarget.c_str(), GENERIC_WRITE, SHARE_ALL, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    } else {
        // One new file beside the target: renamed into its place where that keeps what the
        // file is, else the complete copy of an in-place write (a folder that takes no new
        // file keeps the file in place too).
        stream = CreateTemporary(strFolder, strName, work.strTemporary, dwError);
        m_mode = WriteMode::Rename;
        if (existing.IsOpen() && !bIsLink &&
            !(stream.IsOpen() && RenameKeepsIdentity(stream.Get(), work.strTarget))) {
            m_mode = WriteMode::InPlace;
            work.target.Reset(::CreateFileW(
                work.strTarget.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                FILE_FLAG_OPEN_REPARSE_POINT | FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!work.target.IsOpen()) {
                dwError = ::GetLastError();
                stream.Reset();
            } else if (!stream.IsOpen()) {
                stream = CreateCopyInTempFolder(strName, work.strTemporary, dwError);
            }
        }
    }
    if (!stream.IsOpen() && dwError == ERROR_SUCCESS) {
        dwError = ::GetLastError();
    }
    m_pStream = stream.IsOpen() ? StreamOf(stream, _O_RDWR, "w+b") : nullptr;
    if (m_pStream == nullptr) {
        nError = stream.IsOpen() ? errno : ErrnoOf(dwError);
        // Closed first: the new file is deleted by its name, which an open handle that
        // shares no deletion keeps.
        stream.Reset();
        Discard();
        return false;
    }
    return true;
}

bool CFileReplacement::SyncNewFile(int& nError) {
    if (::_commit(::_fileno(m_pStream)) != 0) {
        nError = errno;
        return false;
    }
    return true;
}

bool CFileReplacement::CopyIntoTarget(bool& bBegun, int& nError) {
    const HANDLE hCopy = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(m_pStream)));
    const HANDLE hTarget = m_pWork->target.Get();
    bBegun = false;
    LARGE_INTEGER start{};
    if (::SetFilePointerEx(hCopy, start, nullptr, FILE_BEGIN) == 0 ||
        ::SetFilePointerEx(hTarget, start, nullptr, FILE_BEGIN) == 0) {
        nError = ErrnoOf(::GetLastError());
        return false;
    }
    bBegun = true;
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        DWORD dwRead = 0;
        if (::ReadFile(hCopy, buffer.data(), static_cast<DWORD>(buffer.size()), &dwRead, nullptr) ==
            0) {
            nError = ErrnoOf(::GetLastError());
            return false;
        }
        if (dwRead == 0) {
            break;
        }
        DWORD dwWritten = 0;
        if (::WriteFile(hTarget, buffer.data(), dwRead, &dwWritten, nullptr) == 0 ||
            dwWritten != dwRead) {
            nError = ErrnoOf(::GetLastError());
            return false;
        }
    }
    // The file ends where the new bytes end, and is on the disk before the copy goes.
    if (::SetEndOfFile(hTarget) == 0 || ::FlushFileBuffers(hTarget) == 0) {
        nError = ErrnoOf(::GetLastError());
        return false;
    }
    m_pWork->target.Reset();
    return true;
}

std::string CFileReplacement::CopyPath() const {
    return Utf8Text(m_pWork->strTemporary.c_str());
}

// Write-through: the call returns once the new name is on the disk.
bool CFileReplacement::RenameIntoPlace(int& nError) {
    if (::MoveFileExW(m_pWork->strTemporary.c_str(), m_pWork->strTarget.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        nError = ErrnoOf(::GetLastError());
        return false;
    }
    m_pWork->strTemporary.clear();
    return true;
}

void CFileReplacement::RemoveNewFile() {
    if (!m_pWork->strTemporary.empty()) {
        // The in-place target is closed first: nothing else holds the new file then.
        m_pWork->target.Reset();
        ::DeleteFileW(m_pWork->strTemporary.c_str());
    }
}
