/*
 * Turns the port options of a command line into one PortOptions, with one table row per option
 * holding its name, argument kind, handler and help text. ParsePortOption splits "--NAME=VALUE",
 * finds the row by name and hands the value, or null when there is no '=', to the row's handler,
 * which either stores it or sets the error text. Once every argument is in, CheckPortOptions
 * refuses combinations that no single handler can see, and CheckFilesDistinct refuses one file
 * named twice. PortOptionTable hands the same rows to other callers, and PortOptionsHelp lays out
 * their descriptions.
 */
#include "session/port_options.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>

#include "hardware/chip_types.h"
#include "platform/direct_port_io.h"
#include "platform/same_file.h"
#include "platform/text_format.h"

namespace {

// Hexadecimal with 0x or 0X, or decimal, from 0 to dwMax; nothing else (no sign, no
// blanks).
bool ParseNumber(std::string_view strText, DWORD dwMax, DWORD& dwNumber) {
    std::uint64_t ullNumber = 0;
    if (!ParseNumberText(strText, true, dwMax, ullNumber)) {
        return false;
    }
    // dwMax is a DWORD, so a number held to it fits the narrower type whole.
    dwNumber = static_cast<DWORD>(ullNumber);
    return true;
}

// A port base: a number from 1 to 0xFFFF.
bool ParseAddress(std::string_view strText, WORD& wAddress) {
    DWORD dwAddress = 0;
    // The shared range starts at 0, so zero is refused here: "0" parses but fails, and "0x10000"
    // fails the upper bound.
    if (!ParseNumber(strText, 0xFFFF, dwAddress) || dwAddress == 0) {
        return false;
    }
    wAddress = static_cast<WORD>(dwAddress);
    return true;
}

// Built by appending: GCC 12 at -O3 warns of an overlapping copy (-Wrestrict) inside
// libstdc++ for "\"" + std::string(...) (GCC bug 105651), a false positive that stops a
// build with warnings as errors.
std::string Quoted(std::string_view strText) {
    std::string strQuoted;
    // Room for the text and its two quote characters.
    strQuoted.reserve(strText.size() + 2);
    strQuoted += '"';
    strQuoted += strText;
    strQuoted += '"';
    return strQuoted;
}

// The options of the simulated board and of the link, one parser each: the value after
// '=' goes into options, and the result is the error text, empty when the value is
// accepted. A rejected value changes nothing.

std::string ParseSimPort(std::string_view strValue, PortOptions& options) {
    if (strValue == "lpt1" || strValue == "lpt2") {
        // The names are compared exactly: "LPT1" is an unknown port.
        options.wSimulatedBoardBase = strValue == "lpt1" ? 0x378 : 0x278;
        return {};
    }
    return "--sim-port: unknown port " + Quoted(strValue) + " (lpt1 or lpt2)";
}

// More than the program's 25 attempts of a run is never needed to show a weak chip.
constexpr DWORD MAX_PULSES_NEEDED = 255;

std::string ParseSimFault(std::string_view strValue, PortOptions& options) {
    SimulatedFaults& faults = options.simulatedFaults;
    if (strValue == "no-chip" || strValue == "no-board") {
        (strValue == "no-chip" ? faults.bNoChip : faults.bNoBoard) = true;
        return {};
    }
    if (strValue.starts_with("weak:")) {
        DWORD dwPulses = 0;
        // "weak:12" leaves "12" after the five-character prefix and needs 12 pulses; "weak:0" and
        // "weak:256" are refused.
        if (!ParseNumber(strValue.substr(5), MAX_PULSES_NEEDED, dwPulses) || dwPulses == 0) {
            return FormatText("--sim-fault: bad pulse count in %s (weak:N, N from 1 to %lu)",
                              Quoted(strValue).c_str(),
                              static_cast<unsigned long>(MAX_PULSES_NEEDED));
        }
        // One count is kept, so a later weak:N replaces an earlier one.
        faults.nPulsesNeeded = dwPulses;
        return {};
    }
    // Both bit faults share one parser; pBits picks the list the parsed bit goes to.
    for (const auto& [strName, pBits] :
         {std::pair{std::string_view("stuck:"), &faults.stuckBits},
          std::pair{std::string_view("disturb:"), &faults.disturbedBits}}) {
        if (!strValue.starts_with(strName)) {
            continue;
        }
        const std::string_view strBit = strValue.substr(strName.size());
        // "stuck:0x1F:3" leaves "0x1F:3", whose colon at offset 4 splits address 0x1F from bit 3.
        // The address is held only to 0xFFFF here: whether it lies in the chip depends on the chip
        // type, which CheckPortOptions knows once every argument is in.
        const std::size_t nColon = strBit.find(':');
        DWORD dwAddress = 0;
        DWORD dwBit = 0;
        if (nColon == std::string_view::npos ||
            !ParseNumber(strBit.substr(0, nColon), 0xFFFF, dwAddress) ||
            !ParseNumber(strBit.substr(nColon + 1), 7, dwBit)) {
            return FormatText(
                "--sim-fault: bad %s bit %s (%sADDR:BIT, ADDR hexadecimal with 0x or decimal, "
                "BIT 0 to 7)",
                pBits == &faults.stuckBits ? "stuck" : "disturbed", Quoted(strValue).c_str(),
                std::string(strName).c_str());
        }
        // Entries are appended as given, so a bit named twice appears twice.
        pBits->push_back({dwAddress, static_cast<BYTE>(dwBit)});
        return {};
    }
    // Reached when the value matches no name and no prefix.
    return "--sim-fault: unknown fault " + Quoted(strValue) +
           " (no-chip, no-board, weak:N, stuck:ADDR:BIT or disturb:ADDR:BIT)";
}

// A flag: the value is always empty (an option given with one is refused before).
std::string ParseFastLink(std::string_view, PortOptions& options) {
    options.bFastLink = true;
    return {};
}

// A row's handler made of one of the parsers above. A required value that is missing is
// handed over as empty text, which the parsers refuse by name.
template <std::string (*Parse)(std::string_view, PortOptions&)>
bool HandleWith(const char* pszValue, PortOptions& options, std::string& strError) {
    // An empty value reaches the parser like any other: ParseSimPort, say, reports the unknown
    // port "".
    std::string strFailure = Parse(pszValue != nullptr ? pszValue : "", options);
    if (!strFailure.empty()) {
        strError = std::move(strFailure);
        return false;
    }
    return true;
}

// Without a value the default chip type is kept; with one, ParseChipType must accept it.
bool HandleSimulate(const char* pszValue, PortOptions& options, std::string& strError) {
    // A bare --simulate puts the default chip in the socket.
    WORD wType = PortOptions().wSimulatedChipType;
    if (pszValue != nullptr && !ParseChipType(pszValue, wType)) {
        strError = FormatText("--simulate: unknown chip type \"%s\" (%s)", pszValue,
                              ChipTypeList(" or ").c_str());
        return false;
    }
    // Both fields are stored only after the type was accepted, so a refused value leaves options
    // as they were.
    options.bSimulate = true;
    options.wSimulatedChipType = wType;
    return true;
}

bool TakeFileName(const char* pszOption, const char* pszValue, std::string& strFile,
                  std::string& strError) {
    // An empty name is refused as well as a missing one, because an empty file field means no file
    // at all.
    if (pszValue == nullptr || *pszValue == '\0') {
        strError = FormatText("%s needs a file name: %s=FILE", pszOption, pszOption);
        return false;
    }
    strFile = pszValue;
    return true;
}

bool TakeAddress(const char* pszOption, const char* pszValue, WORD& wAddress,
                 std::string& strError) {
    // A missing value is shown as "" in the message.
    const char* pszText = pszValue != nullptr ? pszValue : "";
    // ParseAddress writes wAddress only on success, so a refused address keeps the field's
    // previous value.
    if (!ParseAddress(pszText, wAddress)) {
        strError =
            FormatText("%s: bad port address \"%s\" (hexadecimal with 0x or decimal, 1 to 0xFFFF)",
                       pszOption, pszText);
        return false;
    }
    return true;
}

// The description lines after the first are indented to the column of the first.
constexpr std::string_view HELP_INDENT = "                     ";

// Row order is the order in which the help text lists the options.
constexpr PortOptionRow PORT_OPTIONS[] = {
    {"simulate", optional_argument, HandleSimulate, "--simulate[=TYPE]",
     "use the simulated board, a TYPE chip in its socket",
     "run on a simulated programmer board with a TYPE chip in its\n"
     "socket: 27C64, 27C128, 27C256 or 27C512 (default 27C512)"},
    {"sim-chip", required_argument,
     [](const char* pszValue, PortOptions& options, std::string& strError) {
         // The lambdas capture nothing, so each converts to the plain function pointer a row
         // holds.
         return TakeFileName("--sim-chip", pszValue, options.strSimulatedChipFile, strError);
     },
     "--sim-chip=FILE", "keep the simulated chip in FILE between runs",
     "keep the simulated chip's contents in FILE: read at start (a\n"
     "missing file means an erased chip), written back at exit\n"
     "when the chip changed; needs --simulate"},
    {"sim-erase", no_argument,
     [](const char*, PortOptions& options, std::string&) {
         // A flag that can only be set: giving it twice changes nothing.
         options.bEraseSimulatedChip = true;
         return true;
     },
     "--sim-erase", "start the simulated chip erased, as after UV light",
     "start the simulated chip erased, as after UV light, also\n"
     "when --sim-chip names a programmed one (its file is\n"
     "written back at exit); needs --simulate"},
    {"sim-port", required_argument, HandleWith<ParseSimPort>, "--sim-port=PORT",
     "the port the simulated board is on: lpt1 or lpt2",
     "the port whose cable holds the simulated board: lpt1\n"
     "(0x378, the default) or lpt2 (0x278); needs --simulate;\n"
     "the other port has no board: every byte read there is\n"
     "0xFF (\"eprom is blank\") and nothing programs"},
    {"sim-fault", required_argument, HandleWith<ParseSimFault>, "--sim-fault=FAULT",
     "a fault of the simulated board (repeatable)",
     "a fault of the simulated board, repeatable; needs\n"
     "--simulate: no-chip (an empty socket), no-board (nothing\n"
     "on the port's cable), weak:N (every cell needs N program\n"
     "pulses, 1 to 255; a longer pulse counts as several),\n"
     "stuck:ADDR:BIT (bit BIT, 0 to 7, of the byte at ADDR\n"
     "always reads 1: the cell no longer programs),\n"
     "disturb:ADDR:BIT (a pulse at ADDR+1 clears bit BIT of the\n"
     "byte at ADDR)"},
    {"trace", required_argument,
     [](const char* pszValue, PortOptions& options, std::string& strError) {
         return TakeFileName("--trace", pszValue, options.strTraceFile, strError);
     },
     "--trace=FILE", "write every port access to FILE, one line each",
     "write every port access to FILE, one line each\n"
     "(\"W 378 05\": write of 0x05 to 0x378; \"R 37A CE\": read)"},
    {"lpt1", required_argument,
     [](const char* pszValue, PortOptions& options, std::string& strError) {
         return TakeAddress("--lpt1", pszValue, options.wLpt1Physical, strError);
     },
     "--lpt1=ADDR", "physical base of LPT1 for direct I/O (0x378)",
     "physical base of the port used as LPT1 (0x378) for direct I/O,\n"
     "hexadecimal with 0x or decimal (default 0x378)"},
    {"lpt2", required_argument,
     [](const char* pszValue, PortOptions& options, std::string& strError) {
         return TakeAddress("--lpt2", pszValue, options.wLpt2Physical, strError);
     },
     "--lpt2=ADDR", "physical base of LPT2 for direct I/O (0x278)",
     "physical base of the port used as LPT2 (0x278) for direct I/O,\n"
     "hexadecimal with 0x or decimal (default 0x278)"},
    {"port-driver", required_argument,
     [](const char* pszValue, PortOptions& options, std::string& strError) {
         return TakeFileName("--port-driver", pszValue, options.strPortDriver, strError);
     },
     "--port-driver=PATH", "Windows: the port driver library for direct I/O",
     "Windows: the port driver library for direct I/O, a DLL\n"
     "that exports DlPortWritePortUchar and DlPortReadPortUchar\n"
     "(default dlportio.dll from the program's folder or the\n"
     "system folder, never from the current folder)"},
    {"fast-link", no_argument, HandleWith<ParseFastLink>, "--fast-link",
     "skip expander writes the latches already hold",
     "skip every expander write whose latch already holds the\n"
     "value, the read mode write before each byte among them: a\n"
     "chip read makes less than half the port accesses. The link\n"
     "forgets what it wrote at the start of each operation, at a\n"
     "port switch and at the power-on sequence"},
};

}  // namespace

