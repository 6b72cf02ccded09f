#pragma once

// The EPROM socket and the board's control lines on the expanders' eight ports.
//
//   index 0  expander A P4  D0..D3        index 4  expander B P4  A8..A11
//   index 1  expander A P5  D4..D7        index 5  expander B P5  A12..A15 (bit 2: A14)
//   index 2  expander A P6  A0..A3        index 6  expander B P6  control nibble
//   index 3  expander A P7  A4..A7        index 7  expander B P7  spare
//
// On the 27C64 and 27C128 socket pin 27 (A14 on the larger chips) is the active-low PGM
// strobe: SetAddress keeps it high for those types and the program pulse takes it low.

#include "hardware/chip_types.h"
#include "platform/win_types.h"

enum : BYTE {
    NIB_DATA_LO = 0,
    NIB_DATA_HI = 1,
    NIB_ADDR_0 = 2,
    NIB_ADDR_1 = 3,
    NIB_ADDR_2 = 4,
    NIB_ADDR_3 = 5,
    NIB_CONTROL = 6,
    NIB_SPARE = 7,
};

// The only whole values the control nibble ever takes.
enum : BYTE {
    CTRL_READ = 0x0,
    CTRL_PROG_SETUP = 0x1,
    CTRL_IDLE = 0x3,
    CTRL_PULSE_END = 0x7,
    CTRL_PULSE = 0xA,
};

// The selected device type; DEFAULT_CHIP_TYPE at every start, never saved.
extern WORD g_wType;
// The current EPROM address; bits 0 to 15 reach the socket.
extern DWORD g_dwAddress;

void SetAddress();
void WriteDataByte(BYTE byData);
BYTE ReadDataByte();
// PulseDelay counts its reads in 16 bits: the most its count may be.
inline constexpr WORD MAX_PULSE_DELAY = 32767;

// Spends 2 * wCount reads of the control register as a time base; no write. wCount stays
// within 0 to MAX_PULSE_DELAY.
void PulseDelay(WORD wCount);
// One programming attempt of byData at the address last set: data, PGM low (27C64 and
// 27C128), CTRL_PULSE, PulseDelay(wPulseDelay), PGM high, CTRL_PULSE_END, then the
// verifying read, whose result is returned. The pulse is not timed: CTRL_PULSE holds
// across PulseAccesses(g_wType, wPulseDelay) port accesses.
BYTE ProgramPulse(BYTE byData, WORD wPulseDelay = 1);
// The port accesses across which ProgramPulse holds CTRL_PULSE on a chip of type wType:
// 2 * wPulseDelay + 5 (2 * wPulseDelay + 11 on a 27C64 or 27C128).
DWORD PulseAccesses(WORD wType, WORD wPulseDelay);

// The board's power-on state on the chosen port: address 0, all data and address nibbles
// 0, control nibble idle, spare nibble 0. Every write goes out, also on the fast link.
void PowerOnSequence();
// The control nibble to CTRL_IDLE: the programming voltage off. The write goes out also
// on the fast link, whatever it remembers.
void IdleControlLines();

// The global side of the type radio buttons; nothing is sent to the board.
void SelectType(WORD wType);
