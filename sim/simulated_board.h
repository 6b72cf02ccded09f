#pragma once

// A programmer board with an EPROM in its socket, simulated at the register level: the
// two 8243 expanders decode the strobe protocol from the port's data and control
// registers, and behind them sit the socket wiring, the board's control nibble and one
// EPROM whose type is chosen independently of the type selected in the program, as on a
// real socket.
//
// The simulated PC has two parallel ports, LPT1 (0x378) and LPT2 (0x278); the board's
// cable is on one of them. The other port is a port with nothing on its cable: its data
// register keeps what is written, and its control lines read back as the port drives
// them, so a read of the expanders there sees released lines, 0xF for every nibble.
//
// The board is strict where the hardware is: a program pulse must last as long as the
// program's shortest one, the programming voltage must have been switched on, and a
// 27C64 or 27C128 turns its outputs off while its PGM pin is low. A register write with
// bits that the protocol never sets is acted on as the hardware would, and counted as a
// protocol violation.

#include <span>
#include <string>

#include "platform/port_io.h"
#include "sim/eprom_chip.h"
#include "sim/expander_8243.h"

class CSimulatedBoard : public CPortBackEnd {
  public:
    // An erased chip of wChipType (TYPE_27C64 .. TYPE_27C512) in the socket, and the
    // board's cable on the port at wBoardBase: 0x378 (LPT1) or 0x278 (LPT2).
    explicit CSimulatedBoard(WORD wChipType, WORD wBoardBase = 0x378);

    void WritePort(DWORD dwPort, BYTE byValue) override;
    BYTE ReadPort(DWORD dwPort) override;

    WORD ChipType() const { return m_chip.Type(); }
    // The base of the port the board's cable is on.
    WORD BoardBase() const { return static_cast<WORD>(m_dwDataRegister); }
    std::span<BYTE> ChipCells() { return m_chip.Cells(); }
    std::span<const BYTE> ChipCells() const { return m_chip.Cells(); }
    // The board's control nibble as the expander drives it now.
    BYTE ControlNibble() const;
    // Every register access served so far, on either port: the time base of the pulses.
    unsigned long long PortAccesses() const { return m_nAccesses; }

    // Writes the protocol never makes: data register bits 3 to 7, control register bits
    // 4 to 7, on either port.
    unsigned long ProtocolViolations() const { return m_nViolations; }
    // Empty without a violation; otherwise one line with their number and the first of
    // them, its access numbered from 1 as the lines of a trace are.
    std::string ProtocolViolationReport() const;

    // Faults, for tests and for trying the program.
    void SetNoChip(bool bNoChip);
    void SetNoBoard(bool bNoBoard);
    // Every cell needs this many valid pulses before it takes the data (1 by default). A
    // pulse longer than the shortest counts as as many of them as fit into it, whole.
    void SetPulsesNeeded(unsigned nPulses);
    // Bit byMask of the cell at dwAddress always reads as bHigh.
    void SetStuckBit(DWORD dwAddress, BYTE byMask, bool bHigh);
    // Bits byMask of the cell at dwAddress are cleared by every valid pulse at the next
    // address.
    void SetDisturbedBit(DWORD dwAddress, BYTE byMask);

    // A fresh chip of the same type in the socket, erased; the faults stay with the socket.
    void EraseChip();

  private:
    // A parallel port's two output registers, as the PC keeps them.
    struct PortRegisters {
        BYTE byData;
        BYTE byControl;
    };

    void OnPortControlBits(BYTE byOld, BYTE byValue);
    void WriteOtherPort(DWORD dwPort, BYTE byValue);
    BYTE ReadOtherPort(DWORD dwPort) const;
    void NoteViolation(DWORD dwPort, BYTE byValue, const char* pszBits);
    // The data lines as the board sees them change to byLines: the strobe edges.
    void DriveDataLines(BYTE byLines);
    bool OnStrobeEdge(CExpander8243& expander, BYTE byEdge);
    // A read instruction latched: the expander drives its port's levels onto the bus.
    void BeginRead(CExpander8243& expander);
    BYTE ControlReading() const;
    DWORD SocketAddress() const;
    BYTE DataLatches() const;
    bool PgmLow() const;
    BYTE ChipDataNibble(BYTE byPort) const;
    BYTE ExpanderPortLines(const CExpander8243& expander, BYTE byPort) const;
    void UpdateProgramPulse();

    CEpromChip m_chip;
    const bool m_bPgmOnA14;
    // The registers of the board's port and of the other one.
    const DWORD m_dwDataRegister;
    const DWORD m_dwControlRegister;
    const DWORD m_dwOtherDataRegister;
    const DWORD m_dwOtherControlRegister;
    CExpander8243 m_expanderA;
    CExpander8243 m_expanderB;
    // The registers as the expanders first see them: PROG high, nothing selected, the bus
    // released. The other port starts the same way.
    PortRegisters m_board = {0x07, 0x04};
    PortRegisters m_other = {0x07, 0x04};
    // What the board sees on the data lines: the data register, or all lines high while
    // the port has turned them into inputs.
    BYTE m_byDataLines = 0x07;
    bool m_bDataLinesInput = false;
    // What the port drives onto the four bus lines at the connector. The lines are open
    // collector: their level is this AND what the expanders drive, a low from either wins.
    BYTE m_byPortBus = 0x0F;
    unsigned long long m_nAccesses = 0;
    // The programming voltage: on from CTRL_PROG_SETUP until CTRL_IDLE.
    bool m_bProgrammingVoltage = false;
    bool m_bPulseActive = false;
    // Where and what the running pulse programs, and the access that began it.
    unsigned long long m_nPulseStart = 0;
    DWORD m_dwPulseAddress = 0;
    BYTE m_byPulseData = 0xFF;
    bool m_bNoChip = false;
    bool m_bNoBoard = false;
    unsigned long m_nViolations = 0;
    // The first violation: its access, register, value and the bits the protocol never sets.
    unsigned long long m_nFirstViolationAccess = 0;
    DWORD m_dwFirstViolationPort = 0;
    BYTE m_byFirstViolationValue = 0;
    const char* m_pszFirstViolationBits = "";
};
