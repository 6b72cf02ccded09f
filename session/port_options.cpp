#include "session/port_options.h"

#include <cctype>
#include <iterator>

#include "hardware/chip_types.h"
#include "platform/same_file.h"
#include "platform/text_format.h"

namespace {

// The value after "NAME=", or false when strArgument is not that option. A bare NAME
// (without '=') is reported through bBare so the caller can say that a value is missing.
bool TakeOptionValue(std::string_view strArgument, std::string_view strName,
                     std::string_view& strValue, bool& bBare) {
    bBare = strArgument == strName;
    if (bBare) {
        return true;
    }
    if (strArgument.size() <= strName.size() || !strArgument.starts_with(strName) ||
        strArgument[strName.size()] != '=') {
        return false;
    }
    strValue = strArgument.substr(strName.size() + 1);
    return true;
}

// Hexadecimal with 0x or 0X, or decimal, from 0 to dwMax; nothing else (no sign, no
// blanks).
bool ParseNumber(std::string_view strText, DWORD dwMax, DWORD& dwNumber) {
    unsigned uRadix = 10;
    if (strText.size() > 2 && strText[0] == '0' && (strText[1] == 'x' || strText[1] == 'X')) {
        uRadix = 16;
        strText.remove_prefix(2);
    }
    if (strText.empty()) {
        return false;
    }
    unsigned long ulValue = 0;
    for (const char c : strText) {
        const int nDigit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                           : uRadix == 16 && std::isxdigit(static_cast<unsigned char>(c))
                               ? std::toupper(static_cast<unsigned char>(c)) - 'A' + 10
                               : -1;
        if (nDigit < 0) {
            return false;
        }
        ulValue = ulValue * uRadix + static_cast<unsigned long>(nDigit);
        if (ulValue > dwMax) {
            return false;
        }
    }
    dwNumber = static_cast<DWORD>(ulValue);
    return true;
}

// A port base: a number from 1 to 0xFFFF.
bool ParseAddress(std::string_view strText, WORD& wAddress) {
    DWORD dwAddress = 0;
    if (!ParseNumber(strText, 0xFFFF, dwAddress) || dwAddress == 0) {
        return false;
    }
    wAddress = static_cast<WORD>(dwAddress);
    return true;
}

std::string Quoted(std::string_view strText) {
    return "\"" + std::string(strText) + "\"";
}

// The options of the simulated board and of the link, one parser each: the value after
// '=' (empty when there is none) goes into options, and the result is the error text,
// empty when the value is accepted. A rejected value changes nothing.

std::string ParseSimPort(std::string_view strValue, PortOptions& options) {
    if (strValue == "lpt1" || strValue == "lpt2") {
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
        if (!ParseNumber(strValue.substr(5), MAX_PULSES_NEEDED, dwPulses) || dwPulses == 0) {
            return FormatText("--sim-fault: bad pulse count in %s (weak:N, N from 1 to %lu)",
                              Quoted(strValue).c_str(),
                              static_cast<unsigned long>(MAX_PULSES_NEEDED));
        }
        faults.nPulsesNeeded = dwPulses;
        return {};
    }
    if (strValue.starts_with("stuck:")) {
        const std::string_view strBit = strValue.substr(6);
        const std::size_t nColon = strBit.find(':');
        DWORD dwAddress = 0;
        DWORD dwBit = 0;
        if (nColon == std::string_view::npos ||
            !ParseNumber(strBit.substr(0, nColon), 0xFFFF, dwAddress) ||
            !ParseNumber(strBit.substr(nColon + 1), 7, dwBit)) {
            return "--sim-fault: bad stuck bit " + Quoted(strValue) +
                   " (stuck:ADDR:BIT, ADDR hexadecimal with 0x or decimal, BIT 0 to 7)";
        }
        faults.stuckBits.push_back({dwAddress, static_cast<BYTE>(dwBit)});
        return {};
    }
    return "--sim-fault: unknown fault " + Quoted(strValue) +
           " (no-chip, no-board, weak:N or stuck:ADDR:BIT)";
}

// A flag: the value is always empty (an option given with one is refused before).
std::string ParseFastLink(std::string_view, PortOptions& options) {
    options.bFastLink = true;
    return {};
}

PortOptionParse Invalid(std::string& strError, std::string strMessage) {
    strError = std::move(strMessage);
    return PortOptionParse::Invalid;
}

PortOptionParse ParseFileOption(std::string_view strArgument, std::string_view strName,
                                std::string& strFile, std::string& strError) {
    std::string_view strValue;
    bool bBare = false;
    if (!TakeOptionValue(strArgument, strName, strValue, bBare)) {
        return PortOptionParse::NotAPortOption;
    }
    if (bBare || strValue.empty()) {
        return Invalid(strError, FormatText("%.*s needs a file name: %.*s=FILE",
                                            static_cast<int>(strName.size()), strName.data(),
                                            static_cast<int>(strName.size()), strName.data()));
    }
    strFile = strValue;
    return PortOptionParse::Accepted;
}

PortOptionParse ParseAddressOption(std::string_view strArgument, std::string_view strName,
                                   WORD& wAddress, std::string& strError) {
    std::string_view strValue;
    bool bBare = false;
    if (!TakeOptionValue(strArgument, strName, strValue, bBare)) {
        return PortOptionParse::NotAPortOption;
    }
    if (bBare || !ParseAddress(strValue, wAddress)) {
        return Invalid(strError,
                       FormatText("%.*s: bad port address \"%.*s\" (hexadecimal with 0x or "
                                  "decimal, 1 to 0xFFFF)",
                                  static_cast<int>(strName.size()), strName.data(),
                                  static_cast<int>(strValue.size()), strValue.data()));
    }
    return PortOptionParse::Accepted;
}

PortOptionParse ParseSimulateOption(std::string_view strArgument, PortOptions& options,
                                    std::string& strError) {
    std::string_view strValue;
    bool bBare = false;
    if (!TakeOptionValue(strArgument, "--simulate", strValue, bBare)) {
        return PortOptionParse::NotAPortOption;
    }
    // A bare --simulate puts the default chip in the socket.
    WORD wType = PortOptions().wSimulatedChipType;
    if (!bBare && !ParseChipType(strValue, wType)) {
        return Invalid(strError, FormatText("--simulate: unknown chip type \"%.*s\" (%s)",
                                            static_cast<int>(strValue.size()), strValue.data(),
                                            ChipTypeList(" or ").c_str()));
    }
    options.bSimulate = true;
    options.wSimulatedChipType = wType;
    return PortOptionParse::Accepted;
}

using ValueParser = std::string (*)(std::string_view strValue, PortOptions& options);

// An option whose value one of the parsers above takes; a flag (bTakesValue false) refuses
// a value.
PortOptionParse ParseValueOption(std::string_view strArgument, std::string_view strName,
                                 bool bTakesValue, ValueParser parser, PortOptions& options,
                                 std::string& strError) {
    std::string_view strValue;
    bool bBare = false;
    if (!TakeOptionValue(strArgument, strName, strValue, bBare)) {
        return PortOptionParse::NotAPortOption;
    }
    if (!bTakesValue && !bBare) {
        return Invalid(strError, std::string(strName) + " takes no value");
    }
    std::string strFailure = parser(strValue, options);
    if (!strFailure.empty()) {
        return Invalid(strError, std::move(strFailure));
    }
    return PortOptionParse::Accepted;
}

}  // namespace