std::span<const PortOptionRow> PortOptionTable() {
    return PORT_OPTIONS;
}

PortOptionParse ParsePortOption(std::string_view strArgument, PortOptions& options,
                                std::string& strError) {
    // Single-dash arguments and plain words such as file names are left to the caller.
    if (!strArgument.starts_with("--")) {
        return PortOptionParse::NotAPortOption;
    }
    const std::string_view strBody = strArgument.substr(2);
    const std::size_t nEquals = strBody.find('=');
    // Without '=' the whole body is the name.
    const std::string_view strName = strBody.substr(0, nEquals);
    const auto itRow =
        std::find_if(std::begin(PORT_OPTIONS), std::end(PORT_OPTIONS),
                     [&](const PortOptionRow& row) { return strName == row.pszName; });
    // An unknown long name is not an error here; the caller may know it.
    if (itRow == std::end(PORT_OPTIONS)) {
        return PortOptionParse::NotAPortOption;
    }
    // A required value that is missing also arrives as null, and the handler names what it needs.
    if (nEquals == std::string_view::npos) {
        return itRow->pfnHandle(nullptr, options, strError) ? PortOptionParse::Accepted
                                                            : PortOptionParse::Invalid;
    }
    // An '=' counts even with nothing after it, so "--fast-link=" is refused.
    if (itRow->nHasArg == no_argument) {
        strError = FormatText("--%s takes no value", itRow->pszName);
        return PortOptionParse::Invalid;
    }
    // A copy, because the handler takes a terminated C string and the view is a slice of the
    // argument.
    const std::string strValue(strBody.substr(nEquals + 1));
    return itRow->pfnHandle(strValue.c_str(), options, strError) ? PortOptionParse::Accepted
                                                                 : PortOptionParse::Invalid;
}

