#include "sim/simulated_board.h"

#include <array>

#include "hardware/socket.h"
#include "platform/text_format.h"

namespace {

// The board reads the wires with constants of its own rather than the link's, so that a
// wrong value in the link shows up as a board that does not answer.

// The two ports' bases differ only in bit 8.
constexpr DWORD OTHER_PORT_BIT = 0x100;
constexpr DWORD CONTROL_OFFSET = 2;

// Data register: PROG on bit 0, the active-low selects of expanders A and B on bits 1, 2.
// Bits 3 to 7 drive port pins that the board leaves unconnected.
constexpr unsigned PROG_LINE = 0x01;
constexpr unsigned SELECT_A_LINE = 0x02;
constexpr unsigned SELECT_B_LINE = 0x04;
constexpr unsigned STROBE_LINES = PROG_LINE | SELECT_A_LINE | SELECT_B_LINE;
constexpr BYTE DATA_BITS_UNUSED = 0xF8;

// The port inverts control bits 0, 1 and 3 between register and connector, both ways.
constexpr BYTE BUS_INVERSION = 0x0B;
constexpr BYTE BUS_LINES = 0x0F;
// Control bits 4 to 7 are the port's own: bit 4 enables its interrupt, bit 5 turns the
// data lines into inputs (which then float high at the board), bits 6 and 7 do nothing.
constexpr BYTE CONTROL_BITS_UNUSED = 0xF0;
constexpr BYTE DATA_LINES_INPUT = 0x20;
// Of the control register's upper bits a port reads back bits 4 and 5 as written and
// shows bits 6 and 7 high.
constexpr BYTE CONTROL_READBACK = 0x30;
constexpr BYTE CONTROL_UPPER_HIGH = 0xC0;
// A register the board does not use, and data lines that nothing drives, read high.
constexpr BYTE NOTHING_ANSWERS = 0xFF;

constexpr BYTE A14_ON_ADDR_3 = 0x04;

// The program pulse's shortest form holds CTRL_PULSE (and PGM low on the small chips)
// over seven accesses: the rest write of its transaction, the two delay reads and the
// first four writes of the transaction that ends it. A shorter one programs nothing.
constexpr unsigned long long SHORTEST_PULSE = 7;

// What a write of the data register means to one expander.
enum : BYTE {
    EDGE_NONE,
    EDGE_LATCH,     // PROG fell while the chip was and stayed selected
    EDGE_FINISH,    // PROG rose with the chip selected
    EDGE_DESELECT,  // the select line went high
};

constexpr BYTE EdgeFor(unsigned nOld, unsigned nNew, unsigned nSelectLine) {
    const bool bWasSelected = (nOld & nSelectLine) == 0;
    const bool bSelected = (nNew & nSelectLine) == 0;
    const bool bProgWasHigh = (nOld & PROG_LINE) != 0;
    const bool bProgHigh = (nNew & PROG_LINE) != 0;
    if (bWasSelected && !bSelected) {
        return EDGE_DESELECT;
    }
    // The select line must be low before PROG falls, as the 8243's setup time asks.
    if (bWasSelected && bProgWasHigh && !bProgHigh) {
        return EDGE_LATCH;
    }
    if (bSelected && !bProgWasHigh && bProgHigh) {
        return EDGE_FINISH;
    }
    return EDGE_NONE;
}

// For every old and new state of the three strobe lines, the edge expander A sees in the
// low nibble and the one expander B sees in the high nibble: one lookup per write.
constexpr std::array<BYTE, 64> EDGE_TABLE = [] {
    std::array<BYTE, 64> table{};
    for (unsigned nOld = 0; nOld < 8; ++nOld) {
        for (unsigned nNew = 0; nNew < 8; ++nNew) {
            table[nOld << 3 | nNew] = static_cast<BYTE>(EdgeFor(nOld, nNew, SELECT_A_LINE) |
                                                        EdgeFor(nOld, nNew, SELECT_B_LINE) << 4);
        }
    }
    return table;
}();

// The expander port behind a socket nibble index.
constexpr BYTE PortOf(BYTE byIndex) {
    return byIndex & 3;
}

}  // namespace

