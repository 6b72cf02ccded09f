#include "cli/cli_write.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "cli/chip_results.h"
#include "image/image_buffer.h"
#include "operations/chip_scan.h"
#include "operations/program_eprom.h"
#include "platform/console_io.h"
#include "platform/stop_request.h"
#include "platform/text_format.h"

namespace {

enum class ChipOutcome { Programmed, NeedsErasing, Failed, Stopped };

struct ChipResult {
    ChipOutcome outcome;
    int nCode;
    // What the series' line for the chip says after its number.
    std::string strText;
};

const ChipResult STOPPED = {ChipOutcome::Stopped, EXIT_REFUSED, "stopped"};

// A phase that did not run to its end: stopped, or refused before it touched the chip.
ChipResult ResultOf(OperationOutcome outcome) {
    return outcome == OperationOutcome::Stopped
               ? STOPPED
               : ChipResult{ChipOutcome::Failed, ExitCodeOf(outcome), "refused"};
}

// "24768 bytes to program, 8000 already hold their value, 0 need erasing": what the check
// found of each byte the image holds.
std::string CheckText(const ChipScan& scan) {
    const DWORD dwHolding = scan.dwBytes - scan.dwDifferent;
    return FormatText("%s to program, %lu already %s, %lu %s",
                      CountText(scan.dwDifferent - scan.dwUnprogrammable, "byte").c_str(),
                      static_cast<unsigned long>(dwHolding),
                      dwHolding == 1 ? "holds its value" : "hold their value",
                      static_cast<unsigned long>(scan.dwUnprogrammable),
                      scan.dwUnprogrammable == 1 ? "needs erasing" : "need erasing");
}

// Before the first pulse: can every cell still become what the image needs? A cell can
// only lose bits to a pulse, so a 0 bit where the image has a 1 needs UV light first.
// Nothing when the chip can take the image; needingPulse then holds the addresses to pulse.
std::optional<ChipResult> CheckChipTakesImage(CCliHost& host, const CAddressSet& held,
                                              CAddressSet& needingPulse) {
    host.SetPhase("check");
    ChipScan scan;
    scan.pAddresses = &held;
    const OperationOutcome outcome = ScanChip(host, scan);
    if (outcome != OperationOutcome::Succeeded) {
        return ResultOf(outcome);
    }
    if (!scan.firstUnprogrammable) {
        host.PrintLine("check: " + CheckText(scan));
        needingPulse = std::move(scan.needingPulse);
        return std::nullopt;
    }
    // The refusal with its details and its count, in one message on one stream.
    const ByteDifference& first = *scan.firstUnprogrammable;
    ReportChipFailure(
        host, FormatText("not programmable at adr:%lx\nchip: %x\timage: %x\n%s a 0 bit where the "
                         "image needs a 1: the chip needs erasing (--force programs anyway)\n"
                         "check-error: %s",
                         static_cast<unsigned long>(first.dwAddress), first.byChip, first.byImage,
                         (CountText(scan.dwUnprogrammable, "byte") +
                          (scan.dwUnprogrammable == 1 ? " holds" : " hold"))
                             .c_str(),
                         CheckText(scan).c_str()));
    return ChipResult{ChipOutcome::NeedsErasing, EXIT_CHIP_FAILED, "refused (needs erasing)"};
}

// The pulses, at the addresses of pulses only. Nothing when every byte verified.
std::optional<ChipResult> ProgramChip(const CliOptions& options, CCliHost& host,
                                      const CAddressSet& pulses) {
    host.SetPhase("write");
    ProgramRecord record;
    const OperationOutcome outcome =
        ProgramEprom(host, {&pulses, options.byMaxPulses, options.wPulseDelay}, &record);
    if (outcome == OperationOutcome::Succeeded) {
        return std::nullopt;
    }
    if (outcome != OperationOutcome::ChipFailed) {
        return ResultOf(outcome);
    }
    const auto ulAddress = static_cast<unsigned long>(g_dwAddress);
    if (options.byMaxPulses != 0) {
        ReportDetail(host, FormatText("the byte at %lx did not verify after %s (--max-pulses=%u)",
                                      ulAddress, CountText(record.nPulsesAtStop, "pulse").c_str(),
                                      static_cast<unsigned>(options.byMaxPulses)));
    }
    // A pulse that left every line high where the image has a 0 bit: most likely nothing
    // answers at all.
    if (record.byFirstRead == 0xFF && record.byFirstImage != 0xFF) {
        ReportNothingAnswers(host);
    }
    return ChipResult{ChipOutcome::Failed, EXIT_CHIP_FAILED,
                      FormatText("failed (write-error at adr:%lx)", ulAddress)};
}

// One chip: the check (unless --force), the pulses, and the final verify of every byte the
// image holds when asked for (a pulse can disturb a neighbour that had verified).
ChipResult WriteChip(const CliOptions& options, CCliHost& host, const CAddressSet& held) {
    // With --force every byte held gets its pulses, 0xFF included, as the desktop program
    // gives them.
    CAddressSet pulses = held;
    if (!options.bForce && !IsImageEmpty()) {
        if (std::optional<ChipResult> refused = CheckChipTakesImage(host, held, pulses)) {
            return *refused;
        }
    }
    if (IsOperationStopRequested()) {
        return STOPPED;
    }
    if (std::optional<ChipResult> failed = ProgramChip(options, host, pulses)) {
        return *failed;
    }
    if (options.bVerify || options.bRepeat) {
        if (IsOperationStopRequested()) {
            return STOPPED;
        }
        host.SetPhase("verify");
        DWORD dwDifferent = 0;
        const int nCode = ScanAndList(options, host, "verify", &held, &dwDifferent);
        if (nCode == EXIT_CHIP_FAILED) {
            return {ChipOutcome::Failed, nCode,
                    "failed (verify-error: " + CountText(dwDifferent, "difference") + ")"};
        }
        if (nCode != EXIT_SUCCEEDED) {
            return IsOperationStopRequested() ? STOPPED
                                              : ChipResult{ChipOutcome::Failed, nCode, "refused"};
        }
    }
    return {ChipOutcome::Programmed, EXIT_SUCCEEDED, "programmed and verified"};
}

// "q", in any case and with blanks or a carriage return around it, ends the series.
bool EndsSeries(const std::string& strAnswer) {
    const std::size_t nFirst = strAnswer.find_first_not_of(" \t\r");
    const std::size_t nLast = strAnswer.find_last_not_of(" \t\r");
    return nFirst != std::string::npos && nFirst == nLast &&
           (strAnswer[nFirst] == 'q' || strAnswer[nFirst] == 'Q');
}

// Waits for the next chip: false when the user ends the series, input ends or a stop
// signal came.
bool NextChipWanted(CCliHost& host) {
    host.Prompt("insert the next chip, then Enter (q and Enter ends)");
    std::string strAnswer;
    switch (ReadAnswerLine(strAnswer, IsOperationStopRequested)) {
        case AnswerRead::Line:
            return !EndsSeries(strAnswer);
        case AnswerRead::Failed:
            ReportDetail(host, FormatText("cannot read standard input: %s", std::strerror(errno)));
            return false;
        default:
            return false;
    }
}

// "5 chips: 4 programmed, 1 refused (needs erasing)": the kinds that happened, programmed
// always.
std::string SummaryText(unsigned nChips, const unsigned (&counts)[4]) {
    std::string strText = FormatText("%s: %u programmed", CountText(nChips, "chip").c_str(),
                                     counts[static_cast<int>(ChipOutcome::Programmed)]);
    const struct {
        ChipOutcome outcome;
        const char* pszName;
    } kinds[] = {{ChipOutcome::NeedsErasing, "refused (needs erasing)"},
                 {ChipOutcome::Failed, "failed"},
                 {ChipOutcome::Stopped, "stopped"}};
    for (const auto& kind : kinds) {
        if (const unsigned nCount = counts[static_cast<int>(kind.outcome)]; nCount != 0) {
            strText += FormatText(", %u %s", nCount, kind.pszName);
        }
    }
    return strText;
}

int RunSeries(const CliOptions& options, CCliHost& host, const CAddressSet& held,
              const NextChipHook& nextChip) {
    unsigned counts[4] = {};
    unsigned nChips = 0;
    int nCode = EXIT_SUCCEEDED;
    for (;;) {
        if (nChips > 0 && nextChip) {
            nextChip();
        }
        const ChipResult result = WriteChip(options, host, held);
        ++counts[static_cast<int>(result.outcome)];
        host.PrintLine(FormatText("chip %u: %s", ++nChips, result.strText.c_str()));
        nCode = std::max(nCode, result.nCode);
        // A refusal before the chip was touched would refuse every chip after it.
        if (result.outcome == ChipOutcome::Stopped || result.nCode == EXIT_REFUSED ||
            !NextChipWanted(host)) {
            break;
        }
    }
    host.PrintLine(SummaryText(nChips, counts));
    return nCode;
}

}  // namespace

int RunWrite(const CliOptions& options, CCliHost& host, const CAddressSet& held,
             const NextChipHook& nextChip) {
    if (options.bRepeat) {
        return RunSeries(options, host, held, nextChip);
    }
    return WriteChip(options, host, held).nCode;
}
