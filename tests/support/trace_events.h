#pragma once

// A port trace ("W 378 05", "R 37A CE", one access a line) read back as what the board
// saw: the expander transactions with their socket index and value, and the reads of the
// control register between transactions, which are the program pulse's delay. A walk over
// the events follows the address and the control nibble, so that a test can say where the
// chip was read or pulsed.

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "hardware/socket.h"
#include "platform/win_types.h"

struct TraceEvent {
    enum Kind { Write, Or, And, Read, DelayRead } kind;
    BYTE byIndex = 0;  // the socket index of a transaction
    BYTE byValue = 0;  // the value written, or the nibble read
};

inline std::vector<TraceEvent> DecodeTrace(const std::string& strTrace, DWORD dwBase = 0x378) {
    std::vector<TraceEvent> events;
    BYTE byData = 7;
    BYTE byControl = 0;
    BYTE byInstruction = 0;
    BYTE byRead = 0;
    bool bStrobed = false;
    std::istringstream lines(strTrace);
    for (std::string strLine; std::getline(lines, strLine);) {
        char cKind = 0;
        unsigned uPort = 0;
        unsigned uValue = 0;
        if (std::sscanf(strLine.c_str(), "%c %x %x", &cKind, &uPort, &uValue) != 3) {
            continue;
        }
        const auto byValue = static_cast<BYTE>(uValue);
        if (uPort == dwBase + 2) {
            if (cKind == 'W') {
                byControl = byValue;
            } else if (byData == 7) {
                events.push_back({TraceEvent::DelayRead});
            } else {
                byRead = static_cast<BYTE>((byValue ^ 0x0B) & 0x0F);
            }
            continue;
        }
        if (uPort != dwBase || cKind != 'W') {
            continue;
        }
        const bool bExpanderB = byValue == 2 || byValue == 3;
        if (byValue == 2 || byValue == 4) {
            // PROG falls: the instruction on the bus is latched.
            byInstruction = static_cast<BYTE>(byControl ^ 0x0B);
            bStrobed = true;
        } else if ((byValue == 3 || byValue == 5) && bStrobed) {
            // PROG rises: the transaction is done.
            const auto byIndex = static_cast<BYTE>((bExpanderB ? 4 : 0) | (byInstruction & 3));
            static constexpr TraceEvent::Kind KINDS[] = {TraceEvent::Read, TraceEvent::Write,
                                                         TraceEvent::Or, TraceEvent::And};
            const TraceEvent::Kind kind = KINDS[(byInstruction >> 2) & 3];
            events.push_back(
                {kind, byIndex,
                 kind == TraceEvent::Read ? byRead : static_cast<BYTE>((byControl ^ 0x0B) & 0x0F)});
            bStrobed = false;
        } else if (byValue == 7) {
            bStrobed = false;
        }
        byData = byValue;
    }
    return events;
}

// Where a 27C256 or 27C512 was touched: every address an operation set, those set while the
// programming voltage was on (from CTRL_PROG_SETUP to CTRL_IDLE), every pulse, and the delay reads
// inside each pulse.
struct SocketAccesses {
    std::vector<DWORD> addressesSet;
    std::vector<DWORD> addressesSetProgramming;
    std::vector<DWORD> pulses;
    std::vector<unsigned> delayReadsPerPulse;
};

inline SocketAccesses SocketAccessesOf(const std::vector<TraceEvent>& events) {
    SocketAccesses accesses;
    // Between operations the control nibble is idle; what is set then (the power-on
    // sequence) touches no chip.
    BYTE abyLatch[8] = {0, 0, 0, 0, 0, 0, CTRL_IDLE, 0};
    bool bProgramming = false;
    bool bInPulse = false;
    for (const TraceEvent& event : events) {
        if (event.kind == TraceEvent::DelayRead) {
            if (bInPulse) {
                ++accesses.delayReadsPerPulse.back();
            }
            continue;
        }
        if (event.kind != TraceEvent::Write) {
            continue;
        }
        abyLatch[event.byIndex] = event.byValue;
        const DWORD dwAddress = abyLatch[NIB_ADDR_0] | abyLatch[NIB_ADDR_1] << 4 |
                                abyLatch[NIB_ADDR_2] << 8 | abyLatch[NIB_ADDR_3] << 12;
        if (event.byIndex == NIB_CONTROL) {
            bProgramming =
                event.byValue != CTRL_IDLE && (bProgramming || event.byValue == CTRL_PROG_SETUP);
            bInPulse = event.byValue == CTRL_PULSE;
            if (bInPulse) {
                accesses.pulses.push_back(dwAddress);
                accesses.delayReadsPerPulse.push_back(0);
            }
        } else if (event.byIndex == NIB_ADDR_3 && abyLatch[NIB_CONTROL] != CTRL_IDLE) {
            accesses.addressesSet.push_back(dwAddress);
            if (bProgramming) {
                accesses.addressesSetProgramming.push_back(dwAddress);
            }
        }
    }
    return accesses;
}