CSimulatedBoard::CSimulatedBoard(WORD wChipType, WORD wBoardBase)
    : m_chip(wChipType),
      m_bPgmOnA14(HasPgmOnA14(wChipType)),
      m_dwDataRegister(wBoardBase),
      m_dwControlRegister(wBoardBase + CONTROL_OFFSET),
      m_dwOtherDataRegister(wBoardBase ^ OTHER_PORT_BIT),
      m_dwOtherControlRegister((wBoardBase ^ OTHER_PORT_BIT) + CONTROL_OFFSET) {}

inline bool CSimulatedBoard::OnStrobeEdge(CExpander8243& expander, BYTE byEdge) {
    const BYTE byBus = m_byPortBus & m_expanderA.BusDrive() & m_expanderB.BusDrive();
    if (byEdge == EDGE_FINISH) {
        return expander.FinishInstruction(byBus);
    }
    if (byEdge == EDGE_DESELECT) {
        expander.Deselect();
        return false;
    }
    if (!expander.LatchInstruction(byBus)) {
        return false;
    }
    BeginRead(expander);
    return true;
}

inline void CSimulatedBoard::DriveDataLines(BYTE byLines) {
    const BYTE byEdges = EDGE_TABLE[(m_byDataLines & STROBE_LINES) << 3 | (byLines & STROBE_LINES)];
    m_byDataLines = byLines;
    if (byEdges == EDGE_NONE || m_bNoBoard) {
        return;
    }
    const BYTE byEdgeA = byEdges & 0x0F;
    const BYTE byEdgeB = byEdges >> 4;
    if (byEdgeA != EDGE_NONE) {
        OnStrobeEdge(m_expanderA, byEdgeA);
    }
    // Expander B holds the address line A14 (PGM of the small chips) and the control
    // nibble: whatever changes one of its ports may begin or end a program pulse.
    if (byEdgeB != EDGE_NONE && OnStrobeEdge(m_expanderB, byEdgeB)) {
        UpdateProgramPulse();
    }
}

void CSimulatedBoard::WritePort(DWORD dwPort, BYTE byValue) {
    ++m_nAccesses;
    if (dwPort == m_dwDataRegister) {
        if ((byValue & DATA_BITS_UNUSED) != 0) [[unlikely]] {
            NoteViolation(dwPort, byValue, "data register bits 3 to 7");
        }
        m_board.byData = byValue;
        if (!m_bDataLinesInput) {
            DriveDataLines(byValue);
        }
    } else if (dwPort == m_dwControlRegister) {
        const BYTE byOld = m_board.byControl;
        m_board.byControl = byValue;
        m_byPortBus = (byValue ^ BUS_INVERSION) & BUS_LINES;
        if (((byOld | byValue) & CONTROL_BITS_UNUSED) != 0) [[unlikely]] {
            OnPortControlBits(byOld, byValue);
        }
    } else {
        WriteOtherPort(dwPort, byValue);
    }
}

BYTE CSimulatedBoard::ReadPort(DWORD dwPort) {
    ++m_nAccesses;
    if (dwPort == m_dwControlRegister) {
        return ControlReading();
    }
    if (dwPort == m_dwDataRegister) {
        return m_bDataLinesInput ? NOTHING_ANSWERS : m_board.byData;
    }
    return ReadOtherPort(dwPort);
}

