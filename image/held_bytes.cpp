/*
 * Keeps the held bytes as runs in address order with a gap between any two. Put is the only method
 * that changes them: it appends a new run, extends the last run, or merges every run it overlaps
 * or touches into one. Before merging, it checks that the bytes they share are equal. The queries
 * only read the runs: Lowest and Highest use the two end runs, IsHeld searches the run starts, and
 * CopyOut fills with the gap byte and then copies each run's part in range.
 */
#include "image/held_bytes.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::uint64_t LAST_ADDRESS = 0xFFFFFFFFu;

}  // namespace

CHeldBytes::PutOutcome CHeldBytes::Put(std::uint64_t ullAddress, std::span<const BYTE> data,
                                       DWORD& dwClash) {
    if (data.empty()) {
        return PutOutcome::Put;
    }
    // The subtraction compares against the room left, so no sum can wrap. Example: at 0xFFFFFFFF
    // one byte fits (0 > 0 is false), but two bytes give BeyondAddressSpace (1 > 0).
    if (ullAddress > LAST_ADDRESS || data.size() - 1 > LAST_ADDRESS - ullAddress) {
        return PutOutcome::BeyondAddressSpace;
    }
    const auto dwFirst = static_cast<DWORD>(ullAddress);
    const auto dwLast = static_cast<DWORD>(ullAddress + data.size() - 1);
    // Records mostly come in address order: they start a run after the last one or extend it.
    if (m_runs.empty() || dwFirst > std::uint64_t{m_runs.back().Last()} + 1) {
        m_runs.push_back({dwFirst, std::vector<BYTE>(data.begin(), data.end())});
        return PutOutcome::Put;
    }
    if (dwFirst == std::uint64_t{m_runs.back().Last()} + 1) {
        m_runs.back().bytes.insert(m_runs.back().bytes.end(), data.begin(), data.end());
        return PutOutcome::Put;
    }
    // The runs that overlap or touch the new bytes become one run with them.
    const auto itBegin = std::find_if(m_runs.begin(), m_runs.end(), [&](const Run& run) {
        return std::uint64_t{run.Last()} + 1 >= dwFirst;
    });
    const auto itEnd = std::find_if(itBegin, m_runs.end(), [&](const Run& run) {
        return run.dwFirst > std::uint64_t{dwLast} + 1;
    });
    // Every byte is checked before anything changes, so a clash leaves the runs as they were. A
    // run that only touches the new bytes has dwFrom above dwTo, so it is not checked at all.
    for (auto it = itBegin; it != itEnd; ++it) {
        const DWORD dwFrom = std::max(dwFirst, it->dwFirst);
        const DWORD dwTo = std::min(dwLast, it->Last());
        for (std::uint64_t ullAt = dwFrom; ullAt <= dwTo; ++ullAt) {
            if (it->bytes[ullAt - it->dwFirst] != data[ullAt - dwFirst]) {
                dwClash = static_cast<DWORD>(ullAt);
                return PutOutcome::Clash;
            }
        }
    }
    // An empty range means the bytes fall inside a gap; inserting at itBegin keeps the address
    // order.
    if (itBegin == itEnd) {
        m_runs.insert(itBegin, {dwFirst, std::vector<BYTE>(data.begin(), data.end())});
        return PutOutcome::Put;
    }
    Run merged;
    merged.dwFirst = std::min(dwFirst, itBegin->dwFirst);
    merged.bytes.resize(std::max(dwLast, std::prev(itEnd)->Last()) - merged.dwFirst + 1);
    for (auto it = itBegin; it != itEnd; ++it) {
        std::copy(it->bytes.begin(), it->bytes.end(),
                  merged.bytes.begin() + (it->dwFirst - merged.dwFirst));
    }
    // The new data overwrites only bytes already checked equal, so the copy order makes no
    // difference.
    std::copy(data.begin(), data.end(), merged.bytes.begin() + (dwFirst - merged.dwFirst));
    // erase returns the place the old runs held, so the merged run lands in order.
    const auto itMerged = m_runs.erase(itBegin, itEnd);
    m_runs.insert(itMerged, std::move(merged));
    return PutOutcome::Put;
}

DWORD CHeldBytes::Lowest() const {
    return m_runs.empty() ? 0 : m_runs.front().dwFirst;
}

DWORD CHeldBytes::Highest() const {
    return m_runs.empty() ? 0 : m_runs.back().Last();
}

std::size_t CHeldBytes::ByteCount() const {
    std::size_t nBytes = 0;
    for (const Run& run : m_runs) {
        nBytes += run.bytes.size();
    }
    return nBytes;
}

bool CHeldBytes::IsHeld(DWORD dwAddress) const {
    const auto itAfter =
        std::upper_bound(m_runs.begin(), m_runs.end(), dwAddress,
                         [](DWORD dwValue, const Run& run) { return dwValue < run.dwFirst; });
    // upper_bound finds the first run starting above the address, so the run before it is the only
    // one that can hold the address.
    return itAfter != m_runs.begin() && std::prev(itAfter)->Last() >= dwAddress;
}

void CHeldBytes::CopyOut(DWORD dwFirst, std::span<BYTE> out, BYTE byGap) const {
    std::fill(out.begin(), out.end(), byGap);
    const std::uint64_t ullEnd = std::uint64_t{dwFirst} + out.size();
    for (const Run& run : m_runs) {
        const std::uint64_t ullFrom = std::max<std::uint64_t>(dwFirst, run.dwFirst);
        // The end is exclusive and held in 64 bits, so dwFirst + out.size() cannot wrap.
        const std::uint64_t ullTo = std::min<std::uint64_t>(ullEnd, std::uint64_t{run.Last()} + 1);
        if (ullFrom < ullTo) {
            std::copy(run.bytes.begin() + static_cast<long>(ullFrom - run.dwFirst),
                      run.bytes.begin() + static_cast<long>(ullTo - run.dwFirst),
                      out.begin() + static_cast<long>(ullFrom - dwFirst));
        }
    }
}
