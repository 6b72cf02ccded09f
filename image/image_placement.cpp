/*
 * Shifts held bytes by an offset and, for a split, keeps only one lane, at addresses divided by
 * the number of ways. It also prints and parses signed offsets.
 */
#include "image/image_placement.h"

#include <string_view>

#include "platform/text_format.h"

namespace {

constexpr std::int64_t LAST_ADDRESS = 0xFFFFFFFF;

}  // namespace

bool PlaceHeldBytes(const CHeldBytes& bytes, const ImagePlacement& placement, CHeldBytes& placed) {
    placed = CHeldBytes();
    if (bytes.IsEmpty()) {
        return true;
    }
    // Checked in signed 64 bits: lowest 0x100 with offset -0x200 gives -0x100, so the call fails
    // and placed stays empty.
    if (bytes.Lowest() + placement.llOffset < 0 ||
        bytes.Highest() + placement.llOffset > LAST_ADDRESS) {
        return false;
    }
    const std::uint64_t ullWays = placement.uSplitWays;
    std::vector<BYTE> lane;
    for (const CHeldBytes::Run& run : bytes.Runs()) {
        // Example with 2 ways, lane 1 and ullFirst 0x1001: skip is (1+2-1)%2 = 0, so bytes at
        // 0x1001, 0x1003 and so on go to 0x800 onwards; lane 0 skips one byte and starts at
        // 0x1002/2 = 0x801.
        const auto ullFirst = static_cast<std::uint64_t>(run.dwFirst + placement.llOffset);
        // The run's first byte of the lane, then every ullWays-th byte after it.
        const std::uint64_t ullSkip =
            (placement.uSplitLane + ullWays - ullFirst % ullWays) % ullWays;
        lane.clear();
        for (std::uint64_t i = ullSkip; i < run.bytes.size(); i += ullWays) {
            lane.push_back(run.bytes[i]);
        }
        // Distinct addresses stay distinct and inside 32 bits: nothing can clash here.
        DWORD dwUnused = 0;
        placed.Put((ullFirst + ullSkip) / ullWays, lane, dwUnused);
    }
    return true;
}

std::string OffsetText(std::int64_t llOffset) {
    // Negating in unsigned keeps the magnitude of the most negative value from overflowing.
    const std::uint64_t ullMagnitude =
        llOffset < 0 ? -static_cast<std::uint64_t>(llOffset) : static_cast<std::uint64_t>(llOffset);
    return FormatText("%s0x%llx", llOffset < 0 ? "-" : "",
                      static_cast<unsigned long long>(ullMagnitude));
}

bool ParseOffset(const std::string& strText, std::int64_t& llOffset) {
    std::string_view strDigits = strText;
    const bool bNegative = strDigits.starts_with('-');
    if (bNegative || strDigits.starts_with('+')) {
        strDigits.remove_prefix(1);
    }
    std::uint64_t ullMagnitude = 0;
    // The magnitude is capped at 0xFFFFFFFF, so its negation always fits in int64.
    if (!ParseNumberText(strDigits, true, LAST_ADDRESS, ullMagnitude)) {
        return false;
    }
    llOffset = bNegative ? -static_cast<std::int64_t>(ullMagnitude)
                         : static_cast<std::int64_t>(ullMagnitude);
    return true;
}