bool CheckPortOptions(const PortOptions& options, std::string& strError) {
    // These checks run once every argument is in, since --simulate may come after the options that
    // need it.
    if (!options.strSimulatedChipFile.empty() && !options.bSimulate) {
        strError = "--sim-chip=" + options.strSimulatedChipFile +
                   " needs --simulate: the chip file belongs to the simulated board";
        return false;
    }
    if (options.bEraseSimulatedChip && !options.bSimulate) {
        strError = "--sim-erase needs --simulate: it erases the simulated board's chip";
        return false;
    }
    // The simulated-board options are detected by comparing with the defaults, so
    // "--sim-port=lpt1" without --simulate, which stores the default base, passes.
    const PortOptions defaults;
    if (!options.bSimulate && (options.wSimulatedBoardBase != defaults.wSimulatedBoardBase ||
                               !(options.simulatedFaults == defaults.simulatedFaults))) {
        strError = "--sim-port and --sim-fault need --simulate: they shape the simulated board";
        return false;
    }
    // Checked before the next test, so where there is no driver library that reason is the one
    // reported.
    if (!options.strPortDriver.empty() && !DirectIoUsesDriverLibrary()) {
        strError = "--port-driver=" + options.strPortDriver +
                   ": direct I/O here reaches the port itself, through no driver library";
        return false;
    }
    if (!options.strPortDriver.empty() && options.bSimulate) {
        strError = "--port-driver=" + options.strPortDriver +
                   " and --simulate: the simulated board needs no port driver library";
        return false;
    }
    const DWORD dwLastAddress = DeviceLastAddress(options.wSimulatedChipType);
    // std::cref lets both lists go through one loop without copying them into the pairs.
    for (const auto& [pszName, bits] :
         {std::pair{"stuck", std::cref(options.simulatedFaults.stuckBits)},
          std::pair{"disturb", std::cref(options.simulatedFaults.disturbedBits)}}) {
        for (const SimulatedStuckBit& bit : bits.get()) {
            // The limit comes from the chosen chip type, which may be given after the fault.
            if (options.bSimulate && bit.dwAddress > dwLastAddress) {
                strError = FormatText(
                    "--sim-fault=%s:0x%lX:%u: the simulated %s ends at address 0x%lX", pszName,
                    static_cast<unsigned long>(bit.dwAddress), static_cast<unsigned>(bit.byBit),
                    ChipTypeName(options.wSimulatedChipType),
                    static_cast<unsigned long>(dwLastAddress));
                return false;
            }
        }
    }
    return true;
}

