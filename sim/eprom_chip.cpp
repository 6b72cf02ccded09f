/*
 * Simulates an EPROM as a byte vector that starts erased to 0xFF. Socket addresses are masked to a
 * cell index, so a small chip repeats. Program only clears bits, once a cell has had enough
 * pulses. Output lays stuck-bit faults over the stored byte.
 */
#include "sim/eprom_chip.h"

#include <algorithm>

#include "hardware/chip_types.h"

namespace {

constexpr BYTE ERASED = 0xFF;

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
            // Stuck bits win over the stored value. For example, 0xA5 with mask 0x80 and level 0
            // reads 0x25.
            byData = static_cast<BYTE>((byData & ~stuck.byMask) | stuck.byLevel);
        }
    }
    return byData;
}

void CEpromChip::Program(DWORD dwSocketAddress, BYTE byData, unsigned nPulses) {
    const DWORD dwCell = CellIndex(dwSocketAddress);
    for (const StuckBits& disturbed : m_disturbedBits) {
        // The next address is masked too, so the last cell's neighbour is cell 0.
        if (CellIndex(disturbed.dwAddress + 1) == dwCell) {
            m_cells[disturbed.dwAddress] &= static_cast<BYTE>(~disturbed.byMask);
        }
    }
    // The neighbour is disturbed even by a pulse that is too short to program. Counts keep adding
    // up, so every later pulse also programs.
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
    // With one pulse or fewer needed the counts vector is emptied, and every pulse then programs
    // at once.
    m_pulseCounts.assign(nPulses > 1 ? m_cells.size() : 0, 0);
}

void CEpromChip::SetStuckBit(DWORD dwSocketAddress, BYTE byMask, bool bHigh) {
    m_stuckBits.push_back({CellIndex(dwSocketAddress), byMask, bHigh ? byMask : BYTE(0)});
}

void CEpromChip::SetDisturbedBit(DWORD dwSocketAddress, BYTE byMask) {
    m_disturbedBits.push_back({CellIndex(dwSocketAddress), byMask, 0});
}
