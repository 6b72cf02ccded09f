#pragma once

// The EPROM in the simulated socket: its cells, the physics of programming them, and the
// faults a worn or damaged chip shows.

#include <span>
#include <vector>

#include "platform/win_types.h"

class CEpromChip {
  public:
    // An erased chip of wType (TYPE_27C64 .. TYPE_27C512).
    explicit CEpromChip(WORD wType);

    WORD Type() const { return m_wType; }

    // The byte the chip puts on its data lines for an address of the socket; address lines
    // above the chip's size are not connected to it, so a small chip repeats.
    BYTE Output(DWORD dwSocketAddress) const;
    // A valid program pulse as long as nPulses of the shortest: a cell can only lose bits
    // (an EPROM is erased by UV light only), and only once it has had the pulses it needs.
    // The programming voltage may disturb a neighbour (SetDisturbedBit).
    void Program(DWORD dwSocketAddress, BYTE byData, unsigned nPulses = 1);
    // Every cell erased, as after UV light; the faults stay.
    void Erase();

    std::span<BYTE> Cells() { return m_cells; }
    std::span<const BYTE> Cells() const { return m_cells; }

    void SetPulsesNeeded(unsigned nPulses);
    void SetStuckBit(DWORD dwSocketAddress, BYTE byMask, bool bHigh);
    // Bits byMask of the cell at dwSocketAddress are lost (read 0) whenever the cell after
    // it gets a valid pulse: a weak cell on the word line that the next byte's pulse
    // disturbs after it has verified.
    void SetDisturbedBit(DWORD dwSocketAddress, BYTE byMask);

  private:
    struct StuckBits {
        DWORD dwAddress;
        BYTE byMask;
        BYTE byLevel;
    };

    DWORD CellIndex(DWORD dwSocketAddress) const { return dwSocketAddress & m_dwAddressMask; }

    WORD m_wType;
    DWORD m_dwAddressMask;
    std::vector<BYTE> m_cells;
    unsigned m_nPulsesNeeded = 1;
    // Pulses each cell has had, counted only while more than one is needed.
    std::vector<unsigned> m_pulseCounts;
    std::vector<StuckBits> m_stuckBits;
    std::vector<StuckBits> m_disturbedBits;
};
