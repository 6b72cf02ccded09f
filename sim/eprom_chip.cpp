#include "sim/eprom_chip.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hardware/chip_types.h"
#include "platform/file_replacement.h"

namespace {

constexpr BYTE ERASED = 0xFF;

std::string FileError(const char* pszWhat, const std::string& strPath, int nErrno) {
    return std::string(pszWhat) + " simulated chip file \"" + strPath +
           "\": " + std::strerror(nErrno);
}

}  // namespace

CEpromChip::CEpromChip(WORD wType)
    : m_wType(wType),
      m_dwAddressMask(DeviceLastAddress(wType)),
      m_cells(m_dwAddressMask + 1, ERASED) {}

BYTE CEpromChip::Output(DWORD dwSocketAddress) const {
    const DWORD dwCell = CellIndex(dwSocketAddress);
    BYTE byData = m_cells[dwCell];
    for (const StuckBits& stuck : m_stuckBits) {
        if (stuck.dwAddress == dwCell) {
            byData = static_cast<BYTE>((byData & ~stuck.byMask) | stuck.byLevel);
        }
    }
    return byData;
}

void CEpromChip::Program(DWORD dwSocketAddress, BYTE byData, unsigned nPulses) {
    const DWORD dwCell = CellIndex(dwSocketAddress);
    for (const StuckBits& disturbed : m_disturbedBits) {
        if (CellIndex(disturbed.dwAddress + 1) == dwCell) {
            m_cells[disturbed.dwAddress] &= static_cast<BYTE>(~disturbed.byMask);
        }
    }
    if (!m_pulseCounts.empty() && (m_pulseCounts[dwCell] += nPulses) < m_nPulsesNeeded) {
        return;
    }
    m_cells[dwCell] &= byData;
}

void CEpromChip::Erase() {
    std::fill(m_cells.begin(), m_cells.end(), ERASED);
    std::fill(m_pulseCounts.begin(), m_pulseCounts.end(), 0);
}

void CEpromChip::SetPulsesNeeded(unsigned nPulses) {
    m_nPulsesNeeded = nPulses;
    m_pulseCounts.assign(nPulses > 1 ? m_cells.size() : 0, 0);
}

void CEpromChip::SetStuckBit(DWORD dwSocketAddress, BYTE byMask, bool bHigh) {
    m_stuckBits.push_back({CellIndex(dwSocketAddress), byMask, bHigh ? byMask : BYTE(0)});
}

void CEpromChip::SetDisturbedBit(DWORD dwSocketAddress, BYTE byMask) {
    m_disturbedBits.push_back({CellIndex(dwSocketAddress), byMask, 0});
}

bool CEpromChip::Load(const std::string& strPath, std::string& strError) {
    std::FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (pFile == nullptr) {
        // No file yet: the chip is a fresh, erased one.
        if (errno == ENOENT) {
            std::fill(m_cells.begin(), m_cells.end(), ERASED);
            return true;
        }
        strError = FileError("cannot open", strPath, errno);
        return false;
    }
    // One byte more than the chip holds tells a file that is too long.
    std::vector<BYTE> contents(m_cells.size() + 1);
    const std::size_t nRead = std::fread(contents.data(), 1, contents.size(), pFile);
    const bool bReadFailed = std::ferror(pFile) != 0;
    const int nReadErrno = errno;
    std::fclose(pFile);
    if (bReadFailed) {
        strError = FileError("cannot read", strPath, nReadErrno);
        return false;
    }
    if (nRead != m_cells.size()) {
        const std::string strSize = std::to_string(m_cells.size());
        strError = "simulated chip file \"" + strPath + "\" holds " +
                   (nRead < m_cells.size() ? std::to_string(nRead) : "more than " + strSize) +
                   " bytes, but the chip in the socket holds " + strSize;
        return false;
    }
    std::copy_n(contents.begin(), m_cells.size(), m_cells.begin());
    return true;
}

bool CEpromChip::Save(const std::string& strPath, std::string& strError) const {
    // The chip kept from the last run is replaced only once the new contents are on the
    // disk in full. A link found at the path is never followed: the file may lie in a
    // folder that others can write to.
    CFileReplacement file;
    int nError = 0;
    if (!file.Open(strPath, CFileReplacement::Links::Replace, nError)) {
        strError = FileError("cannot create", strPath, nError);
        return false;
    }
    const bool bWritten =
        std::fwrite(m_cells.data(), 1, m_cells.size(), file.Stream()) == m_cells.size();
    const int nWriteError = errno;
    if (!bWritten || !file.Commit(nError)) {
        strError = FileError("cannot write", strPath, bWritten ? nError : nWriteError);
        return false;
    }
    return true;
}
