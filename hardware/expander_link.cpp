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

// The fast link's memory of the eight latches, by port index; LATCH_UNKNOWN where it has
// not written since it forgot, or the port is an input.
constexpr BYTE LATCH_UNKNOWN = 0xFF;
bool g_bFastLink = false;
std::array<BYTE, 8> g_abyLatch = {LATCH_UNKNOWN, LATCH_UNKNOWN, LATCH_UNKNOWN, LATCH_UNKNOWN,
                                  LATCH_UNKNOWN, LATCH_UNKNOWN, LATCH_UNKNOWN, LATCH_UNKNOWN};

// The latch an index names: index AND 3 on the expander the index selects.
BYTE& LatchOf(BYTE byIndex) {
    return g_abyLatch[(byIndex < 4 ? 0 : 4) | (byIndex & 3)];
}

// The fast link's decision for a write-type transaction: false when the latch already
// holds what the transaction would leave in it. Otherwise the latch is remembered as the
// transaction leaves it (unknown stays unknown for OR and AND).
bool LatchChanges(BYTE byIndex, BYTE byOpcode, BYTE byValue) {
    BYTE& byLatch = LatchOf(byIndex);
    BYTE byResult = byValue;
    if (byOpcode != OPCODE_WRITE) {
        if (byLatch == LATCH_UNKNOWN) {
            return true;
        }
        byResult = byOpcode == OPCODE_OR ? byLatch | byValue : byLatch & byValue;
    }
    if (byResult == byLatch) {
        return false;
    }
    byLatch = byResult;
    return true;
}

void WriteTransaction(BYTE byIndex, BYTE byOpcode, BYTE byValue) {
    if (g_bFastLink && !LatchChanges(byIndex, byOpcode, byValue)) {
        return;
    }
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
    if (g_bFastLink) {
        LatchOf(byIndex) = LATCH_UNKNOWN;
    }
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
    ForgetExpanderLatches();
}

void SelectLpt2() {
    g_wPortBase = LPT2_BASE;
    ForgetExpanderLatches();
}

void SetFastLink(bool bFast) {
    g_bFastLink = bFast;
    ForgetExpanderLatches();
}

void ForgetExpanderLatches() {
    g_abyLatch.fill(LATCH_UNKNOWN);
}
