#pragma once

// The programmer board's two Intel 8243 expanders, driven through the parallel port.
//
// Data register (base + 0): bit 0 is the PROG strobe shared by both expanders (high at
// rest), bits 1 and 2 the active-low chip selects of expanders A and B. Control register
// (base + 2): bits 0 to 3 are the expanders' shared 4-bit bus P20..P23; the port inverts
// bits 0, 1 and 3 between register and connector, so a nibble N goes out as N XOR 0x0B and
// a reading r means (r XOR 0x0B) AND 0x0F. Writing 4 releases all four bus lines.
//
// Port index 0..3 addresses expander A, 4..7 expander B; index AND 3 picks the 8243 port
// P4..P7. Nothing on the board acknowledges anything: a transaction cannot fail.
//
// The fast link, off unless asked for: an 8243 port latch keeps its value, so the link
// remembers what it last wrote to each of the eight and skips a write, OR or AND that
// would leave the latch as it is. A read turns its port into an input, so that port is
// forgotten until it is written again. Without it every transaction goes out, as the
// board's specified sequences have it.

#include <array>

#include "platform/port_io.h"
#include "platform/win_types.h"

inline constexpr WORD LPT1_BASE = 0x378;
inline constexpr WORD LPT2_BASE = 0x278;

// Base I/O address of the chosen parallel port: LPT1_BASE or LPT2_BASE.
extern WORD g_wPortBase;

// The control register of the chosen port: the expanders' bus, and the time base of the
// program pulse.
DWORD ControlRegister();

void ExpWrite(BYTE byIndex, BYTE byValue);
// The register writes of ExpWrite(byIndex, byValue), led by a write of the rest state to
// the data register, which ends whatever transaction an interruption cut short: what a
// crash handler sends to leave a port in a known state.
std::array<RegisterWrite, 7> ExpWriteFromAnyState(BYTE byIndex, BYTE byValue);
void ExpOr(BYTE byIndex, BYTE byValue);
void ExpAnd(BYTE byIndex, BYTE byValue);
BYTE ExpRead(BYTE byIndex);

// The global side of the port radio buttons: the next transaction goes to the new port.
// Nothing is sent to either port; the fast link forgets every latch.
void SelectLpt1();
void SelectLpt2();

// The fast link on or off (off at start); either way every latch is forgotten.
void SetFastLink(bool bFast);
// The fast link forgets every latch, so that the next write to each port goes out: what
// every chip operation, the power-on sequence and the idle write start with, as the board
// may have been reset, swapped or never written since.
void ForgetExpanderLatches();
