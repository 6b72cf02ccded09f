#include "cli/cli_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "image/image_buffer.h"
#include "image/image_checksum.h"
#include "image/image_file.h"
#include "operations/chip_scan.h"
#include "operations/compare_eprom.h"
#include "operations/program_eprom.h"
#include "operations/read_eprom.h"
#include "platform/stop_request.h"
#include "platform/text_format.h"

namespace {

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

ImageFileOptions FileOptions(const CliOptions& options) {
    return {options.format, true};
}

// How the console's own texts name the image file.
std::string FileName(const CliOptions& options) {
    const std::string& strFile = options.files.front();
    if (strFile != "-") {
        return strFile;
    }
    return options.command == CliCommand::Read ? "standard output" : "standard input";
}

// A text of the console's own, after the fixed texts of a failure; none when empty.
void ReportDetail(CCliHost& host, const std::string& strText) {
    if (!strText.empty()) {
        host.MessageBox("morvex-cli: " + strText);
    }
}

std::string CountText(DWORD dwCount, const char* pszThing) {
    return FormatText("%lu %s%s", static_cast<unsigned long>(dwCount), pszThing,
                      dwCount == 1 ? "" : "s");
}

// The checksums of the image, bytes 0 to g_dwLastOffset.
int PrintChecksums(CCliHost& host) {
    const CImageLock image;
    if (image.Bytes() == nullptr) {
        ReportDetail(host, "the image buffer cannot be locked for its checksums");
        return EXIT_REFUSED;
    }
    host.PrintLine(ChecksumText(std::span(image.Bytes(), g_dwLastOffset + 1)));
    return EXIT_SUCCEEDED;
}

// One line per listed difference, then the status with the count: "compare-error: 3
// differences", or with ", the first 64 listed" when there were more.
void PrintDifferences(CCliHost& host, const ChipScan& scan, const char* pszStatus) {
    for (const ByteDifference& difference : scan.differences) {
        host.PrintLine(FormatText("adr:%lx\tchip: %x\timage: %x",
                                  static_cast<unsigned long>(difference.dwAddress),
                                  difference.byChip, difference.byImage));
    }
    std::string strStatus =
        std::string(pszStatus) + ": " + CountText(scan.dwDifferent, "difference");
    if (scan.differences.size() < scan.dwDifferent) {
        strStatus += scan.differences.empty()
                         ? std::string(", none listed")
                         : FormatText(", the first %zu listed", scan.differences.size());
    }
    host.PrintLine(strStatus);
}

// "-" on a terminal would wait for an image typed in, which nobody can type: an image
// comes through a pipe or a file.
bool IsTypedIn(const std::string& strFile, std::string& strError) {
    if (strFile != "-" || ::isatty(STDIN_FILENO) == 0) {
        return false;
    }
    strError = "standard input is a terminal: give the image through a pipe or as a file";
    return true;
}

int LoadImage(const CliOptions& options, CCliHost& host) {
    std::string strError;
    if (IsTypedIn(options.files.front(), strError)) {
        ReportDetail(host, strError);
        return EXIT_REFUSED;
    }
    if (LoadImageFileAs(options.files.front(), FileOptions(options), host, &host, strError) !=
        ImageOpenResult::Loaded) {
        ReportDetail(host, strError);
        return EXIT_REFUSED;
    }
    return EXIT_SUCCEEDED;
}

// Before the first pulse: can every cell still become what the image needs? A cell can
// only lose bits to a pulse, so a 0 bit where the image has a 1 needs UV light first.
int CheckChipTakesImage(CCliHost& host) {
    ChipScan scan;
    const OperationOutcome outcome = ScanChip(host, scan);
    if (outcome != OperationOutcome::Succeeded) {
        return ExitCodeOf(outcome);
    }
    const std::string strHeld =
        FormatText("%lu of %lu bytes already hold their value",
                   static_cast<unsigned long>(scan.dwBytes - scan.dwDifferent),
                   static_cast<unsigned long>(scan.dwBytes));
    if (!scan.firstUnprogrammable) {
        host.PrintLine("check: " + strHeld);
        return EXIT_SUCCEEDED;
    }
    const ByteDifference& first = *scan.firstUnprogrammable;
    ReportChipFailure(
        host, FormatText("not programmable at adr:%lx\nchip: %x\timage: %x\n%s a 0 bit where the "
                         "image needs a 1: the chip needs erasing (--force programs anyway)",
                         static_cast<unsigned long>(first.dwAddress), first.byChip, first.byImage,
                         (CountText(scan.dwUnprogrammable, "byte") +
                          (scan.dwUnprogrammable == 1 ? " holds" : " hold"))
                             .c_str()));
    host.PrintLine("check-error: " + strHeld);
    return EXIT_CHIP_FAILED;
}

int RunWrite(const CliOptions& options, CCliHost& host) {
    if (!IsImageEmpty() && !options.bForce) {
        const DWORD dwDeviceBytes = DeviceLastAddress(g_wType) + 1;
        if (g_dwLastOffset >= dwDeviceBytes) {
            ReportDetail(
                host, FormatText("%s holds %lu bytes, more than the %lu of a %s; "
                                 "--force programs it anyway",
                                 FileName(options).c_str(),
                                 static_cast<unsigned long>(g_dwLastOffset + 1),
                                 static_cast<unsigned long>(dwDeviceBytes), ChipTypeName(g_wType)));
            return EXIT_REFUSED;
        }
        if (const int nCode = CheckChipTakesImage(host); nCode != EXIT_SUCCEEDED) {
            return nCode;
        }
    }
    return ExitCodeOf(ProgramEprom(host));
}

// Reads the chip over the image's range and lists every difference: compare --all and the
// second read of read --verify. pszName is what the texts call the check: "compare" gives
// "compare: 7fff" when all agree, "compare-error" before the list otherwise.
int ScanAndList(const CliOptions& options, CCliHost& host, const char* pszName) {
    ChipScan scan;
    scan.nMaxListed = options.ulMaxDiffs;
    const OperationOutcome outcome = ScanChip(host, scan);
    if (outcome != OperationOutcome::Succeeded) {
        return ExitCodeOf(outcome);
    }
    if (scan.dwDifferent == 0) {
        host.PrintLine(FormatText("%s: %lx", pszName, static_cast<unsigned long>(g_dwLastOffset)));
        return EXIT_SUCCEEDED;
    }
    host.Beep();
    PrintDifferences(host, scan, (std::string(pszName) + "-error").c_str());
    return EXIT_CHIP_FAILED;
}

int RunCompare(const CliOptions& options, CCliHost& host) {
    const int nCode =
        options.bAll ? ScanAndList(options, host, "compare") : ExitCodeOf(CompareEprom(host, TRUE));
    return nCode == EXIT_SUCCEEDED ? PrintChecksums(host) : nCode;
}

// The second read compares the chip with the first, which the image holds.
int VerifyRead(const CliOptions& options, CCliHost& host) {
    const int nCode = ScanAndList(options, host, "verify");
    if (nCode == EXIT_CHIP_FAILED) {
        ReportDetail(host, FormatText("the second read differs from the first (an unstable chip "
                                      "or a loose socket): %s not saved",
                                      FileName(options).c_str()));
    }
    return nCode;
}

int RunRead(const CliOptions& options, CCliHost& host) {
    int nCode = ExitCodeOf(ReadEprom(host));
    if (nCode == EXIT_SUCCEEDED && options.bVerify && !IsOperationStopRequested()) {
        nCode = VerifyRead(options, host);
    }
    if (nCode != EXIT_SUCCEEDED || IsOperationStopRequested()) {
        return nCode;
    }
    if (const int nSumCode = PrintChecksums(host); nSumCode != EXIT_SUCCEEDED) {
        return nSumCode;
    }
    std::string strError;
    if (!SaveImageFileAs(options.files.front(), FileOptions(options), host, &host, strError)) {
        ReportDetail(host, strError);
        return EXIT_REFUSED;
    }
    return EXIT_SUCCEEDED;
}

}  // namespace