PortOptionParse ParsePortOption(std::string_view strArgument, PortOptions& options,
                                std::string& strError) {
    PortOptionParse result = ParseSimulateOption(strArgument, options, strError);
    if (result == PortOptionParse::NotAPortOption) {
        result = ParseFileOption(strArgument, "--sim-chip", options.strSimulatedChipFile, strError);
    }
    if (result == PortOptionParse::NotAPortOption) {
        result = ParseValueOption(strArgument, "--sim-port", true, ParseSimPort, options, strError);
    }
    if (result == PortOptionParse::NotAPortOption) {
        result =
            ParseValueOption(strArgument, "--sim-fault", true, ParseSimFault, options, strError);
    }
    if (result == PortOptionParse::NotAPortOption) {
        result = ParseFileOption(strArgument, "--trace", options.strTraceFile, strError);
    }
    if (result == PortOptionParse::NotAPortOption) {
        result = ParseAddressOption(strArgument, "--lpt1", options.wLpt1Physical, strError);
    }
    if (result == PortOptionParse::NotAPortOption) {
        result = ParseAddressOption(strArgument, "--lpt2", options.wLpt2Physical, strError);
    }
    if (result == PortOptionParse::NotAPortOption) {
        result =
            ParseValueOption(strArgument, "--fast-link", false, ParseFastLink, options, strError);
    }
    return result;
}

