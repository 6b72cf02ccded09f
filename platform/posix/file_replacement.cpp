#include "platform/file_replacement.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>

#include "platform/posix/unique_fd.h"
#include "platform/stop_signals.h"

namespace {

// The random end of a temporary name: a dot and six characters.
constexpr std::size_t RANDOM_PART = 7;
constexpr int TEMPORARY_NAME_TRIES = 100;

// The folder part and the last name of a path as written: "a/b" gives "a" and "b", "b"
// gives "." and "b", "/b" gives "/" and "b". Nothing is resolved.
void SplitPath(const std::string& strPath, std::string& strFolder, std::string& strName) {
    const std::size_t nSlash = strPath.find_last_of('/');
    if (nSlash == std::string::npos) {
        strFolder = ".";
        strName = strPath;
        return;
    }
    strFolder = nSlash == 0 ? "/" : strPath.substr(0, nSlash);
    strName = strPath.substr(nSlash + 1);
}

CUniqueFd OpenFolder(const std::string& strFolder) {
    return CUniqueFd(::open(strFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

CUniqueFd Duplicate(const CUniqueFd& fd) {
    return CUniqueFd(::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0));
}

std::string ProcEntry(int nFd) {
    return "/proc/self/fd/" + std::to_string(nFd);
}

// The path under which the kernel knows an open file or folder: its /proc/self/fd entry.
// Nothing is followed here; the kernel tells where the descriptor it opened leads. Empty
// with errno set when it cannot tell (ENOENT without /proc).
std::string KernelPathOf(int nFd) {
    std::array<char, PATH_MAX> szPath{};
    const ssize_t nLength = ::readlink(ProcEntry(nFd).c_str(), szPath.data(), szPath.size());
    if (nLength < 0) {
        return {};
    }
    if (static_cast<std::size_t>(nLength) == szPath.size()) {
        errno = ENAMETOOLONG;
        return {};
    }
    if (nLength == 0 || szPath[0] != '/') {
        // Not a path in this process's file tree.
        errno = ENOENT;
        return {};
    }
    return std::string(szPath.data(), static_cast<std::size_t>(nLength));
}

bool IsSameInode(const struct stat& first, const struct stat& second) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Six characters nobody can guess, for a temporary name.
std::string RandomPart() {
    static constexpr char LETTERS[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, RANDOM_PART - 1> random{};
    if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
        // Without the kernel's random bytes the name is still new: O_EXCL refuses any other.
        for (unsigned char& byRandom : random) {
            byRandom = static_cast<unsigned char>(std::rand());
        }
    }
    std::string strPart = ".";
    for (const unsigned char byRandom : random) {
        strPart += LETTERS[byRandom % (sizeof LETTERS - 1)];
    }
    return strPart;
}

// The longest name the folder's filesystem takes.
std::size_t NameMax(int nFolder) {
    struct statfs fileSystem {};
    return ::fstatfs(nFolder, &fileSystem) == 0 && fileSystem.f_namelen > 0
               ? static_cast<std::size_t>(fileSystem.f_namelen)
               : NAME_MAX;
}

// Whether the folder's filesystem takes a temporary name: at least one character of the
// target's name and the random part.
bool TemporaryNameFits(int nFolder) {
    return NameMax(nFolder) > RANDOM_PART;
}

// Creates a new file in the folder, under the target's name (cut short where the
// filesystem's names must be shorter) and a random part, never through a link. The
// descriptor (read and write) with strTemp naming the file, or -1 with errno set and
// strTemp empty: a name tried in vain may be another program's file, which nobody here may
// remove.
int CreateTemporary(int nFolder, const std::string& strName, mode_t mode, std::string& strTemp) {
    strTemp.clear();
    const std::size_t nNameMax = NameMax(nFolder);
    if (nNameMax <= RANDOM_PART) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const std::string strStem = strName.substr(0, std::min(strName.size(), nNameMax - RANDOM_PART));
    for (int nTry = 0; nTry < TEMPORARY_NAME_TRIES; ++nTry) {
        std::string strTry = strStem + RandomPart();
        const int nFd = ::openat(nFolder, strTry.c_str(),
                                 O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (nFd >= 0) {
            strTemp = std::move(strTry);
            return nFd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

// Any extended attribute, an ACL among them (system.posix_acl_access). A file whose
// attributes cannot be listed counts as having some.
bool HasExtendedAttributes(int nFolder, const std::string& strName) {
    const CUniqueFd file(::openat(nFolder, strName.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!file.IsOpen()) {
        return true;
    }
    const ssize_t nListSize = ::listxattr(ProcEntry(file.Get()).c_str(), nullptr, 0);
    return nListSize > 0 || (nListSize < 0 && errno != ENOTSUP);
}

// Whether a new file renamed into the place of this regular file would be the same file in
// all but its contents: the owner and group a new file gets, one link, no extended
// attributes, and a folder the user may write whose sticky bit cannot refuse the rename.
// The user must also be allowed to write the file itself: a read-only file is refused, as
// an open for writing refuses it, rather than replaced behind its back.
bool RenameKeepsIdentity(int nFolder, const std::string& strName, const struct stat& file) {
    struct stat folder {};
    if (::fstat(nFolder, &folder) != 0) {
        return false;
    }
    // A folder with the set-group-ID bit gives a new file its own group.
    const gid_t newGroup = (folder.st_mode & S_ISGID) != 0 ? folder.st_gid : ::getegid();
    return file.st_nlink == 1 && file.st_uid == ::geteuid() && file.st_gid == newGroup &&
           (folder.st_mode & S_ISVTX) == 0 &&
           ::faccessat(nFolder, ".", W_OK | X_OK, AT_EACCESS) == 0 &&
           ::faccessat(nFolder, strName.c_str(), W_OK, AT_EACCESS) == 0 &&
           TemporaryNameFits(nFolder) && !HasExtendedAttributes(nFolder, strName);
}

// Makes a rename durable: the folder's entry reaches the disk. A folder that cannot be
// opened for reading is left to the filesystem.
void SyncFolder(int nFolder) {
    const CUniqueFd folder(::openat(nFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsOpen()) {
        ::fsync(folder.Get());
    }
}

// Writes all of the buffer at nOffset; false with errno set.
bool WriteAllAt(int nFd, const char* pBytes, std::size_t nBytes, off_t nOffset) {
    while (nBytes > 0) {
        const ssize_t nWritten = ::pwrite(nFd, pBytes, nBytes, nOffset);
        if (nWritten < 0) {
            return false;
        }
        pBytes += nWritten;
        nBytes -= static_cast<std::size_t>(nWritten);
        nOffset += nWritten;
    }
    return true;
}

// What a location holds: the folder, opened with O_PATH for the calls relative to it only,
// and the name there.
struct PlaceData {
    CUniqueFd folder;
    std::string strName;
};

struct WorkData {
    CUniqueFd folder;
    std::string strName;
    // Rename: whether a file or a link stood at the name, which the new file replaces.
    bool bReplaces = false;
    // InPlace: the existing file, opened for writing.
    CUniqueFd target;
    // Rename and InPlace: the new file's folder and name, and how a message names it.
    CUniqueFd temporaryFolder;
    std::string strTemporary;
    std::string strTemporaryPath;
};

// Moves the place to the folder and name under which the kernel knows the open file, once
// the name is seen to lead to that very file. False with nError set when /proc is not there
// to tell, or the file is gone or moved meanwhile.
bool MoveToOpenFile(int nFile, PlaceData& place, int& nError) {
    const std::string strPath = KernelPathOf(nFile);
    if (strPath.empty()) {
        nError = errno;
        return false;
    }
    std::string strFolder;
    std::string strName;
    SplitPath(strPath, strFolder, strName);
    CUniqueFd folder = OpenFolder(strFolder);
    struct stat opened {};
    struct stat named {};
    if (!folder.IsOpen() || ::fstat(nFile, &opened) != 0 ||
        ::fstatat(folder.Get(), strName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        nError = errno;
        return false;
    }
    if (!IsSameInode(opened, named)) {
        nError = ENOENT;
        return false;
    }
    place.folder = std::move(folder);
    place.strName = strName;
    return true;
}

// Removes the name in the folder as long as it holds this very file.
void RemoveIfItHolds(int nFolder, const std::string& strName, const struct stat& file) {
    struct stat named {};
    if (::fstatat(nFolder, strName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        IsSameInode(named, file)) {
        ::unlinkat(nFolder, strName.c_str(), 0);
    }
}

// When the place's name is a link, moves the place to the file the link leads to, as the
// kernel follows it. False with nError set when the kernel refuses to follow it or the
// file is a folder.
bool FollowLinkByKernel(PlaceData& place, int& nError) {
    struct stat entry {};
    if (::fstatat(place.folder.Get(), place.strName.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        nError = errno;
        // No file there: a new one.
        return errno == ENOENT;
    }
    if (S_ISDIR(entry.st_mode)) {
        nError = EISDIR;
        return false;
    }
    if (!S_ISLNK(entry.st_mode)) {
        return true;
    }
    const int nFolder = place.folder.Get();
    const std::string strLink = place.strName;
    CUniqueFd target(::openat(nFolder, strLink.c_str(), O_PATH | O_CLOEXEC));
    bool bCreated = false;
    if (!target.IsOpen() && errno == ENOENT) {
        // The link leads to a name where no file is yet. Where that is only the kernel
        // knows, and it tells by creating the file through the link; the empty file goes
        // again once its place is known. Without /proc the kernel could not tell where the
        // file went, so none is created.
        if (KernelPathOf(nFolder).empty()) {
            nError = errno;
            return false;
        }
        target.Reset(::openat(nFolder, strLink.c_str(),
                              O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
        bCreated = target.IsOpen();
    }
    if (!target.IsOpen()) {
        nError = errno;
        return false;
    }
    struct stat file {};
    if (::fstat(target.Get(), &file) != 0) {
        nError = errno;
    } else if (S_ISDIR(file.st_mode)) {
        nError = EISDIR;
    } else if (MoveToOpenFile(target.Get(), place, nError)) {
        if (bCreated) {
            RemoveIfItHolds(place.folder.Get(), place.strName, file);
        }
        return true;
    }
    return false;
}

// Where the complete copy of an in-place write goes: beside the file when its folder takes
// a new file, else in the user's runtime folder or temp folder (as the environment names
// them, unless the program runs with a capability). Only the user may read it. The copy's
// descriptor, or none with errno set.
CUniqueFd CreateCompleteCopy(WorkData& work) {
    CUniqueFd copy(CreateTemporary(work.folder.Get(), work.strName, 0600, work.strTemporary));
    if (copy.IsOpen()) {
        work.temporaryFolder = Duplicate(work.folder);
        const std::string strFolder = KernelPathOf(work.folder.Get());
        work.strTemporaryPath =
            strFolder.empty() ? work.strTemporary : strFolder + "/" + work.strTemporary;
        return copy;
    }
    const std::array<const char*, 3> folders = {::secure_getenv("XDG_RUNTIME_DIR"),
                                                ::secure_getenv("TMPDIR"), "/tmp"};
    for (const char* pszFolder : folders) {
        if (pszFolder == nullptr || pszFolder[0] != '/') {
            continue;
        }
        CUniqueFd folder = OpenFolder(pszFolder);
        if (folder.IsOpen()) {
            copy.Reset(CreateTemporary(folder.Get(), work.strName, 0600, work.strTemporary));
        }
        if (copy.IsOpen()) {
            work.temporaryFolder = std::move(folder);
            work.strTemporaryPath = std::string(pszFolder) + "/" + work.strTemporary;
            return copy;
        }
    }
    return copy;
}

// Rewrites the existing file with the complete copy: truncate, write, sync. False with
// nError set; bBegun tells whether the file was touched.
bool CopyFileInto(int nCopy, int nTarget, bool& bBegun, int& nError) {
    bBegun = false;
    if (::ftruncate(nTarget, 0) != 0) {
        nError = errno;
        return false;
    }
    bBegun = true;
    std::array<char, 1 << 16> buffer{};
    for (off_t nOffset = 0;;) {
        const ssize_t nRead = ::pread(nCopy, buffer.data(), buffer.size(), nOffset);
        if (nRead == 0) {
            break;
        }
        if (nRead < 0 ||
            !WriteAllAt(nTarget, buffer.data(), static_cast<std::size_t>(nRead), nOffset)) {
            nError = errno;
            return false;
        }
        nOffset += nRead;
    }
    if (::fsync(nTarget) != 0) {
        nError = errno;
        return false;
    }
    return true;
}

// Puts the new file in the place of the old one, or of nothing: a file that appeared at the
// name meanwhile is not replaced unseen.
bool RenameOver(const WorkData& work, int& nError) {
    const int nFlags = work.bReplaces ? 0 : RENAME_NOREPLACE;
    int nResult = ::renameat2(work.temporaryFolder.Get(), work.strTemporary.c_str(),
                              work.folder.Get(), work.strName.c_str(), nFlags);
    if (nResult != 0 && errno == EINVAL && nFlags != 0) {
        // A filesystem that does not know the flag.
        nResult = ::renameat(work.temporaryFolder.Get(), work.strTemporary.c_str(),
                             work.folder.Get(), work.strName.c_str());
    }
    if (nResult != 0) {
        nError = errno;
        return false;
    }
    SyncFolder(work.folder.Get());
    return true;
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
    std::string strFolder;
    SplitPath(strPath, strFolder, pPlace->strName);
    if (pPlace->strName.empty() || pPlace->strName == "." || pPlace->strName == "..") {
        // The path names a folder, or leads nowhere.
        nError = OpenFolder(strPath).IsOpen() ? EISDIR : errno;
        return nullptr;
    }
    pPlace->folder = OpenFolder(strFolder);
    if (!pPlace->folder.IsOpen()) {
        nError = errno;
        return nullptr;
    }
    if (!FollowLinkByKernel(*pPlace, nError)) {
        return nullptr;
    }
    return pPlace.release();
}

std::FILE* CFileLocation::OpenForReading(int& nError) const {
    if (m_pPlace == nullptr) {
        nError = ENOENT;
        return nullptr;
    }
    // A stop signal that came before the open must not let it wait for a FIFO's writer.
    struct stat entry {};
    if (ReceivedStopSignal() != 0 &&
        ::fstatat(m_pPlace->folder.Get(), m_pPlace->strName.c_str(), &entry, AT_SYMLINK_NOFOLLOW) ==
            0 &&
        S_ISFIFO(entry.st_mode)) {
        nError = EINTR;
        return nullptr;
    }
    CUniqueFd file(::openat(m_pPlace->folder.Get(), m_pPlace->strName.c_str(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    std::FILE* pStream = file.IsOpen() ? ::fdopen(file.Get(), "rb") : nullptr;
    if (pStream == nullptr) {
        nError = errno;
        return nullptr;
    }
    file.Release();
    return pStream;
}

bool CFileReplacement::CanOpen(const std::string& strPath, int& nError) {
    CFileLocation location;
    if (!location.Find(strPath, nError)) {
        return false;
    }
    const int nFolder = location.m_pPlace->folder.Get();
    const std::string& strName = location.m_pPlace->strName;
    struct stat entry {};
    const bool bExists = ::fstatat(nFolder, strName.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
    if (!bExists && errno != ENOENT) {
        nError = errno;
        return false;
    }
    if (bExists && !S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode)) {
        // Opening a FIFO would wait for its reader: asking is enough.
        if (::faccessat(nFolder, strName.c_str(), W_OK, AT_EACCESS) != 0) {
            nError = errno;
            return false;
        }
        return true;
    }
    if (bExists && S_ISREG(entry.st_mode) && !RenameKeepsIdentity(nFolder, strName, entry)) {
        // Written in place: opened as the write will open it, so that the kernel's
        // protections decide now. A file that vanished meanwhile was created by this open,
        // and goes again.
        const CUniqueFd file(
            ::openat(nFolder, strName.c_str(),
                     O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
        struct stat opened {};
        if (!file.IsOpen() || ::fstat(file.Get(), &opened) != 0) {
            nError = errno;
            return false;
        }
        if (!IsSameInode(opened, entry)) {
            ::unlinkat(nFolder, strName.c_str(), 0);
        }
        return true;
    }
    std::string strProbe;
    const CUniqueFd probe(CreateTemporary(nFolder, strName, 0600, strProbe));
    if (!probe.IsOpen()) {
        nError = errno;
        return false;
    }
    ::unlinkat(nFolder, strProbe.c_str(), 0);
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
    work.folder = Duplicate(location.m_pPlace->folder);
    work.strName = location.m_pPlace->strName;
    const int nFolder = work.folder.Get();
    const char* pszName = work.strName.c_str();

    struct stat entry {};
    const bool bExists =
        work.folder.IsOpen() && ::fstatat(nFolder, pszName, &entry, AT_SYMLINK_NOFOLLOW) == 0;
    CUniqueFd stream;
    if (!bExists && (!work.folder.IsOpen() || errno != ENOENT)) {
        // errno tells why.
    } else if (bExists && S_ISDIR(entry.st_mode)) {
        errno = EISDIR;
    } else if (bExists && !S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode)) {
        m_mode = WriteMode::Direct;
        // A stop signal that came before the open must not let it wait for a FIFO's reader.
        if (S_ISFIFO(entry.st_mode) && ReceivedStopSignal() != 0) {
            errno = EINTR;
        } else {
            stream.Reset(
                ::openat(nFolder, pszName, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        }
    } else if (bExists && S_ISREG(entry.st_mode) && !RenameKeepsIdentity(nFolder, pszName, entry)) {
        m_mode = WriteMode::InPlace;
        // O_CREAT although the file exists: the kernel's protection of files in sticky
        // folders (fs.protected_regular) applies, as to any program that writes a file.
        work.target.Reset(::openat(nFolder, pszName,
                                   O_WRONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
        if (work.target.IsOpen()) {
            stream = CreateCompleteCopy(work);
        }
    } else {
        m_mode = WriteMode::Rename;
        work.bReplaces = bExists;
        work.temporaryFolder = Duplicate(work.folder);
        // A new file gets what the kernel gives any new file (0666 less the umask, or the
        // folder's default ACL); a replacement the permissions of the file it replaces.
        stream.Reset(CreateTemporary(nFolder, work.strName, 0666, work.strTemporary));
        if (stream.IsOpen() && bExists && S_ISREG(entry.st_mode) &&
            ::fchmod(stream.Get(), entry.st_mode & 07777) != 0) {
            stream.Reset();
        }
    }
    if (stream.IsOpen()) {
        m_pStream = ::fdopen(stream.Get(), "wb");
    }
    if (m_pStream == nullptr) {
        nError = errno;
        Discard();
        return false;
    }
    stream.Release();
    return true;
}

bool CFileReplacement::SyncNewFile(int& nError) {
    if (::fsync(::fileno(m_pStream)) != 0) {
        nError = errno;
        return false;
    }
    return true;
}

bool CFileReplacement::CopyIntoTarget(bool& bBegun, int& nError) {
    if (!CopyFileInto(::fileno(m_pStream), m_pWork->target.Get(), bBegun, nError)) {
        return false;
    }
    if (::close(m_pWork->target.Release()) != 0) {
        nError = errno;
        return false;
    }
    return true;
}

std::string CFileReplacement::CopyPath() const {
    return m_pWork->strTemporaryPath;
}

bool CFileReplacement::RenameIntoPlace(int& nError) {
    if (!RenameOver(*m_pWork, nError)) {
        return false;
    }
    m_pWork->strTemporary.clear();
    return true;
}

void CFileReplacement::RemoveNewFile() {
    if (!m_pWork->strTemporary.empty()) {
        ::unlinkat(m_pWork->temporaryFolder.Get(), m_pWork->strTemporary.c_str(), 0);
    }
}
