#include "cli/cli_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/image_buffer.h"
#include "image/image_checksum.h"
#include "image/image_file.h"
#include "operations/chip_scan.h"
#include "operations/compare_eprom.h"
#include "operations/program_eprom.h"
#include "operations/read_eprom.h"
#include "operations/stop_request.h"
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
    ImageFileOptions fileOptions;
    fileOptions.format = options.format;
    fileOptions.bDashIsStandardStream = true;
    fileOptions.placement = options.placement;
    fileOptions.dwLastAddress = DeviceLastAddress(options.wType);
    return fileOptions;
}

// How the console names a FILE operand: "-" is standard input.
std::string OperandName(const std::string& strFile) {
    return strFile == "-" ? "standard input" : strFile;
}

// "8192 bytes at e000-ffff", or "0 bytes".
std::string HeldText(const HeldExtent& extent) {
    if (extent.nBytes == 0) {
        return "0 bytes";
    }
    return FormatText("%zu bytes at %lx-%lx", extent.nBytes,
                      static_cast<unsigned long>(extent.dwLowest),
                      static_cast<unsigned long>(extent.dwHighest));
}

// What a load understood, in one line: "fw.hex: Intel HEX, 8192 bytes at e000-ffff", and
// where an offset or a split moved the bytes: ", placed at 0-1fff", ", 4096 of them placed
// at 0-fff".
std::string UnderstoodText(const std::string& strName, const ImageFileContents& contents,
                           const ImagePlacement& placement) {
    std::string strText =
        FormatText("%s: %s, %s", strName.c_str(), ImageFormatName(contents.format),
                   HeldText(contents.fileExtent).c_str());
    const CHeldBytes& placed = contents.placedBytes;
    if (placement.IsIdentity() || placed.IsEmpty()) {
        return strText;
    }
    strText += placement.uSplitWays > 1 ? FormatText(", %zu of them", placed.ByteCount()) : ",";
    return strText + FormatText(" placed at %lx-%lx", static_cast<unsigned long>(placed.Lowest()),
                                static_cast<unsigned long>(placed.Highest()));
}

// Why placed bytes do not reach the chip, and the offset that would put them at 0 when
// they would fit.
std::string OutsideText(const std::string& strName, const ImageFileContents& contents,
                        const ImagePlacement& placement, WORD wType) {
    std::string strText = FormatText("%s: data at %lx-%lx", strName.c_str(),
                                     static_cast<unsigned long>(contents.fileExtent.dwLowest),
                                     static_cast<unsigned long>(contents.fileExtent.dwHighest));
    if (!contents.bPlaced) {
        return strText + FormatText(" would lie outside the addresses 0-ffffffff after --offset=%s",
                                    OffsetText(placement.llOffset).c_str());
    }
    const CHeldBytes& placed = contents.placedBytes;
    if (!placement.IsIdentity()) {
        strText += FormatText(" (placed at %lx-%lx)", static_cast<unsigned long>(placed.Lowest()),
                              static_cast<unsigned long>(placed.Highest()));
    }
    const DWORD dwLastAddress = DeviceLastAddress(wType);
    strText += FormatText(" lies outside the %s (0-%lx)", ChipTypeName(wType),
                          static_cast<unsigned long>(dwLastAddress));
    const DWORD dwSpan = placed.Highest() - placed.Lowest();
    if (dwSpan <= dwLastAddress) {
        // The offset acts before the split: one address less after it is N less before.
        const std::int64_t llToZero =
            placement.llOffset - std::int64_t{placed.Lowest()} * placement.uSplitWays;
        return strText + "; --offset=" + OffsetText(llToZero) + " places it at 0";
    }
    return strText + FormatText("; its %zu bytes span %lu addresses, more than the %lu of a %s",
                                placed.ByteCount(), static_cast<unsigned long>(dwSpan) + 1,
                                static_cast<unsigned long>(dwLastAddress) + 1, ChipTypeName(wType));
}

