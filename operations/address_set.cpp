/*
 * Builds the ascending ranges: Span makes one range, OfHeld copies the held runs clipped at
 * dwLast, and Append grows the last range or opens a new one.
 */
#include "operations/address_set.h"

#include <algorithm>

CAddressSet CAddressSet::Span(DWORD dwFirst, DWORD dwLast) {
    CAddressSet set;
    set.m_ranges.push_back({dwFirst, dwLast});
    return set;
}

CAddressSet CAddressSet::OfHeld(const CHeldBytes& held, DWORD dwLast) {
    CAddressSet set;
    for (const CHeldBytes::Run& run : held.Runs()) {
        if (run.dwFirst > dwLast) {
            break;
        }
        set.m_ranges.push_back({run.dwFirst, std::min(run.Last(), dwLast)});
    }
    return set;
}

void CAddressSet::Append(DWORD dwAddress) {
    // Consecutive Appends of 5, 6 and 7 give one range, 5 to 7.
    if (!m_ranges.empty() && m_ranges.back().dwLast + 1 == dwAddress) {
        m_ranges.back().dwLast = dwAddress;
    } else {
        m_ranges.push_back({dwAddress, dwAddress});
    }
}
