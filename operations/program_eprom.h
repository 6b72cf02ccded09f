#pragma once

// Program: image bytes 0 to g_dwLastOffset into the chip at the same addresses, each
// verified by the read that ends its program pulse and pulsed again until it verifies.
// The run tolerates 24 failed verifications in all; the 25th stops it. The form's OnWrite
// forwards here.
//
// The console may narrow and shape a run: only the addresses of a set, a budget of pulses
// for each byte instead of the run's, and a longer pulse. Without settings the run is the
// form's, access for access.

#include "operations/operation_frame.h"

struct ProgramSettings {
    // The addresses to program; null: every one from 0 to g_dwLastOffset.
    const CAddressSet* pAddresses = nullptr;
    // Pulses each byte may have, 1 to 25, each followed by its verifying read; 0: the run
    // tolerates 24 failed verifications, wherever they happen.
    BYTE byMaxPulses = 0;
    // What PulseDelay is given inside each pulse, 1 to 32767.
    WORD wPulseDelay = 1;
};

// What a run did, for a front end that tells more than the form's texts.
struct ProgramRecord {
    // The pulses the byte at g_dwAddress had when the run stopped there.
    unsigned nPulsesAtStop = 0;
    // The first verifying read of the run and the image byte it should have shown; both
    // 0xFF until a pulse was given.
    BYTE byFirstRead = 0xFF;
    BYTE byFirstImage = 0xFF;
};

OperationOutcome ProgramEprom(COperationHost& host, const ProgramSettings& settings = {},
                              ProgramRecord* pRecord = nullptr);
