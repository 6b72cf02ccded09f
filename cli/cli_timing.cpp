#include "cli/cli_timing.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "cli/chip_results.h"
#include "hardware/socket.h"
#include "platform/text_format.h"

namespace {

// PulseDelay(n) makes 2n reads of the control register.
constexpr WORD MEASURING_DELAY = 5000;
constexpr unsigned long MEASURED_READS = 2UL * MEASURING_DELAY;
constexpr double PULSE_SECONDS = 100e-6;

// "LPT1's control register (0x37a)", or the simulated board's.
std::string RegisterText(const CliOptions& options) {
    if (options.portOptions.bSimulate) {
        return "the simulated board's control register";
    }
    const WORD wPhysical =
        options.bLpt2 ? options.portOptions.wLpt2Physical : options.portOptions.wLpt1Physical;
    return FormatText("%s's control register (0x%x)", options.bLpt2 ? "LPT2" : "LPT1",
                      static_cast<unsigned>(wPhysical + 2));
}

}  // namespace

int RunTiming(const CliOptions& options, CCliHost& host) {
    const auto started = std::chrono::steady_clock::now();
    PulseDelay(MEASURING_DELAY);
    const double dSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double dPerAccess = dSeconds / MEASURED_READS;
    host.PrintLine(FormatText("timing: %lu reads of %s: %.2f ms, %.3f µs each", MEASURED_READS,
                              RegisterText(options).c_str(), dSeconds * 1e3, dPerAccess * 1e6));
    if (options.portOptions.bSimulate) {
        host.PrintLine("timing: this measures the host, not a port (a port takes about 1 µs)");
    }
    // The accesses across which the pulse holds besides the 2N delay reads.
    const DWORD dwAround = PulseAccesses(options.wType, 0);
    // The least N whose pulse, 2N + dwAround accesses, lasts 100 µs.
    const double dDelay =
        dPerAccess > 0 ? std::ceil((PULSE_SECONDS / dPerAccess - dwAround) / 2) : MAX_PULSE_DELAY;
    const auto ulDelay =
        static_cast<unsigned long>(std::clamp(dDelay, 1.0, static_cast<double>(MAX_PULSE_DELAY)));
    const unsigned long ulAccesses = PulseAccesses(options.wType, static_cast<WORD>(ulDelay));
    // What that pulse lasts: more than 100 µs where N = 1 is already longer, less where even
    // the longest delay is short of it.
    const double dMicroseconds = static_cast<double>(ulAccesses) * dPerAccess * 1e6;
    host.PrintLine(
        FormatText("timing: --pulse-delay=%lu%s makes a pulse of %.1f µs (%s: 2N + %u = "
                   "%lu accesses)",
                   ulDelay, dDelay > MAX_PULSE_DELAY ? ", the most," : "", dMicroseconds,
                   ChipTypeName(options.wType), static_cast<unsigned>(dwAround), ulAccesses));
    return EXIT_SUCCEEDED;
}
