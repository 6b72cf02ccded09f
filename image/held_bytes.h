#pragma once

// The bytes an image file holds, each at its address: all of a raw file's bytes from 0 on,
// only the records' bytes of an Intel HEX or S-record file. Addresses are 32 bits wide, as
// both record formats allow, and the bytes are kept as runs of consecutive addresses, so
// memory follows the bytes held, not the addresses they span (a ROM at 0xC8000 costs its
// 8 KiB, not 800). The readers fill it, placement moves it, and the image buffer is filled
// from it with the gaps erased.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/win_types.h"

// Where held bytes lie, without the bytes: how many, the lowest and the highest address
// (all 0 when none are held).
struct HeldExtent {
    std::size_t nBytes = 0;
    DWORD dwLowest = 0;
    DWORD dwHighest = 0;

    bool operator==(const HeldExtent&) const = default;
};

class CHeldBytes {
  public:
    // Bytes at consecutive addresses from dwFirst on; never empty.
    struct Run {
        DWORD dwFirst = 0;
        std::vector<BYTE> bytes;

        DWORD Last() const { return dwFirst + static_cast<DWORD>(bytes.size() - 1); }
        bool operator==(const Run&) const = default;
    };

    enum class PutOutcome {
        Put,
        // An address already held has a different byte (the same byte twice is accepted).
        Clash,
        // The data would run past address 0xFFFFFFFF.
        BeyondAddressSpace,
    };

    // Puts data at ullAddress on, all of it or, when the outcome is not Put, none of it;
    // dwClash is the first address whose byte differs.
    PutOutcome Put(std::uint64_t ullAddress, std::span<const BYTE> data, DWORD& dwClash);

    bool IsEmpty() const { return m_runs.empty(); }
    // The lowest and the highest address held; 0 when nothing is held.
    DWORD Lowest() const;
    DWORD Highest() const;
    // How many bytes are held (not how many addresses they span).
    std::size_t ByteCount() const;
    HeldExtent Extent() const { return {ByteCount(), Lowest(), Highest()}; }
    bool IsHeld(DWORD dwAddress) const;
    // In address order, neither overlapping nor touching: two runs have a gap between them.
    const std::vector<Run>& Runs() const { return m_runs; }

    // Addresses dwFirst to dwFirst + out.size() - 1 into out: the bytes held, byGap where
    // none is.
    void CopyOut(DWORD dwFirst, std::span<BYTE> out, BYTE byGap) const;

    bool operator==(const CHeldBytes&) const = default;

  private:
    std::vector<Run> m_runs;
};