int RunChipCommand(const CliOptions& options, CCliHost& host) {
    // A stop signal that came before the image is opened must not let the open wait for a
    // FIFO's writer; one that came while it was read ends the command before the chip.
    if (IsOperationStopRequested()) {
        return EXIT_REFUSED;
    }
    if (options.command == CliCommand::Write || options.command == CliCommand::Compare) {
        if (const int nCode = LoadImage(options, host); nCode != EXIT_SUCCEEDED) {
            return nCode;
        }
    }
    if (IsOperationStopRequested()) {
        return EXIT_REFUSED;
    }
    switch (options.command) {
        case CliCommand::Read:
            return RunRead(options, host);
        case CliCommand::Write:
            return RunWrite(options, host);
        case CliCommand::Compare:
            return RunCompare(options, host);
        default:
            return ExitCodeOf(CompareEprom(host, FALSE));
    }
}

int RunSum(const CliOptions& options, std::FILE* pOut, std::FILE* pErr) {
    int nCode = EXIT_SUCCEEDED;
    for (const std::string& strFile : options.files) {
        std::vector<BYTE> bytes;
        std::string strError;
        if (!IsTypedIn(strFile, strError) &&
            ReadImageFileBytes(strFile, FileOptions(options), bytes, strError)) {
            std::fprintf(pOut, "%s  %s\n", ChecksumText(bytes).c_str(), strFile.c_str());
        } else {
            std::fprintf(pErr, "morvex-cli: %s\n", strError.c_str());
            nCode = EXIT_REFUSED;
        }
    }
    if (std::fflush(pOut) != 0) {
        std::fprintf(pErr, "morvex-cli: cannot write standard output: %s\n", std::strerror(errno));
        return EXIT_REFUSED;
    }
    return nCode;
}

std::string ChecksumText(std::span<const BYTE> bytes) {
    return FormatText("%zu bytes, sum %04x, crc32 %08lx", bytes.size(), ImageByteSum(bytes),
                      static_cast<unsigned long>(ImageCrc32(bytes)));
}