bool CheckPortOptions(const PortOptions& options, std::string& strError) {
    if (!options.strSimulatedChipFile.empty() && !options.bSimulate) {
        strError = "--sim-chip=" + options.strSimulatedChipFile +
                   " needs --simulate: the chip file belongs to the simulated board";
        return false;
    }
    const PortOptions defaults;
    if (!options.bSimulate && (options.wSimulatedBoardBase != defaults.wSimulatedBoardBase ||
                               !(options.simulatedFaults == defaults.simulatedFaults))) {
        strError = "--sim-port and --sim-fault need --simulate: they shape the simulated board";
        return false;
    }
    const DWORD dwLastAddress = DeviceLastAddress(options.wSimulatedChipType);
    for (const SimulatedStuckBit& stuck : options.simulatedFaults.stuckBits) {
        if (options.bSimulate && stuck.dwAddress > dwLastAddress) {
            strError = FormatText(
                "--sim-fault=stuck:0x%lX:%u: the simulated %s ends at address 0x%lX",
                static_cast<unsigned long>(stuck.dwAddress), static_cast<unsigned>(stuck.byBit),
                ChipTypeName(options.wSimulatedChipType),
                static_cast<unsigned long>(dwLastAddress));
            return false;
        }
    }
    return true;
}

bool CheckFilesDistinct(const PortOptions& options, const std::string& strImageFile,
                        const std::string& strImageLabel, std::string& strError) {
    const struct {
        std::string strLabel;
        const std::string& strPath;
    } files[] = {
        {strImageLabel, strImageFile},
        {"--trace=" + options.strTraceFile, options.strTraceFile},
        {"--sim-chip=" + options.strSimulatedChipFile, options.strSimulatedChipFile},
    };
    for (std::size_t nFirst = 0; nFirst < std::size(files); ++nFirst) {
        for (std::size_t nSecond = nFirst + 1; nSecond < std::size(files); ++nSecond) {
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
    return FormatText(
        "  --simulate[=TYPE]  run on a simulated programmer board with a TYPE chip in its\n"
        "                     socket: %s (default %s)\n"
        "  --sim-chip=FILE    keep the simulated chip's contents in FILE: read at start (a\n"
        "                     missing file means an erased chip), written back at exit;\n"
        "                     needs --simulate\n"
        "  --sim-port=PORT    the port whose cable holds the simulated board: lpt1 (0x378,\n"
        "                     the default) or lpt2 (0x278); the other port has no board:\n"
        "                     every byte read there is 0xFF (\"eprom is blank\") and nothing\n"
        "                     programs; needs --simulate\n"
        "  --sim-fault=FAULT  a fault of the simulated board, repeatable; needs --simulate:\n"
        "                       no-chip        an empty socket\n"
        "                       no-board       nothing on the port's cable\n"
        "                       weak:N         every cell needs N program pulses (1 to 255)\n"
        "                       stuck:ADDR:BIT bit BIT (0 to 7) of the byte at ADDR always\n"
        "                                      reads 1: the cell no longer programs\n"
        "  --trace=FILE       write every port access to FILE, one line each\n"
        "                     (\"W 378 05\": write of 0x05 to 0x378; \"R 37A CE\": read)\n"
        "  --lpt1=ADDR        physical base of the port used as LPT1 (0x378) for direct I/O,\n"
        "                     hexadecimal with 0x or decimal (default 0x378)\n"
        "  --lpt2=ADDR        physical base of the port used as LPT2 (0x278) for direct I/O,\n"
        "                     hexadecimal with 0x or decimal (default 0x278)\n"
        "  --fast-link        skip every expander write whose latch already holds the value,\n"
        "                     the read mode write before each byte among them: a chip read\n"
        "                     makes less than half the port accesses. The link forgets\n"
        "                     what it wrote at the start of each operation, at a port\n"
        "                     switch and at the power-on sequence\n"
        "  The simulated board counts every register write with bits that the protocol\n"
        "  never sets; at exit the program names the count and the first of them on\n"
        "  standard error (morvex-cli then exits with status 2).\n"
        "  Without --simulate the program drives the parallel port's registers directly,\n"
        "  which needs root or the CAP_SYS_RAWIO capability.\n",
        ChipTypeList(" or ").c_str(), ChipTypeName(PortOptions().wSimulatedChipType));
}
