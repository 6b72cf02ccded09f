#include "hardware/expander_link.h"

#include <algorithm>

#include "platform/port_io.h"

WORD g_wPortBase = LPT1_BASE;

namespace {

// Data register values: PROG high with no chip selected is the rest state.
constexpr BYTE DATA_REST = 7;
constexpr BYTE SELECT_A = 5;
constexpr BYTE STROBE_A = 4;
constexpr BYTE SELECT_B = 3;
constexpr BYTE STROBE_B = 2;

// The port inverts control bits 0, 1 and 3 on the way to the connector.
constexpr BYTE BUS_INVERSION = 0x0B;
// Every bus line high: the lines are released for the expander to drive.
constexpr BYTE BUS_RELEASED = 4;

constexpr BYTE OPCODE_READ = 0x0;
constexpr BYTE OPCODE_WRITE = 0x4;
constexpr BYTE OPCODE_OR = 0x8;
constexpr BYTE OPCODE_AND = 0xC;

struct ExpanderLines {
    BYTE bySelect;
    BYTE byStrobe;
};

constexpr ExpanderLines LinesFor(BYTE byIndex) {
    return byIndex < 4 ? ExpanderLines{SELECT_A, STROBE_A} : ExpanderLines{SELECT_B, STROBE_B};
}

// The registers' offsets from the port's base.
constexpr BYTE DATA_OFFSET = 0;
constexpr BYTE CONTROL_OFFSET = 2;

DWORD DataRegister() {
    return g_wPortBase;
}

// A write-type transaction, register by register.
constexpr std::array<RegisterWrite, 6> TransactionWrites(BYTE byIndex, BYTE byOpcode,
                                                         BYTE byValue) {
    const ExpanderLines lines = LinesFor(byIndex);
    const BYTE byInstruction = static_cast<BYTE>(byOpcode | (byIndex & 3));
    return {{
        {DATA_OFFSET, lines.bySelect},
        {CONTROL_OFFSET, static_cast<BYTE>(byInstruction ^ BUS_INVERSION)},
        // The expander latches the instruction on the falling PROG edge...
        {DATA_OFFSET, lines.byStrobe},
        {CONTROL_OFFSET, static_cast<BYTE>(byValue ^ BUS_INVERSION)},
        // ...and takes the value on the rising edge.
        {DATA_OFFSET, lines.bySelect},
        {DATA_OFFSET, DATA_REST},
    }};
}

void WriteTransaction(BYTE byIndex, BYTE byOpcode, BYTE byValue) {
    const DWORD dwBase = g_wPortBase;
    for (const RegisterWrite& write : TransactionWrites(byIndex, byOpcode, byValue)) {
        DlPortWritePortUchar(dwBase + write.byOffset, write.byValue);
    }
}

}  // namespace

DWORD ControlRegister() {
    return static_cast<DWORD>(g_wPortBase) + CONTROL_OFFSET;
}

std::array<RegisterWrite, 7> ExpWriteFromAnyState(BYTE byIndex, BYTE byValue) {
    std::array<RegisterWrite, 7> writes{{{DATA_OFFSET, DATA_REST}}};
    const std::array<RegisterWrite, 6> transaction =
        TransactionWrites(byIndex, OPCODE_WRITE, byValue);
    std::copy(transaction.begin(), transaction.end(), writes.begin() + 1);
    return writes;
}

void ExpWrite(BYTE byIndex, BYTE byValue) {
    WriteTransaction(byIndex, OPCODE_WRITE, byValue);
}

void ExpOr(BYTE byIndex, BYTE byValue) {
    WriteTransaction(byIndex, OPCODE_OR, byValue);
}

void ExpAnd(BYTE byIndex, BYTE byValue) {
    WriteTransaction(byIndex, OPCODE_AND, byValue);
}

BYTE ExpRead(BYTE byIndex) {
    const ExpanderLines lines = LinesFor(byIndex);
    const BYTE byInstruction = static_cast<BYTE>(OPCODE_READ | (byIndex & 3));
    DlPortWritePortUchar(DataRegister(), lines.bySelect);
    DlPortWritePortUchar(ControlRegister(), byInstruction ^ BUS_INVERSION);
    DlPortWritePortUchar(DataRegister(), lines.byStrobe);
    // Release the bus only after PROG has fallen, so that the expander and the port never
    // drive the lines against each other.
    DlPortWritePortUchar(ControlRegister(), BUS_RELEASED);
    const BYTE byReading = DlPortReadPortUchar(ControlRegister());
    DlPortWritePortUchar(DataRegister(), lines.bySelect);
    DlPortWritePortUchar(DataRegister(), DATA_REST);
    return static_cast<BYTE>((byReading ^ BUS_INVERSION) & 0x0F);
}

void SelectLpt1() {
    g_wPortBase = LPT1_BASE;
}

void SelectLpt2() {
    g_wPortBase = LPT2_BASE;
}
