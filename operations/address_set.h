#pragma once

// The addresses a chip operation works on, as ranges in ascending order. The desktop
// program's operations walk every address from 0 to their bound; the console's writes and
// compares of a record file walk only the addresses the file gave bytes for, so that its
// gaps stay as the chip has them: no address set, no pulse, no read.

#include <span>
#include <vector>

#include "image/held_bytes.h"
#include "platform/win_types.h"

// Addresses dwFirst to dwLast, both included.
struct AddressRange {
    DWORD dwFirst;
    DWORD dwLast;

    bool operator==(const AddressRange&) const = default;
};

class CAddressSet {
  public:
    // Every address from dwFirst to dwLast.
    static CAddressSet Span(DWORD dwFirst, DWORD dwLast);
    // The addresses of the bytes held, those above dwLast left out.
    static CAddressSet OfHeld(const CHeldBytes& held, DWORD dwLast);

    // Adds an address above every one the set holds.
    void Append(DWORD dwAddress);

    // Apart from each other: two ranges never touch.
    std::span<const AddressRange> Ranges() const { return m_ranges; }
    bool IsEmpty() const { return m_ranges.empty(); }

  private:
    std::vector<AddressRange> m_ranges;
};
