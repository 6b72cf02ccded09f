#include "cli/cli_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/image_buffer.h"
#include "image/image_checksum.h"
#include "image/image_file.h"
#include "operations/compare_eprom.h"
#include "operations/read_eprom.h"
#include "platform/console_io.h"
#include "platform/stop_request.h"
#include "platform/text_format.h"

namespace {

ImageFileOptions FileOptions(const CliOptions& options) {
    ImageFileOptions fileOptions;
    fileOptions.format = options.format;
    fileOptions.bDashIsStandardStream = true;
    fileOptions.placement = options.placement;
    fileOptions.dwLastAddress = DeviceLastAddress(options.wType);
    // The gaps of a FILE erased, as the conversion tools leave them, unless --fill names a byte.
    fileOptions.byGap = options.fill.value_or(0xFF);
    return fileOptions;
}

// How the console names a FILE operand: "-" is standard input.
std::string OperandName(const std::string& strFile) {
    return strFile == "-" ? "standard input" : strFile;
}

// "e000-ffff".
std::string RangeText(DWORD dwLowest, DWORD dwHighest) {
    return FormatText("%lx-%lx", static_cast<unsigned long>(dwLowest),
                      static_cast<unsigned long>(dwHighest));
}

// "8192 bytes at e000-ffff", or "0 bytes".
std::string HeldText(const HeldExtent& extent) {
    if (extent.nBytes == 0) {
        return "0 bytes";
    }
    return FormatText("%zu bytes at %s", extent.nBytes,
                      RangeText(extent.dwLowest, extent.dwHighest).c_str());
}

// The addresses between the lowest and the highest held that hold no byte.
std::size_t GapBytes(const CHeldBytes& held) {
    return held.IsEmpty() ? 0 : held.Highest() - held.Lowest() + 1 - held.ByteCount();
}

// What a load understood, in one line: "fw.hex: Intel HEX, 8192 bytes at e000-ffff", and
// where an offset or a split moved the bytes: ", placed at 0-1fff", ", 4096 of them placed
// at 0-fff", and what --fill put into the gaps: ", 256 gap bytes filled with ff".
std::string UnderstoodText(const std::string& strName, const ImageFileContents& contents,
                           const CliOptions& options) {
    std::string strText =
        FormatText("%s: %s, %s", strName.c_str(), ImageFormatName(contents.format),
                   HeldText(contents.fileExtent).c_str());
    const CHeldBytes& placed = contents.placedBytes;
    const ImagePlacement& placement = options.placement;
    if (!placement.IsIdentity() && !placed.IsEmpty()) {
        strText += placement.uSplitWays > 1 ? FormatText(", %zu of them", placed.ByteCount()) : ",";
        strText +=
            FormatText(" placed at %s", RangeText(placed.Lowest(), placed.Highest()).c_str());
    }
    if (const std::size_t nGaps = GapBytes(placed); options.fill && nGaps > 0) {
        strText += FormatText(", %zu gap byte%s filled with %x", nGaps, nGaps == 1 ? "" : "s",
                              static_cast<unsigned>(*options.fill));
    }
    return strText;
}

// Why placed bytes do not reach the chip, and the offset that would put them at 0 when
// they would fit.
std::string OutsideText(const std::string& strName, const ImageFileContents& contents,
                        const ImagePlacement& placement, WORD wType) {
    std::string strText =
        FormatText("%s: data at %s", strName.c_str(),
                   RangeText(contents.fileExtent.dwLowest, contents.fileExtent.dwHighest).c_str());
    if (!contents.bPlaced) {
        return strText + FormatText(" would lie outside the addresses 0-ffffffff after --offset=%s",
                                    OffsetText(placement.llOffset).c_str());
    }
    const CHeldBytes& placed = contents.placedBytes;
    if (!placement.IsIdentity()) {
        strText +=
            FormatText(" (placed at %s)", RangeText(placed.Lowest(), placed.Highest()).c_str());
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

// The checksums of the image from dwFirst to g_dwLastOffset, and that range when it does
// not begin at 0.
int PrintChecksums(CCliHost& host, DWORD dwFirst) {
    const CImageLock image;
    if (image.Bytes() == nullptr) {
        ReportDetail(host, "the image buffer cannot be locked for its checksums");
        return EXIT_REFUSED;
    }
    host.PrintLine(
        ChecksumText(std::span(image.Bytes() + dwFirst, g_dwLastOffset - dwFirst + 1), dwFirst));
    return EXIT_SUCCEEDED;
}

// "-" on a terminal would wait for an image typed in, which nobody can type: an image
// comes through a pipe or a file.
bool IsTypedIn(const std::string& strFile, std::string& strError) {
    if (strFile != "-" || !IsStandardInputTerminal()) {
        return false;
    }
    strError = "standard input is a terminal: give the image through a pipe or as a file";
    return true;
}

// The FILE into the image; held gets the addresses it gave bytes for, the only ones the
// chip commands touch.
int LoadImage(const CliOptions& options, CCliHost& host, CAddressSet& held) {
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
    host.PrintLine(UnderstoodText(strName, contents, options));
    for (const std::string& strWarning : contents.warnings) {
        ReportDetail(host, strName + ": " + strWarning);
    }
    if (result == ImageOpenResult::Outside) {
        ReportDetail(host, OutsideText(strName, contents, options.placement, options.wType));
        return EXIT_REFUSED;
    }
    // The bytes --fill put into the gaps are the FILE's too: every address from its lowest
    // to its highest is then held.
    const CHeldBytes& placed = contents.placedBytes;
    held = options.fill && !placed.IsEmpty() ? CAddressSet::Span(placed.Lowest(), placed.Highest())
                                             : CAddressSet::OfHeld(placed, g_dwLastOffset);
    return EXIT_SUCCEEDED;
}

// Only the addresses the FILE holds are read; the checksums cover them from the lowest on.
int RunCompare(const CliOptions& options, CCliHost& host, const CAddressSet& held) {
    host.SetPhase("compare");
    const int nCode = options.bAll ? ScanAndList(options, host, "compare", &held)
                                   : ExitCodeOf(CompareEprom(host, TRUE, &held));
    if (nCode != EXIT_SUCCEEDED) {
        return nCode;
    }
    return PrintChecksums(host, held.IsEmpty() ? 0 : held.Ranges().front().dwFirst);
}

// Whether every byte of the image, which a read has just filled, is 0xFF.
bool IsImageErased() {
    const CImageLock image;
    return image.Bytes() != nullptr &&
           std::all_of(image.Bytes(), image.Bytes() + g_dwLastOffset + 1,
                       [](BYTE by) { return by == 0xFF; });
}

// The second read compares the chip with the first, which the image holds.
int VerifyRead(const CliOptions& options, CCliHost& host) {
    host.SetPhase("verify");
    const int nCode = ScanAndList(options, host, "verify", nullptr);
    if (nCode == EXIT_CHIP_FAILED) {
        ReportDetail(host, FormatText("the second read differs from the first (an unstable chip "
                                      "or a loose socket): %s not saved",
                                      FileName(options).c_str()));
    }
    return nCode;
}

int RunRead(const CliOptions& options, CCliHost& host) {
    host.SetPhase("read");
    int nCode = ExitCodeOf(ReadEprom(host));
    if (nCode == EXIT_SUCCEEDED && IsImageErased()) {
        ReportNothingAnswers(host);
    }
    if (nCode == EXIT_SUCCEEDED && options.bVerify && !IsOperationStopRequested()) {
        nCode = VerifyRead(options, host);
    }
    if (nCode != EXIT_SUCCEEDED || IsOperationStopRequested()) {
        return nCode;
    }
    if (const int nSumCode = PrintChecksums(host, 0); nSumCode != EXIT_SUCCEEDED) {
        return nSumCode;
    }
    std::string strError;
    if (!SaveImageFileAs(options.files.front(), FileOptions(options), host, &host, strError)) {
        ReportDetail(host, strError);
        return EXIT_REFUSED;
    }
    return EXIT_SUCCEEDED;
}

int RunBlankCheck(CCliHost& host) {
    host.SetPhase("compare");
    const int nCode = ExitCodeOf(CompareEprom(host, FALSE));
    if (nCode == EXIT_SUCCEEDED) {
        ReportNothingAnswers(host);
    }
    return nCode;
}

// The checksums of one FILE: its placed bytes from the lowest to the highest address, the
// gaps counted as 0xFF as the conversion tools fill them, or as the --fill byte. The line
// that says what was understood goes to pErr, since pOut is the list of checksums.
bool SumFile(const CliOptions& options, const std::string& strFile, std::FILE* pOut,
             std::FILE* pErr, std::string& strError) {
    const ImageFileOptions fileOptions = FileOptions(options);
    ImageFileContents contents;
    if (IsTypedIn(strFile, strError) || !ReadImageFile(strFile, fileOptions, contents, strError)) {
        return false;
    }
    const std::string strName = OperandName(strFile);
    std::fprintf(pErr, "%s\n", UnderstoodText(strName, contents, options).c_str());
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
            strError =
                FormatText("%s: data at %s spans %llu addresses, more than an image of %lu",
                           strName.c_str(), RangeText(placed.Lowest(), placed.Highest()).c_str(),
                           static_cast<unsigned long long>(ullSpan),
                           static_cast<unsigned long>(IMAGE_BUFFER_SIZE));
            return false;
        }
        bytes.resize(ullSpan);
        placed.CopyOut(placed.Lowest(), bytes, fileOptions.byGap);
    }
    std::fprintf(pOut, "%s  %s\n", ChecksumText(bytes, placed.Lowest()).c_str(), strFile.c_str());
    return true;
}

}  // namespace

int RunChipCommand(const CliOptions& options, CCliHost& host, const NextChipHook& nextChip) {
    // A stop signal that came before the image is opened must not let the open wait for a
    // FIFO's writer; one that came while it was read ends the command before the chip.
    if (IsOperationStopRequested()) {
        return EXIT_REFUSED;
    }
    CAddressSet held;
    if (options.command == CliCommand::Write || options.command == CliCommand::Compare) {
        if (const int nCode = LoadImage(options, host, held); nCode != EXIT_SUCCEEDED) {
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
            return RunWrite(options, host, held, nextChip);
        case CliCommand::Compare:
            return RunCompare(options, host, held);
        default:
            return RunBlankCheck(host);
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
            : HeldText({bytes.size(), dwFirst, static_cast<DWORD>(dwFirst + bytes.size() - 1)});
    return FormatText("%s, sum %04x, crc32 %08lx", strCount.c_str(), ImageByteSum(bytes),
                      static_cast<unsigned long>(ImageCrc32(bytes)));
}
