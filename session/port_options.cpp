#include "session/port_options.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "hardware/chip_types.h"
#include "platform/same_file.h"
#include "platform/text_format.h"

namespace {

// Hexadecimal with 0x or 0X, or decimal; nothing else (no sign, no blanks).
bool ParseAddress(std::string_view strText, WORD& wAddress) {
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
        if (ulValue > 0xFFFF) {
            return false;
        }
    }
    if (ulValue == 0) {
        return false;
    }
    wAddress = static_cast<WORD>(ulValue);
    return true;
}

bool HandleSimulate(const char* pszValue, PortOptions& options, std::string& strError) {
    // A bare --simulate puts the default chip in the socket.
    WORD wType = PortOptions().wSimulatedChipType;
    if (pszValue != nullptr && !ParseChipType(pszValue, wType)) {
        strError = FormatText("--simulate: unknown chip type \"%s\" (%s)", pszValue,
                              ChipTypeList(" or ").c_str());
        return false;
    }
    options.bSimulate = true;
    options.wSimulatedChipType = wType;
    return true;
}

bool TakeFileName(const char* pszOption, const char* pszValue, std::string& strFile,
                  std::string& strError) {
    if (pszValue == nullptr || *pszValue == '\0') {
        strError = FormatText("%s needs a file name: %s=FILE", pszOption, pszOption);
        return false;
    }
    strFile = pszValue;
    return true;
}

bool TakeAddress(const char* pszOption, const char* pszValue, WORD& wAddress,
                 std::string& strError) {
    const char* pszText = pszValue != nullptr ? pszValue : "";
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

constexpr PortOptionRow PORT_OPTIONS[] = {
    {"simulate", optional_argument, HandleSimulate, "--simulate[=TYPE]",
     "use the simulated board, a TYPE chip in its socket",
     "run on a simulated programmer board with a TYPE chip in its\n"
     "socket: 27C64, 27C128, 27C256 or 27C512 (default 27C512)"},
    {"sim-chip", required_argument,
     [](const char* pszValue, PortOptions& options, std::string& strError) {
         return TakeFileName("--sim-chip", pszValue, options.strSimulatedChipFile, strError);
     },
     "--sim-chip=FILE", "keep the simulated chip in FILE between runs",
     "keep the simulated chip's contents in FILE: read at start (a\n"
     "missing file means an erased chip), written back at exit;\n"
     "needs --simulate"},
    {"sim-erase", no_argument,
     [](const char*, PortOptions& options, std::string&) {
         options.bEraseSimulatedChip = true;
         return true;
     },
     "--sim-erase", "start the simulated chip erased, as after UV light",
     "start the simulated chip erased, as after UV light, also\n"
     "when --sim-chip names a programmed one (its file is\n"
     "written back at exit); needs --simulate"},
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
};

}  // namespace

std::span<const PortOptionRow> PortOptionTable() {
    return PORT_OPTIONS;
}

PortOptionParse ParsePortOption(std::string_view strArgument, PortOptions& options,
                                std::string& strError) {
    if (!strArgument.starts_with("--")) {
        return PortOptionParse::NotAPortOption;
    }
    const std::string_view strBody = strArgument.substr(2);
    const std::size_t nEquals = strBody.find('=');
    const std::string_view strName = strBody.substr(0, nEquals);
    const auto itRow =
        std::find_if(std::begin(PORT_OPTIONS), std::end(PORT_OPTIONS),
                     [&](const PortOptionRow& row) { return strName == row.pszName; });
    if (itRow == std::end(PORT_OPTIONS)) {
        return PortOptionParse::NotAPortOption;
    }
    if (nEquals == std::string_view::npos) {
        return itRow->pfnHandle(nullptr, options, strError) ? PortOptionParse::Accepted
                                                            : PortOptionParse::Invalid;
    }
    if (itRow->nHasArg == no_argument) {
        strError = FormatText("--%s takes no value", itRow->pszName);
        return PortOptionParse::Invalid;
    }
    const std::string strValue(strBody.substr(nEquals + 1));
    return itRow->pfnHandle(strValue.c_str(), options, strError) ? PortOptionParse::Accepted
                                                                 : PortOptionParse::Invalid;
}

bool CheckPortOptions(const PortOptions& options, std::string& strError) {
    if (!options.strSimulatedChipFile.empty() && !options.bSimulate) {
        strError = "--sim-chip=" + options.strSimulatedChipFile +
                   " needs --simulate: the chip file belongs to the simulated board";
        return false;
    }
    if (options.bEraseSimulatedChip && !options.bSimulate) {
        strError = "--sim-erase needs --simulate: it erases the simulated board's chip";
        return false;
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
    std::string strHelp;
    for (const PortOptionRow& row : PORT_OPTIONS) {
        std::string strLead = FormatText("  %-17s  ", row.pszSyntax);
        for (std::string_view strRest = row.pszHelp;;) {
            const std::size_t nEnd = strRest.find('\n');
            strHelp += strLead;
            strHelp += strRest.substr(0, nEnd);
            strHelp += '\n';
            if (nEnd == std::string_view::npos) {
                break;
            }
            strRest.remove_prefix(nEnd + 1);
            strLead = HELP_INDENT;
        }
    }
    return strHelp +
           "  Without --simulate the program drives the parallel port's registers directly,\n"
           "  which needs root or the CAP_SYS_RAWIO capability.\n";
}