// Control bits 4 to 7 were or are set: the port's own functions, of which the board sees
// only the direction of the data lines.
void CSimulatedBoard::OnPortControlBits(BYTE byOld, BYTE byValue) {
    if ((byValue & CONTROL_BITS_UNUSED) != 0) {
        NoteViolation(m_dwControlRegister, byValue, "control register bits 4 to 7");
    }
    // The port turns its data lines into inputs or back into outputs: the board sees them
    // float high, or the data register again.
    if (((byOld ^ byValue) & DATA_LINES_INPUT) != 0) {
        m_bDataLinesInput = (byValue & DATA_LINES_INPUT) != 0;
        DriveDataLines(m_bDataLinesInput ? NOTHING_ANSWERS : m_board.byData);
    }
}

void CSimulatedBoard::WriteOtherPort(DWORD dwPort, BYTE byValue) {
    if (dwPort == m_dwOtherDataRegister) {
        if ((byValue & DATA_BITS_UNUSED) != 0) {
            NoteViolation(dwPort, byValue, "data register bits 3 to 7");
        }
        m_other.byData = byValue;
    } else if (dwPort == m_dwOtherControlRegister) {
        if ((byValue & CONTROL_BITS_UNUSED) != 0) {
            NoteViolation(dwPort, byValue, "control register bits 4 to 7");
        }
        m_other.byControl = byValue;
    }
}

BYTE CSimulatedBoard::ReadOtherPort(DWORD dwPort) const {
    if (dwPort == m_dwOtherDataRegister) {
        return (m_other.byControl & DATA_LINES_INPUT) != 0 ? NOTHING_ANSWERS : m_other.byData;
    }
    if (dwPort == m_dwOtherControlRegister) {
        // Nothing on the cable pulls a line: each shows what the port drives, and the
        // released lines read high.
        return static_cast<BYTE>((m_other.byControl & (BUS_LINES | CONTROL_READBACK)) |
                                 CONTROL_UPPER_HIGH);
    }
    return NOTHING_ANSWERS;
}

void CSimulatedBoard::NoteViolation(DWORD dwPort, BYTE byValue, const char* pszBits) {
    if (m_nViolations++ == 0) {
        m_nFirstViolationAccess = m_nAccesses;
        m_dwFirstViolationPort = dwPort;
        m_byFirstViolationValue = byValue;
        m_pszFirstViolationBits = pszBits;
    }
}

std::string CSimulatedBoard::ProtocolViolationReport() const {
    if (m_nViolations == 0) {
        return {};
    }
    return FormatText(
        "the simulated board saw %lu write%s that the protocol never makes; the first, port "
        "access %llu: W %lX %02X (%s set)",
        m_nViolations, m_nViolations == 1 ? "" : "s", m_nFirstViolationAccess,
        static_cast<unsigned long>(m_dwFirstViolationPort),
        static_cast<unsigned>(m_byFirstViolationValue), m_pszFirstViolationBits);
}

BYTE CSimulatedBoard::ControlReading() const {
    // Without a board nothing pulls the lines: they show what the port drives.
    const BYTE byExpanders =
        m_bNoBoard ? BUS_LINES : m_expanderA.BusDrive() & m_expanderB.BusDrive();
    return static_cast<BYTE>(((m_byPortBus & byExpanders) ^ BUS_INVERSION) |
                             (m_board.byControl & CONTROL_READBACK) | CONTROL_UPPER_HIGH);
}

void CSimulatedBoard::BeginRead(CExpander8243& expander) {
    expander.DriveBus(ExpanderPortLines(expander, expander.InstructionPort()));
}

DWORD CSimulatedBoard::SocketAddress() const {
    return m_expanderA.PortLines(PortOf(NIB_ADDR_0), BUS_LINES) |
           m_expanderA.PortLines(PortOf(NIB_ADDR_1), BUS_LINES) << 4 |
           m_expanderB.PortLines(PortOf(NIB_ADDR_2), BUS_LINES) << 8 |
           m_expanderB.PortLines(PortOf(NIB_ADDR_3), BUS_LINES) << 12;
}

