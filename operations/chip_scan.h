#pragma once

// A read of the chip over the image's range that compares every byte and goes on past a
// difference: for a compare that lists every difference, for a second read that checks
// the first, and for the check before programming whether the chip can still take the
// image. It runs in the operation frame with Compare's reads and early checks (the control
// nibble at CTRL_READ, one SetAddress and one ReadDataByte per address), gives no program
// pulse, and shows only its progress: the caller says what it found.

#include <cstddef>
#include <optional>
#include <vector>

#include "operations/operation_frame.h"

struct ByteDifference {
    DWORD dwAddress;
    BYTE byChip;
    BYTE byImage;

    bool operator==(const ByteDifference&) const = default;
};

struct ChipScan {
    // How many differences are kept in differences; the rest are only counted.
    std::size_t nMaxListed = 0;
    // The addresses to read; null: every one from 0 to g_dwLastOffset.
    const CAddressSet* pAddresses = nullptr;

    // The first nMaxListed differences, in address order.
    std::vector<ByteDifference> differences;
    DWORD dwBytes = 0;      // bytes compared
    DWORD dwDifferent = 0;  // of which differ
    // Bytes where the chip holds a 0 bit that the image needs as a 1. An EPROM cell loses
    // its charge only under UV light: no program pulse can set such a bit.
    DWORD dwUnprogrammable = 0;
    std::optional<ByteDifference> firstUnprogrammable;
    // The addresses read that a write must still pulse: all but those whose image byte is
    // 0xFF and whose cell reads erased. A pulse with every data line high programs
    // nothing there; it would only cost the time.
    CAddressSet needingPulse;
};

// Compares the chip with image bytes 0 to g_dwLastOffset, or those of scan.pAddresses. Succeeded
// when every address was read, whatever was found; EarlyCheckFailed (the message box said why) or
// Stopped otherwise.
OperationOutcome ScanChip(COperationHost& host, ChipScan& scan);
