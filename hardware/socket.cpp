#include "hardware/socket.h"

#include "hardware/expander_link.h"
#include "platform/port_io.h"

WORD g_wType = DEFAULT_CHIP_TYPE;
DWORD g_dwAddress = 0;

namespace {

// Address bit 14 sits in bit 6 of the high address byte; on the A14 nibble it is bit 2.
constexpr BYTE A14_IN_HIGH_BYTE = 0x40;
constexpr BYTE A14_IN_NIBBLE = 0x04;

}  // namespace

void SetAddress() {
    const BYTE byLow = static_cast<BYTE>(g_dwAddress & 0xFF);
    BYTE byHigh = static_cast<BYTE>((g_dwAddress >> 8) & 0xFF);
    if (HasPgmOnA14(g_wType)) {
        // All addresses of the small types lie below 0x4000, so this holds PGM high.
        byHigh ^= A14_IN_HIGH_BYTE;
    }
    ExpWrite(NIB_ADDR_0, byLow & 0x0F);
    ExpWrite(NIB_ADDR_1, byLow >> 4);
    ExpWrite(NIB_ADDR_2, byHigh & 0x0F);
    ExpWrite(NIB_ADDR_3, byHigh >> 4);
}

void WriteDataByte(BYTE byData) {
    ExpWrite(NIB_DATA_LO, byData & 0x0F);
    ExpWrite(NIB_DATA_HI, byData >> 4);
}

BYTE ReadDataByte() {
    ExpWrite(NIB_CONTROL, CTRL_READ);
    const BYTE byHigh = ExpRead(NIB_DATA_HI);
    const BYTE byLow = ExpRead(NIB_DATA_LO);
    return static_cast<BYTE>(byHigh * 16 + byLow);
}

void PulseDelay(WORD wCount) {
    const DWORD dwControl = ControlRegister();
    for (WORD wRead = 0; wRead < 2 * wCount; ++wRead) {
        DlPortReadPortUchar(dwControl);
    }
}

BYTE ProgramPulse(BYTE byData, WORD wPulseDelay) {
    const bool bPgm = HasPgmOnA14(g_wType);
    WriteDataByte(byData);
    if (bPgm) {
        ExpAnd(NIB_ADDR_3, static_cast<BYTE>(0x0F & ~A14_IN_NIBBLE));
    }
    ExpWrite(NIB_CONTROL, CTRL_PULSE);
    PulseDelay(wPulseDelay);
    if (bPgm) {
        ExpOr(NIB_ADDR_3, A14_IN_NIBBLE);
    }
    ExpWrite(NIB_CONTROL, CTRL_PULSE_END);
    return ReadDataByte();
}

DWORD PulseAccesses(WORD wType, WORD wPulseDelay) {
    // Besides the delay reads: the write that ends the transaction taking CTRL_PULSE in, the
    // four that begin the one taking CTRL_PULSE_END in, and on the small types the whole
    // transaction between them that takes PGM high again.
    constexpr DWORD AROUND_DELAY = 1 + 4;
    constexpr DWORD PGM_HIGH = 6;
    return 2 * DWORD{wPulseDelay} + AROUND_DELAY + (HasPgmOnA14(wType) ? PGM_HIGH : 0);
}

void PowerOnSequence() {
    ForgetExpanderLatches();
    g_dwAddress = 0;
    for (BYTE byIndex = NIB_DATA_LO; byIndex <= NIB_ADDR_3; ++byIndex) {
        ExpWrite(byIndex, 0);
    }
    ExpWrite(NIB_CONTROL, CTRL_IDLE);
    ExpWrite(NIB_SPARE, 0);
}

void IdleControlLines() {
    // The programming voltage is switched off by a write that always goes out.
    ForgetExpanderLatches();
    ExpWrite(NIB_CONTROL, CTRL_IDLE);
}

void SelectType(WORD wType) {
    g_wType = wType;
}
