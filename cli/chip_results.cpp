#include "cli/chip_results.h"

#include "operations/chip_scan.h"
#include "platform/text_format.h"

namespace {

// One line per listed difference, then the status with the count: "compare-error: 3
// differences", or with ", the first 64 listed" when there were more.
void PrintDifferences(CCliHost& host, const ChipScan& scan, const std::string& strStatus) {
    for (const ByteDifference& difference : scan.differences) {
        host.PrintLine(FormatText("adr:%lx\tchip: %x\timage: %x",
                                  static_cast<unsigned long>(difference.dwAddress),
                                  difference.byChip, difference.byImage));
    }
    std::string strLine = strStatus + ": " + CountText(scan.dwDifferent, "difference");
    if (scan.differences.size() < scan.dwDifferent) {
        strLine += scan.differences.empty()
                       ? std::string(", none listed")
                       : FormatText(", the first %zu listed", scan.differences.size());
    }
    host.PrintLine(strLine);
}

}  // namespace

int ExitCodeOf(OperationOutcome outcome) {
    switch (outcome) {
        case OperationOutcome::Succeeded:
            return EXIT_SUCCEEDED;
        case OperationOutcome::ChipFailed:
            return EXIT_CHIP_FAILED;
        default:
            return EXIT_REFUSED;
    }
}

void ReportDetail(CCliHost& host, const std::string& strText) {
    if (!strText.empty()) {
        host.ShowMessage("morvex-cli: " + strText);
    }
}

std::string CountText(DWORD dwCount, const char* pszThing) {
    return FormatText("%lu %s%s", static_cast<unsigned long>(dwCount), pszThing,
                      dwCount == 1 ? "" : "s");
}

void ReportNothingAnswers(CCliHost& host) {
    ReportDetail(host,
                 "every byte read ff: an erased chip, or an empty socket, no board on this port "
                 "(--port), or a 27C64/27C128 read as a larger type (--type)");
}

int ScanAndList(const CliOptions& options, CCliHost& host, const char* pszName,
                const CAddressSet* pAddresses, DWORD* pdwDifferent) {
    ChipScan scan;
    scan.nMaxListed = options.ulMaxDiffs;
    scan.pAddresses = pAddresses;
    const OperationOutcome outcome = ScanChip(host, scan);
    if (outcome != OperationOutcome::Succeeded) {
        return ExitCodeOf(outcome);
    }
    if (pdwDifferent != nullptr) {
        *pdwDifferent = scan.dwDifferent;
    }
    if (scan.dwDifferent == 0) {
        host.PrintLine(FormatText("%s: %lx", pszName, static_cast<unsigned long>(g_dwLastOffset)));
        return EXIT_SUCCEEDED;
    }
    host.Beep();
    PrintDifferences(host, scan, std::string(pszName) + "-error");
    return EXIT_CHIP_FAILED;
}
