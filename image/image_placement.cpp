#include "image/image_placement.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/text_format.h"

namespace {

constexpr std::int64_t LAST_ADDRESS = 0xFFFFFFFF;

}  // namespace

bool PlaceHeldBytes(const CHeldBytes& bytes, const ImagePlacement& placement, CHeldBytes& placed) {
    placed = CHeldBytes();
    if (bytes.IsEmpty()) {
        return true;
    }
    if (bytes.Lowest() + placement.llOffset < 0 ||
        bytes.Highest() + placement.llOffset > LAST_ADDRESS) {
        return false;
    }
    const std::uint64_t ullWays = placement.uSplitWays;
    std::vector<BYTE> lane;
    for (const CHeldBytes::Run& run : bytes.Runs()) {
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
    const std::uint64_t ullMagnitude =
        llOffset < 0 ? -static_cast<std::uint64_t>(llOffset) : static_cast<std::uint64_t>(llOffset);
    return FormatText("%s0x%llx", llOffset < 0 ? "-" : "",
                      static_cast<unsigned long long>(ullMagnitude));
}

bool ParseOffset(const std::string& strText, std::int64_t& llOffset) {
    std::size_t nAt = 0;
    const bool bNegative = !strText.empty() && strText[0] == '-';
    if (!strText.empty() && (strText[0] == '-' || strText[0] == '+')) {
        nAt = 1;
    }
    int nBase = 10;
    if (strText.compare(nAt, 2, "0x") == 0 || strText.compare(nAt, 2, "0X") == 0) {
        nBase = 16;
        nAt += 2;
    }
    // strtoull would take blanks and a second sign; only digits may follow.
    if (nAt >= strText.size() || !std::isxdigit(static_cast<unsigned char>(strText[nAt])) ||
        (nBase == 10 && !std::isdigit(static_cast<unsigned char>(strText[nAt])))) {
        return false;
    }
    char* pszEnd = nullptr;
    errno = 0;
    const unsigned long long ullValue = std::strtoull(strText.c_str() + nAt, &pszEnd, nBase);
    if (*pszEnd != '\0' || errno != 0 || ullValue > static_cast<std::uint64_t>(LAST_ADDRESS)) {
        return false;
    }
    llOffset =
        bNegative ? -static_cast<std::int64_t>(ullValue) : static_cast<std::int64_t>(ullValue);
    return true;
}
