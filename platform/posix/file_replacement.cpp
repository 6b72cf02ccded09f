#include "platform/file_replacement.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace {

// As many links as the kernel follows in one path.
constexpr int MAX_LINKS = 40;

// The permissions a file created by open with 0666 would get.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Makes the rename itself durable: the folder's entry reaches the disk.
void SyncFolderOf(const std::string& strPath) {
    const std::string strFolder = std::filesystem::path(strPath).parent_path().string();
    const int nFolder =
        ::open(strFolder.empty() ? "." : strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFolder >= 0) {
        ::fsync(nFolder);
        ::close(nFolder);
    }
}

}  // namespace

bool FollowLinks(const std::string& strPath, std::string& strTarget, int& nError) {
    strTarget = strPath;
    struct stat status {};
    for (int nLinks = 0; ::lstat(strTarget.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
         ++nLinks) {
        std::error_code error;
        const std::filesystem::path link(strTarget);
        const std::filesystem::path target = std::filesystem::read_symlink(link, error);
        if (error || nLinks == MAX_LINKS) {
            nError = error ? error.value() : ELOOP;
            return false;
        }
        strTarget = (link.parent_path() / target).string();
    }
    return true;
}

CFileReplacement::~CFileReplacement() {
    Discard();
}

bool CFileReplacement::Resolve(const std::string& strPath, Links links, std::string& strTarget,
                               struct stat& status, bool& bExists, int& nError) {
    strTarget = strPath;
    if (links == Links::Follow && !FollowLinks(strPath, strTarget, nError)) {
        return false;
    }
    bExists = ::lstat(strTarget.c_str(), &status) == 0;
    if (bExists && S_ISDIR(status.st_mode)) {
        nError = EISDIR;
        return false;
    }
    return true;
}

bool CFileReplacement::CanOpen(const std::string& strPath, Links links, int& nError) {
    std::string strTarget;
    struct stat status {};
    bool bExists = false;
    if (!Resolve(strPath, links, strTarget, status, bExists, nError)) {
        return false;
    }
    if (bExists && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
        // Opening a FIFO would wait for its reader: asking is enough.
        if (::access(strTarget.c_str(), W_OK) != 0) {
            nError = errno;
            return false;
        }
        return true;
    }
    std::string strProbe = strTarget + ".XXXXXX";
    const int nFd = ::mkostemp(strProbe.data(), O_CLOEXEC);
    if (nFd < 0) {
        nError = errno;
        return false;
    }
    ::close(nFd);
    std::remove(strProbe.c_str());
    return true;
}

bool CFileReplacement::Open(const std::string& strPath, Links links, int& nError) {
    struct stat status {};
    bool bExists = false;
    if (!Resolve(strPath, links, m_strTarget, status, bExists, nError)) {
        return false;
    }
    int nFd = -1;
    if (bExists && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
        nFd = ::open(m_strTarget.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    } else {
        m_strNewFile = m_strTarget + ".XXXXXX";
        nFd = ::mkostemp(m_strNewFile.data(), O_CLOEXEC);
        if (nFd < 0) {
            m_strNewFile.clear();
        } else {
            const bool bKeepOld = bExists && S_ISREG(status.st_mode);
            if (bKeepOld && status.st_uid != ::geteuid()) {
                // Only a privileged process may give the file away; others keep it as theirs.
                [[maybe_unused]] const int nOwner = ::fchown(nFd, status.st_uid, status.st_gid);
            }
            if (::fchmod(nFd, bKeepOld ? status.st_mode & 07777 : NewFileMode()) != 0) {
                nError = errno;
                ::close(nFd);
                Discard();
                return false;
            }
        }
    }
    if (nFd < 0) {
        nError = errno;
        return false;
    }
    m_pStream = ::fdopen(nFd, "wb");
    if (m_pStream == nullptr) {
        nError = errno;
        ::close(nFd);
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
    if (nError == 0 && !m_strNewFile.empty() && ::fsync(::fileno(m_pStream)) != 0) {
        nError = errno;
    }
    if (std::fclose(m_pStream) != 0 && nError == 0) {
        nError = errno;
    }
    m_pStream = nullptr;
    if (nError == 0 && !m_strNewFile.empty()) {
        if (std::rename(m_strNewFile.c_str(), m_strTarget.c_str()) != 0) {
            nError = errno;
        } else {
            m_strNewFile.clear();
            SyncFolderOf(m_strTarget);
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
        std::remove(m_strNewFile.c_str());
        m_strNewFile.clear();
    }
}