BYTE CSimulatedBoard::DataLatches() const {
    return static_cast<BYTE>(m_expanderA.PortLines(PortOf(NIB_DATA_LO), BUS_LINES) |
                             m_expanderA.PortLines(PortOf(NIB_DATA_HI), BUS_LINES) << 4);
}

inline bool CSimulatedBoard::PgmLow() const {
    return (m_expanderB.PortLines(PortOf(NIB_ADDR_3), BUS_LINES) & A14_ON_ADDR_3) == 0;
}

BYTE CSimulatedBoard::ControlNibble() const {
    return m_expanderB.PortLines(PortOf(NIB_CONTROL), BUS_LINES);
}

inline BYTE CSimulatedBoard::ChipDataNibble(BYTE byPort) const {
    // The chip's outputs are enabled only while the control nibble selects reading and,
    // on a 27C64 or 27C128, PGM is high; an empty socket leaves the data lines to float
    // high.
    if (m_bNoChip || ControlNibble() != CTRL_READ || (m_bPgmOnA14 && PgmLow())) {
        return BUS_LINES;
    }
    return (m_chip.Output(SocketAddress()) >> (4 * byPort)) & BUS_LINES;
}

BYTE CSimulatedBoard::ExpanderPortLines(const CExpander8243& expander, BYTE byPort) const {
    const bool bDataLines = &expander == &m_expanderA && byPort <= PortOf(NIB_DATA_HI);
    return expander.PortLines(byPort, bDataLines ? ChipDataNibble(byPort) : BUS_LINES);
}

void CSimulatedBoard::UpdateProgramPulse() {
    // The board switches the programming voltage on with CTRL_PROG_SETUP and off with
    // CTRL_IDLE, and applies it to the chip while the control nibble holds the pulse value;
    // a 27C64 or 27C128 programs only while its PGM pin (the socket's A14) is low as well.
    const BYTE byControl = ControlNibble();
    if (byControl == CTRL_PROG_SETUP) {
        m_bProgrammingVoltage = true;
    } else if (byControl == CTRL_IDLE) {
        m_bProgrammingVoltage = false;
    }
    const bool bPulse =
        m_bProgrammingVoltage && byControl == CTRL_PULSE && (!m_bPgmOnA14 || PgmLow());
    if (bPulse == m_bPulseActive) {
        return;
    }
    m_bPulseActive = bPulse;
    if (bPulse) {
        // The chip's outputs are off during the pulse, so the data lines carry the latches.
        m_nPulseStart = m_nAccesses;
        m_dwPulseAddress = SocketAddress();
        m_byPulseData = DataLatches();
        return;
    }
    // This access ends the pulse: the accesses between it and the one that began it are
    // the pulse's length. A cell takes charge for as long as the voltage is on, so a
    // longer pulse counts as as many of the shortest as fit into it, whole.
    const unsigned long long nLength = m_nAccesses - m_nPulseStart - 1;
    if (nLength >= SHORTEST_PULSE && !m_bNoChip) {
        m_chip.Program(m_dwPulseAddress, m_byPulseData,
                       static_cast<unsigned>(nLength / SHORTEST_PULSE));
    }
}

void CSimulatedBoard::SetNoChip(bool bNoChip) {
    m_bNoChip = bNoChip;
}

void CSimulatedBoard::SetNoBoard(bool bNoBoard) {
    m_bNoBoard = bNoBoard;
}

void CSimulatedBoard::SetPulsesNeeded(unsigned nPulses) {
    m_chip.SetPulsesNeeded(nPulses);
}

void CSimulatedBoard::SetStuckBit(DWORD dwAddress, BYTE byMask, bool bHigh) {
    m_chip.SetStuckBit(dwAddress, byMask, bHigh);
}

void CSimulatedBoard::SetDisturbedBit(DWORD dwAddress, BYTE byMask) {
    m_chip.SetDisturbedBit(dwAddress, byMask);
}

void CSimulatedBoard::EraseChip() {
    m_chip.Erase();
}