bool CheckFilesDistinct(const PortOptions& options, const std::string& strImageFile,
                        const std::string& strImageLabel, std::string& strError) {
    // The labels are built strings; the paths are references to the callers' strings and the
    // options, which outlive the array.
    const struct {
        std::string strLabel;
        const std::string& strPath;
    } files[] = {
        {strImageLabel, strImageFile},
        {"--trace=" + options.strTraceFile, options.strTraceFile},
        {"--sim-chip=" + options.strSimulatedChipFile, options.strSimulatedChipFile},
    };
    // Each pair is tested once: three files give three comparisons.
    for (std::size_t nFirst = 0; nFirst < std::size(files); ++nFirst) {
        for (std::size_t nSecond = nFirst + 1; nSecond < std::size(files); ++nSecond) {
            // An empty path names no file and is never compared, so an absent trace or chip file
            // is never a clash.
            if (!files[nFirst].strPath.empty() && !files[nSecond].strPath.empty() &&
                IsSameFile(files[nFirst].strPath, files[nSecond].strPath)) {
                strError = files[nFirst].strLabel + " and " + files[nSecond].strLabel +
                           " name the same file";
                return false;
            }
        }
    }
    return true;
}

std::string PortOptionsHelp() {
    std::string strHelp;
    for (const PortOptionRow& row : PORT_OPTIONS) {
        // Two spaces, the syntax padded to 17 characters and two more spaces make a lead of 21
        // characters for a syntax that fits.
        std::string strLead = FormatText("  %-17s  ", row.pszSyntax);
        for (std::string_view strRest = row.pszHelp;;) {
            const std::size_t nEnd = strRest.find('\n');
            strHelp += strLead;
            // With no newline left, substr takes the rest of the text as the last line.
            strHelp += strRest.substr(0, nEnd);
            strHelp += '\n';
            if (nEnd == std::string_view::npos) {
                break;
            }
            // Skips the newline itself; every later line of the same row takes the fixed indent.
            strRest.remove_prefix(nEnd + 1);
            strLead = HELP_INDENT;
        }
    }
    // Notes that hold for all options together follow the last row.
    return strHelp +
           "  The simulated board counts every register write with bits that the protocol\n"
           "  never sets; at exit the program names the count and the first of them on\n"
           "  standard error (morvex-cli then exits with status 2).\n"
           "  Without --simulate the program drives the parallel port's registers directly,\n"
           "  which needs root or the CAP_SYS_RAWIO capability.\n";
}
