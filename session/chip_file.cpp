/*
 * Keeps a simulated chip in a file, one byte per cell, with no header. Open must come first: it
 * records the path and the place found for it, then fills the cells from the file unless the chip
 * starts erased. Read and WriteBack share m_cellsRead, the contents last read or written.
 * WriteBack compares against it and touches the disk only when the cells changed. It writes
 * through a replacement that is committed only once complete.
 */
#include "session/chip_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/input_file.h"

namespace {

constexpr BYTE ERASED = 0xFF;

std::string FileError(const char* pszWhat, const std::string& strPath, int nErrno) {
    return std::string(pszWhat) + " simulated chip file \"" + strPath +
           "\": " + std::strerror(nErrno);
}

}  // namespace

bool CChipFile::Open(const std::string& strPath, bool bStartErased, std::span<BYTE> cells,
                     std::string& strError) {
    m_strPath = strPath;
    // After an erased start m_cellsRead stays empty, so the next WriteBack always writes a chip of
    // any size.
    m_cellsRead.clear();
    int nError = 0;
    if (!m_location.Find(strPath, nError)) {
        strError = FileError("cannot open", strPath, nError);
        return false;
    }
    return bStartErased || Read(cells, strError);
}

bool CChipFile::Read(std::span<BYTE> cells, std::string& strError) {
    int nError = 0;
    std::FILE* pFile = m_location.OpenForReading(nError);
    // One byte more than the chip holds tells a file that is too long.
    std::vector<BYTE> contents(cells.size() + 1);
    std::size_t nRead = 0;
    if (pFile == nullptr) {
        // No file yet: the chip is a fresh, erased one.
        if (nError != ENOENT) {
            strError = FileError("cannot open", m_strPath, nError);
            return false;
        }
        contents.assign(cells.size(), ERASED);
        nRead = cells.size();
    } else {
        nRead = ReadInput(pFile, contents.data(), contents.size(), nError);
        std::fclose(pFile);
        if (nError != 0) {
            strError = FileError("cannot read", m_strPath, nError);
            return false;
        }
    }
    if (nRead != cells.size()) {
        const std::string strSize = std::to_string(cells.size());
        // A file of 1000 bytes for 2048 cells reads "holds 1000 bytes"; one of 2049 reads "holds
        // more than 2048 bytes".
        strError = "simulated chip file \"" + m_strPath + "\" holds " +
                   (nRead < cells.size() ? std::to_string(nRead) : "more than " + strSize) +
                   " bytes, but the chip in the socket holds " + strSize;
        return false;
    }
    std::copy_n(contents.begin(), cells.size(), cells.begin());
    m_cellsRead.assign(cells.begin(), cells.end());
    return true;
}

bool CChipFile::WriteBack(std::span<const BYTE> cells, std::string& strError) {
    // The four-iterator form of equal also compares lengths, so an empty m_cellsRead never matches
    // a chip with cells.
    if (std::equal(cells.begin(), cells.end(), m_cellsRead.begin(), m_cellsRead.end())) {
        return true;
    }
    // The chip kept from the last run is replaced only once the new contents are on the
    // disk in full, at the place found at the start.
    CFileReplacement file;
    int nError = 0;
    if (!file.Open(m_location, nError)) {
        strError = FileError("cannot create", m_strPath, nError);
        return false;
    }
    const bool bWritten = std::fwrite(cells.data(), 1, cells.size(), file.Stream()) == cells.size();
    // errno is taken right after fwrite, before Commit can change it.
    const int nWriteError = errno;
    if (!bWritten || !file.Commit(nError)) {
        // The error reported is fwrite's when the write fell short, otherwise Commit's.
        strError = FileError("cannot write", m_strPath, bWritten ? nError : nWriteError);
        if (!file.CompleteCopy().empty()) {
            strError += "; it may be incomplete, the complete chip is in " + file.CompleteCopy();
        }
        return false;
    }
    // The written contents become the new reference, so an unchanged second WriteBack writes
    // nothing.
    m_cellsRead.assign(cells.begin(), cells.end());
    return true;
}