// How the console's own texts name the image file.
std::string FileName(const CliOptions& options) {
    const std::string& strFile = options.files.front();
    return options.command == CliCommand::Read && strFile == "-" ? "standard output"
                                                                 : OperandName(strFile);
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

// "-" on a terminal would wait for an image typed in, and the stop signals, which restart
// an interrupted read, would not end that wait: an image comes through a pipe or a file.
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
    const std::string strName = FileName(options);
    ImageFileContents contents;
    const ImageOpenResult result = LoadImageFileAs(options.files.front(), FileOptions(options),
                                                   host, nullptr, contents, strError);
    switch (result) {
        case ImageOpenResult::Damaged:
            ReportDetail(host, strName + ": " + strError);
            return EXIT_REFUSED;
        case ImageOpenResult::Loaded:
        case ImageOpenResult::Outside:
            break;
        default:
            ReportDetail(host, strError);
            return EXIT_REFUSED;
    }
    host.PrintLine(UnderstoodText(strName, contents, options.placement));
    for (const std::string& strWarning : contents.warnings) {
        ReportDetail(host, strName + ": " + strWarning);
    }
    if (result == ImageOpenResult::Outside) {
        ReportDetail(host, OutsideText(strName, contents, options.placement, options.wType));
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
                         strHeld.c_str()));
    return EXIT_CHIP_FAILED;
}

int RunWrite(const CliOptions& options, CCliHost& host) {
    if (!IsImageEmpty() && !options.bForce) {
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

// The checksums of one FILE: its placed bytes from the lowest to the highest address, the
// gaps counted as 0xFF as the conversion tools fill them. The line that says what was
// understood goes to pErr, since pOut is the list of checksums.
bool SumFile(const CliOptions& options, const std::string& strFile, std::FILE* pOut,
             std::FILE* pErr, std::string& strError) {
    ImageFileContents contents;
    if (IsTypedIn(strFile, strError) ||
        !ReadImageFile(strFile, FileOptions(options), contents, strError)) {
        return false;
    }
    const std::string strName = OperandName(strFile);
    std::fprintf(pErr, "%s\n", UnderstoodText(strName, contents, options.placement).c_str());
    for (const std::string& strWarning : contents.warnings) {
        std::fprintf(pErr, "morvex-cli: %s: %s\n", strName.c_str(), strWarning.c_str());
    }
    if (!contents.bPlaced) {
        strError = OutsideText(strName, contents, options.placement, options.wType);
        return false;
    }
    const CHeldBytes& placed = contents.placedBytes;
    std::vector<BYTE> bytes;
    if (!placed.IsEmpty()) {
        const std::uint64_t ullSpan = std::uint64_t{placed.Highest()} - placed.Lowest() + 1;
        if (ullSpan > IMAGE_BUFFER_SIZE) {
            strError = FormatText(
                "%s: data at %lx-%lx spans %llu addresses, more than an image "
                "of %lu",
                strName.c_str(), static_cast<unsigned long>(placed.Lowest()),
                static_cast<unsigned long>(placed.Highest()),
                static_cast<unsigned long long>(ullSpan),
                static_cast<unsigned long>(IMAGE_BUFFER_SIZE));
            return false;
        }
        bytes.resize(ullSpan);
        placed.CopyOut(placed.Lowest(), bytes, 0xFF);
    }
    std::fprintf(pOut, "%s  %s\n", ChecksumText(bytes, placed.Lowest()).c_str(), strFile.c_str());
    return true;
}

}  // namespace

int RunChipCommand(const CliOptions& options, CCliHost& host) {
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
        std::string strError;
        if (!SumFile(options, strFile, pOut, pErr, strError)) {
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

std::string ChecksumText(std::span<const BYTE> bytes, DWORD dwFirst) {
    const std::string strCount =
        dwFirst == 0
            ? FormatText("%zu bytes", bytes.size())
            : FormatText("%zu bytes at %lx-%lx", bytes.size(), static_cast<unsigned long>(dwFirst),
                         static_cast<unsigned long>(dwFirst + bytes.size() - 1));
    return FormatText("%s, sum %04x, crc32 %08lx", strCount.c_str(), ImageByteSum(bytes),
                      static_cast<unsigned long>(ImageCrc32(bytes)));
}
