#include "platform/file_replacement.h"

#include <cerrno>

// The order in which a save becomes final is the same on every system: every byte out of
// the stream's buffer, the new file on the disk, then (in place) the old file rewritten from
// it or (by rename) the new file put in its place. Any step that fails stops the next.

CFileLocation::CFileLocation() = default;
CFileLocation::CFileLocation(CFileLocation&&) noexcept = default;
CFileLocation& CFileLocation::operator=(CFileLocation&&) noexcept = default;
CFileLocation::~CFileLocation() = default;

bool CFileLocation::Find(const std::string& strPath, int& nError) {
    m_pPlace.reset();
    if (strPath.empty()) {
        nError = ENOENT;
        return false;
    }
    m_pPlace.reset(FindPlace(strPath, nError));
    return m_pPlace != nullptr;
}

CFileReplacement::CFileReplacement() = default;

CFileReplacement::~CFileReplacement() {
    Discard();
}

bool CFileReplacement::Open(const std::string& strPath, int& nError) {
    CFileLocation location;
    return location.Find(strPath, nError) && Open(location, nError);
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
    if (nError == 0 && m_mode != WriteMode::Direct) {
        SyncNewFile(nError);
    }
    if (nError == 0 && m_mode == WriteMode::InPlace) {
        bool bBegun = false;
        if (!CopyIntoTarget(bBegun, nError) && bBegun) {
            // The file may be incomplete now: the complete copy stays, for the user.
            m_strCompleteCopy = CopyPath();
        }
    }
    if (std::fclose(m_pStream) != 0 && nError == 0) {
        nError = errno;
    }
    m_pStream = nullptr;
    if (nError == 0 && m_mode == WriteMode::Rename) {
        RenameIntoPlace(nError);
    }
    Discard();
    return nError == 0;
}

void CFileReplacement::Discard() {
    if (m_pStream != nullptr) {
        std::fclose(m_pStream);
        m_pStream = nullptr;
    }
    if (m_pWork != nullptr && m_strCompleteCopy.empty()) {
        RemoveNewFile();
    }
    m_pWork.reset();
}
